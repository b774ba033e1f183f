// The batch writer: pending links go to the library server in calls of at
// most 3,000 inside one transaction, failures come back as the connector's
// messages and leave the store and the DDO's changes as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ErrorOf.h"
#include "LinksFixture.h"
#include "PTxManagerKYT.h"
#include "PItemRequestKYT.h"
#include "PUtilCRUDKYT.h"

namespace linktest {
namespace {

std::string idOf(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "T%05d", n);
    return text;
}

class LinkWritesTest : public LinksTest {
protected:
    // A source with `count` pending "Cites" links to targets of its own.
    TQDDO* linkedSource(PLinkCRUDKYT& w, const std::string& id, int count) {
        TQDDO* source = item(id);
        for (int n = 0; n < count; ++n) w.addLinkToDDO(source, link("Cites", source, item(id + idOf(n))));
        return source;
    }
};

TEST_F(LinkWritesTest, ThreeThousandAndOneLinksGoInTwoCallsOfOneTransaction) {
    auto w = worker();
    TQDDO* source = linkedSource(*w, "A", 3001);
    w->updateLinks(source);

    ASSERT_TRUE(server.problems.empty()) << server.problems.front();
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[0].size(), 3000u);
    EXPECT_EQ(server.calls[1].size(), 1u);
    for (int n = 0; n < 3001; ++n) {
        const lsdouble::LinkChange& c = n < 3000 ? server.calls[0][n] : server.calls[1][0];
        ASSERT_EQ(c.link.target, "A" + idOf(n)) << n;
        EXPECT_EQ(c.action, 1);
        EXPECT_EQ(c.link.source, "A");
        EXPECT_EQ(c.link.linkItem, "");
        EXPECT_EQ(c.link.code, kCites);
    }
    EXPECT_EQ(stored().size(), 3001u);
    EXPECT_EQ(Records(w->getLinkChanges(source, 0, PLinkCRUDKYT::CHANGE_ALL)).size(), 0u);

    // The second call of the next write fails: nothing of the first stays.
    TQDDO* other = linkedSource(*w, "B", 3001);
    server.linkItemsCodes = {{0, 0}, {7121, 0}};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { w->updateLinks(other); }), 5134u);
    EXPECT_EQ(server.calls.size(), 4u);
    EXPECT_EQ(stored().size(), 3001u);
    EXPECT_EQ(Records(w->getLinkChanges(other, 0, PLinkCRUDKYT::CHANGE_ADDED)).size(), 3001u);
}

TEST_F(LinkWritesTest, ServerReturnCodesBecomeTheConnectorsMessages) {
    struct Case {
        long rc, sqlRC;
        unsigned long message;
    } cases[] = {{7123, 0, 5132}, {7209, 0, 3682}, {7015, -803, 3855}, {7015, -911, 5133},
                 {7121, 0, 5134}, {7102, 0, 5135}, {7001, 0, 3855}};
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    std::unique_ptr<TQLink> l(link("Cites", a, b));
    for (const Case& c : cases) {
        server.linkItemsCodes = {{c.rc, c.sqlRC}};
        try {
            w->deleteLink(l.get());
            ADD_FAILURE() << c.rc << " raised nothing";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.rc << " " << c.sqlRC;
            EXPECT_EQ(e.errorCode(), c.rc);
            EXPECT_EQ(std::string(e.errorState()).rfind("[LS RC = " + std::to_string(c.rc), 0), 0u) << e.errorState();
        }
    }
    EXPECT_TRUE(stored().empty());
}

TEST_F(LinkWritesTest, CreateValidatesAndDeleteDoesNot) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    std::unique_ptr<TQLink> l(link("Cites", a, b, item("L")));
    w->createLink(l.get());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0], (lsdouble::StoredLink{"A", "B", "L", kCites}));
    // A link type the definitions do not know goes out as -1.
    std::unique_ptr<TQLink> unknown(link("Nowhere", a, b));
    w->deleteLink(unknown.get());
    EXPECT_EQ(server.calls.back()[0].link.code, -1);
    w->deleteLink(l.get());
    EXPECT_TRUE(stored().empty());
    // A link to itself is refused before anything is sent.
    std::unique_ptr<TQLink> self(link("Cites", a, item("A")));
    const size_t sent = server.calls.size();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->createLink(self.get()); }), 5143u);
    EXPECT_EQ(server.calls.size(), sent);
}

// A record without an end is refused before the first batch is sent, not
// at its place in the list.
TEST_F(LinkWritesTest, RecordWithoutAnEndIsRefusedBeforeAnythingIsSent) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    for (int missing : {1, 2}) {
        Records list(new PVector(10, 10));
        for (int n = 0; n < 3005; ++n) list.list->addLast(new PLink(a, b, nullptr, "Cites", 1));
        list.list->addLast(new PLink(missing == 1 ? nullptr : a, missing == 2 ? nullptr : b, nullptr, "Cites", 1));
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->performLinkingOrUnlinking(list.list); }),
                  missing == 1 ? 5141u : 5142u);
    }
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(LinkWritesTest, EmptyListAndDoNotExecuteSendNothing) {
    auto w = worker();
    Records empty(new PVector(10, 10));
    w->performLinkingOrUnlinking(empty.list);
    PLinkCRUDKYT quiet(&ds(), 0, 0, 1, nullptr);
    TQDDO* a = item("A");
    quiet.addLinkToDDO(a, link("Cites", a, item("B")));
    quiet.updateLinks(a);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_EQ(Records(quiet.getLinkChanges(a, 0, PLinkCRUDKYT::CHANGE_ALL)).size(), 0u);
}

// Inside an explicit transaction the writer's implicit one is a level of
// it: the application's rollback takes the links back.
TEST_F(LinkWritesTest, ExplicitTransactionDecides) {
    auto w = worker();
    TQDDO* a = item("A");
    ds().startTransaction();
    std::unique_ptr<TQLink> l(link("Cites", a, item("B")));
    w->createLink(l.get());
    EXPECT_TRUE(stored().empty());
    ds().rollback();
    EXPECT_TRUE(stored().empty());
    ds().startTransaction();
    w->createLink(l.get());
    ds().commit();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(LinkWritesTest, ItemWritersHaveAddedLinksWritten) {
    auto w = worker();
    TQDDO* a = item("A");
    PItemRequestKYT::createAddedLinksIfLinked(w.get(), a);
    EXPECT_TRUE(server.calls.empty());
    w->addLinkToDDO(a, link("Cites", a, item("B")));
    PItemRequestKYT::createAddedLinksIfLinked(w.get(), a);
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, PLinkCRUDKYT::CHANGE_ADDED)).size(), 0u);
}

// The Oracle call text declares two markers more than the writer binds.
TEST_F(OracleLinksTest, LinkItemsThroughTheOracleClient) {
    auto w = std::make_unique<PLinkCRUDKYT>(&ds(), 0, nullptr);
    TQDDO* a = item("A");
    for (int n = 0; n < 3; ++n) w->addLinkToDDO(a, link("Cites", a, item("B" + std::to_string(n))));
    w->updateLinks(a);
    ASSERT_TRUE(server.problems.empty()) << server.problems.front();
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].size(), 3u);
    EXPECT_EQ(stored().size(), 3u);
    auto records = kyttest::ConnectTest::callsOf("KYTLINKITEMS");
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].params.size(), 14u);
    EXPECT_TRUE(records[0].params[12].inputNull);
    EXPECT_TRUE(records[0].params[13].inputNull);
}

}  // namespace
}  // namespace linktest
