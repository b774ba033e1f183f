// Documents: the prepare and final calls of creation and update, the part
// groups they carry, the refusals that come before any call, and the
// rollback and change flags around a failed call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "DocDouble.h"
#include "ItemDouble.h"
#include "PCreateUpdateDocKYT.h"
#include "PResourceMetaKYT.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "tqIterator.h"

namespace {

// Runs the call and returns the error id with the exception's class name and first text joined by
// a space, or 0 and an empty string when nothing is thrown. The name in front lets a test check
// the class of the error by searching the text. Exceptions not derived from TQExceptionBase pass
// through.
template <class F>
std::pair<unsigned long, std::string> failureOf(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return {e.errorId(), std::string(e.name()) + " " + static_cast<const char*>(e.text(0))};
    }
    return {0, ""};
}

// Fixture with one connected datastore and the item type Dossier, which has a Title attribute, a
// child component Note and parts of type Leaf. Tests set the outcome of the document procedures in
// docs and read the recorded requests back from it.
class DocTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::DocWrites> docs = std::make_shared<lsdouble::DocWrites>();
    // Owns the documents that dossier() hands out. The vector may grow without harm to earlier
    // pointers, since only the unique_ptrs move.
    std::vector<std::unique_ptr<TQDDO>> held;

    // Documents go before their datastore: their parts' workers trace
    // through its logger while they are freed.
    void TearDown() override {
        held.clear();
        defstest::ConnectedDefsTest::TearDown();
    }

    // For calls that must succeed. FAIL() returns from this function only, so the test records the
    // failure and still goes on with its next line.
    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    // Calls the set-up of ConnectTest by name, not that of the direct base, because the Dossier,
    // Leaf and Note rows have to be in the store before the datastore is made and connected.
    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        // Dossier uses 1520 as item type, view and component type id, and Leaf uses 1521 likewise.
        // Note belongs to item type 1520 but has ids of its own, 1522 for the component type and
        // 2522 for its view.
        store.itemTypes.push_back({1520, "Dossier", 2});
        store.views.push_back({1520, 1520, "Dossier", 2});
        store.compTypes.push_back({1520, 1520, "Dossier"});
        store.itemTypes.push_back({1521, "Leaf", 3});
        store.views.push_back({1521, 1521, "Leaf", 3});
        store.compTypes.push_back({1521, 1521, "Leaf"});
        store.relations.push_back({1520, 1521, "Dossier", "Leaf"});
        store.compTypes.push_back({1522, 1520, "Note", 1520});
        store.compViews.push_back({2522, 1522, 1520, "Note"});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        // The tests need later lookups to give these same definition objects: Title and Text are
        // added to them below, and view()->setVersionControl() changes them in place.
        caching(1);
        int mustDelete = 0;
        TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO("Dossier", mustDelete);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built model.
        ASSERT_NE(view, nullptr);
        auto* title = new TQAttrDefKYT();
        title->setName("Title");
        title->setType(1);
        title->setGroupMemberId(1800);
        title->setNullable(1);
        view->addAttr(title);
        TQComponentTypeViewDefKYT* note = def().getComponentTypeView_RO("Note", mustDelete);
        ASSERT_NE(note, nullptr);
        auto* text = new TQAttrDefKYT();
        text->setName("Text");
        text->setType(1);
        text->setGroupMemberId(1801);
        text->setNullable(1);
        note->addAttr(text);
        // The procedures share items and docs with the fixture, so a returnCode set in the middle
        // of a test applies to the calls that follow.
        lsdouble::addDocProcedures(items, docs);
    }

    TQItemTypeViewDefKYT* view() {
        int mustDelete = 0;
        return def().retrieveItemTypeView_RO("Dossier", mustDelete);
    }

    // The returned pointer stays owned by held and is valid until TearDown; callers must not
    // delete it.
    TQDDO* dossier() {
        held.emplace_back(ds().createDDO("Dossier", 2));
        return held.back().get();
    }

    // A document as read from the server: ids set, change flags clear.
    TQDDO* storedDossier() {
        TQDDO* doc = dossier();
        TQPidKYT pid(*static_cast<const TQPidKYT*>(doc->getPidObject()));
        pid.setItemId("D0000000000000000000000042");
        pid.setComponentId("C0000000000000042");
        pid.setVersionNumber("1");
        doc->setPidObject(&pid);
        // The flags are reset after the ids are set, so that nothing done while building the
        // document counts as a change to be written.
        doc->resetDataChanged();
        doc->resetPropertyChanged();
        return doc;
    }

    // A part already stored with the document; its resource metadata is
    // read unless `withTimestamps` is false.
    TQLobKYT* addStoredPart(TQDDO* doc, bool withTimestamps = true) {
        // The part goes into the document's own parts collection, the one the worker class itself
        // looks up.
        TQParts* parts = PCreateUpdateDocKYT::getParts(doc);
        auto* part = new TQLobKYT(&ds(), "Leaf");
        TQPidKYT pid(*part->getPidObject());
        pid.setItemId("L0000000000000000000000001");
        pid.setComponentId("P0000000000000001");
        pid.setVersionNumber("1");
        part->setPidObject(&pid);
        part->setPartNumber(1);
        if (withTimestamps) {
            part->_getResourceMeta()->setCreatedTimestamp("2026-01-01-00.00.00.000000");
            part->_getResourceMeta()->setUpdatedTimestamp("2026-01-02-00.00.00.000000");
        }
        parts->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        // Adding the part is only set-up. The item list is dropped after the add and tracking is
        // switched on last, so the part stands as already stored and not as one newly added.
        parts->_deleteItemList();
        parts->setTracking(1);
        return part;
    }

    // Gives the last_operation property, a name and value pair, as one text such as ADD/SUCCESS or
    // UPDATE/FAIL.
    static std::string lastOperation(TQDDO& ddo) {
        const TQNVPair pair = static_cast<TQNVPair>(ddo.getPropertyByName("last_operation"));
        return std::string(static_cast<const char*>(pair.getName())) + "/" +
               static_cast<const char*>(pair.getValue().toString());
    }
    static TQPidKYT* pid(TQDDO& ddo) { return const_cast<TQPidKYT*>(static_cast<const TQPidKYT*>(ddo.getPidObject())); }
    unsigned short titleId(TQDDO& ddo) { return ddo.dataId("ATTR", "Title"); }
};

// Requests add up over the whole test: 0 and 1 come from the create, the update without changes
// adds none, and 2 and 3 come from the update of the title.
TEST_F(DocTest, CreateWithoutPartsPreparesThenCreates) {
    TQDDO* doc = dossier();
    doc->setData(titleId(*doc), TQAny(TQString("annual report")));
    PCreateUpdateDocKYT worker(&ds(), ds().getTxManagerKYT());
    run([&] { worker.createDoc(doc, 0); });
    ASSERT_EQ(docs->requests.size(), 2u);
    EXPECT_EQ(docs->requests[0].procedure, "KYTPREPCRTDOCPART");
    EXPECT_EQ(docs->requests[0].document.componentFlag, 0);   // no component data in the prepare call
    EXPECT_EQ(docs->requests[0].partCount, 0);
    EXPECT_EQ(docs->requests[1].procedure, "KYTCREATEDOCPART");
    EXPECT_EQ(docs->requests[1].document.componentFlag, 1);
    EXPECT_EQ(docs->requests[1].partCount, 0);
    // The final call carries the id the prepare call gave.
    EXPECT_EQ(docs->requests[1].document.itemId, static_cast<const char*>(pid(*doc)->getItemId()));
    EXPECT_EQ(pid(*doc)->getItemId().length(), 26);
    EXPECT_EQ(lastOperation(*doc), "ADD/SUCCESS");
    // This cleared flag is what lets the update below find nothing to send.
    EXPECT_FALSE(doc->isDataChanged(titleId(*doc)));
    // The same state is expected after failed calls in the other tests, so neither outcome may
    // leave a transaction open.
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);

    // Nothing changed: no call in either step.
    run([&] { worker.updateDoc(doc, 0); });
    EXPECT_EQ(docs->requests.size(), 2u);
    EXPECT_EQ(lastOperation(*doc), "UPDATE/SUCCESS");

    doc->setData(titleId(*doc), TQAny(TQString("revised")));
    run([&] { worker.updateDoc(doc, 0); });
    ASSERT_EQ(docs->requests.size(), 4u);
    EXPECT_EQ(docs->requests[2].procedure, "KYTPREPUPDDOCPART");
    EXPECT_EQ(docs->requests[3].procedure, "KYTUPDATEDOCPART");
    EXPECT_TRUE(docs->requests[3].document.hasVersionTail);
    EXPECT_FALSE(doc->isDataChanged(titleId(*doc)));
}

// The flags of the document's children are cleared with its own once the
// document is written, and only then.
TEST_F(DocTest, CreateClearsTheChildrensChangeFlags) {
    TQDDO* doc = dossier();
    int mustDelete = 0;
    TQDDO* note = ds().createChildDDO(view(), def().getComponentTypeView_RO("Note", mustDelete));
    const unsigned short textId = note->dataId("ATTR", "Text");
    ASSERT_NE(textId, 0);
    note->setData(textId, TQAny(TQString("first note")));
    const unsigned short notesId = doc->dataId("CHILD", "Note");
    ASSERT_NE(notesId, 0);
    static_cast<tqCollection*>(doc->getData(notesId))->addElement(TQAny(static_cast<tqDataObjectBase*>(note)));
    // Makes sure the flag is set to begin with; otherwise the check after the successful create
    // would prove nothing.
    ASSERT_TRUE(note->isDataChanged(textId));
    PCreateUpdateDocKYT worker(&ds(), ds().getTxManagerKYT());

    docs->returnCode = 16;   // refused: nothing is cleared
    (void)failureOf([&] { worker.createDoc(doc, 0); });
    EXPECT_TRUE(note->isDataChanged(textId));

    docs->returnCode = 0;
    // The same document and worker are used again: a refused create must leave the document fit
    // for a second try.
    run([&] { worker.createDoc(doc, 0); });
    EXPECT_EQ(lastOperation(*doc), "ADD/SUCCESS");
    EXPECT_FALSE(note->isDataChanged(textId));
}

TEST_F(DocTest, ServerConflictsRollBackAndKeepTheChangeFlags) {
    PCreateUpdateDocKYT worker(&ds(), ds().getTxManagerKYT());
    // With SQL code -438 the SQL state picks the error: 88002 gives 7243 for the create, and 88001
    // gives 7242 for the update further down.
    docs->returnCode = 7001;
    docs->sqlCode = -438;
    docs->sqlState = 88002;
    TQDDO* doc = dossier();
    doc->setData(titleId(*doc), TQAny(TQString("new")));
    EXPECT_EQ(failureOf([&] { worker.createDoc(doc, 0); }).first, 7243u);
    EXPECT_EQ(lastOperation(*doc), "ADD/FAIL");
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);

    TQDDO* stored = storedDossier();
    stored->setData(titleId(*stored), TQAny(TQString("changed")));
    docs->sqlState = 88001;
    EXPECT_EQ(failureOf([&] { worker.updateDoc(stored, 0); }).first, 7242u);
    EXPECT_EQ(lastOperation(*stored), "UPDATE/FAIL");
    EXPECT_TRUE(stored->isDataChanged(titleId(*stored)));
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);

    // Other codes go by the database's SQL code: a failure all the same.
    docs->sqlCode = -911;
    // The SQL state is still 88001 here; only the SQL code differs. The test asks for some error
    // and leaves its number open.
    EXPECT_NE(failureOf([&] { worker.updateDoc(stored, 0); }).first, 0u);
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);
    // The final call failing after a good prepare call rolls back as well
    // and leaves the flags for the next attempt.
    docs->sqlCode = -438;
    // The failing call is given as an index from 0 into the requests. With 3 recorded so far, the
    // prepare call would be index 3 and the final call index 4, which is size plus one.
    docs->failingCall = static_cast<long>(docs->requests.size()) + 1;
    EXPECT_EQ(failureOf([&] { worker.updateDoc(stored, 0); }).first, 7242u);
    EXPECT_EQ(docs->requests.back().procedure, "KYTUPDATEDOCPART");
    EXPECT_TRUE(stored->isDataChanged(titleId(*stored)));
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);
    docs->returnCode = 0;
    // The retry sends the title only because the failed attempts kept its change flag; the flag is
    // cleared after this success.
    run([&] { worker.updateDoc(stored, 0); });
    EXPECT_FALSE(stored->isDataChanged(titleId(*stored)));
}

// Each case sets the version control on the shared view before it makes its document, and the
// setting stays until the next case replaces it.
TEST_F(DocTest, VersionRefusalsComeBeforeAnyCall) {
    PCreateUpdateDocKYT worker(&ds(), ds().getTxManagerKYT());
    // Only a part's attributes changed, a new version asked on a type that
    // versions on request: nothing would carry the new version.
    view()->setVersionControl(2);
    TQDDO* doc = storedDossier();
    addStoredPart(doc)->_getResourceMeta()->setMetaChanged(1);
    const auto noAttributes = failureOf([&] { worker.updateDoc(doc, 0x2); });
    EXPECT_EQ(noAttributes.first, 3854u);
    EXPECT_NE(noAttributes.second.find("No Attributes were updated --> New Version NOT allow"), std::string::npos);

    // Attributes of a part alone cannot go into a new version.
    view()->setVersionControl(1);
    TQDDO* other = storedDossier();
    TQLobKYT* part = addStoredPart(other);
    part->_getResourceMeta()->setMetaChanged(1);
    // The title changes too, so the document has an attribute change of its own and the refusal
    // can only concern the part.
    other->setData(titleId(*other), TQAny(TQString("changed")));
    const auto versioning = failureOf([&] { worker.updateDoc(other, 0); });
    EXPECT_EQ(versioning.first, 3735u);
    EXPECT_NE(versioning.second.find("Can't update document model parts with versioning on without content changes."),
              std::string::npos);
    EXPECT_NE(versioning.second.find("TQDatastoreError"), std::string::npos);

    // A part whose metadata was never read cannot be updated alone.
    view()->setVersionControl(0);
    TQDDO* unread = storedDossier();
    // Passing false leaves both timestamps of the part unset, which is the state this refusal is
    // about.
    addStoredPart(unread, false)->_getResourceMeta()->setMetaChanged(1);
    EXPECT_EQ(failureOf([&] { worker.updateDoc(unread, 0); }).first, 7163u);

    // Requests are never cleared in this test, so one check at the end covers all three refusals.
    EXPECT_TRUE(docs->requests.empty());
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(), 0);
}

}  // namespace
