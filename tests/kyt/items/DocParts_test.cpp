// Documents with parts: the parts' content travels to the loopback resource
// managers between the prepare call and the final call, inside the
// document's transaction; removed parts go as deletes; an unchanged update
// that asks for a check-in only checks in; a requested storage-collection
// move of a part ends the update with a move on the manager and an
// object-data call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../content/ContentFixture.h"
#include "DocDouble.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "ItemStateDouble.h"
#include "PCreateUpdateDocKYT.h"
#include "PResourceMetaKYT.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "TQStorageManageInfoKYT.h"
#include "tqIterator.h"

namespace {

using contenttest::pattern;

class DocPartsTest : public contenttest::ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    std::shared_ptr<lsdouble::DocWrites> docs = std::make_shared<lsdouble::DocWrites>();
    lsdouble::ItemStateServer state;
    std::vector<std::unique_ptr<TQDDO>> held;
    size_t rmSeen = 0;   // orders of rm1 before the step under test

    void configure() override {
        store.itemTypes.push_back({1520, "Dossier", 2});
        store.views.push_back({1520, 1520, "Dossier", 2});
        store.compTypes.push_back({1520, 1520, "Dossier"});
        store.views.push_back({1002, 1002, "Scans", 3});
        store.compTypes.push_back({1002, 1002, "Scans"});
        store.relations.push_back({1520, 1002, "Dossier", "Scans"});
        lsdouble::addDocProcedures(items, docs);
        lsdouble::addItemStateProcedures(state);
        docs->partRMCode = 1;
        docs->partCollCode = 2;
        store.collections.push_back({1, 3, "VLO.COLL03"});
    }
    // Documents (and their parts) go before the datastore.
    void TearDown() override {
        held.clear();
        ContentTest::TearDown();
    }

    TQDDO* dossier() {
        held.emplace_back(ds->createDDO("Dossier", 2));
        return held.back().get();
    }
    static TQPidKYT* pidOf(TQDDO* ddo) {
        return const_cast<TQPidKYT*>(static_cast<const TQPidKYT*>(ddo->getPidObject()));
    }
    static std::string lastOperation(TQDDO* ddo) {
        const TQNVPair pair = static_cast<TQNVPair>(ddo->getPropertyByName("last_operation"));
        return std::string(static_cast<const char*>(pair.getName())) + "/" +
               static_cast<const char*>(pair.getValue().toString());
    }
    static TQLobKYT* addPart(TQDDO* doc, int number, const std::string& bytes) {
        auto* part = new TQLobKYT(dynamic_cast<TQDatastoreKYT*>(doc->getDatastore()), "Scans");
        part->setPartNumber(number);
        if (!bytes.empty()) part->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
        PCreateUpdateDocKYT::getParts(doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        return part;
    }
    // A document with `count` parts, created through the worker: ids set,
    // tracking restarted, the manager's orders cleared.
    TQDDO* createdWith(int count, std::vector<TQLobKYT*>& parts) {
        TQDDO* doc = dossier();
        for (int i = 1; i <= count; ++i) parts.push_back(addPart(doc, i, pattern(100 * static_cast<size_t>(i))));
        PCreateUpdateDocKYT worker(ds, tx());
        worker.createDoc(doc, 0);
        docs->requests.clear();
        rmSeen = rm1.requests().size();
        return doc;
    }
    // The orders `order` rm1 received since `rmSeen`.
    std::vector<vlotest::RMRequest> since(const std::string& order) const {
        std::vector<vlotest::RMRequest> out;
        const auto all = rm1.requests();
        for (size_t i = rmSeen; i < all.size(); ++i)
            if (all[i].order == order) out.push_back(all[i]);
        return out;
    }
    // The part is to move to `collection` with the document's next update.
    static void requestMove(TQLobKYT* part, const char* collection) {
        auto* info = const_cast<TQStorageManageInfoKYT*>(
            static_cast<const TQStorageManageInfoKYT*>(part->getExtension("TQStorageManageInfoKYT")));
        info->setCollectionName(collection);
        part->setChangeSMSRequested(1);
    }
    std::vector<std::string> procedures() const {
        std::vector<std::string> out;
        for (auto& r : docs->requests) out.push_back(r.procedure);
        return out;
    }
};

TEST_F(DocPartsTest, CreateStoresEachPartsBytesBetweenTheCallsAndCommitsOnce) {
    const std::string bytes = pattern(70000);
    TQDDO* doc = dossier();
    ASSERT_NE(PCreateUpdateDocKYT::getParts(doc), nullptr);
    TQLobKYT* part = addPart(doc, 1, bytes);
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.createDoc(doc, 0));

    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTDOCPART", "KYTCREATEDOCPART"}));
    ASSERT_EQ(docs->requests[0].parts.size(), 1u);
    EXPECT_EQ(docs->requests[0].parts[0].action, 1);
    EXPECT_EQ(docs->requests[0].parts[0].partNumber, 1);
    ASSERT_EQ(docs->requests[1].parts.size(), 1u);
    // The final call names the part by the id the prepare call gave it.
    EXPECT_EQ(docs->requests[1].parts[0].item.itemId, static_cast<const char*>(pidOf(part)->getItemId()));
    const auto stores = ordersOf(rm1, "store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].bodyLength, bytes.size());
    EXPECT_EQ(stores[0].bodyChecksum, vlotest::LoopbackResourceManager::checksum(bytes.data(), bytes.size()));
    EXPECT_EQ(stores[0].field("txid"), docs->tranId);
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "commit");
    EXPECT_EQ(ends[0].field("txid"), docs->tranId);
    EXPECT_TRUE(rm2.requests().empty());
    EXPECT_EQ(part->isContentChanged(), 0);
    EXPECT_EQ(lastOperation(doc), "ADD/SUCCESS");
    EXPECT_EQ(tx()->getTxState(), 0);
}

// Every part sent takes the version control of the relation between the
// document's item type and its own, the first part as the last.
TEST_F(DocPartsTest, EachPartSentTakesItsRelationsVersionControl) {
    store.relations[0].versionControl = 2;
    TQDDO* doc = dossier();
    std::vector<TQLobKYT*> parts;
    for (int i = 1; i <= 3; ++i) parts.push_back(addPart(doc, i, pattern(50 * static_cast<size_t>(i))));
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.createDoc(doc, 0));
    ASSERT_EQ(ordersOf(rm1, "store").size(), 3u);
    for (TQLobKYT* part : parts) EXPECT_EQ(part->_getResourceMeta()->getVersionFlag(), 2) << part->getPartNumber();
}

// Both calls of an add carry each item's own header values, whatever
// the number of parts (past the few a builder keeps in place too).
TEST_F(DocPartsTest, BothCallsCarryEachItemsSemanticType) {
    TQDDO* doc = dossier();
    doc->setProperty(doc->propertyId("semantic-type"), TQAny(3L));
    std::vector<TQLobKYT*> parts;
    for (int i = 1; i <= 6; ++i) {
        parts.push_back(addPart(doc, i, pattern(20)));
        parts.back()->setSemanticType(100 + i);
    }
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.createDoc(doc, 0));
    ASSERT_EQ(docs->requests.size(), 2u);
    for (const lsdouble::DocRequest& request : docs->requests) {
        EXPECT_EQ(request.document.semanticType, 3) << request.procedure;
        ASSERT_EQ(request.parts.size(), parts.size()) << request.procedure;
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(request.parts[i].item.semanticType, static_cast<int32_t>(101 + i)) << request.procedure << " " << i;
    }
}

TEST_F(DocPartsTest, AFailedStoreRollsBackBeforeTheFinalCall) {
    rm1.replyWith("store", "HTTP/1.1 500 Internal Server Error", {{999, "no space"}, {1083, "17"}});
    TQDDO* doc = dossier();
    TQLobKYT* part = addPart(doc, 1, "abc");
    PCreateUpdateDocKYT worker(ds, tx());
    try {
        worker.createDoc(doc, 0);
        FAIL() << "no error";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(std::string(e.text(0)).rfind("no space::HTTP/1.1 500", 0), 0u) << e.text(0);
    }
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTDOCPART"}));
    const auto ends = ordersOf(rm1, "end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "rollback");
    EXPECT_EQ(lastOperation(doc), "ADD/FAIL");
    EXPECT_NE(part->isContentChanged(), 0);
    EXPECT_EQ(tx()->getTxState(), 0);
}

// One update with every kind of part change: a new part (stored), a part
// with new content (replaced), a removed part (a delete group, no content
// order), and an untouched part (no group).
TEST_F(DocPartsTest, UpdateSendsNewAndChangedContentAndDeletesRemovedParts) {
    std::vector<TQLobKYT*> parts;
    TQDDO* doc = createdWith(3, parts);
    const std::string removedId = static_cast<const char*>(pidOf(parts[2])->getItemId());
    const std::string changed = pattern(4321);
    parts[1]->setContent(const_cast<char*>(changed.data()), static_cast<long long>(changed.size()));
    parts[1]->setContentChanged(true);
    // The application asks for a new version; the relation does not
    // version parts, so none is sent.
    parts[1]->setNewVersion(1);
    TQParts* collection = PCreateUpdateDocKYT::getParts(doc);
    {
        std::unique_ptr<tqIterator> it(collection->createIterator());
        for (int i = 0; i < 3; ++i) it->next();
        collection->removeElementAt(*it);
    }
    // Removing hands the part back; the collection tracks a skeleton of it.
    std::unique_ptr<TQLobKYT> gone(parts[2]);
    addPart(doc, 4, "fresh");

    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.updateDoc(doc, 0));
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDDOCPART", "KYTUPDATEDOCPART"}));
    for (const auto& request : docs->requests) {
        ASSERT_EQ(request.partCount, 3) << request.procedure;
        ASSERT_EQ(request.parts.size(), 3u);
        EXPECT_EQ(request.parts[0].action, 1);
        EXPECT_EQ(request.parts[0].partNumber, 4);
        EXPECT_EQ(request.parts[1].action, 2);
        EXPECT_EQ(request.parts[1].partNumber, 2);
        EXPECT_EQ(request.parts[1].item.versionFlag, 0);
        EXPECT_EQ(request.parts[2].action, 3);
        EXPECT_EQ(request.parts[2].item.itemId, removedId);
    }
    EXPECT_EQ(parts[1]->getNewVersion(), 0);
    const auto stores = since("store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].bodyLength, 5u);
    const auto replaces = since("replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].bodyChecksum, vlotest::LoopbackResourceManager::checksum(changed.data(), changed.size()));
    EXPECT_EQ(since("delete").size(), 0u);
    const auto ends = since("end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "commit");
    EXPECT_EQ(parts[1]->isContentChanged(), 0);
    EXPECT_EQ(lastOperation(doc), "UPDATE/SUCCESS");
    EXPECT_EQ(tx()->getTxState(), 0);

    // The tracking restarted: the same document unchanged sends nothing.
    CONTENT_OK(worker.updateDoc(doc, 0));
    EXPECT_EQ(docs->requests.size(), 2u);
}

TEST_F(DocPartsTest, AnUnchangedUpdateWithCheckInOnlyChecksIn) {
    std::vector<TQLobKYT*> parts;
    TQDDO* doc = createdWith(1, parts);
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.updateDoc(doc, 0x2000));
    EXPECT_TRUE(docs->requests.empty());
    ASSERT_EQ(state.checkIns.size(), 1u);
    EXPECT_EQ(state.checkIns[0].itemId, static_cast<const char*>(pidOf(doc)->getItemId()));
    EXPECT_EQ(rm1.requests().size(), rmSeen);
    EXPECT_EQ(lastOperation(doc), "UPDATE/SUCCESS");

    // A refused check-in fails the update and leaves no transaction open.
    state.checkInCodes = {{7402, 0, 0, 0}};
    EXPECT_NE(vlotest::errorOf<TQException>([&] { worker.updateDoc(doc, 0x2000); }), 0u);
    EXPECT_EQ(lastOperation(doc), "UPDATE/FAIL");
    EXPECT_EQ(tx()->getTxState(), 0);
}

// A part with new content and a requested storage-collection move: the new
// content goes out in the first prepare step (the move alone would carry the
// old content over), the move's own prepare step sends no content, the
// manager moves the object, and one object-data group records the new
// collection in the same committed transaction.
TEST_F(DocPartsTest, AMoveRequestedInAnUpdateMovesThePartAndWritesItsObjectData) {
    std::vector<TQLobKYT*> parts;
    TQDDO* doc = createdWith(2, parts);
    const std::string itemId = static_cast<const char*>(pidOf(parts[0])->getItemId());
    const std::string changed = pattern(999);
    parts[0]->setContent(const_cast<char*>(changed.data()), static_cast<long long>(changed.size()));
    parts[0]->setContentChanged(true);
    requestMove(parts[0], "VLO.COLL03");
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.updateDoc(doc, 0));

    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDDOCPART", "KYTUPDATEDOCPART", "KYTPREPUPDDOCPART"}));
    ASSERT_EQ(docs->requests[2].parts.size(), 1u);
    EXPECT_EQ(docs->requests[2].parts[0].action, 2);
    EXPECT_EQ(docs->requests[2].parts[0].partNumber, 1);
    const auto replaces = since("replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].bodyChecksum, vlotest::LoopbackResourceManager::checksum(changed.data(), changed.size()));
    const auto moves = since("changeSMS");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].field("target-collection"), "VLO.COLL03");
    EXPECT_EQ(rm1.object("VLO.COLL03", moves[0].field("objname")), changed);
    EXPECT_EQ(rm1.object("VLO.COLL01", moves[0].field("objname")), "");

    ASSERT_EQ(docs->objDataRequests.size(), 1u);
    ASSERT_EQ(docs->objDataRequests[0].size(), 1u);
    const auto& group = docs->objDataRequests[0][0];
    EXPECT_EQ(group.release, "8.3.0.00");
    EXPECT_EQ(group.replicationFlag, 0);
    EXPECT_EQ(group.itemId, itemId);
    EXPECT_EQ(group.version, group.versionAgain);
    EXPECT_EQ(group.checkIn, 1);
    ASSERT_EQ(group.systemAttrs.size(), 2u);
    EXPECT_EQ(group.nuvRefFlag, 0);
    EXPECT_EQ(parts[0]->_getCollCode(), 3);
    EXPECT_EQ(std::string(static_cast<char*>(parts[0]->getSMSCollName())), "VLO.COLL03");

    const auto ends = since("end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "commit");
    EXPECT_EQ(parts[0]->isContentChanged(), 0);
    EXPECT_EQ(lastOperation(doc), "UPDATE/SUCCESS");
    EXPECT_EQ(tx()->getTxState(), 0);
}

// A move the manager refuses ends the update: the transaction holding the
// new content is rolled back, no object data is written and the part keeps
// its collection.
TEST_F(DocPartsTest, ARefusedMoveRollsTheWholeUpdateBack) {
    std::vector<TQLobKYT*> parts;
    TQDDO* doc = createdWith(1, parts);
    const std::string changed = pattern(321);
    parts[0]->setContent(const_cast<char*>(changed.data()), static_cast<long long>(changed.size()));
    parts[0]->setContentChanged(true);
    requestMove(parts[0], "VLO.COLL03");
    rm1.replyWith("changeSMS", "HTTP/1.1 500 Internal Server Error", {{999, "no move"}, {1083, "12"}});
    PCreateUpdateDocKYT worker(ds, tx());
    try {
        worker.updateDoc(doc, 0);
        FAIL() << "no error";
    } catch (const TQXDOError& e) {
        EXPECT_EQ(std::string(e.text(0)).rfind("no move::HTTP/1.1 500", 0), 0u) << e.text(0);
    }
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDDOCPART", "KYTUPDATEDOCPART", "KYTPREPUPDDOCPART"}));
    EXPECT_TRUE(docs->objDataRequests.empty());
    EXPECT_EQ(since("changeSMS").size(), 1u);
    const auto ends = since("end-trans");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].field("function"), "rollback");
    EXPECT_EQ(parts[0]->_getCollCode(), 2);
    EXPECT_EQ(std::string(static_cast<char*>(parts[0]->getSMSCollName())), "VLO.COLL01");
    EXPECT_EQ(lastOperation(doc), "UPDATE/FAIL");
    EXPECT_EQ(tx()->getTxState(), 0);
}

// A part whose metadata alone changed goes as an update group without any
// content order.
TEST_F(DocPartsTest, AnAttributeOnlyPartSendsNoContent) {
    std::vector<TQLobKYT*> parts;
    TQDDO* doc = createdWith(2, parts);
    parts[1]->_getResourceMeta()->setMetaChanged(1);
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.updateDoc(doc, 0));
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDDOCPART", "KYTUPDATEDOCPART"}));
    ASSERT_EQ(docs->requests[0].parts.size(), 1u);
    EXPECT_EQ(docs->requests[0].parts[0].action, 2);
    EXPECT_EQ(docs->requests[0].parts[0].partNumber, 2);
    EXPECT_TRUE(since("store").empty());
    EXPECT_TRUE(since("replace").empty());
    EXPECT_EQ(parts[1]->_getResourceMeta()->isMetaChanged(), 0);
    EXPECT_EQ(lastOperation(doc), "UPDATE/SUCCESS");
}

// Content another program placed on the resource manager is only
// registered: the manager fetches it itself, nothing travels from here.
TEST_F(DocPartsTest, APartIngestedElsewhereIsRegisteredWithAStoreFrom) {
    const std::string path = dir.file("scan.bin");
    vlotest::writeFile(path, pattern(3000));
    TQDDO* doc = dossier();
    TQLobKYT* part = addPart(doc, 1, "");
    part->set3rdPartyIngest(1);
    part->setInputProtocol("file");
    part->setInputFilename(path.c_str());
    part->setInputContentlength(3000.0);
    PCreateUpdateDocKYT worker(ds, tx());
    CONTENT_OK(worker.createDoc(doc, 0));
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTDOCPART", "KYTCREATEDOCPART"}));
    EXPECT_TRUE(ordersOf(rm1, "store").empty());
    const auto orders = ordersOf(rm1, "store-from");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].bodyLength, 0u);
    EXPECT_EQ(rm1.object("VLO.COLL01", static_cast<char*>(part->getResourceName())), pattern(3000));
    EXPECT_EQ(lastOperation(doc), "ADD/SUCCESS");
    EXPECT_EQ(tx()->getTxState(), 0);
}

// The datastore's own add and update take a document with parts here.
TEST_F(DocPartsTest, TheDatastoresAddAndUpdateCarryTheParts) {
    TQDDO* doc = dossier();
    addPart(doc, 1, "first bytes");
    CONTENT_OK(ds->addObject(doc));
    TQLobKYT* second = addPart(doc, 2, "second bytes");
    CONTENT_OK(ds->updateObject(doc));
    EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTDOCPART", "KYTCREATEDOCPART", "KYTPREPUPDDOCPART",
                                                      "KYTUPDATEDOCPART"}));
    const auto stores = ordersOf(rm1, "store");
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[1].bodyLength, 12u);
    EXPECT_EQ(second->isContentChanged(), 0);
    EXPECT_EQ(tx()->getTxState(), 0);
}

}  // namespace
