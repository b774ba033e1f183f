// Links held in a DDO: pending changes by kind and direction, the writes of
// one direction, untracked removals, and the judging of links to be added.
#include <gtest/gtest.h>

#include "ErrorOf.h"
#include "LinksFixture.h"
#include "TQLinkCollection.h"

namespace linktest {
namespace {

using W = PLinkCRUDKYT;

class LinkTrackingTest : public LinksTest {};

TEST_F(LinkTrackingTest, AddedLinkIsPendingByDirectionAndCreatesItsCollection) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    TQDDO* c = item("C");
    w->addLinkToDDO(a, link("Cites", a, b));     // outbound for a
    w->addLinkToDDO(a, link("KYTCONTAINS", c, a));  // inbound for a
    w->addLinkToDDO(a, link("Cites", a, a));     // a self-link is outbound
    unsigned short id = a->dataId("LINK", "Cites");
    ASSERT_GE(id, 1);
    EXPECT_EQ(static_cast<unsigned short>(a->getDataPropertyByName(id, "type")), 1071);
    EXPECT_EQ(w->ddoHasLinks(a), 1);
    struct Case {
        int direction, change;
        unsigned long count;
    } cases[] = {{W::DIRECTION_ALL, W::CHANGE_ADDED, 3}, {W::DIRECTION_OUTBOUND, W::CHANGE_ADDED, 2},
                 {W::DIRECTION_INBOUND, W::CHANGE_ADDED, 1}, {W::DIRECTION_ALL, W::CHANGE_REMOVED, 0},
                 {7, W::CHANGE_ALL, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(Records(w->getLinkChanges(a, k.direction, k.change)).size(), k.count) << k.direction << "/" << k.change;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { Records(w->getLinkChanges(a, 0, 9)); }), 3854u);
}

TEST_F(LinkTrackingTest, AddThenRemoveLeavesNothingPendingRemoveOfHeldLinkIsPending) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    w->addLinkToDDO(a, link("Cites", a, b));
    std::unique_ptr<TQLink> same(link("Cites", a, b));
    w->removeLinkFromDDO(a, same.get());
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    // A link read from the server and then removed leaves a removal.
    TQLink* read = link("Cites", a, b);
    w->addLinkToDDOWithoutTracking(a, read);
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    w->removeLinkFromDDO(a, same.get());   // takes `read`, which was the collection's
    Records removed(w->getLinkChanges(a, 0, W::CHANGE_REMOVED));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.at(0)->getAction(), 2);
    EXPECT_EQ(w->getDDOid(removed.at(0)->getTarget()), TQString("B"));
}

// Each record is read a few records before its PLink is made: whatever the
// length of the list, every PLink comes from its own record, in record
// order, and the change asked for picks out its kind.
TEST_F(LinkTrackingTest, PendingChangesComeFromTheirOwnRecordsInOrder) {
    auto w = worker();
    std::vector<std::unique_ptr<TQLink>> givenBack;
    for (unsigned long count : {1ul, 12ul, 13ul, 40ul}) {
        TQDDO* a = item("A" + std::to_string(count));
        struct Expected {
            TQLink* link;  // null for a removal, whose record holds a copy
            std::string target;
        };
        std::vector<Expected> expected;
        for (unsigned long n = 0; n < count; ++n) {
            const std::string id = "T" + std::to_string(count) + "_" + std::to_string(n);
            TQLink* made = link("Cites", a, item(id));
            if (n % 3 == 2) {
                // Read from the server and then removed: a removal record,
                // and the link goes back to its caller.
                w->addLinkToDDOWithoutTracking(a, made);
                w->removeLinkFromDDO(a, made);
                givenBack.emplace_back(made);
                expected.push_back({nullptr, id});
            } else {
                w->addLinkToDDO(a, made);
                expected.push_back({made, id});
            }
        }
        for (int change : {W::CHANGE_ALL, W::CHANGE_ADDED, W::CHANGE_REMOVED}) {
            Records records(w->getLinkChanges(a, W::DIRECTION_ALL, change));
            unsigned long at = 0;
            for (const Expected& e : expected) {
                const bool removal = e.link == nullptr;
                if ((change == W::CHANGE_ADDED && removal) || (change == W::CHANGE_REMOVED && !removal)) continue;
                ASSERT_LT(at, records.size()) << count << "/" << change;
                PLink* record = records.at(at++);
                EXPECT_EQ(record->getAction(), removal ? 2 : 1) << count << "/" << change << "/" << e.target;
                EXPECT_EQ(w->getDDOid(record->getTarget()), TQString(e.target.c_str())) << count << "/" << change;
                if (!removal) {
                    EXPECT_EQ(record->madeFrom(), e.link) << count << "/" << change << "/" << e.target;
                }
            }
            EXPECT_EQ(records.size(), at) << count << "/" << change;
        }
    }
}

// Clearing one kind of change drops its records and keeps the others in
// their order, whether the list holds that kind alone or both; records made
// after a clearing are pending as before.
TEST_F(LinkTrackingTest, ClearingOneKindKeepsTheOtherInOrder) {
    auto w = worker();
    std::vector<std::unique_ptr<TQLink>> givenBack;
    const struct {
        const char* name;
        unsigned long count;
        unsigned long removalEvery;  // 0: additions only
        int change;
    } cases[] = {{"added of additions", 40, 0, W::CHANGE_ADDED},   {"added of both", 40, 3, W::CHANGE_ADDED},
                 {"removed of both", 40, 3, W::CHANGE_REMOVED},  {"removed of additions", 40, 0, W::CHANGE_REMOVED},
                 {"added of one", 1, 0, W::CHANGE_ADDED},        {"added, one removal far in", 40, 30, W::CHANGE_ADDED},
                 {"added of removals", 40, 1, W::CHANGE_ADDED}};
    int made = 0;
    for (const auto& c : cases) {
        TQDDO* a = item(std::string("A") + std::to_string(made++));
        std::vector<std::string> added, removed;
        for (unsigned long n = 0; n < c.count; ++n) {
            const std::string id = "T" + std::to_string(made) + "_" + std::to_string(n);
            TQLink* one = link("Cites", a, item(id));
            if (c.removalEvery != 0 && n % c.removalEvery == c.removalEvery - 1) {
                w->addLinkToDDOWithoutTracking(a, one);
                w->removeLinkFromDDO(a, one);
                givenBack.emplace_back(one);
                removed.push_back(id);
            } else {
                w->addLinkToDDO(a, one);
                added.push_back(id);
            }
        }
        w->clearLinkChanges(a, c.change);
        const std::vector<std::string>& kept = c.change == W::CHANGE_ADDED ? removed : added;
        Records left(w->getLinkChanges(a, W::DIRECTION_ALL, W::CHANGE_ALL));
        ASSERT_EQ(left.size(), kept.size()) << c.name;
        for (unsigned long i = 0; i < kept.size(); ++i)
            EXPECT_EQ(w->getDDOid(left.at(i)->getTarget()), TQString(kept[i].c_str())) << c.name << "/" << i;
        const std::string later = "L" + std::to_string(made);
        w->addLinkToDDO(a, link("Cites", a, item(later)));
        Records again(w->getLinkChanges(a, W::DIRECTION_ALL, W::CHANGE_ADDED));
        const unsigned long addedLeft = c.change == W::CHANGE_ADDED ? 0 : added.size();
        ASSERT_EQ(again.size(), addedLeft + 1) << c.name;
        EXPECT_EQ(w->getDDOid(again.at(addedLeft)->getTarget()), TQString(later.c_str())) << c.name;
    }
}

// Clearing finds each link type's collection wherever it lies among the
// DDO's items: after an item of the same name in another name space, in an
// order other than the types', beside a link item of no type.
TEST_F(LinkTrackingTest, ClearingReachesEveryTypesCollectionAmongOtherItems) {
    auto w = worker();
    TQDDO* a = item("A");
    a->addData("ATTR", "Cites");
    a->addData("LINK", "Unknown");
    auto* one = link("Cites", a, item("B"));
    w->addLinkToDDOWithoutTracking(a, one);
    w->addLinkToDDO(a, link("Cites", a, item("C")));
    w->addLinkToDDO(a, link("KYTCONTAINS", item("D"), a));
    w->removeLinkFromDDO(a, one);
    std::unique_ptr<TQLink> givenBack(one);
    w->clearLinkChanges(a, W::CHANGE_ADDED);
    Records left(w->getLinkChanges(a, W::DIRECTION_ALL, W::CHANGE_ALL));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.at(0)->getAction(), 2);
    EXPECT_EQ(w->getDDOid(left.at(0)->getTarget()), TQString("B"));
    w->clearLinkChanges(a, W::CHANGE_REMOVED);
    EXPECT_EQ(Records(w->getLinkChanges(a, W::DIRECTION_ALL, W::CHANGE_ALL)).size(), 0u);
    for (const char* type : {"Cites", "KYTCONTAINS"}) {
        auto* links = static_cast<tqCollection*>(a->getDataByName("LINK", type));
        EXPECT_EQ(links->cardinality(), 1u) << type;
    }
}

// Writing one direction clears that direction only: the other direction's
// changes stay for their own write.
TEST_F(LinkTrackingTest, WritingOneDirectionKeepsTheOtherPending) {
    auto w = worker();
    TQDDO* a = item("A");
    w->addLinkToDDO(a, link("Cites", a, item("B")));
    w->addLinkToDDO(a, link("Cites", item("C"), a));
    w->updateLinks(a, W::DIRECTION_INBOUND);
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0][0].link.source, "C");
    EXPECT_EQ(Records(w->getLinkChanges(a, W::DIRECTION_OUTBOUND, W::CHANGE_ADDED)).size(), 1u);
    EXPECT_EQ(Records(w->getLinkChanges(a, W::DIRECTION_INBOUND, W::CHANGE_ADDED)).size(), 0u);
    w->createAddedLinks(a, W::DIRECTION_OUTBOUND);
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(LinkTrackingTest, DeletingAllLinksOfAnItemWritesEveryPendingRemoval) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    TQDDO* c = item("C");
    w->addLinkToDDO(a, link("Cites", a, b));
    w->addLinkToDDO(a, link("Cites", c, a));
    w->updateLinks(a);
    ASSERT_EQ(stored().size(), 2u);
    w->deleteOnlyInboundLinksThatUseDDO(a);
    EXPECT_EQ(stored().size(), 1u);
    w->deleteAllLinksThatUseDDO(a);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(Records(w->getLinkChanges(a, 0, W::CHANGE_ALL)).size(), 0u);
    // A link never written disappears without a call.
    const size_t calls = server.calls.size();
    w->addLinkToDDO(a, link("Cites", a, b));
    w->deleteAllLinksThatUseDDO(a);
    EXPECT_EQ(server.calls.size(), calls);
}

// The deleted item's links leave the DDOs at their other ends, nothing
// pending there; a self-link is read once, not again after it was freed.
TEST_F(LinkTrackingTest, RemovingADeletedItemsLinksFromOtherDDOs) {
    auto w = worker();
    TQDDO* x = item("X");
    TQDDO* b = item("B");
    TQDDO* c = item("C");
    w->addLinkToDDOWithoutTracking(x, link("Cites", x, b));
    w->addLinkToDDOWithoutTracking(x, link("Cites", c, x));
    w->addLinkToDDOWithoutTracking(x, link("Cites", x, x));
    w->addLinkToDDOWithoutTracking(b, link("Cites", x, b));
    w->addLinkToDDOWithoutTracking(c, link("Cites", c, x));
    w->removeLinksFromOtherDDOsWithoutTracking(x);
    EXPECT_EQ(std::unique_ptr<PVector>(w->getLinkObjects(b))->size(), 0u);
    EXPECT_EQ(std::unique_ptr<PVector>(w->getLinkObjects(c))->size(), 0u);
    EXPECT_EQ(Records(w->getLinkChanges(b, 0, W::CHANGE_ALL)).size(), 0u);
}

TEST_F(LinkTrackingTest, LinkEndsWithoutIdentifiersAreRefused) {
    auto w = worker();
    TQDDO* a = item("A");
    NoPidDDO bare;
    w->addLinkToDDOWithoutTracking(a, new TQLink("Cites", a, nullptr, nullptr, 1, 1, 1));
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->removeLinkObjectsFromDDO(a, W::DIRECTION_ALL); }), 5142u);
    std::unique_ptr<TQLink> noPid(link("Cites", &bare, a));
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->removeLinkFromDDO(a, noPid.get()); }), 3854u);
}

TEST_F(LinkTrackingTest, ValidateLinkRefusesInItsOrder) {
    auto w = worker();
    TQDDO* claim = item("A");
    TQDDO* other = item("B");
    TQDDO* child = item("C", "WitnessShort");
    TQDDO* plainFolderSource = item("D", "Policy", 4);
    TQDDO* folder = item("E", "Policy", 2);
    struct Case {
        TQDDO* source;
        TQDDO* target;
        const char* type;
        unsigned long message;
    } cases[] = {{nullptr, nullptr, "", 5141},     {claim, nullptr, "", 5142},  {claim, other, "", 5144},
                 {child, child, "Cites", 5139},    {claim, child, "Cites", 5140}, {claim, item("A"), "Cites", 5143},
                 {plainFolderSource, claim, "TQFolder", 5145}, {folder, claim, "TQFolder", 0}, {claim, other, "Cites", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->validateLink(c.source, c.target, c.type); }), c.message)
            << c.message;
}

TEST_F(LinkTrackingTest, EndsAndLinkItemMustHaveBeenAdded) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    TQDDO* fresh = item("");
    struct Case {
        TQDDO* source;
        TQDDO* target;
        TQDDO* linkItem;
        unsigned long message;
    } cases[] = {{fresh, fresh, nullptr, 3982}, {a, fresh, nullptr, 3982}, {a, b, fresh, 3984}};
    for (const Case& c : cases) {
        Records list(new PVector(10, 10));
        list.list->addLast(new PLink(c.source, c.target, c.linkItem, "Cites", 1));
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete w->validatePLinks(list.list); }), c.message);
    }
}

// A worker whose rule answers 0 for some links: every link is judged, the
// message names only those, and the caller's records stay the caller's.
class PickyWorker : public PLinkCRUDKYT {
public:
    using PLinkCRUDKYT::PLinkCRUDKYT;
    int validateLink(TQDDO*, TQDDO* target, TQString) override {
        ++judged;
        return getDDOid(target) == TQString("BAD") ? 0 : 1;
    }
    int judged = 0;
};

TEST_F(LinkTrackingTest, RuleAnsweringNoNamesOnlyTheRefusedLinks) {
    PickyWorker w(&ds(), 0, nullptr);
    TQDDO* a = item("A");
    Records list(new PVector(10, 10));
    list.list->addLast(new PLink(a, item("BAD"), nullptr, "Cites", 1));
    list.list->addLast(new PLink(a, item("GOOD"), nullptr, "Cites", 1));
    try {
        delete w.validatePLinks(list.list);
        ADD_FAILURE() << "no refusal";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3975u);
        const std::string text = e.text(0);
        EXPECT_NE(text.find("Claim[BAD]"), std::string::npos) << text;
        EXPECT_EQ(text.find("GOOD"), std::string::npos) << text;
    }
    EXPECT_EQ(w.judged, 2);
    EXPECT_EQ(w.lastValidationFailed(), 1);
    EXPECT_EQ(w.invalidLinks()->size(), 1u);
    // The next validation starts afresh.
    Records good(new PVector(10, 10));
    good.list->addLast(new PLink(a, item("GOOD"), nullptr, "Cites", 1));
    std::unique_ptr<PVector> passed(w.validatePLinks(good.list));
    EXPECT_EQ(passed->size(), 1u);
    EXPECT_EQ(w.invalidLinks()->size(), 0u);
    EXPECT_EQ(w.lastValidationFailed(), 0);
}

}  // namespace
}  // namespace linktest
