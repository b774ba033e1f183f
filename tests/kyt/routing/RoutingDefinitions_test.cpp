// Workflow actions and action lists on the library-server double: added,
// read, updated, listed and deleted through the definition manager, with
// the caches on and off; the server's refusals; the checks before sending;
// container definitions; decision-point expressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingListsKYT.h"
#include "RoutingDefsAccess.h"
#include "RoutingFixture.h"
#include "TQChildCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "../session/DatastoreAccess.h"
#include "RecordedCalls.h"

namespace {

using routingtest::Setting;
using Access = PRoutingDefsAccessKYT;

// Gives each test a definition manager on the datastore that RoutingTest connects, along with
// helpers to build, compare and free actions and lists. Tests act through mgmt and then look at
// the recorded procedure calls, the tables or the caches. The call record accumulates, so a test
// that counts calls clears it just before the step it measures. The second value of the test
// parameter is the library-server level.
class RoutingDefsTest : public routingtest::RoutingTest {
protected:
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;

    void SetUp() override {
        routingtest::RoutingTest::SetUp();
        mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(ds.get());
    }
    // The manager was made from the plain pointer ds.get(), so it is destroyed while the base
    // fixture still has the datastore.
    void TearDown() override {
        mgmt.reset();
        routingtest::RoutingTest::TearDown();
    }

    // Option 71 is consulted when a cache operation runs, not just when the manager is made, so a
    // test may switch caching in the middle.
    void caching(long on) {
        TQAny value(on);
        ds->setOption(71, value);
    }

    // Without a name it counts procedures whose name contains ACT, such as KYTDEFINEACTIONLU or
    // KYTLISTACTNLISTLU, plus KYTVALIDATESQL; logon and other traffic stays out. With a name only
    // exact matches count.
    static size_t calls(const char* procedure = nullptr) {
        size_t n = 0;
        for (auto& c : tabracli::Procedures::calls())
            if (procedure == nullptr ? c.name.find("ACT") != std::string::npos || c.name == "KYTVALIDATESQL"
                                     : c.name == procedure)
                ++n;
        return n;
    }

    // A snapshot for before-and-after comparison. The table name in front of each row keeps equal
    // rows of different tables apart.
    std::vector<std::string> actionTables() {
        std::vector<std::string> all;
        for (const char* t : {"DRACTION", "DRACTIONTEXT", "DRACTIONLIST", "DRLISTMEMBER"})
            for (auto& row : sql(std::string("SELECT * FROM ") + t)) all.push_back(std::string(t) + ":" + row);
        return all;
    }

    // Puts a zero byte at every seventh position, so a copy that stops at the first zero is
    // noticed. For n = 10 the bytes are 0 1 2 3 4 5 6 0 8 9.
    static std::string icon(size_t n) {
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 7 == 0 ? 0 : i % 251);
        return bytes;
    }

    // Fills the text fields, the predefined flag and, if there are bytes, the icon. The action
    // code stays unset: it comes from add() or from Access::setCode.
    static std::unique_ptr<TQWorkFlowActionKYT> full(const char* name, const std::string& iconBytes) {
        auto a = std::make_unique<TQWorkFlowActionKYT>();
        a->setName(name);
        a->setDescription("opens the claim");
        a->setAuditComment("audited");
        a->setPrompt("Open?");
        a->setShortcut("Ctrl+O");
        a->setWFUserExitFunction("openClaim");
        a->setWFUserExitDLL("claims");
        a->setWFUserExitClassName("ClaimOpener");
        a->setWFUserExitURL("http://localhost/open");
        a->setCommand("open.sh");
        a->setPredefined(1);
        // The length goes first, since setIconData receives only a pointer and cannot find the end
        // of data that contains zero bytes.
        a->setIconDataLen(static_cast<long>(iconBytes.size()));
        if (!iconBytes.empty()) {
            // This buffer ends with the block while the icon is read much later, so the action has
            // to keep its own copy of the bytes.
            std::string held = iconBytes + '\0';
            a->setIconData(held.data());
        }
        return a;
    }

    // Compares the action code too, so both actions must already carry it. The length check is
    // fatal within this helper, which keeps the byte comparison from running on icons of different
    // lengths; the strings are built with explicit lengths because of the embedded zeros.
    static void expectSame(TQWorkFlowActionKYT& want, TQWorkFlowActionKYT& got) {
        EXPECT_STREQ(got.getName(), want.getName());
        EXPECT_STREQ(got.getDescription(), want.getDescription());
        EXPECT_STREQ(got.getAuditComment(), want.getAuditComment());
        EXPECT_STREQ(got.getPrompt(), want.getPrompt());
        EXPECT_STREQ(got.getShortcut(), want.getShortcut());
        EXPECT_STREQ(got.getWFUserExitFunction(), want.getWFUserExitFunction());
        EXPECT_STREQ(got.getWFUserExitDLL(), want.getWFUserExitDLL());
        EXPECT_STREQ(got.getWFUserExitClassName(), want.getWFUserExitClassName());
        EXPECT_STREQ(got.getWFUserExitURL(), want.getWFUserExitURL());
        EXPECT_STREQ(got.getCommand(), want.getCommand());
        EXPECT_EQ(got.isPredefined(), want.isPredefined());
        EXPECT_EQ(Access::code(got), Access::code(want));
        ASSERT_EQ(got.getIconDataLen(), want.getIconDataLen());
        if (want.getIconDataLen() > 0) {
            EXPECT_EQ(std::string(got.getIconData(), got.getIconDataLen()),
                      std::string(want.getIconData(), want.getIconDataLen()));
        }
    }

    static std::vector<std::string> namesOf(tqCollection* list) {
        std::vector<std::string> out;
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) out.push_back(static_cast<const char*>(static_cast<tqWorkFlowAction*>(it->next()->value())->getName()));
        return out;
    }
    // The elements come back as untyped pointers, so a list of action lists needs a reader of its
    // own. Passing it to namesOf would compile and read the wrong type.
    static std::vector<std::string> listNamesOf(tqCollection* list) {
        std::vector<std::string> out;
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more())
            out.push_back(static_cast<const char*>(static_cast<TQWorkFlowActionListKYT*>(it->next()->value())->getName()));
        return out;
    }
    // Listings from the manager belong to the caller and end here. The element type must be named
    // because the collection does not know it, so freeActions and freeLists are not
    // interchangeable.
    static void freeActions(tqCollection* list) { routing::deleteOwned<TQWorkFlowActionKYT>(list); }
    static void freeLists(tqCollection* list) { routing::deleteOwned<TQWorkFlowActionListKYT>(list); }
};

// Action and action-list reads exist from library-server level 2 on.
class RoutingDefsLevel2Test : public RoutingDefsTest {};

// Runs one full life cycle twice, first with caching and then without. The suffix 1 or 0 in the
// names keeps the two passes apart in the tables.
TEST_P(RoutingDefsLevel2Test, ActionsAndListsRoundTripWithTheCachesOnAndOff) {
    for (long on : {1L, 0L}) {
        SCOPED_TRACE(on ? "caching on" : "caching off");
        caching(on);
        const std::string suffix = on ? "1" : "0";
        // An icon of 4096 bytes is accepted, while one of 5000 is refused in the icon test further
        // down.
        auto open = full(("open" + suffix).c_str(), icon(4096));
        auto plain = std::make_unique<TQWorkFlowActionKYT>();
        plain->setName(("plain" + suffix).c_str());
        mgmt->add(open.get());
        mgmt->add(plain.get());
        // The add writes the assigned code back into the caller's object. Expecting the retrieved
        // copy to equal this one relies on that.
        EXPECT_GE(Access::code(*open), 1000);
        EXPECT_EQ(open->isSystemDefined(), 0);

        std::unique_ptr<TQWorkFlowActionKYT> back(mgmt->retrieveWorkFlowAction(("open" + suffix).c_str()));
        ASSERT_NE(back, nullptr);
        expectSame(*open, *back);
        open->setDescription("opens it again");
        open->setIconDataLen(0);
        mgmt->update(open.get());
        back.reset(mgmt->retrieveWorkFlowAction(("open" + suffix).c_str()));
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->getDescription(), "opens it again");

        // A list of actions that carry only their names: their codes are looked up.
        auto list = std::make_unique<TQWorkFlowActionListKYT>();
        list->setName(("menu" + suffix).c_str());
        list->setDescription("the menu");
        // Plain is put in before open although open was created first, so the check on the
        // retrieved menu shows that a list keeps its own member order.
        for (const std::string& n : {"plain" + suffix, "open" + suffix}) {
            auto member = new TQWorkFlowActionKYT();
            // Only the name is set and the code is left to the manager. The member is handed over
            // to the list and not deleted here.
            member->setName(n.c_str());
            list->addWorkFlowAction(member);
        }
        mgmt->add(list.get());
        EXPECT_GE(Access::code(*list), 1000);
        std::unique_ptr<TQWorkFlowActionListKYT> menu(mgmt->retrieveWorkFlowActionList(("menu" + suffix).c_str()));
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu->getDescription(), "the menu");
        EXPECT_EQ(namesOf(menu->listWorkFlowActions()), (std::vector<std::string>{"plain" + suffix, "open" + suffix}));
        menu->setDescription("changed");
        menu->removeWorkFlowAction(("plain" + suffix).c_str());
        mgmt->update(menu.get());
        menu.reset(mgmt->retrieveWorkFlowActionList(("menu" + suffix).c_str()));
        EXPECT_STREQ(menu->getDescription(), "changed");
        EXPECT_EQ(namesOf(menu->listWorkFlowActions()), (std::vector<std::string>{"open" + suffix}));

        tqCollection* all = mgmt->listWorkFlowActions();
        EXPECT_EQ(namesOf(all), (std::vector<std::string>{"open" + suffix, "plain" + suffix}));
        freeActions(all);
        all = mgmt->listWorkFlowActionLists();
        EXPECT_EQ(listNamesOf(all).back(), "menu" + suffix);
        freeLists(all);

        // The list goes first: an action that is still a member of a list cannot be deleted and
        // would raise 7212.
        mgmt->delWorkFlowActionList(("menu" + suffix).c_str());
        mgmt->delWorkFlowAction(("open" + suffix).c_str());
        EXPECT_EQ(mgmt->retrieveWorkFlowAction(("open" + suffix).c_str()), nullptr);
        EXPECT_EQ(mgmt->retrieveWorkFlowActionList(("menu" + suffix).c_str()), nullptr);
        // Removes plain1 so that the second pass lists only its own two actions. In that pass
        // plain0 is left in place, which makes it the single row expected after the loop.
        if (on) mgmt->delWorkFlowAction("plain1");
    }
    EXPECT_EQ(sql("SELECT NAME FROM DRACTION"), (std::vector<std::string>{"plain0"}));
}

TEST_P(RoutingDefsTest, ListingNamesReadsEveryListAndLevelOneReadsNothing) {
    if (!level2()) {
        // Starts at 5 so that the 0 expected afterwards shows that the call really wrote the
        // count.
        long count = 5;
        EXPECT_EQ(mgmt->listWorkFlowActionListNames(count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(mgmt->retrieveWorkFlowAction("any"), nullptr);
        EXPECT_EQ(mgmt->retrieveWorkFlowActionList("any"), nullptr);
        // At level 1 a listing is an empty collection and not nullptr, so it still has to be
        // deleted. The single reads and the name listing do return nullptr.
        tqCollection* none = mgmt->listWorkFlowActions();
        EXPECT_EQ(none->cardinality(), 0u);
        delete none;
        none = mgmt->listWorkFlowActionLists();
        EXPECT_EQ(none->cardinality(), 0u);
        delete none;
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt->verifyDPExpression("1 = 1"); }), 341u);
        EXPECT_EQ(calls(), 0u);
        return;
    }
    for (const char* name : {"L1", "L2", "L3"}) {
        TQWorkFlowActionListKYT list;
        list.setName(name);
        mgmt->add(&list);
    }
    tabracli::Procedures::clearCalls();
    long count = 0;
    // The names come as an array that the caller releases with delete[].
    TQString* names = mgmt->listWorkFlowActionListNames(count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(names[2], "L3");
    delete[] names;
    // Three lists take four calls, because listing the names reads every list as well.
    EXPECT_EQ(calls(), 4u);
}

TEST_P(RoutingDefsLevel2Test, TheCachesAnswerRepeatedReadsUnderPolicyOne) {
    auto a = full("cached", "");
    mgmt->add(a.get());
    // This listing makes the action cache complete. Only then can it also answer for a name it
    // does not hold without asking the server, so the call record is cleared after it and not
    // before.
    tqCollection* all = mgmt->listWorkFlowActions();
    freeActions(all);
    tabracli::Procedures::clearCalls();
    std::unique_ptr<TQWorkFlowActionKYT> first(mgmt->retrieveWorkFlowAction("cached"));
    std::unique_ptr<TQWorkFlowActionKYT> second(mgmt->retrieveWorkFlowAction("cached"));
    ASSERT_NE(first, nullptr);
    // Each read yields an object of its own, so a caller may change or delete one without touching
    // the cache or another caller's copy.
    EXPECT_NE(first.get(), second.get());
    all = mgmt->listWorkFlowActions();
    freeActions(all);
    EXPECT_EQ(mgmt->retrieveWorkFlowAction("unknown"), nullptr);   // the complete cache knows
    EXPECT_EQ(calls(), 0u);
    // With policy 0 the same cached name is asked of the server again, although the caching option
    // has not been changed.
    mgmt->setCacheManagementPolicy(0);
    second.reset(mgmt->retrieveWorkFlowAction("cached"));
    EXPECT_GT(calls(), 0u);
}

TEST_P(RoutingDefsLevel2Test, TheServersRefusalsBecomeTheirMessagesAndChangeNothing) {
    auto held = full("held", "");
    mgmt->add(held.get());
    TQWorkFlowActionListKYT list;
    list.setName("holder");
    auto* member = new TQWorkFlowActionKYT();
    member->setName("held");
    list.addWorkFlowAction(member);
    mgmt->add(&list);
    const std::vector<std::string> before = actionTables();
    auto fresh = full("fresh", "");
    // A named procedure is made to fail with returnCode; nullptr means that the refusal arises
    // without a planted one. The message depends on the operation as well as the code: 9 from
    // KYTDEFINEACTIONLU becomes 7205 on add, 7222 on update and 7221 on delete, while 7027 on add
    // becomes 7204.
    const struct {
        const char* procedure;
        long returnCode;
        std::function<void()> call;
        unsigned long message;
    } cases[] = {
        {"KYTDEFINEACTIONLU", 7027, [&] { mgmt->add(fresh.get()); }, 7204},
        {"KYTDEFINEACTIONLU", 9, [&] { mgmt->add(fresh.get()); }, 7205},
        {"KYTDEFINEACTIONLU", 9, [&] { mgmt->update(held.get()); }, 7222},
        {"KYTDEFINEACTIONLU", 9, [&] { mgmt->delWorkFlowAction("held"); }, 7221},
        {nullptr, 0, [&] { mgmt->delWorkFlowAction("held"); }, 7212},   // a list holds it: -532
        {nullptr, 0, [&] { mgmt->add(&list); }, 7210},                  // the name is taken
        {"KYTDEFACTIONLISTLU", 9, [&] { mgmt->update(&list); }, 7218},
        {"KYTLISTACTIONLU", 77, [&] { freeActions(mgmt->listWorkFlowActions()); }, 7220},
        {"KYTLISTACTNLISTLU", 78, [&] { freeLists(mgmt->listWorkFlowActionLists()); }, 7214},
        {nullptr, 0, [&] { mgmt->delWorkFlowAction("nobody"); }, 7203},
        {nullptr, 0, [&] { mgmt->delWorkFlowActionList("nothing"); }, 7209},
    };
    mgmt->setCacheManagementPolicy(0);   // every read goes to the server
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The planted answer serves one call and is then used up. The delete that follows the
        // planted 9s gets 7212 for its real reason and not 7221.
        if (c.procedure != nullptr) server->oneShot[c.procedure] = {c.returnCode, 0, 0};
        try {
            c.call();
            ADD_FAILURE() << "nothing raised";
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), c.message);
            if (c.procedure != nullptr) {
                EXPECT_EQ(e.errorCode(), c.returnCode);
            }
        }
        // Compared after every case, so a refusal that left a partial row in one of the four
        // tables shows up under its own message number.
        EXPECT_EQ(actionTables(), before);
    }
    // The refused delete left the action in the cache.
    EXPECT_NE(Access::record(*mgmt).actionCache->getCode("held"), -1);
}

TEST_P(RoutingDefsTest, AnIconLongerThanTheColumnIsRefusedBeforeAnythingIsSent) {
    const std::string path = dir.file("icon.bin");
    std::ofstream(path, std::ios::binary) << icon(5000);
    TQWorkFlowActionKYT big;
    big.setName("big");
    big.setIconDataFromFile(path.c_str());
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt->add(&big); }), 7213u);
    EXPECT_EQ(calls("KYTDEFINEACTIONLU"), 0u);
    // A length set alone promises bytes the action does not hold.
    TQWorkFlowActionKYT promised;
    promised.setName("promised");
    promised.setIconDataLen(3);
    // Three bytes are held here, a, b and a zero, as the length of 3 was set first.
    promised.setIconData("ab\0");
    // Raises only the length, to 4000. That is below the 4096 accepted elsewhere, so the 303 comes
    // from the bytes not held and not from the column's limit. Cloning must refuse as well, since
    // it would otherwise copy past the three bytes.
    promised.setIconDataLen(4000);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->add(&promised); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete Access::clone(*mgmt, &promised); }), 303u);
    EXPECT_EQ(calls("KYTDEFINEACTIONLU"), 0u);
}

// The cases share node and list and run in order: the list gets its name in one case and its node
// names in the next, so reordering them changes which check answers.
TEST_P(RoutingDefsTest, ChecksBeforeSending) {
    TQWorkNodeKYT node;
    TQWorkListKYT list;
    const struct {
        std::function<void()> call;
        unsigned long id;
        const char* tail;
    } cases[] = {
        {[&] { Access::validateNode(*mgmt, nullptr); }, 3657, " : NODE = NULL"},
        {[&] { Access::validateNode(*mgmt, &node); }, 3668, ": LENGTH(\"\") = 0 < MIN_LENGTH(WORKNODENAME) = 1"},
        {[&] { Access::validateList(*mgmt, nullptr); }, 3657, " : WORKLIST = NULL"},
        {[&] {
             list.setName("WL");
             Access::validateList(*mgmt, &list);
         },
         3657, " : worknode_list = NULL"},
        {[&] {
             list.setWorkNodeNames(new TQString[3]{"A", "********", "********"}, 3, nullptr);
             Access::validateList(*mgmt, &list);
         },
         3657, " : NODENAME = ********"},
        {[&] { Access::validateActionList(*mgmt, nullptr); }, 3657, " : ACTIONLIST = NULL"},
        {[&] { Access::validateAction(*mgmt, nullptr); }, 3657, " : ACTION = NULL"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.tail;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.id);
            // Only the distinguishing part of the message is looked for; the text before it is
            // free to differ.
            EXPECT_NE(std::string(static_cast<const char*>(e.text(0))).find(c.tail), std::string::npos)
                << e.text(0);
        }
    }
    // A name of 32 characters passes, where the empty one above was refused for being shorter than
    // 1.
    node.setName(std::string(32, 'n').c_str());
    Access::validateNode(*mgmt, &node);
    // A names array with a count of 0 is accepted, whereas a list that was never given an array is
    // refused with worknode_list = NULL.
    list.setWorkNodeNames(new TQString[1]{"a"}, 0, nullptr);
    Access::validateList(*mgmt, &list);
}

TEST_P(RoutingDefsTest, CacheSwitches) {
    Access::record(*mgmt);
    // Plants the value through the test access. A 5 is neither the 0 nor the 1 that caching()
    // sets, and isCached raises 314 and does not take it for on. The option is put back to 1
    // before the next checks.
    TQDatastoreKYTTestAccess::setRawOption(*ds, 71, TQAny(5L));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { Access::isCached(*mgmt); }), 314u);
    TQDatastoreKYTTestAccess::setRawOption(*ds, 71, TQAny(1L));
    mgmt->setCacheVersion(1);
    try {
        mgmt->setCacheVersion(2);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3668u);
        EXPECT_NE(std::string(static_cast<const char*>(e.text(0)))
                      .find(": VALUE(\"cacheVersion\") = 2 > MAX_VALUE(cacheVersion) = 1"),
                  std::string::npos);
    }
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->setCacheVersion(-1); }), 3668u);
    // The policy is not simply stored as given: 5 reads back as 1, while 0 and 9 read back
    // unchanged. None of the three raises, unlike an out-of-range cache version.
    mgmt->setCacheManagementPolicy(5);
    EXPECT_EQ(mgmt->_getCachePolicy(), 1);
    mgmt->setCacheManagementPolicy(0);
    EXPECT_EQ(mgmt->_getCachePolicy(), 0);
    mgmt->setCacheManagementPolicy(9);
    EXPECT_EQ(mgmt->_getCachePolicy(), 9);
}

TEST_P(RoutingDefsLevel2Test, DecisionPointExpressions) {
    EXPECT_STREQ(mgmt->verifyDPExpression("CODE = 1"), "");
    // An expression that the server rejects is reported in the returned text, which must start
    // with the server's return code, and not by an exception. An empty text means accepted.
    const TQString refused = mgmt->verifyDPExpression("CODE = = 1");
    EXPECT_EQ(std::string(static_cast<const char*>(refused)).rfind("SP RC = 7400 : ", 0), 0u) << refused;
    tabracli::Procedures::clearCalls();
    // Text of 16001 characters, an empty text and nullptr are all refused by exception, and the
    // call count shows that none of them reached the server.
    const std::string tooLong(16001, '1');
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->verifyDPExpression(tooLong.c_str()); }), 3668u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->verifyDPExpression(""); }), 3668u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->verifyDPExpression(nullptr); }), 3668u);
    EXPECT_EQ(calls(), 0u);
}

// Level 1 is included here, so tests of this suite must either work on both levels or branch on
// level2().
INSTANTIATE_TEST_SUITE_P(Routing, RoutingDefsTest,
                         ::testing::Values(Setting{false, 2}, Setting{false, 1}, Setting{true, 2}),
                         routingtest::nameOf);
INSTANTIATE_TEST_SUITE_P(Routing, RoutingDefsLevel2Test, ::testing::Values(Setting{false, 2}, Setting{true, 2}),
                         routingtest::nameOf);

}  // namespace

namespace {

// A work-node DDO as a listing brings it: pid, name and (unless negative) type.
TQDDO* nodeDDO(const std::string& itemId, const char* name, int type) {
    TQPidKYT pid;
    pid.setDatastoreName("VLOLIB");
    pid.setObjectType("WORKNODE");
    // Only the item id varies between these pids, so two DDOs with the same item id count as the
    // same definition even if their names differ.
    pid.setItemId(itemId.c_str());
    pid.setComponentId("C1");
    pid.setComponentTypeId("300");
    auto* ddo = new TQDDO(pid);
    ddo->addData("WORKNODENAME", TQAny(TQString(name)));
    // Stored as a short on purpose, because the short accessor raises 418 for a long. With a
    // negative type the attribute is absent altogether, not null.
    if (type >= 0) ddo->addData("WORKNODETYPE", TQAny(static_cast<short>(type)));
    return ddo;
}

// Sorted, so the expected names do not depend on the order in which the cache hands out its DDOs.
// The value is cast back to tqDataObjectBase first, the type it was stored as, and only then down
// to TQDDO.
std::vector<std::string> namesIn(tqCollection* list) {
    std::vector<std::string> out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more())
        out.push_back(static_cast<const char*>(
            getDataAsString(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value())), "WORKNODENAME")));
    std::sort(out.begin(), out.end());
    return out;
}

// The returned collection is the caller's, but the DDOs in it still belong to the cache. It is
// therefore emptied before it is deleted.
std::vector<std::string> selected(PTQDDOCache& cache, long types) {
    tqCollection* list = cache.returnCache(types);
    EXPECT_STREQ(list->getName(), "PTQDDOCache");
    std::vector<std::string> out = namesIn(list);
    list->removeAllElements();
    delete list;
    return out;
}

// The caches alone: no server work, so one database kind is enough.
class RoutingCacheTest : public RoutingDefsTest {};

TEST_P(RoutingCacheTest, DefinitionDDOCache) {
    PTQDDOCache& nodes = *Access::record(*mgmt).workNodeCache;
    // A cache that has been given nothing counts as cached for the empty selection 0, but not for
    // -1, which stands for all types.
    EXPECT_TRUE(nodes.isCached(0));
    EXPECT_FALSE(nodes.isCached(-1));
    const std::string longId(300, 'I');   // pid and item id keys far beyond 127 bytes
    auto listing = std::make_unique<TQSequentialCollection>();
    int type = 0;
    // Each node's type equals its digit, from N0 with type 0 to N6 with type 6, and the type is
    // raised only after the DDO is made. N6 alone gets the long item id.
    for (const char* name : {"N0", "N1", "N2", "N3", "N4", "N5", "N6"}) {
        const std::string id = type == 6 ? longId : std::string("ITEM") + name;
        listing->addElement(TQAny(static_cast<tqDataObjectBase*>(nodeDDO(id, name, type++))));
    }
    listing->addElement(TQAny(static_cast<tqDataObjectBase*>(nodeDDO("ITEMU", "untyped", -1))));
    // The second argument 1 puts the DDOs in, and 8 is recorded as the selection now cached. The
    // cache takes the DDOs over, so the listing is emptied before it goes out of scope.
    nodes.adjustCache(listing.get(), 1, 8);
    EXPECT_STREQ(listing->getName(), "PTQDDOCache");
    listing->removeAllElements();
    EXPECT_EQ(nodes.getCacheState(), 8);
    EXPECT_TRUE(nodes.isCached(8));
    EXPECT_FALSE(nodes.isCached());
    EXPECT_TRUE(nodes.isCached(-1) == false);

    // Type t is selected by the bit 1 << t: 8 picks N3, and 67 = 64 + 2 + 1 picks N6, N1 and N0.
    // Both 0 and -1 pick everything, and a DDO without a type is part of every selection.
    const struct {
        long types;
        std::vector<std::string> names;
    } selections[] = {
        {0, {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "untyped"}},
        {-1, {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "untyped"}},
        {8, {"N3", "untyped"}},
        {67, {"N0", "N1", "N6", "untyped"}},
    };
    for (const auto& s : selections) EXPECT_EQ(selected(nodes, s.types), s.names) << s.types;
    ASSERT_NE(nodes.getByItemId(longId.c_str()), nullptr);
    EXPECT_EQ(nodes.getByName("N6"), nodes.getByItemId(longId.c_str()));

    // Replacing by pid: the older DDO goes (the sanitizer sees a leak otherwise).
    TQDDO* newer = nodeDDO("ITEMN2", "N2b", 2);
    // Same item id as N2 but a new name. The old name key has to go together with the old DDO, or
    // getByName("N2") would return a freed object.
    nodes.adjustCache(newer, 1);
    EXPECT_EQ(nodes.getByName("N2b"), newer);
    EXPECT_EQ(nodes.getByName("N2"), nullptr);
    EXPECT_EQ(nodes.getByItemId("ITEMN2"), newer);

    // Removing with a stranger's copy, with the cached DDO itself, and what is not cached.
    std::unique_ptr<TQDDO> copy(nodeDDO("ITEMN1", "N1", 1));
    // Action 2 removes. The cached DDO is found by its key and freed, while the copy passed in
    // remains the caller's.
    nodes.adjustCache(copy.get(), 2);
    EXPECT_EQ(nodes.getByName("N1"), nullptr);
    // Here the argument is the cached object itself, so the cache frees it and the pointer is dead
    // after the call.
    nodes.adjustCache(nodes.getByName("N0"), 2);
    EXPECT_EQ(nodes.getByItemId("ITEMN0"), nullptr);
    std::unique_ptr<TQDDO> stranger(nodeDDO("ITEMX", "X", 1));
    // Removing something that is not cached is silently accepted; an action other than those two,
    // such as 3, raises 562.
    nodes.adjustCache(stranger.get(), 2);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { nodes.adjustCache(stranger.get(), 3); }), 562u);

    // Caching off: flushes and listings change nothing, the action caches still empty.
    caching(0);
    nodes.flushCache(127);
    // Six of the eight are left since N0 and N1 were removed: N2b, N3, N4, N5, N6 and the untyped
    // one. The flush with 127, which covers types 0 to 6, took none of them while caching was off.
    EXPECT_EQ(selected(nodes, 0).size(), 6u);
    auto* action = new TQWorkFlowActionKYT();
    action->setName("a");
    Access::record(*mgmt).actionCache->add(action, "a");
    mgmt->clearCache();
    // A code of -1 means that the name is not cached. clearCache empties the action cache even
    // with caching off, but leaves the DDO cache as it was.
    EXPECT_EQ(Access::record(*mgmt).actionCache->getCode("a"), -1);
    EXPECT_EQ(selected(nodes, 0).size(), 6u);
    caching(1);
    // 60 = 4 + 8 + 16 + 32 covers types 2 to 5, which removes N2b, N3, N4 and N5. The untyped DDO
    // goes too, as it belongs to every selection, and only N6 remains.
    nodes.flushCache(60);
    EXPECT_EQ(selected(nodes, 0), (std::vector<std::string>{"N6"}));
    // The rest goes with the manager, whatever option 71 says then.
    caching(0);
}

TEST_P(RoutingCacheTest, ActionCaches) {
    PWorkFlowActionCache& actions = *Access::record(*mgmt).actionCache;
    PWorkFlowActionListCache& lists = *Access::record(*mgmt).actionListCache;
    auto* first = new TQWorkFlowActionKYT();
    first->setName("a");
    Access::setCode(*first, 1000);
    // The cache owns what it is given from here on. Adding another action under the same name
    // frees this one, so first must not be used after the second add.
    actions.add(first, "a");
    auto* second = new TQWorkFlowActionKYT();
    second->setName("a");
    Access::setCode(*second, 1001);
    actions.add(second, "a");   // the first one goes
    EXPECT_EQ(actions.getCode("a"), 1001);
    std::unique_ptr<TQWorkFlowActionKYT> copy(actions.get("a"));
    EXPECT_NE(copy.get(), second);
    // Unlike the DDO cache, this one raises when asked to remove a name it does not hold.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { actions.remove("b"); }), 562u);
    for (const char* name : {"x", "y"}) {
        auto* list = new TQWorkFlowActionListKYT();
        list->setName(name);
        // Both lists get the code 2000, and the lookup by code returns x, the one added first. An
        // unknown code such as 3000 gives nullptr and no exception.
        Access::setCode(*list, 2000);
        lists.add(list, name);
    }
    std::unique_ptr<TQWorkFlowActionListKYT> byCode(lists.get(2000L));
    ASSERT_NE(byCode, nullptr);
    EXPECT_STREQ(byCode->getName(), "x");
    EXPECT_EQ(lists.get(3000L), nullptr);
    auto moved = std::make_unique<TQSequentialCollection>();
    auto* z = new TQWorkFlowActionListKYT();
    z->setName("z");
    moved->addElement(TQAny(static_cast<void*>(z)));
    // Moves the lists out of the collection into the cache. The collection ends up empty, so
    // destroying it cannot touch what the cache now owns.
    lists.adjustCache(moved.get());
    EXPECT_EQ(moved->cardinality(), 0u);
    tqCollection* clones = lists.cloneCache();
    EXPECT_EQ(listNamesOf(clones), (std::vector<std::string>{"x", "y", "z"}));
    freeLists(clones);
    // A flush has to take back completeness as well. An empty cache still marked complete would
    // answer every name as unknown without asking the server.
    lists.setComplete(true);
    lists.flushCache();
    EXPECT_FALSE(lists.isComplete());
    EXPECT_EQ(lists.getCode("x"), -1);
}

TEST_P(RoutingCacheTest, ClonesShareNothingWithTheirSource) {
    auto source = full("copied", icon(10));
    Access::setCode(*source, 1234);
    std::unique_ptr<TQWorkFlowActionKYT> copy(Access::clone(*mgmt, source.get()));
    expectSame(*source, *copy);
    // Equal bytes at a different address: a shared buffer would pass the comparison above and then
    // be released by both actions.
    EXPECT_NE(copy->getIconData(), source->getIconData());
    TQWorkFlowActionKYT bare;
    std::unique_ptr<TQWorkFlowActionKYT> bareCopy(Access::clone(*mgmt, &bare));
    EXPECT_EQ(bareCopy->getIconData(), nullptr);
    // The cast is there to choose the clone for action lists, since a bare nullptr does not say
    // which type is meant. Null in gives null out.
    EXPECT_EQ(Access::clone(*mgmt, static_cast<TQWorkFlowActionListKYT*>(nullptr)), nullptr);
    EXPECT_EQ(Access::cloneChildren(*mgmt, "WORKNODE", nullptr), nullptr);
}

}  // namespace

namespace {

const char* const CONTAINER_ATTRS[] = {"KYTREADONLY", "KYTREQUIRED", "KYTSHOWTOUSER", "KYTCONTDATALENGTH",
                                       "KYTCONTDATATYPE", "KYTCONTDATANAME", "KYTPROMPT", "KYTCONTDATAVALUE"};

// A datastore that makes the work node's container-data child with its
// attributes, as the library server defines it.
INSTANTIATE_TEST_SUITE_P(Routing, RoutingCacheTest, ::testing::Values(Setting{false, 2}, Setting{false, 1}),
                         routingtest::nameOf);

// Builds the CONTDATADEF child of a WORKNODE itself, with every attribute present but null, so
// that the conversion can fill values in by name. Other combinations go to the real
// createChildDDO. The child is new and belongs to the caller.
class ChildMakingDatastore : public TQDatastoreKYT {
public:
    using TQDatastoreKYT::TQDatastoreKYT;
    TQDDO* createChildDDO(TQString objectType, TQString componentName) override {
        if (componentName != "CONTDATADEF" || objectType != "WORKNODE")
            return TQDatastoreKYT::createChildDDO(objectType, componentName);
        TQPidKYT pid;
        pid.setObjectType("CONTDATADEF");
        pid.setDatastoreName("VLOLIB");
        pid.setComponentTypeId("301");
        auto* child = new TQDDO(this, pid, 10);
        for (const char* attr : CONTAINER_ATTRS) child->addData(attr, TQAny());
        return child;
    }
};

// Connects a second datastore, one that can make the child, and replaces the manager the base
// fixture built with one on that datastore. The base fixture's own datastore stays as it was.
class ContainerDefTest : public RoutingDefsTest {
protected:
    std::unique_ptr<ChildMakingDatastore> maker;

    void SetUp() override {
        RoutingDefsTest::SetUp();
        maker = std::make_unique<ChildMakingDatastore>("");
        maker->connect("VLOLIB", "alice", "secret1", "");
        mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(maker.get());
    }
    // The manager goes before maker, which it points to. The check on maker covers a set-up that
    // stopped before creating it.
    void TearDown() override {
        mgmt.reset();
        if (maker && maker->isConnected()) maker->disconnect();
        maker.reset();
        RoutingDefsTest::TearDown();
    }
};

TEST_P(ContainerDefTest, AVariableRoundTripsThroughItsChildComponent) {
    TQWorkNodeContainerDefKYT def;
    // A definition without a variable name cannot become a DDO. The delete matters only if the
    // call wrongly succeeds, when it frees the result.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete Access::ddoFromDef(*mgmt, &def); }), 3668u);
    def.setVariableName("amount");
    def.setVariableType(static_cast<TQWorkNodeContainerDefKYT::WorkNodeVariableType>(2));
    def.setVariableLength(12);
    def.setRequired(1);
    def.setShowToUser(1);
    std::unique_ptr<TQDDO> child;
    try {
        child.reset(Access::ddoFromDef(*mgmt, &def));
    } catch (const TQExceptionBase& e) {
        FAIL() << e.errorId() << " " << e.text(0);
    }
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->getData(child->dataId("KYTPROMPT")).isNull());   // empty texts stay unset
    EXPECT_TRUE(child->getData(child->dataId("KYTCONTDATAVALUE")).isNull());
    EXPECT_EQ(getDataAsShort(child.get(), "KYTCONTDATATYPE"), 2);
    std::unique_ptr<TQWorkNodeContainerDefKYT> back(Access::defFromDDO(*mgmt, child.get()));
    EXPECT_STREQ(back->getVariableName(), "amount");
    EXPECT_STREQ(back->getVariablePrompt(), "");
    EXPECT_EQ(back->getVariableType(), 2);
    EXPECT_EQ(back->getVariableLength(), 12);
    EXPECT_EQ(back->getRequired(), 1);
    EXPECT_EQ(back->getShowToUser(), 1);
    EXPECT_EQ(back->getReadOnly(), 0);
    // The blanks at both ends are lost on the way through the DDO, because its text values are
    // read back trimmed.
    def.setVariablePrompt(" How much? ");
    def.setVariableValue("0");
    child.reset(Access::ddoFromDef(*mgmt, &def));
    back.reset(Access::defFromDDO(*mgmt, child.get()));
    EXPECT_STREQ(back->getVariablePrompt(), "How much?");
    EXPECT_STREQ(back->getVariableValue(), "0");
    // A name the server left empty is refused, and nothing is left behind.
    child->setData(child->dataId("KYTCONTDATANAME"), TQAny(TQString("")));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete Access::defFromDDO(*mgmt, child.get()); }), 3668u);
}

TEST_P(ContainerDefTest, AClonedChildCollectionTracksButRecordsNoAdditions) {
    TQChildCollection children;
    children.setAssociatedAttrName("CONTDATADEF");
    TQWorkNodeContainerDefKYT def;
    for (const char* name : {"one", "two"}) {
        // One definition serves for both children, because ddoFromDef takes the values over into a
        // new DDO each time.
        def.setVariableName(name);
        children.addElement(TQAny(static_cast<tqDataObjectBase*>(Access::ddoFromDef(*mgmt, &def))));
    }
    // The clone must track later changes without counting its copied members as additions;
    // otherwise children that already exist would look newly added.
    std::unique_ptr<tqCollection> copy(Access::cloneChildren(*mgmt, "WORKNODE", &children));
    auto* tracked = dynamic_cast<TQChildCollection*>(copy.get());
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(tracked->isTracking(), 1);
    EXPECT_STREQ(tracked->getAssociatedAttrName(), "CONTDATADEF");
    // Starts at -1 so that the 0 expected below is known to have been written by listAddedTracks.
    long added = -1;
    delete[] tracked->listAddedTracks(added);
    EXPECT_EQ(added, 0);
    std::vector<std::string> names;
    std::unique_ptr<tqIterator> it(copy->createIterator());
    while (it->more()) {
        auto* ddo = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value()));
        names.push_back(static_cast<const char*>(getDataAsString(ddo, "KYTCONTDATANAME")));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

INSTANTIATE_TEST_SUITE_P(Routing, ContainerDefTest, ::testing::Values(Setting{false, 2}), routingtest::nameOf);

// Fixes how a missing value differs from an empty one. Text gives an empty string for both, and
// trims what it finds. A number gives 0 for a null value but raises 376 for an attribute that does
// not exist. The types must match too: reading a long as a short raises 418 even though 7 would
// fit.
TEST(RoutingDDOAccessors, ReadOneValueOneWay) {
    TQDDO ddo;
    ddo.addData("WORD", TQAny(TQString(" word ")));
    ddo.addData("NOTHING", TQAny());
    ddo.addData("NUMBER", TQAny(7L));
    ddo.addData("SMALL", TQAny(static_cast<short>(3)));
    EXPECT_STREQ(getDataAsString(&ddo, "WORD"), "word");
    EXPECT_STREQ(getDataAsString(&ddo, "NOTHING"), "");
    EXPECT_STREQ(getDataAsString(&ddo, "ABSENT"), "");
    EXPECT_EQ(getDataAsLong(&ddo, "NUMBER"), 7);
    EXPECT_EQ(getDataAsLong(&ddo, "NOTHING"), 0);
    EXPECT_EQ(getDataAsShort(&ddo, "SMALL"), 3);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { getDataAsLong(&ddo, "ABSENT"); }), 376u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { getDataAsShort(&ddo, "NUMBER"); }), 418u);
    EXPECT_STREQ(getPropertyAsString(&ddo, "UNSET"), "");
}

}  // namespace
