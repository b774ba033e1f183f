// What the work-node cache keeps beside the DDOs it holds for the next read
// of them: it lives exactly as long as the DDO stays filed, and the reads
// that use it give what a read of the item store gives, before and after
// an update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DefinitionStoreFixture.h"
#include "PDocRoutingCacheKYT.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQProcessKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQWorkNodeKYT.h"

namespace {

using routingtest::Setting;

// Counts its own destructions in the caller's integer, which must outlive the object. The base
// destructor is virtual, so the count also rises when the cache deletes it through a Kept pointer.
struct Counted : PTQDDOCache::Kept {
    explicit Counted(int& gone) : gone(gone) {}
    ~Counted() override { ++gone; }
    int& gone;
};

// Every part of the pid except the item id is fixed, so two calls with the same itemId give
// different objects under one pid, whatever their names. The object comes from new: the test files
// some in a cache and holds the others in a unique_ptr.
TQDDO* nodeDDO(const char* itemId, const char* name) {
    TQPidKYT pid;
    pid.setDatastoreName("VLOLIB");
    pid.setObjectType("WORKNODE");
    pid.setItemId(itemId);
    pid.setComponentId("C1");
    pid.setComponentTypeId("300");
    auto* ddo = new TQDDO(pid);
    ddo->addData("WORKNODENAME", TQAny(TQString(name)));
    return ddo;
}

TEST(RoutingKeptReads, WhatIsKeptGoesWithTheFiledDDO) {
    PTQDDOCache cache(20, nullptr, 67, 127, "WORKNODENAME", "WORKNODETYPE");
    int gone = 0;

    // Nothing is kept beside a DDO the cache does not hold.
    std::unique_ptr<TQDDO> stranger(nodeDDO("ITEMS", "S"));
    std::unique_ptr<PTQDDOCache::Kept> offered = std::make_unique<Counted>(gone);
    cache.keep(stranger.get(), offered);
    // keep() takes the pointer by reference and empties it only when it accepts the object; a
    // refused one stays with the caller, who frees it here and brings gone to 1.
    EXPECT_NE(offered, nullptr);
    EXPECT_EQ(cache.keptOf(stranger.get()), nullptr);
    offered.reset();
    EXPECT_EQ(gone, 1);

    TQDDO* a = nodeDDO("ITEMA", "A");
    cache.adjustCache(a, 1);
    offered = std::make_unique<Counted>(gone);
    // The address is noted first, since keep() leaves offered empty and the check below needs to
    // know it is the very same object.
    PTQDDOCache::Kept* kept = offered.get();
    cache.keep(a, offered);
    EXPECT_EQ(offered, nullptr);
    EXPECT_EQ(cache.keptOf(a), kept);

    // Filed again, replaced under its pid, or dropped: what was kept goes.
    cache.adjustCache(a, 1);
    // Filing the same object under the same pid is enough to drop what was kept, as it may have
    // been changed in between: gone goes from 1 to 2.
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(cache.keptOf(a), nullptr);
    offered = std::make_unique<Counted>(gone);
    cache.keep(a, offered);
    // Same pid as a but another object, so filing it takes the place of a and frees what was kept
    // there: gone becomes 3. The test does not touch a after this.
    TQDDO* newer = nodeDDO("ITEMA", "A2");
    cache.adjustCache(newer, 1);
    EXPECT_EQ(gone, 3);
    EXPECT_EQ(cache.keptOf(newer), nullptr);
    offered = std::make_unique<Counted>(gone);
    cache.keep(newer, offered);
    // A separate object with the pid of newer: action 2 finds the filed entry by pid, not by
    // address. The copy itself stays with its unique_ptr, while the entry and what was kept beside
    // it go, making gone 4.
    std::unique_ptr<TQDDO> copy(nodeDDO("ITEMA", "A2"));
    cache.adjustCache(copy.get(), 2);
    EXPECT_EQ(gone, 4);
    EXPECT_EQ(cache.getByItemId("ITEMA"), nullptr);

    // The cache's end frees what is still kept.
    {
        // The inner scope ends this cache while something is still kept in it, so the fifth
        // destruction can come only from its destructor.
        PTQDDOCache other(20, nullptr, 67, 127, "WORKNODENAME", "WORKNODETYPE");
        TQDDO* b = nodeDDO("ITEMB", "B");
        other.adjustCache(b, 1);
        offered = std::make_unique<Counted>(gone);
        other.keep(b, offered);
    }
    EXPECT_EQ(gone, 5);
}

class KeptReadsTest : public defitems::DefinitionStoreTest {
protected:
    // The tests index into this list, so its order matters: 1 is the description, 3 the pid, 4 the
    // enter DLL, 10 the time limit and 11 the overload limit.
    static std::vector<std::string> valuesOf(TQWorkNodeKYT* n) {
        auto text = [](const TQString& t) { return std::string(static_cast<const char*>(t)); };
        return {text(n->getName()),         text(n->getDescription()),     text(n->getACLName()),
                text(n->getPidString()),    text(n->getEnterUserDll()),    text(n->getEnterUserFunction()),
                text(n->getLeaveUserDll()), text(n->getOverloadUserDll()), text(n->getLongDescription()),
                std::to_string(n->getType()), std::to_string(n->getTimeLimit()),
                std::to_string(n->getOverloadLimit())};
    }

    // The values of both nodes of every step of P, read with `policy`, then
    // the selections of the steps.
    std::vector<std::vector<std::string>> routeOfP(int policy) {
        // A missing process gives an empty result. With three steps there are seven entries:
        // START, A, A, B, B, END at 0 to 5, then the selections at 6.
        std::unique_ptr<TQProcessKYT> p(mgmt->retrieveProcess("P", policy));
        std::vector<std::vector<std::string>> out;
        if (p == nullptr) return out;
        std::vector<std::string> selections;
        std::unique_ptr<tqIterator> it(p->getRoute()->createIterator());
        while (it->more()) {
            // Entries travel as void pointers, so this cast must name the type that was put in;
            // nothing checks it at run time.
            auto* e = static_cast<TQRouteListEntryKYT*>(it->next()->value());
            out.push_back(valuesOf(e->getFromNode()));
            out.push_back(valuesOf(e->getToNode()));
            selections.emplace_back(static_cast<const char*>(e->getSelection()));
        }
        out.push_back(selections);
        return out;
    }

    // Each read once from the caches, twice, and once from the item store.
    void expectReadsAgree(const char* when) {
        // The first read may fill the caches and the second can then use what was kept. The last
        // one, with caching off and policy 0, is the yardstick from the item store.
        const auto first = routeOfP(1);
        ASSERT_EQ(first.size(), 7u) << when;
        EXPECT_EQ(routeOfP(1), first) << when;
        caching(0);
        // An EXPECT rather than an ASSERT, so that a mismatch still reaches the line that turns
        // caching back on.
        EXPECT_EQ(routeOfP(0), first) << when;
        caching(1);
    }
};

TEST_P(KeptReadsTest, ProcessReadsFromTheCachesFollowUpdatesOfTheirNodes) {
    // Both nodes are added before the process, whose steps refer to them by name. START and END
    // are used without being added here.
    auto a = std::make_unique<TQWorkNodeKYT>();
    a->setName("A");
    a->setDescription("a description longer than a short text");
    a->setTimeLimit(30);
    a->setEnterUserDll("libenter.so");
    a->setEnterUserFunction("onEnter");
    a->setACLName("NodeACL");
    mgmt->add(a.get());
    auto b = std::make_unique<TQWorkNodeKYT>();
    b->setName("B");
    b->setOverloadLimit(4);
    mgmt->add(b.get());
    TQProcessKYT p;
    p.setName("P");
    // Builds START to A, A to B and B to END anew on each call; only the selection of the middle
    // step varies. The list and its entries come from new and are not freed here.
    auto routeOf = [](const char* middle) {
        auto* route = new TQSequentialCollection();
        for (auto [from, to, selection] : {std::tuple{"START", "A", "go"}, std::tuple{"A", "B", middle},
                                           std::tuple{"B", "END", "done"}}) {
            auto* e = new TQRouteListEntryKYT();
            e->setFrom(from);
            e->setTo(to);
            e->setSelection(selection);
            route->addElement(TQAny(static_cast<void*>(e)));
        }
        return route;
    };
    p.setRoute(routeOf("next"), nullptr);
    mgmt->add(&p);

    expectReadsAgree("as added");
    const auto before = routeOfP(1);
    EXPECT_EQ(before[1][1], "a description longer than a short text");
    EXPECT_EQ(before[1][3], std::string(static_cast<const char*>(a->getPidString())));
    EXPECT_EQ(before[1][4], "libenter.so");
    EXPECT_EQ(before[3][11], "4");

    std::unique_ptr<TQWorkNodeKYT> read(mgmt->retrieveWorkNode("A", 1));
    read->setDescription("changed");
    read->setTimeLimit(7);
    // An empty text has to replace "libenter.so" in later reads, not count as a value left alone.
    read->setEnterUserDll("");
    mgmt->update(read.get());
    expectReadsAgree("after the update");
    const auto after = routeOfP(1);
    EXPECT_EQ(after[1][1], "changed");
    EXPECT_EQ(after[1][4], "");
    EXPECT_EQ(after[1][10], "7");
    // A ends the first step and begins the second, so both entries must show the update, although
    // the process itself was not written again. The next check shows that B, which was not
    // updated, keeps its values.
    EXPECT_EQ(after[2], after[1]);
    EXPECT_EQ(after[3], before[3]);

    // The process's own steps, changed, read back changed.
    std::unique_ptr<TQProcessKYT> stored(mgmt->retrieveProcess("P", 1));
    // Only the middle selection differs from the stored route, so a read still served from the old
    // steps would show "next" at entry 6.
    stored->setRoute(routeOf("onwards"), nullptr);
    mgmt->update(stored.get());
    expectReadsAgree("after the process update");
    EXPECT_EQ(routeOfP(1)[6], (std::vector<std::string>{"go", "onwards", "done"}));
}

// Two settings cover both server types and both levels without running all four pairings.
INSTANTIATE_TEST_SUITE_P(Routing, KeptReadsTest, ::testing::Values(Setting{false, 1}, Setting{true, 2}),
                         routingtest::nameOf);

}  // namespace
