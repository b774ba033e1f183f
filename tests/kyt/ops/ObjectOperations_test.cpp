// The datastore's write operations against the library-server double:
// which worker a DDO goes to, the deletion, check-in and check-out requests
// the server receives, and the refusals before anything is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocDouble.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "ItemStateDouble.h"
#include "ItemWriteDouble.h"
#include "LinksFixture.h"
#include "PCheckInOutItemKYT.h"
#include "PDeleteDocKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PTxManagerKYT.h"
#include "PPlainCollectionKYT.h"
#include "TQEventDefKYT.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQParts.h"
#include "TQSequentialCollection.h"

namespace {

// Plain-value record of what a call threw. An id left at 0 means the call returned normally, which
// is why some tests only compare it with 0u to require an exception of whatever kind.
struct Failure {
    unsigned long id = 0;
    std::string name;
    std::string text;
};

// Runs the call and flattens a TQExceptionBase into its id, the class name the exception reports,
// and its text at index 0. Catching by base reference lets one helper tell TQUsageError from
// TQException by name. An exception outside that hierarchy passes through and fails the test.
template <class F>
Failure failure(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        // Copied into a string of its own, because the exception object ends with the handler
        // while the result is used afterwards.
        std::string text = static_cast<const char*>(e.text(0));
        while (!text.empty() && text.back() == ' ') text.pop_back();   // the inserts' separator
        return {e.errorId(), std::string(e.name()), text};
    }
    return {};
}

// Yields null when the DDO's identifier is not a TQPidKYT. Callers dereference the result
// directly, so pass only DDOs that carry such an identifier.
TQPidKYT* pidOf(TQDDO* ddo) { return dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())); }

// Reads the pair kept in the DDO's last_operation property and joins name and value: a pair named
// DELETE with the value SUCCESS gives "DELETE/SUCCESS".
std::string lastOperation(TQDDO* ddo) {
    TQNVPair pair = static_cast<TQNVPair>(ddo->getPropertyByName("last_operation"));
    return std::string(static_cast<const char*>(pair.getName())) + "/" +
           static_cast<const char*>(static_cast<TQString>(pair.getValue()));
}

class ObjectOperationsTest : public linktest::LinksTest {
protected:
    // Records each request the server double receives, holds the map from item id to the user who
    // has it checked out, and takes the answer codes a test queues to make a call fail.
    lsdouble::ItemStateServer state;

    // The base fixture is set up first, because the lines below extend the model it prepares.
    // KYTBASETEXT then serves the tests as the type whose refusal is 7181.
    void SetUp() override {
        linktest::LinksTest::SetUp();
        // A part item type with its view: parts are deleted and checked
        // in and out only through their documents.
        store.views.push_back({301, 301, "KYTBASETEXT", 3});
        store.compTypes.push_back({301, 301, "KYTBASETEXT"});
        // From here on, the datastore's delete, check-in and check-out calls end up in state,
        // where the tests read them back.
        lsdouble::addItemStateProcedures(state);
    }

    // Claim is a document item type, Policy a plain one.
    TQDDO* doc(const std::string& id) { return versioned(item(id, "Claim", 1)); }
    TQDDO* plain(const std::string& id) { return versioned(item(id, "Policy")); }
    // Gives the identifier version 3, a value the tests can tell apart in the recorded request
    // from the -1 that the all-versions option sends.
    static TQDDO* versioned(TQDDO* ddo) {
        dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()))->setVersionNumber("3");
        return ddo;
    }
    // Each element is stored as a tqDataObjectBase pointer, hence the cast before wrapping it in
    // TQAny. A null DDO is accepted as an element, and the refusal tests rely on that.
    static std::unique_ptr<TQSequentialCollection> collection(std::initializer_list<TQDDO*> ddos) {
        auto c = std::make_unique<TQSequentialCollection>();
        for (TQDDO* d : ddos) c->addElement(TQAny(static_cast<tqDataObjectBase*>(d)));
        return c;
    }
    // Expected to be 0 after a call made outside an explicit transaction, whether it succeeded or
    // was refused; anything else would mean that the call left a transaction open.
    short txState() { return ds().getTxManagerKYT()->getTxState(0); }
};

using Ids = std::vector<int16_t>;

// The collection is ordered A, B, C, with B the only plain item. The two documents are grouped
// into one request that goes out first, and B follows in a second request to another procedure.
TEST_F(ObjectOperationsTest, DeleteObjectsSendsTheDocumentsFirstThenTheOtherItems) {
    TQDDO* a = doc("A");
    TQDDO* b = plain("B");
    TQDDO* c = doc("C");
    auto all = collection({a, b, c});
    ds().deleteObjects(all.get());

    ASSERT_EQ(state.deletes.size(), 2u);
    const lsdouble::DeleteCall& docs = state.deletes[0];
    EXPECT_EQ(docs.procedure, "KYTDELETEDOC");
    EXPECT_EQ(docs.flag, 1);
    EXPECT_EQ(docs.count, 2);
    // Deletion goes out with state 0 and the zero-filled id. Check-in and check-out differ here:
    // outside an explicit transaction their requests carry state 1.
    EXPECT_EQ(docs.txState, 0);
    EXPECT_EQ(docs.txId, "0000-00-00-00.00.00.000000");
    // The parameter ids in the order sent. The group of five is repeated for each document, so two
    // documents give ten ids in a single call.
    EXPECT_EQ(docs.order, (Ids{180, 96, 53, 107, 212, 180, 96, 53, 107, 212}));
    ASSERT_EQ(docs.entries.size(), 2u);
    // Within the document request the collection's own order is kept: A before C.
    EXPECT_EQ(docs.entries[0].itemId, "A");
    EXPECT_EQ(docs.entries[1].itemId, "C");
    EXPECT_EQ(docs.entries[0].release, "8.3.0.00");
    EXPECT_EQ(docs.entries[0].marker, 1012);
    EXPECT_EQ(docs.entries[0].version, 3);
    EXPECT_EQ(docs.entries[0].destroy, 0);

    const lsdouble::DeleteCall& items = state.deletes[1];
    EXPECT_EQ(items.procedure, "KYTDELETEITEM");
    EXPECT_EQ(items.count, 1);
    EXPECT_EQ(items.flag, 0);
    // One item takes ten parameters where a document takes five. The additional ones sit between
    // the fourth id and the closing 212, and the link and force values checked below belong to the
    // item request only.
    EXPECT_EQ(items.order, (Ids{180, 96, 53, 107, 41, 81, 40, 25, 45, 212}));
    ASSERT_EQ(items.entries.size(), 1u);
    const lsdouble::DeletedEntry& e = items.entries[0];
    EXPECT_EQ(e.itemId, "B");
    EXPECT_EQ(e.version, 3);
    EXPECT_EQ(e.deleteParent, 0);
    EXPECT_EQ(e.parentLinkType, 0);
    EXPECT_EQ(e.deleteChild, 1);
    EXPECT_EQ(e.childLinkType, 0);
    EXPECT_EQ(e.forceDelete, 1);
    // The DDOs are marked whichever of the two requests carried them.
    for (TQDDO* d : {a, b, c}) EXPECT_EQ(lastOperation(d), "DELETE/SUCCESS");
    EXPECT_EQ(txState(), 0);

    // Nothing to delete: no worker, no call.
    TQSequentialCollection none;
    ds().deleteObjects(&none);
    EXPECT_EQ(state.deletes.size(), 2u);
}

// An option decides two independent things. 0 keeps the DDO's version 3, -1 asks for all versions,
// 131072 adds destroying, and 131071, being 131072 + (-1), does both: version -1 with destroy 1.
// Documents and plain items must agree although different workers read the option.
TEST_F(ObjectOperationsTest, OptionsChooseTheVersionAndTheDestroyFlag) {
    struct Case {
        long option;
        int16_t version;
        int16_t destroy;
    } cases[] = {{0, 3, 0}, {-1, -1, 0}, {131072, 3, 1}, {131071, -1, 1}};
    for (const Case& c : cases) {
        for (bool document : {false, true}) {
            // Emptied for each case, so that the size of 1 and the entry at index 0 belong to the
            // deletion just made.
            state.deletes.clear();
            ds().deleteObject(document ? doc("D") : plain("P"), c.option);
            ASSERT_EQ(state.deletes.size(), 1u) << c.option;
            const lsdouble::DeletedEntry& e = state.deletes[0].entries.at(0);
            EXPECT_EQ(state.deletes[0].procedure, document ? "KYTDELETEDOC" : "KYTDELETEITEM");
            EXPECT_EQ(e.version, c.version) << c.option << " document " << document;
            // Checked apart from the value: without it, a destroy of 0 could not be told from a
            // parameter that was never sent.
            EXPECT_TRUE(e.hasDestroy);
            EXPECT_EQ(e.destroy, c.destroy) << c.option << " document " << document;
        }
    }
}

TEST_F(ObjectOperationsTest, AnOldServerGetsNeitherReleaseNorDestroyAndRefusesDestroying) {
    // The release reported by the server decides which parameters are sent, so the same deletions
    // are repeated on a connection to an older one.
    reconnectAt("8.2.0.19");
    ds().deleteObject(plain("P"), 0);
    // Asking for all versions still works at this release; only the options that include
    // destroying are refused.
    ds().deleteObject(doc("D"), -1);
    ASSERT_EQ(state.deletes.size(), 2u);
    // The same list as for the newer server, less its first and last ids, 180 and 212. The
    // document list below shrinks in the same way, from five ids to three.
    EXPECT_EQ(state.deletes[0].order, (Ids{96, 53, 107, 41, 81, 40, 25, 45}));
    EXPECT_EQ(state.deletes[1].order, (Ids{96, 53, 107}));

    // Both workers must refuse for themselves. The refusal marks the DDO DELETE/FAIL, leaves no
    // transaction open and sends nothing, so the request count stays at the 2 made above.
    for (TQDDO* d : {plain("Q"), doc("E")}) {
        Failure f = failure([&] { ds().deleteObject(d, 131072); });
        EXPECT_EQ(f.id, 7191u);
        EXPECT_EQ(f.name, "TQSystemError");
        EXPECT_EQ(lastOperation(d), "DELETE/FAIL");
        EXPECT_EQ(txState(), 0);
    }
    EXPECT_EQ(state.deletes.size(), 2u);
}

TEST_F(ObjectOperationsTest, ARestrictRuleRefusalIsAnExceptionForItemsAndAUsageErrorForDocuments) {
    // Each inner group is one answer and the double uses them up in order: the first deletion
    // meets the 7015 group and becomes error 3972, the second meets the 7402 group and becomes
    // 3626.
    state.deleteItemCodes = {{7015, 0, -532, 0}, {7402, 4, -1, 0}};
    state.deleteDocCodes = {{7015, 0, -532, 0}, {7402, 4, -1, 0}};
    TQDDO* item1 = plain("P");
    Failure f = failure([&] { ds().deleteObject(item1); });
    EXPECT_EQ(f.id, 3972u);
    EXPECT_EQ(f.name, "TQException");
    EXPECT_EQ(lastOperation(item1), "DELETE/FAIL");
    // The same DDO is used again: a refused deletion leaves it in a state from which it can be
    // tried once more.
    f = failure([&] { ds().deleteObject(item1); });
    EXPECT_EQ(f.id, 3626u);
    EXPECT_EQ(f.name, "TQException");

    TQDDO* doc1 = doc("D");
    // The ids match those for plain items, and only the exception class differs. A caller that
    // catches TQException types selectively therefore has to know which kind of item it deletes.
    f = failure([&] { ds().deleteObject(doc1); });
    EXPECT_EQ(f.id, 3972u);
    EXPECT_EQ(f.name, "TQUsageError");
    EXPECT_EQ(lastOperation(doc1), "DELETE/FAIL");
    f = failure([&] { ds().deleteObject(doc1); });
    EXPECT_EQ(f.id, 3626u);
    EXPECT_EQ(f.name, "TQUsageError");
    EXPECT_EQ(txState(), 0);
    // Four requests have reached the server by now, yet none may have removed anything.
    EXPECT_TRUE(state.deletedIds.empty());

    // A document that other items still use.
    state.deleteDocCodes = {{7015, 0, -438, 88003}, {7015, 0, 20803, 0}};
    // Two different answers are queued, -438 with 88003 and then 20803. Both have to come out as
    // the same error, 7244.
    for (int i = 0; i < 2; ++i) {
        f = failure([&] { ds().deleteObject(doc1); });
        EXPECT_EQ(f.id, 7244u) << i;
        EXPECT_EQ(f.name, "TQUsageError");
    }
}

// The links pointing at a deleted item leave the other DDOs only once the
// server has taken the deletion: a refused deletion keeps them.
TEST_F(ObjectOperationsTest, LinksLeaveTheOtherDDOsOnlyAfterTheDeletionIsCommitted) {
    auto w = worker();
    for (bool document : {false, true}) {
        TQDDO* x = document ? doc("X") : plain("X");
        TQDDO* b = plain("B");
        // The link from X to B is put on both DDOs in memory. B's entry is the one watched below,
        // since it must disappear when X does.
        w->addLinkToDDOWithoutTracking(x, link("Cites", x, b));
        w->addLinkToDDOWithoutTracking(b, link("Cites", x, b));
        (document ? state.deleteDocCodes : state.deleteItemCodes) = {{7015, 0, -532, 0}};
        EXPECT_EQ(failure([&] { ds().deleteObject(x); }).id, 3972u);
        // getLinkObjects hands over a vector that the caller frees, hence the unique_ptr around
        // it. B still has its one link because the deletion was refused.
        EXPECT_EQ(std::unique_ptr<PVector>(w->getLinkObjects(b))->size(), 1u) << document;
        // The single queued refusal was used up by the first attempt, so this one succeeds and B's
        // link count drops from 1 to 0.
        ds().deleteObject(x);
        EXPECT_EQ(std::unique_ptr<PVector>(w->getLinkObjects(b))->size(), 0u) << document;
        EXPECT_EQ(lastOperation(x), "DELETE/SUCCESS");
    }
}

// A link in memory whose end has no identifier cannot be taken out; the
// committed deletion still counts.
TEST_F(ObjectOperationsTest, ALinkThatCannotBeTakenOutDoesNotUndoTheDeletion) {
    auto w = worker();
    for (bool document : {false, true}) {
        TQDDO* x = document ? doc("X") : plain("X");
        w->addLinkToDDOWithoutTracking(x, new TQLink("Cites", x, nullptr, nullptr, 1, 1, 1));
        ds().deleteObject(x);
        EXPECT_EQ(lastOperation(x), "DELETE/SUCCESS") << document;
    }
    EXPECT_EQ(state.deletes.size(), 2u);
}

TEST_F(ObjectOperationsTest, RefusalsComeBeforeAnythingIsSent) {
    // 5 is none of the four values accepted (0, -1, 131072 and 131071).
    Failure f = failure([&] { ds().deleteObject(plain("P"), 5); });
    EXPECT_EQ(f.id, 312u);
    EXPECT_EQ(f.name, "TQUsageError");
    EXPECT_EQ(f.text,
              "PAV0312A: Unexpected option  Valid options are: 0, TQ_KYT_DELETE_ALL_VERSIONS, TQ_LU_DESTROY_DELETE,"
              " and TQ_KYT_DESTROY_ALL_VERSIONS.");
    // Both arguments are wrong here, and 312 rather than 303 shows that the option is tested
    // before the object.
    EXPECT_EQ(failure([&] { ds().deleteObject(nullptr, 5); }).id, 312u);
    // The collection form leaves the option to the workers.
    auto two = collection({plain("P"), doc("D")});
    // The error is the same as for a single object, and since the deletions are still empty at the
    // end of the test, the first worker refuses before its request goes out.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().deleteObjects(two.get(), 5); }), 312u);

    f = failure([&] { ds().deleteObject(nullptr); });
    EXPECT_EQ(f.id, 303u);
    // The outer message 303 carries the text of 385 as its insert, separated by " :  ".
    EXPECT_EQ(f.text, "PAV0303A: Invalid parameter :  PAV0385A: Data object is null");
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs a single one.
    for (auto op : {+[](TQDatastoreKYT& d, TQDDO* o) { d.deleteObject(o); },
                    +[](TQDatastoreKYT& d, TQDDO* o) { d.checkIn(o); },
                    +[](TQDatastoreKYT& d, TQDDO* o) { d.checkOut(o); }}) {
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { op(ds(), nullptr); }), 303u);
        // A child item is a usage error, while the part on the next line is reported through the
        // datastore class: the three operations share the checks but not one exception type.
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { op(ds(), item("W", "WitnessShort")); }), 5251u);
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { op(ds(), item("T", "KYTBASETEXT")); }), 7181u);
    }
    // The valid item stands first on purpose. Nothing is sent for it either, so the entire
    // collection is checked before the first request; checking while sending would leave P
    // deleted.
    auto withNull = collection({plain("P"), nullptr});
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().deleteObjects(withNull.get()); }), 303u);
    auto withPart = collection({plain("P"), item("T", "KYTBASETEXT")});
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().deleteObjects(withPart.get()); }), 7181u);
    // A missing collection is 385, whereas a null element inside a collection is 303.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().deleteObjects(nullptr); }), 385u);
    // Checked once at the end, which covers every refusal above, for single objects as well as
    // collections.
    EXPECT_TRUE(state.deletes.empty());
    EXPECT_TRUE(state.checkIns.empty());
    EXPECT_TRUE(state.checkOuts.empty());
}

// Follows one item through check-out, inquiry and check-in, and compares what the server receives
// at each step with what the datastore then reports.
TEST_F(ObjectOperationsTest, CheckInAndCheckOutRequests) {
    TQDDO* b = plain("B");
    ds().checkOut(b);
    ASSERT_EQ(state.checkOuts.size(), 1u);
    const lsdouble::CheckOutCall& out = state.checkOuts[0];
    EXPECT_EQ(out.order, (Ids{180, 138, 23, 155, 107}));
    EXPECT_EQ(out.release, "8.3.0.00");
    // The expected id is looked up by name in the definition, so the test holds whatever number
    // the model gives the Policy view.
    EXPECT_EQ(out.viewId, def().retrieveID(18, "Policy"));
    EXPECT_EQ(out.itemId, "B");
    EXPECT_EQ(out.tokenOption, 0);
    EXPECT_EQ(out.version, 3);
    // Query 0 makes this a real check-out. The inquiry uses the same procedure with query 1 and is
    // recorded in the same list.
    EXPECT_EQ(out.query, 0);
    EXPECT_EQ(out.force, 0);
    EXPECT_EQ(out.items, 1);
    EXPECT_EQ(out.txState, 1);
    EXPECT_EQ(state.checkedOut["B"], "BOB");

    // Inquiries are appended to checkOuts too, so from here on the tests look at back() instead of
    // a fixed index.
    EXPECT_EQ(ds().isCheckedOut(b), 1);
    EXPECT_EQ(state.checkOuts.back().query, 1);
    EXPECT_EQ(std::string(ds().checkedOutUserid(b)), "BOB");
    // An item nobody holds is not an error: the answers are 0 and an empty string.
    EXPECT_EQ(ds().isCheckedOut(plain("C")), 0);
    EXPECT_EQ(std::string(ds().checkedOutUserid(plain("C"))), "");

    ds().checkIn(b);
    ASSERT_EQ(state.checkIns.size(), 1u);
    const lsdouble::CheckInCall& in = state.checkIns[0];
    EXPECT_EQ(in.order, (Ids{180, 211, 138, 22}));
    EXPECT_EQ(in.release, "8.3.0.00");
    // Check-in is sent with force set, check-out without it.
    EXPECT_EQ(in.force, 1);
    EXPECT_EQ(in.viewId, def().retrieveID(18, "Policy"));
    EXPECT_EQ(in.itemId, "B");
    EXPECT_EQ(in.items, 1);
    EXPECT_EQ(in.txState, 1);
    EXPECT_EQ(ds().isCheckedOut(b), 0);
    // The request travelled with state 1, and the state is 0 again once the call has returned: the
    // transaction was opened and ended by the call itself.
    EXPECT_EQ(txState(), 0);

    // Inside an explicit transaction the request carries its state and id.
    ds().startTransaction();
    // Copied before the next call, so the comparison is against the id as it stood when the
    // transaction began.
    const std::string explicitId = static_cast<const char*>(ds().getTxManagerKYT()->getTxID());
    // B was already checked in above. The double accepts a second check-in, which is enough here
    // because only the transaction values are of interest.
    ds().checkIn(b);
    EXPECT_EQ(state.checkIns.back().txState, 2);
    EXPECT_EQ(state.checkIns.back().txId, explicitId);
    ds().rollback();
}

// The inquiry takes any data object: a child is not refused, one without
// an identifier is refused by the worker.
TEST_F(ObjectOperationsTest, TheInquiryIsNotLimitedToRoots) {
    // WitnessShort is the child type that checkOut refuses with 5251; the inquiry simply answers 0
    // for it.
    EXPECT_EQ(ds().isCheckedOut(item("W", "WitnessShort")), 0);
    EXPECT_EQ(state.checkOuts.back().itemId, "W");
    linktest::NoPidDDO bare;
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().isCheckedOut(&bare); }), 3854u);
    // A null object is refused with 385 here, not with the 303 that deletion, check-in and
    // check-out give.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().isCheckedOut(nullptr); }), 385u);
    EXPECT_EQ(txState(), 0);
}

// The holder's id and the item id at their full lengths come back whole.
TEST_F(ObjectOperationsTest, FullLengthRepliesStayIntact) {
    // 26 is also the length of the ids that the create tests below expect. The two fill letters
    // differ, so a mix-up between user and item id would show.
    const std::string user(32, 'u');
    const std::string id(26, 'I');
    state.checkedOut[id] = user;
    TQDDO* full = plain(id);
    EXPECT_EQ(std::string(ds().checkedOutUserid(full)), user);
    EXPECT_EQ(ds().isCheckedOut(full), 1);
}

// Who holds the item decides the error: 546 when it is the connected user, compared without regard
// to case, and 3624 when it is somebody else.
TEST_F(ObjectOperationsTest, ACheckedOutItemIsRefusedByWhoHoldsIt) {
    std::string me = static_cast<const char*>(ds().userName());
    std::string otherCase = me;
    // Flips the case of each letter, so that a name such as bob becomes BOB. The holder then
    // matches the connected user only if case is ignored.
    for (char& ch : otherCase) ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch) : std::tolower(ch));
    // Guards the test itself: a user name without letters would come out unchanged, and the
    // case-blind comparison would not be exercised.
    ASSERT_NE(otherCase, me);
    state.checkedOut["B"] = otherCase;
    Failure f = failure([&] { ds().checkOut(plain("B")); });
    EXPECT_EQ(f.id, 546u);
    EXPECT_EQ(f.name, "TQDatastoreAccessError");
    state.checkedOut["B"] = "carol";
    f = failure([&] { ds().checkOut(plain("B")); });
    EXPECT_EQ(f.id, 3624u);
    EXPECT_EQ(f.name, "TQDatastoreAccessError");
    EXPECT_EQ(txState(), 0);

    state.checkInCodes = {{7402, 0, 0, 0}};
    f = failure([&] { ds().checkIn(plain("B")); });
    EXPECT_EQ(f.id, 3626u);
    EXPECT_EQ(f.name, "TQException");
    // A refused check-in must not release the item.
    EXPECT_EQ(state.checkedOut["B"], "carol");
}

// Written through the datastore and read back through its definition object, which shows that both
// reach the same event store.
TEST_F(ObjectOperationsTest, AnEventIsWrittenThroughTheDefinition) {
    TQEventDefKYT event;
    event.setCode(7);
    event.setItemId("B");
    ds().writeEvent(&event);
    tqCollection* events = def().listEvents("B");
    EXPECT_EQ(events->cardinality(), 1);
    // The caller owns both the listed events and the collection. The events are deleted first,
    // because deleting this collection does not free them.
    PPlainCollectionKYT::forEach<TQEventDefKYT>(events, [](TQEventDefKYT* e) { delete e; });
    delete events;
}

// The session is up in the first half, so a refusal there comes from the missing arguments. The
// workers do not agree on the error for a null manager: 385 from the document deleter, 3657 from
// check-in and check-out.
TEST_F(ObjectOperationsTest, WorkersNeedAManagerAndASession) {
    Failure f = failure([&] { PDeleteDocKYT worker(&ds(), nullptr); });
    EXPECT_EQ(f.id, 385u);
    EXPECT_EQ(f.name, "TQUsageError");
    EXPECT_EQ(f.text, "Invalid Data Object");
    f = failure([&] { PCheckInOutItemKYT worker(&ds(), nullptr); });
    EXPECT_EQ(f.id, 3657u);
    EXPECT_EQ(f.name, "TQDatastoreError");
    // With both arguments null the answer is 310, so the datastore is tested before the manager.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PDeleteItemAndLinksKYT worker(nullptr, nullptr); }), 310u);

    // Without a session no worker is made: the document deleter included.
    PTxManagerKYT* tx = ds().getTxManagerKYT();
    ds().disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PDeleteItemAndLinksKYT worker(&ds(), tx); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PDeleteDocKYT worker(&ds(), tx); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { PCheckInOutItemKYT worker(&ds(), tx); }), 310u);
}

// Adding and updating: the item worker writes into the double's item store.
class AddUpdateTest : public ObjectOperationsTest {
protected:
    // Shared with the registered procedures, so a test sees what they wrote. One test also hands
    // it to the deletion double.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::DocWrites> docs = std::make_shared<lsdouble::DocWrites>();

    void SetUp() override {
        ObjectOperationsTest::SetUp();
        lsdouble::addItemProcedures(items);
        lsdouble::addDocProcedures(items, docs);
        for (const char* name : {"Policy", "Claim"}) {
            int mustDelete = 0;
            // The call sets mustDelete when the view it returns belongs to the caller, and it is
            // freed below only in that case.
            TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO(name, mustDelete);
            ASSERT_NE(view, nullptr);
            // Starts each component view with an empty table, in which created items are stored.
            items->tables[view->getComponentViewId()] = {};
            if (mustDelete) delete view;
        }
    }
    TQDDO* made(const char* type, long semantic) {
        // held owns the DDO, and callers get a bare pointer that they must not delete.
        held.emplace_back(ds().createDDO(type, semantic));
        return held.back().get();
    }
    // A document whose parts collection holds one part.
    TQDDO* documentWithPart() {
        TQDDO* document = made("Claim", 1);
        // The model's Claim view does not say it views a document: its
        // DDO gets the parts collection here, owned by the DDO.
        if (document->dataId("ATTR", "TQParts") == 0) {
            const unsigned short id = document->addData("ATTR", "TQParts");
            // TQAny takes its type from the argument, so the cast decides that the property is
            // stored as an unsigned short.
            document->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1073)));
            document->setData(id, TQAny(static_cast<tqCollection*>(new TQParts())));
        }
        auto* parts = static_cast<tqCollection*>(document->getData(document->dataId("ATTR", "TQParts")));
        TQDDO* part = new TQLobKYT(&ds(), "KYTBASETEXT");
        parts->addElement(TQAny(static_cast<tqDataObjectBase*>(part)));
        return document;
    }
    // Empty for a DDO that has not been created on the server, and 26 characters long after a
    // successful add. The tests use it to tell the two apart.
    static std::string itemIdOf(TQDDO* ddo) {
        return static_cast<const char*>(pidOf(ddo)->getItemId());
    }
};

TEST_F(AddUpdateTest, ThreeItemsGoInOneCreateRequest) {
    TQDDO* a = made("Policy", 4);
    TQDDO* b = made("Policy", 4);
    TQDDO* c = made("Policy", 4);
    auto three = collection({a, b, c});
    ds().addObjects(three.get());
    ASSERT_EQ(items->writes.requests.size(), 1u);
    EXPECT_EQ(items->writes.requests[0].procedure, "KYTCREATEITEMS");
    EXPECT_EQ(items->writes.requests[0].itemCount, 3);
    // The ids assigned by the one request are written back into each DDO, not just the first.
    for (TQDDO* d : {a, b, c}) EXPECT_EQ(itemIdOf(d).size(), 26u);

    // A document without parts goes with the items.
    TQDDO* bare = made("Claim", 1);
    TQDDO* d = made("Policy", 4);
    auto two = collection({bare, d});
    ds().addObjects(two.get(), 8192);
    ASSERT_EQ(items->writes.requests.size(), 2u);
    EXPECT_EQ(items->writes.requests[1].itemCount, 2);

    TQDDO* single = made("Policy", 4);
    ds().addObject(single);
    ASSERT_EQ(items->writes.requests.size(), 3u);
    EXPECT_EQ(items->writes.requests[2].itemCount, 1);
    EXPECT_EQ(itemIdOf(single).size(), 26u);
    // The update works on the identifier that addObject has just filled in, so the add has to come
    // first.
    ds().updateObject(single);
    ASSERT_EQ(items->writes.requests.size(), 4u);
    EXPECT_EQ(items->writes.requests[3].procedure, "KYTUPDATEITEMS");
}

TEST_F(AddUpdateTest, AnAddedItemIsReadBackAndGoneOnceDeleted) {
    // Connects the deletion double to the item store. Deleting then removes the stored item;
    // otherwise the last fetch would still find it.
    state.items = items;
    TQDDO* added = made("Policy", 4);
    ds().addObject(added);
    // Reads into a fresh DDO that shares only the identifier with the added one, so data left in
    // the original cannot pass for a successful read.
    auto fetch = [&] {
        std::unique_ptr<TQDDO> copy(ds().createDDO("Policy", 4));
        TQPidKYT pid(*pidOf(added));
        copy->setPidObject(&pid);
        ds().retrieveObject(copy.get(), 0x20);
    };
    // Throws if the item is missing, so this bare call is itself the check that the add worked.
    fetch();
    ds().deleteObject(added);
    EXPECT_EQ(state.deletedIds, std::vector<std::string>{itemIdOf(added)});
    EXPECT_EQ(vlotest::errorOf<TQDataObjectNotFound>(fetch), 491u);
}

// The create request carries no parts: a document that holds parts goes
// to the document worker, before the other items, and a failure there
// takes the whole call back.
TEST_F(AddUpdateTest, ADocumentHoldingPartsGoesToTheDocumentWorker) {
    // The plain item stands first in the collection, so the test can show that the document is
    // handled ahead of it.
    TQDDO* item1 = made("Policy", 4);
    TQDDO* document = documentWithPart();
    auto both = collection({item1, document});
    docs->returnCode = 7015;
    EXPECT_NE(failure([&] { ds().addObjects(both.get()); }).id, 0u);
    ASSERT_EQ(docs->requests.size(), 1u);
    EXPECT_EQ(docs->requests[0].procedure, "KYTPREPCRTDOCPART");
    // The document worker failed first, so the item's create request was never made and its DDO
    // has no id.
    EXPECT_TRUE(items->writes.requests.empty());
    EXPECT_EQ(itemIdOf(item1), "");
    EXPECT_EQ(txState(), 0);

    // The single-object form must choose the same worker as the collection form.
    EXPECT_NE(failure([&] { ds().addObject(document); }).id, 0u);
    ASSERT_EQ(docs->requests.size(), 2u);
    EXPECT_EQ(docs->requests[1].procedure, "KYTPREPCRTDOCPART");
}

TEST_F(AddUpdateTest, RefusalsOfAddAndUpdate) {
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().addObjects(nullptr); }), 385u);
    Failure f = failure([&] { ds().addObject(nullptr); });
    EXPECT_EQ(f.id, 303u);
    EXPECT_EQ(f.text, "PAV0303A: Invalid parameter :  PAV0385A: Data object is null");
    EXPECT_EQ(failure([&] { ds().updateObject(nullptr); }).id, 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().addObject(item("W", "WitnessShort")); }), 5251u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().updateObject(item("W", "WitnessShort")); }), 5251u);

    // A federated object type names the native item; it is not updated here.
    f = failure([&] { ds().updateObject(item("F", "FEDSRV;KYT;Policy")); });
    EXPECT_EQ(f.id, 5251u);
    EXPECT_EQ(f.name, "TQUsageError");
    // The separator appears only when a message has an insert, as in the 303 text above; this
    // refusal is expected without one.
    EXPECT_EQ(f.text.find(" :  "), std::string::npos) << f.text;
    EXPECT_TRUE(items->writes.requests.empty());
}

TEST_F(AddUpdateTest, AFailedUpdateLeavesThePidAtItsFormerVersion) {
    // The DDO starts at version 3, and that is the value looked for at the end.
    TQDDO* document = doc("D");
    // The final call fails, after the preparing one answered.
    docs->returnCode = 7015;
    // Calls are counted from 0, so 1 lets the preparing call through and fails the next. The two
    // recorded requests confirm it.
    docs->failingCall = 1;
    EXPECT_NE(failure([&] { ds().updateObject(document); }).id, 0u);
    ASSERT_EQ(docs->requests.size(), 2u);
    // A version learned from the preparing call must not reach the DDO before the final call has
    // succeeded, or a retry would name a version that was never stored.
    EXPECT_EQ(std::string(pidOf(document)->getVersionNumber()), "3");
}

// A content object updates itself; until it does, an update that comes
// back for the same object is refused rather than repeated.
TEST_F(AddUpdateTest, AResourceObjectIsUpdatedByItself) {
    TQLobKYT lob(&ds(), "Policy");
    TQPidKYT pid(*lob.getPidObject());
    // The identifier is changed in a copy and set back as a whole, giving the object an item id.
    pid.setItemId("R");
    lob.setPidObject(&pid);
    Failure f = failure([&] { ds().updateObject(&lob); });
    EXPECT_EQ(f.id, 341u);
    // The text names the method that refused, which shows that the call went to the object itself
    // and not to the item worker.
    EXPECT_NE(f.text.find("TQLobKYT::update"), std::string::npos) << f.text;
    EXPECT_TRUE(items->writes.requests.empty());
}

}  // namespace

namespace {

// The same calls on Oracle, whose registry declares two parameters more.
class OracleObjectOperationsTest : public linktest::OracleLinksTest {
protected:
    lsdouble::ItemStateServer state;
    void SetUp() override {
        linktest::OracleLinksTest::SetUp();
        lsdouble::addItemStateProcedures(state);
    }
};

// These DDOs have no version set by the fixture, so the -1 checked below comes from the option.
// Item id, version and holder must still be read from the right places despite the longer
// parameter lists.
TEST_F(OracleObjectOperationsTest, DeleteAndCheckOut) {
    ds().deleteObject(item("B", "Policy"));
    ds().deleteObject(item("A", "Claim", 1), -1);
    ASSERT_EQ(state.deletes.size(), 2u);
    EXPECT_EQ(state.deletes[0].entries.at(0).itemId, "B");
    EXPECT_EQ(state.deletes[1].entries.at(0).version, -1);
    TQDDO* c = item("C", "Policy");
    ds().checkOut(c);
    EXPECT_EQ(ds().isCheckedOut(c), 1);
    EXPECT_EQ(std::string(ds().checkedOutUserid(c)), "BOB");
    ds().checkIn(c);
    EXPECT_EQ(ds().isCheckedOut(c), 0);
}

}  // namespace
