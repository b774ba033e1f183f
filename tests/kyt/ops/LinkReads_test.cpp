// Reading an item's links from the library server: both passes in their
// order and three layouts, folder rows, the completion of link items, and
// the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "FakeCursorKYT.h"
#include "LinksFixture.h"
#include "TQFolder.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace linktest {
namespace {

using Access = TQDatastoreKYTTestAccess;
using W = PLinkCRUDKYT;

// Hands out DDOs of the given item ids, one per fetch.
class ItemCursor : public vlotest::FakeCursorKYT {
public:
    // The ids are copied into the cursor when it is made, so changing the test's answer list later
    // does not alter a cursor already handed out.
    ItemCursor(std::vector<std::string> ids, std::shared_ptr<vlotest::FakeCursorLog> log)
        : vlotest::FakeCursorKYT(0, std::move(log)), _ids(std::move(ids)) {}
    // Turns 0 once the last id has been handed out, in step with fetchNext returning null; a
    // cursor made with no ids is invalid from the start.
    int isValid() const override { return _next < _ids.size() ? 1 : 0; }
    TQDDO* fetchNext() override {
        if (_next >= _ids.size()) return nullptr;
        TQPidKYT pid;
        pid.setObjectType("Claim");
        pid.setItemId(_ids[_next++].c_str());
        // No server row below uses this component id, so a link item that carries it must have
        // come through this cursor.
        pid.setComponentId("COMPLETE");
        return new TQDDO(pid, 10);
    }

private:
    std::vector<std::string> _ids;
    size_t _next = 0;
};

class LinkReadsTest : public LinksTest {
protected:
    std::vector<std::string> queries;
    std::vector<std::string> options;
    std::vector<std::string> answer;   // item ids the completion query finds

    void SetUp() override {
        LinksTest::SetUp();
        // Cursors the datastore is asked for are made here. The command and its option text are
        // pushed together, so the last entries of both lists belong to the same query.
        Access::setCursorMaker(ds(), [this](const Access::CursorOrder& o) {
            queries.push_back(o.command);
            std::string text;
            // The option array carries no length: an entry named End closes it and is left out of
            // the text, and a null array gives an empty text.
            for (const TQNVPair* p = o.parms; p != nullptr && !(p->getName() == TQString("End")); ++p)
                text += std::string(p->getName()) + "=" + std::string(p->getValue().toString()) + ";";
            options.push_back(text);
            // With deleteTx set, the order hands over its transaction. The cursor made below is
            // not given it, so it has to be freed here.
            if (o.deleteTx) delete o.tx;
            return new ItemCursor(answer, std::make_shared<vlotest::FakeCursorLog>());
        });
        // The tests see the second value of a row as component id, the fourth as version and the
        // fifth as link count: B comes back as B1, 3 and 7.
        server.items["B"] = {1000, "B1", 2000, 3, 7};
        server.items["C"] = {1000, "C1", 2000, 1, 2};
        server.items["M1"] = {1000, "M", 2000, 1, 0};
        server.items["F"] = {1001, "F", 2001, 1, 0};
    }
    // Writes a link through the worker and then frees the link object, so a later read can only be
    // answered from what the server kept.
    void store(PLinkCRUDKYT& w, const char* type, TQDDO* source, TQDDO* target, TQDDO* linkItem = nullptr) {
        std::unique_ptr<TQLink> l(link(type, source, target, linkItem));
        w.createLink(l.get());
    }
    // Frees the list the worker returned but not the link in it, which the caller goes on using.
    // Null stands for no link as well as for several, so one null check covers both.
    static TQLink* only(PVector* list) {
        std::unique_ptr<PVector> owned(list);
        return owned->size() == 1 ? static_cast<TQLink*>((*owned)[0]) : nullptr;
    }
};

TEST_F(LinkReadsTest, BothPassesInTheirOrderInEveryLayout) {
    auto w = worker();
    store(*w, "Cites", item("A"), item("B"), item("L"));
    store(*w, "KYTCONTAINS", item("C"), item("A"));
    // The choice is the last field of a logged read. 0x4000 alone gives 1 and 0x2000 alone gives
    // 2; with both set (0x6000) the 0x2000 bit wins and the choice is 2.
    struct Case {
        int options;
        int choice;
    } cases[] = {{0, 0}, {0x4000, 1}, {0x2000, 2}, {0x6000, 2}};
    for (const Case& c : cases) {
        answer = {"L"};
        TQDDO* a = item("A");
        w->retrieveLinks(a, c.options | 0x1800);
        // The log keeps growing over the four cases, so the two reads of this call are found by
        // counting back from its end.
        const size_t n = server.reads.size();
        ASSERT_GE(n, 2u);
        // The fields are item id, link type, pass and choice. The type is -1 when no type was
        // selected; pass 0 reads inbound links and comes before pass 1, the outbound ones.
        EXPECT_EQ(server.reads[n - 2], "A/-1/0/" + std::to_string(c.choice));
        EXPECT_EQ(server.reads[n - 1], "A/-1/1/" + std::to_string(c.choice));
        TQLink* in = only(w->getOnlyInboundLinkObjects(a));
        TQLink* out = only(w->getOnlyOutboundLinkObjects(a));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(in->getTypeName(), TQString("KYTCONTAINS"));
        EXPECT_EQ(w->getDDOid(plinks::ddoOf(in->getSource())), TQString("C"));
        EXPECT_EQ(in->getLinkItem(), nullptr);
        TQPidKYT* target = plinks::pidOf(out->getTarget());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getItemId(), TQString("B"));
        EXPECT_EQ(target->getComponentId(), TQString("B1"));
        EXPECT_EQ(target->getVersionNumber(), TQString("3"));
        TQPidKYT* linkItem = plinks::pidOf(out->getLinkItem());
        ASSERT_NE(linkItem, nullptr);
        EXPECT_EQ(linkItem->getComponentId(), TQString("COMPLETE"));
        // Only choice 1 brings the link count along, as a property of the target. For 0, and for 2
        // including the 0x6000 case, the property must be absent, not merely zero.
        const long counted = c.choice == 1 ? 1 : 0;
        EXPECT_EQ(static_cast<TQDDO*>(out->getTarget())->propertyId("selected outbound links") != 0, counted == 1);
        if (counted) {
            EXPECT_EQ(static_cast<long>(static_cast<TQDDO*>(out->getTarget())->getPropertyByName("selected outbound links")), 7);
        }
        // Links that were read are already on the server, so they must not show up as pending
        // changes.
        EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    }
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.back(), "/*[@ITEMID=\"L\"]");
    EXPECT_EQ(options.back(), "MAX_RESULTS=1;RETRIEVE_OPTION=4;RETRIEVE_OPTION=256;");
}

// Two links with one link item each get a DDO of their own; a '"' in an
// item id is doubled in the query.
TEST_F(LinkReadsTest, SharedLinkItemIsGivenToEveryLink) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* li = item("Q\"1");
    store(*w, "Cites", a, item("B"), li);
    store(*w, "Cites", a, item("C"), li);
    answer = {"Q\"1"};
    TQDDO* fresh = item("A");
    w->retrieveOnlyOutboundLinks(fresh, 0);
    // There is one term per link, not per distinct item: the shared id appears twice.
    EXPECT_EQ(queries.back(), "/*[@ITEMID=\"Q\"\"1\" OR @ITEMID=\"Q\"\"1\"]");
    std::unique_ptr<PVector> links(w->getLinkObjects(fresh));
    ASSERT_EQ(links->size(), 2u);
    auto* first = static_cast<TQLink*>((*links)[0]);
    auto* second = static_cast<TQLink*>((*links)[1]);
    ASSERT_NE(first->getLinkItem(), nullptr);
    ASSERT_NE(second->getLinkItem(), nullptr);
    // The query found a single item for two links, so the second link cannot simply be handed the
    // fetched DDO.
    EXPECT_NE(first->getLinkItem(), second->getLinkItem());
    EXPECT_EQ(plinks::pidOf(second->getLinkItem())->getComponentId(), TQString("COMPLETE"));
    // A link item the query does not find leaves the link without one.
    answer = {};
    w->retrieveOnlyOutboundLinks(fresh, 0);
    std::unique_ptr<PVector> again(w->getLinkObjects(fresh));
    // Still two links, not four: a repeated read replaces the links of the DDO, and one whose link
    // item is not found is kept.
    ASSERT_EQ(again->size(), 2u);
    EXPECT_EQ(static_cast<TQLink*>((*again)[0])->getLinkItem(), nullptr);
}

TEST_F(LinkReadsTest, FolderRowsFillTheFolderOrItsSources) {
    auto w = worker();
    TQDDO* folder = item("F", "Policy", 2);
    store(*w, "TQFolder", folder, item("M1"));
    store(*w, "TQFolder", folder, item("B"));

    // A new DDO that setupAsKYTFolder never saw. Since numItemsInKYTFolder refuses a DDO without a
    // folder, the count below also shows that the read itself set the folder up.
    TQDDO* readFolder = item("F", "Policy", 2);
    w->retrieveOnlyOutboundLinks(readFolder, 0);
    EXPECT_EQ(w->numItemsInKYTFolder(readFolder), 2u);
    // The item passed is another DDO than the member read, so membership goes by identifier and
    // not by pointer.
    EXPECT_EQ(w->isObjectInKYTFolder(readFolder, item("B")), 1);
    EXPECT_EQ(Records(w->getKYTFolderChanges(readFolder, W::CHANGE_ALL)).size(), 0u);
    EXPECT_EQ(std::unique_ptr<PVector>(w->getLinkObjects(readFolder))->size(), 0u);

    TQDDO* member = item("M1");
    // Both properties steer the next read: the first limits it to one link type, the second asks
    // for the folders holding the item to be collected on the DDO.
    member->addProperty("link type selection", TQAny(TQString("TQFolder")));
    member->addProperty("record folder sources", TQAny(TQString("TRUE")));
    w->retrieveOnlyInboundLinks(member, 0);
    // The selected type name was turned into its code, 5, where a read without a selection logs
    // -1.
    EXPECT_EQ(server.reads.back(), "M1/5/0/0");
    auto* sources = static_cast<tqCollection*>(member->getPropertyByName("folder sources"));
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(sources->createIterator());
    auto* found = static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
    EXPECT_EQ(w->getDDOid(found), TQString("F"));
    // A second read empties the same collection first.
    w->retrieveOnlyInboundLinks(member, 0);
    EXPECT_EQ(static_cast<tqCollection*>(member->getPropertyByName("folder sources")), sources);
    EXPECT_EQ(sources->cardinality(), 1u);
    // The old iterator is dropped first; the folder DDO it led to belonged to the first read, so
    // the one to free is looked up afresh.
    it.reset();
    std::unique_ptr<tqIterator> last(sources->createIterator());
    // The test frees the folder DDO and then the collection itself, with the iterator gone before
    // the collection it walks.
    delete static_cast<tqDataObjectBase*>(*last->next());
    last.reset();
    delete sources;
}

// Links added in memory and never written are gone after a read, and so
// are their pending additions.
TEST_F(LinkReadsTest, ReadReplacesUnwrittenLinksAndTheirRecords) {
    auto w = worker();
    TQDDO* a = item("A");
    w->addLinkToDDO(a, link("Cites", a, item("B")));
    TQDDO* folder = item("F", "Policy", 2);
    ds().setupAsKYTFolder(folder);
    w->addObjectToKYTFolder(folder, item("M1"));
    held.back().release();   // the folder owns the member now
    held.pop_back();
    // Nothing was stored in this test, so both reads come back empty and whatever is left
    // afterwards could only be the unwritten additions.
    w->retrieveOnlyOutboundLinks(a, 0);
    w->retrieveOnlyOutboundLinks(folder, 0);
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    EXPECT_EQ(Records(w->getKYTFolderChanges(folder, W::CHANGE_ALL)).size(), 0u);
    EXPECT_EQ(w->numItemsInKYTFolder(folder), 0u);
}

TEST_F(LinkReadsTest, RefusalsAndServerFailures) {
    auto w = worker();
    struct Case {
        long rc;
        unsigned long message;
    } cases[] = {{7123, 5136}, {7015, 5138}, {7001, 3853}};
    for (const Case& c : cases) {
        server.getLinkedCodes = {c.rc};
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->retrieveOnlyInboundLinks(item("A"), 0); }), c.message);
    }
    // The count is taken after the server failures. The refusals below must come before the server
    // is asked, so it has to be unchanged at the end.
    const size_t reads = server.reads.size();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->retrieveLinks(item(std::string(27, 'X')), 0); }), 303u);
    TQDDO* unknownType = item("A");
    unknownType->addProperty("link type selection", TQAny(TQString("Nowhere")));
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { w->retrieveLinks(unknownType, 0); }), 3846u);
    TQDDO* badChoice = item("A");
    // The value is matched with its case: TRUE is accepted in the folder test, while true is
    // refused with 314.
    badChoice->addProperty("record folder sources", TQAny(TQString("true")));
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { w->retrieveLinks(badChoice, 0); }), 314u);
    EXPECT_EQ(server.reads.size(), reads);
}

}  // namespace
}  // namespace linktest
