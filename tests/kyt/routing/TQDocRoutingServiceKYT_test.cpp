// The routing service end to end on the library-server double, on both
// database kinds and both library-server levels: starting, getting,
// moving, suspending, updating and ending work, the return-code tables,
// what the calls send, and the checks that refuse a call before anything is
// sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "TQResumeListEntryKYT.h"
#include "tqCollection.h"

namespace routingtest {
namespace {

// The ids a pid names: the pid strings that start and continue return
// carry version 0, those built from rows the package's version.
std::string idsOf(const char* pid) {
    // Joins item id and component id with a slash, such as "item/component". Nothing else in the
    // pid takes part, so pids of the same package compare equal even when their versions differ.
    TQPidKYT parsed(pid);
    return std::string(parsed.getItemId()) + "/" + static_cast<const char*>(parsed.getComponentId());
}
std::string idsOf(const TQString& pid) { return idsOf(static_cast<const char*>(pid)); }
std::string idsOf(const std::string& pid) { return idsOf(pid.c_str()); }

// An exception's text as composed, without the blank that the log form ends with.
std::string textOf(const TQExceptionBase& e) {
    // The tests compare the end of the message character by character, so one trailing blank would
    // shift the whole comparison.
    std::string text = e.text(0);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Takes over a list returned by the service: each package moves into a unique pointer and the
// collection itself is deleted. The caller must not touch the list afterwards. An empty list gives
// an empty vector; a null list is not allowed for.
std::vector<std::unique_ptr<TQWorkPackageKYT>> own(tqCollection* list) {
    std::vector<std::unique_ptr<TQWorkPackageKYT>> out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) out.emplace_back(static_cast<TQWorkPackageKYT*>(it->next()->value()));
    // Removes the collection only; the packages just collected are still used by the callers, and
    // the unique pointers free them.
    delete list;
    return out;
}

TEST_P(RoutingTest, AnItemTravelsThroughTheProcess) {
    EXPECT_EQ(service->getDocRoutingServiceMgmt()->getLSLevel(), GetParam().level);
    // The service hands out one manager and not a new one per call, so the pointer is not the
    // caller's to delete.
    EXPECT_EQ(service->getDocRoutingServiceMgmt(), service->getDocRoutingServiceMgmt());
    EXPECT_EQ(service->serviceType(), "KYTDocRouting");
    EXPECT_EQ(service->serviceName(), "VLOLIB");
    EXPECT_EQ(service->isConnected(), 1);

    auto data = pairs({{"Dept", "Claims"}, {"Ref", "42"}});
    const std::string pid = start(5, "alice", data.get());
    ASSERT_FALSE(pid.empty());
    // The pid is more than an opaque text: it parses, and names the package itself, not the item
    // that is routed.
    TQPidKYT parsed(pid.c_str());
    EXPECT_EQ(parsed.getObjectType(), "WORKPACKAGE");
    EXPECT_EQ(parsed.getComponentTypeId(), "204");
    EXPECT_EQ(service->getCount("WL", nullptr), 1);

    // The package returned belongs to the caller, and null is a regular answer when there is no
    // work, so it is checked before use.
    std::unique_ptr<TQWorkPackageKYT> work(service->getNextWorkPackage("WL", "alice"));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getWorkNodeName(), "A");
    EXPECT_EQ(work->getProcessName(), "P");
    EXPECT_EQ(work->getPriority(), 5);
    EXPECT_EQ(work->getOwner(), "alice");
    // Compared in upper case so that the case in which the user id is kept does not matter.
    EXPECT_EQ(TQString(work->getUserLastMoved()).upperCase(), "ALICE");
    EXPECT_EQ(work->getSuspendState(), 0);
    EXPECT_TRUE(work->getProcessCompletionTime() == TQTimestamp(1970, 1, 1, 0, 0, 0, 0, -1, '-'))
        << "a NULL completion time reads as the default";
    EXPECT_FALSE(work->getTimeLastMoved() == TQTimestamp(1970, 1, 1, 0, 0, 0, 0, -1, '-'));
    // The package carries a second pid, that of the routed item, with the item's own type and
    // version.
    TQPidKYT item(work->getItemPidString());
    EXPECT_EQ(item.getItemId(), ITEM_ID);
    EXPECT_EQ(item.getObjectType(), "Claim");
    EXPECT_EQ(item.getVersionNumber(), "3");
    std::unique_ptr<tqCollection> container(work->getContainerData());
    EXPECT_EQ(pairsOf(container.get()), (std::vector<std::pair<std::string, std::string>>{{"Dept", "Claims"}, {"Ref", "42"}}));
    // Without a resume list the answer is null and not an empty collection.
    EXPECT_EQ(work->getResumeList(), nullptr);

    const std::string next = static_cast<const char*>(service->continueProcess(work->getPidString(), "next", nullptr));
    ASSERT_FALSE(next.empty());
    // One comparison covers both levels: the ids must differ at level 2 and must be equal at level
    // 1. The steps below therefore use the pid that the move returned, not the one the process
    // started with.
    EXPECT_EQ(idsOf(next) != idsOf(work->getPidString()), level2()) << "a move makes a new component id at level 2";
    std::unique_ptr<TQWorkPackageKYT> atB(service->retrieveWorkPackage(next.c_str(), 0));
    ASSERT_NE(atB, nullptr);
    EXPECT_EQ(atB->getWorkNodeName(), "B");

    // A suspended package leaves both the count and the choice of next work, and an empty choice
    // is null, not an error. The resume brings it back under the same pid.
    service->suspendProcess(next.c_str(), 10, nullptr);
    EXPECT_EQ(service->getCount("WL", nullptr), 0);
    EXPECT_EQ(service->getNextWorkPackage("WL", nullptr), nullptr);
    service->resumeProcess(next.c_str());
    EXPECT_EQ(service->getCount("WL", nullptr), 1);

    service->setWorkPackagePriority(next.c_str(), 9);
    EXPECT_EQ(service->getWorkPackagePriority(next.c_str()), 9);
    service->setWorkPackageOwner(next.c_str(), "bob");
    EXPECT_EQ(service->getWorkPackageOwner(next.c_str()), "bob");
    // The update trims names and values alike and replaces the data as a whole: the single pair
    // read back leaves no trace of the earlier "Ref".
    auto replaced = pairs({{"  Dept ", " Audit  "}});
    service->setWorkPackageContainerData(next.c_str(), replaced.get());
    std::unique_ptr<tqCollection> read(service->getWorkPackageContainerData(next.c_str()));
    EXPECT_EQ(pairsOf(read.get()), (std::vector<std::pair<std::string, std::string>>{{"Dept", "Audit"}}));
    // Answers 1 for a package the server finds; once the package is gone the same call answers 0.
    EXPECT_EQ(service->checkOutItemInWorkPackage(next.c_str()), 1);

    // Starts at a value that no count can have, so that the 1 below must have been written by the
    // call.
    long count = -5;
    // The result is an array made for the caller, hence the array form of the unique pointer.
    std::unique_ptr<TQString[]> listed(service->listWorkPackagePidStrings("WL", nullptr, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(idsOf(listed[0]), idsOf(next));
    // The package passed from alice to bob above, so a listing for bob has to include it.
    auto packages = own(service->listWorkPackages("WL", "bob"));
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(idsOf(packages[0]->getPidString()), idsOf(next));
    count = 0;
    std::unique_ptr<TQString[]> routed(service->listWorkPackagePidStringsWithItem(itemPid.c_str(), count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(idsOf(routed[0]), idsOf(next));

    // The selection "done" leads out of the last node and ends the process; the empty pid expected
    // at level 2 is how a caller learns that nothing is left to continue.
    const std::string done = static_cast<const char*>(service->continueProcess(next.c_str(), "done", nullptr));
    // At level 1 the server cannot say that the process ended: the
    // component id goes in only.
    if (level2()) {
        EXPECT_EQ(done, "");
    }
    EXPECT_EQ(service->getCount("WL", nullptr), 0);
    EXPECT_TRUE(own(service->listWorkPackages("WL", nullptr)).empty());

    // A second process, ended by force and not by its last move; afterwards neither the worklist
    // nor the item may lead to it.
    const std::string other = start(1, nullptr);
    EXPECT_EQ(service->getCount("WL", nullptr), 1);
    service->terminateProcess(other.c_str());
    EXPECT_EQ(service->getCount("WL", nullptr), 0);
    EXPECT_TRUE(own(service->listWorkPackagesWithItem(itemPid.c_str())).empty());
    count = 7;
    // No packages means a null array here, so a caller has to test the pointer and must not rely
    // on the count.
    EXPECT_EQ(service->listWorkPackagePidStringsWithItem(itemPid.c_str(), count), nullptr);
    EXPECT_EQ(count, 7) << "item routing leaves the count alone when nothing routes the item";
}

TEST_P(RoutingTest, NextWorkFollowsPriorityOwnerAndSuspension) {
    // The three are started with different priorities and owners, an empty owner meaning that
    // anyone may take the work. Alice may see priorities 1 and 4 and gets 4; bob may see 1 and 8
    // and gets 8. Once the 8 is suspended, only the 1 is left for him.
    const std::string low = start(1, "");
    const std::string high = start(8, "bob");
    const std::string mine = start(4, "alice");
    std::unique_ptr<TQWorkPackageKYT> first(service->getNextWorkPackage("WL", "alice"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(idsOf(first->getPidString()), idsOf(mine)) << "bob's work is not alice's";
    EXPECT_EQ(idsOf(service->getNextWorkPackagePidString("WL", "bob")), idsOf(high));
    service->suspendProcess(high.c_str(), 30, nullptr);
    EXPECT_EQ(idsOf(service->getNextWorkPackagePidString("WL", "bob")), idsOf(low));
    EXPECT_EQ(service->getCount("WL", "bob"), 1) << "unowned work and bob's own, not suspended";
    // An unknown worklist is an error, unlike a known one without work, which gives null.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { service->getNextWorkPackage("NOLIST", nullptr); }), 4110u);
}

// Every entry of the return-code tables, each from a one-shot answer of
// the double, which leaves its tables as they were.
TEST_P(RoutingTest, ReturnCodesBecomeTheOperationsMessages) {
    const std::string pid = start();
    // One row: the procedure that answers, the code it answers with, the message expected from it,
    // and the call that reaches the procedure. The privilege is null except for message 3688.
    struct Case {
        const char* procedure;
        long rc;
        unsigned long message;
        const char* privilege;   // the insert of 3688
        std::function<void()> call;
    };
    TQDocRoutingServiceKYT& s = *service;
    // Points into pid, which therefore has to stay unchanged for as long as the calls below use
    // it.
    const char* p = pid.c_str();
    const std::string item = itemPid;
    // One call per operation, with arguments that pass the local checks, so that the outcome
    // depends on the server's answer alone.
    auto startIt = [&] { s.startProcess("P", item.c_str(), 1, nullptr); };
    auto moveIt = [&] { s.continueProcess(p, "next", nullptr); };
    auto endIt = [&] { s.terminateProcess(p); };
    auto nextIt = [&] { s.getNextWorkPackage("WL", nullptr); };
    auto checkOutIt = [&] { s.checkOutItemInWorkPackage(p); };
    auto priorityIt = [&] { s.setWorkPackagePriority(p, 3); };
    auto countIt = [&] { s.getCount("WL", nullptr); };
    auto routedIt = [&] { s.listWorkPackagesWithItem(item.c_str()); };
    // The same code can mean different things by operation. The generic 7999 becomes 4050 for a
    // start, 4051 for an end, 4052 for a move and 4053 for an update, while 7006 is 3607 wherever
    // it appears. KYTGETWORK has two rows for 7215 because getting work and checking out an item
    // name different privileges.
    const std::vector<Case> cases = {
        {"KYTSTARTPROCESS", 7006, 3607, nullptr, startIt},   {"KYTSTARTPROCESS", 7500, 4100, nullptr, startIt},
        {"KYTSTARTPROCESS", 7502, 4102, nullptr, startIt},   {"KYTSTARTPROCESS", 7999, 4050, nullptr, startIt},
        {"KYTSTARTPROCESS", 7215, 3688, "ItemRouteStart", startIt},
        {"KYTITEMROUTE", 7006, 3607, nullptr, moveIt},       {"KYTITEMROUTE", 7508, 4107, nullptr, moveIt},
        {"KYTITEMROUTE", 7524, 4117, nullptr, moveIt},       {"KYTITEMROUTE", 7999, 4052, nullptr, moveIt},
        {"KYTITEMROUTE", 7215, 3688, "ItemRoute", moveIt},
        {"KYTENDPROCESS", 7006, 3607, nullptr, endIt},       {"KYTENDPROCESS", 7502, 4102, nullptr, endIt},
        {"KYTENDPROCESS", 7503, 4103, nullptr, endIt},       {"KYTENDPROCESS", 7999, 4051, nullptr, endIt},
        {"KYTENDPROCESS", 7215, 3688, "ItemRouteEnd", endIt},
        {"KYTGETWORK", 7510, 4109, nullptr, nextIt},         {"KYTGETWORK", 7511, 4110, nullptr, nextIt},
        {"KYTGETWORK", 7512, 4111, nullptr, nextIt},         {"KYTGETWORK", 7999, 4056, nullptr, nextIt},
        {"KYTGETWORK", 7215, 3688, "ItemGetWork/ItemGetAssignedWork", nextIt},
        {"KYTGETWORK", 7215, 3688, "ItemGetWork/ItemCheckInOut", checkOutIt},
        {"KYTUPDATEWORKPKG", 7502, 4102, nullptr, priorityIt}, {"KYTUPDATEWORKPKG", 7503, 4103, nullptr, priorityIt},
        {"KYTUPDATEWORKPKG", 7506, 4105, nullptr, priorityIt}, {"KYTUPDATEWORKPKG", 7509, 4108, nullptr, priorityIt},
        {"KYTUPDATEWORKPKG", 7514, 4113, nullptr, priorityIt}, {"KYTUPDATEWORKPKG", 7515, 4114, nullptr, priorityIt},
        {"KYTUPDATEWORKPKG", 7522, 4115, nullptr, priorityIt}, {"KYTUPDATEWORKPKG", 7523, 4116, nullptr, priorityIt},
        {"KYTUPDATEWORKPKG", 7525, 4118, nullptr, priorityIt}, {"KYTUPDATEWORKPKG", 7999, 4053, nullptr, priorityIt},
        {"KYTUPDATEWORKPKG", 7215, 3688, "ItemUpdateWork", priorityIt},
        {"KYTGETWORKLIST", 7511, 4110, nullptr, countIt},    {"KYTGETWORKLIST", 7512, 4111, nullptr, countIt},
        {"KYTGETWORKLIST", 7999, 4057, nullptr, countIt},
        {"KYTGETWORKLIST", 7215, 3688, "ItemGetWork/ItemGetAssignedWork", countIt},
        {"KYTGETITEMROUTING", 7999, 4058, nullptr, routedIt},
    };
    // Taken once before the loop: every case must leave the tables like this, so that a refused
    // call neither changes data nor disturbs the next case.
    const std::vector<std::string> before = tables();
    for (const Case& c : cases) {
        // Set right before the call because the answer serves one call only; the procedure works
        // normally again afterwards.
        server->oneShot[c.procedure] = {c.rc, 0, 0};
        try {
            c.call();
            ADD_FAILURE() << c.procedure << " " << c.rc << " raised nothing";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.procedure << " " << c.rc;
            const std::string text = e.text(0);
            // A privilege failure is told by its severity and the privilege named in the text. The
            // other codes travel along in the error: 7502, for example, gives message 4102, the
            // state "[LS RC = 7502]" and a text containing "LSM7502A".
            if (c.privilege != nullptr) {
                EXPECT_EQ(static_cast<int>(e.severity()), 1) << c.procedure;
                EXPECT_NE(text.find(std::string(": ") + c.privilege), std::string::npos) << text;
            } else {
                EXPECT_EQ(e.errorCode(), c.rc) << c.procedure;
                EXPECT_EQ(std::string(e.errorState()), "[LS RC = " + std::to_string(c.rc) + "]");
                // The generic code is exempt, as the message of the operation stands for it
                // without a server text of its own being required.
                if (c.rc != 7999) {
                    EXPECT_NE(text.find("LSM" + std::to_string(c.rc) + "A"), std::string::npos) << text;
                }
            }
        }
        EXPECT_EQ(tables(), before) << c.procedure << " " << c.rc;
    }

    // Item routing passes the privilege failure of the call on as it came.
    server->oneShot["KYTGETITEMROUTING"] = {7215, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>(routedIt), 3688u);

    // A generic refusal of a suspend or a resume names the operation.
    server->oneShot["KYTUPDATEWORKPKG"] = {7999, 0, 0};
    try {
        s.suspendProcess(p, 10, nullptr);
        ADD_FAILURE() << "suspend";
    } catch (const TQUsageError& e) {
        // The procedure is the one behind the priority update, where 7999 gave 4053; the suspend
        // replaces that by its own message and adds the pid and the duration.
        EXPECT_EQ(e.errorId(), 4054u);
        const std::string text = textOf(e);
        const std::string tail = " [packagePid = " + pid + ", duration = 10 mins.]";
        // Must hold before the cut below: the sizes are unsigned, and a text shorter than the tail
        // would make the difference wrap round.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
    // The answer set for the suspend is used up, so the resume needs a new one.
    server->oneShot["KYTUPDATEWORKPKG"] = {7999, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { s.resumeProcess(p); }), 4055u);
    // A work package the server does not find has no priority.
    s.terminateProcess(p);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { s.getWorkPackagePriority(p); }), 4103u);
    // For the same missing package the three calls differ: the priority raises 4103, the owner
    // comes back as the text "NULL", and the check-out returns 0. Callers cannot treat them alike.
    EXPECT_EQ(s.getWorkPackageOwner(p), "NULL");
    EXPECT_EQ(s.checkOutItemInWorkPackage(p), 0);
}

// What the calls send, as the double's own block reader reads it.
TEST_P(RoutingTest, ContainerDataAndResumeListsAreSentAsElements) {
    start(5, "alice", nullptr);
    // The double files what it receives under the procedure's name and the number of the
    // parameter, counted from 1: here 21 is the count and 19 the elements.
    EXPECT_EQ(server->counts["KYTSTARTPROCESS:21"], 0);
    EXPECT_TRUE(server->received["KYTSTARTPROCESS:19"].empty());
    auto empty = pairs({});
    const std::string pid = start(5, "alice", empty.get());
    // An empty collection is sent as -1 and a missing one as 0. Both come without elements, so the
    // count alone tells "set to nothing" from "not given".
    EXPECT_EQ(server->counts["KYTSTARTPROCESS:21"], -1);
    EXPECT_TRUE(server->received["KYTSTARTPROCESS:19"].empty());
    if (!GetParam().oracle) {
        // Parameters the server declares long go as 32-bit integers.
        const auto calls = callsOf("KYTSTARTPROCESS");
        ASSERT_FALSE(calls.empty());
        // The list of parameters counts from 0 and the numbers here from 1, hence n - 1;
        // params[20] below is the count, parameter 21, which stays short.
        for (int n : {11, 13, 15}) EXPECT_EQ(calls.back().params[n - 1].cType, SQL_C_LONG) << n;
        EXPECT_EQ(calls.back().params[20].cType, SQL_C_SHORT);
    }
    auto three = pairs({{"a", "1"}, {"b", " 2 "}, {"c", "3"}});
    start(5, "alice", three.get());
    // The count is that of the pairs, not of the elements: three pairs make six elements, a name
    // followed by its value each time.
    EXPECT_EQ(server->counts["KYTSTARTPROCESS:21"], 3);
    const auto& sent = server->received["KYTSTARTPROCESS:19"];
    ASSERT_EQ(sent.size(), 6u);
    const char* expected[] = {"a", "1", "b", " 2 ", "c", "3"};
    for (size_t i = 0; i < sent.size(); ++i) {
        // Even positions hold names under id 178, odd ones values under 179; the receiver can pair
        // them by order alone.
        EXPECT_EQ(sent[i].id, i % 2 == 0 ? 178 : 179) << i;
        EXPECT_EQ(sent[i].type, 1) << i;
        EXPECT_EQ(sent[i].value, expected[i]) << i << ": start sends the texts as they are";
    }

    // A resume list: 96 (1061), 55 (the item type's keyword code, 0 for
    // none) and 114 (short at level 1, long at level 2) per entry.
    sql("CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT, DESCRIPTION TEXT);");
    // The code is entered under the empty language and under ENU, so a lookup by either of them
    // finds 1000 for "Claim".
    for (const char* lang : {"", "ENU"})
        sql(std::string("INSERT INTO NLSKEYWORD VALUES('") + lang + "', 2, 1000, 'Claim', '')");
    auto resume = std::make_unique<TQSequentialCollection>();
    // Entries on the stack, put into the list by address. The second has no item type, which is
    // the case that must be sent as code 0.
    TQResumeListEntryKYT claims, plain;
    claims.setRequiredItemTypeName("Claim");
    claims.setQuantityNeeded(2);
    plain.setQuantityNeeded(7);
    resume->addElement(TQAny(static_cast<void*>(&claims)));
    resume->addElement(TQAny(static_cast<void*>(&plain)));
    // A duration of 0 is accepted here because there is a resume list to wait for; without one the
    // same 0 is refused as below the minimum of 1.
    service->suspendProcess(pid.c_str(), 0, resume.get());
    EXPECT_EQ(server->counts["KYTUPDATEWORKPKG:16"], 2);
    const auto& elements = server->received["KYTUPDATEWORKPKG:17"];
    ASSERT_EQ(elements.size(), 6u);
    // Type 3 marks a long and type 2 a short, so only the quantity changes its form with the
    // level.
    const uint16_t quantityType = level2() ? 3 : 2;
    // Two entries of three elements each: 1061, 1000, 2 for two of "Claim", then 1061, 0, 7 for
    // seven of no stated type.
    const long values[] = {1061, 1000, 2, 1061, 0, 7};
    const int16_t ids[] = {96, 55, 114, 96, 55, 114};
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].id, ids[i]) << i;
        EXPECT_EQ(elements[i].type, ids[i] == 114 ? quantityType : 3) << i;
        // The element has to be read in the width it was sent in, so the quantity is read as a
        // short at level 1 and the rest as longs.
        EXPECT_EQ(ids[i] == 114 && !level2() ? elements[i].asShort() : elements[i].asLong(), values[i]) << i;
    }
    EXPECT_TRUE(server->received["KYTUPDATEWORKPKG:19"].empty()) << "a suspend sends no container data";
    // The count is 0 and not -1: a suspend must leave the stored container data alone, not empty
    // it.
    EXPECT_EQ(server->counts["KYTUPDATEWORKPKG:21"], 0);
    std::unique_ptr<TQWorkPackageKYT> suspended(service->retrieveWorkPackage(pid.c_str(), 0));
    ASSERT_NE(suspended, nullptr);
    EXPECT_EQ(suspended->getSuspendState(), 1);
    // Belongs to the package, so the test does not delete it, and it must not be used once the
    // package is gone.
    tqCollection* read = suspended->getResumeList();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(read->createIterator());
    auto* first = static_cast<TQResumeListEntryKYT*>(it->next()->value());
    // The round trip is complete only here: the name went out as code 1000 and has to come back as
    // "Claim".
    EXPECT_EQ(first->getRequiredItemTypeName(), "Claim");
    EXPECT_EQ(first->getQuantityNeeded(), 2);

    // Container data of an update go without surrounding blanks; a count
    // of -1 for an empty collection.
    service->setWorkPackageContainerData(pid.c_str(), empty.get());
    EXPECT_EQ(server->counts["KYTUPDATEWORKPKG:21"], -1);
    service->setWorkPackageContainerData(pid.c_str(), three.get());
    EXPECT_EQ(server->counts["KYTUPDATEWORKPKG:21"], 3);
    // Index 3 is the value of the second pair, after a, 1 and b. The start sent it as " 2 "; the
    // update sends it trimmed.
    EXPECT_EQ(server->received["KYTUPDATEWORKPKG:19"][3].value, "2");

    // An item type without a keyword ends the call, rolled back.
    TQResumeListEntryKYT unknown;
    unknown.setRequiredItemTypeName("Nowhere");
    auto bad = std::make_unique<TQSequentialCollection>();
    bad->addElement(TQAny(static_cast<void*>(&unknown)));
    // Makes the package active again before the snapshot, so that a suspend that wrongly went
    // through would show in the tables.
    service->resumeProcess(pid.c_str());
    const std::vector<std::string> before = tables();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { service->suspendProcess(pid.c_str(), 5, bad.get()); }), 3859u);
    EXPECT_EQ(tables(), before);
    // claims and plain were declared after resume and are destroyed before it, so the list is
    // emptied while its entries still exist.
    resume->removeAllElements();
    bad->removeAllElements();
}

// Refusals made before anything reaches the server, with their exact texts.
TEST_P(RoutingTest, ArgumentChecksSendNothing) {
    const std::string pid = start();
    // Clears the calls that the start above made; from here on the count of routing calls must
    // stay at 0.
    tabracli::Procedures::clearCalls();
    const std::string name33(33, 'n');
    const std::string name32(32, 'n');
    struct Case {
        std::function<void()> call;
        unsigned long message;
        std::string suffix;
    };
    TQDocRoutingServiceKYT& s = *service;
    const char* p = pid.c_str();
    // Where two arguments are bad, the row also fixes which is checked first. With a null worklist
    // and an owner that is too long, getNextWorkPackage complains about the owner, but
    // listWorkPackages about the worklist.
    const std::vector<Case> cases = {
        {[&] { s.startProcess(name33.c_str(), itemPid.c_str(), 1, nullptr); }, 3668,
         ": LENGTH(\"" + name33 + "\") = 33 > MAX_LENGTH(PROCESSNAME) = 32"},
        {[&] { s.startProcess("", itemPid.c_str(), 1, nullptr); }, 3668, ": LENGTH(\"\") = 0 < MIN_LENGTH(PROCESSNAME) = 1"},
        {[&] { s.startProcess(nullptr, itemPid.c_str(), 1, name33.c_str()); }, 3668,
         ": LENGTH(\"" + name33 + "\") = 33 > MAX_LENGTH(OWNER) = 32"},
        {[&] { s.continueProcess(p, nullptr, nullptr); }, 3668, ": MENUNAME = NULL"},
        {[&] { s.getNextWorkPackage(nullptr, name33.c_str()); }, 3668,
         ": LENGTH(\"" + name33 + "\") = 33 > MAX_LENGTH(OWNER) = 32"},
        {[&] { s.getNextWorkPackagePidString(nullptr, nullptr); }, 3668, ": WORKLISTNAME = NULL"},
        {[&] { s.getCount(name33.c_str(), nullptr); }, 3668,
         ": LENGTH(\"" + name33 + "\") = 33 > MAX_LENGTH(WORKLISTNAME) = 32"},
        {[&] { s.listWorkPackages(nullptr, name33.c_str()); }, 3668, ": WORKLISTNAME = NULL"},
        {[&] { s.setWorkPackageOwner(p, name33.c_str()); }, 3668,
         ": LENGTH(\"" + name33 + "\") = 33 > MAX_LENGTH(OWNER) = 32"},
        {[&] { s.suspendProcess(p, 0, nullptr); }, 3668, ": VALUE(\"duration\") = 0 < MIN_VALUE(duration) = 1"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.suffix << " raised nothing";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.message);
            const std::string text = textOf(e);
            // Guards the unsigned subtraction below, which would wrap round for a text shorter
            // than the suffix.
            ASSERT_GE(text.size(), c.suffix.size());
            EXPECT_EQ(text.substr(text.size() - c.suffix.size()), c.suffix) << text;
        }
    }
    EXPECT_EQ(routingCalls(), 0u);

    // A pid whose ids do not fit the procedures' fields is refused, not cut.
    TQPidKYT longItem(p);
    longItem.setItemId((std::string(ITEM_ID) + "X").c_str());
    TQPidKYT longComponent(p);
    longComponent.setComponentId((std::string(ITEM_COMPONENT) + "X").c_str());
    for (TQPidKYT* bad : {&longItem, &longComponent}) {
        const std::string text = static_cast<const char*>(bad->pidString());
        // Ending, reading and updating are each tried, because every one of these calls has to
        // check the pid for itself before it sends anything.
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { s.terminateProcess(text.c_str()); }), 303u);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { s.retrieveWorkPackage(text.c_str(), 0); }), 303u);
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { s.setWorkPackagePriority(text.c_str(), 1); }), 303u);
        try {
            s.continueProcess(text.c_str(), "next", nullptr);
        } catch (const TQUsageError& e) {
            EXPECT_NE(std::string(e.text(0)).find(text), std::string::npos) << "the refusal names the pid";
        }
    }
    try {
        s.terminateProcess("not a pid");
        ADD_FAILURE() << "not a pid";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        bool located = false;
        // An exception can carry several locations, so it is enough that one of them has both the
        // file and the function name.
        for (unsigned long i = 0; i < e.locationCount(); ++i) {
            const TQExceptionLocation* at = e.locationAtIndex(i);
            if (std::string(at->fileName()) == "kyt/TQDocRoutingServiceKYT" &&
                std::string(at->functionName()) == "TQDocRoutingServiceKYT::terminateProcess")
                located = true;
        }
        EXPECT_TRUE(located) << "the service's locations name its one source file";
    }
    EXPECT_EQ(routingCalls(), 0u);

    // A disconnected datastore: 310, nothing sent.
    ds->disconnect();
    EXPECT_EQ(service->isConnected(), 0);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { s.terminateProcess(p); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { s.getCount("WL", nullptr); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { s.listWorkPackagesWithItem(itemPid.c_str()); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { s.resumeProcess(p); }), 310u);
    EXPECT_EQ(routingCalls(), 0u);
}

// Work packages load their resume list and container data through the
// service once; one that outlives its service finds it gone.
TEST_P(RoutingTest, WorkPackagesLoadOnceAndOutliveTheirService) {
    auto data = pairs({{"Dept", "Claims"}});
    start(5, "alice", data.get());
    auto packages = own(service->listWorkPackages("WL", nullptr));
    ASSERT_EQ(packages.size(), 1u);
    TQWorkPackageKYT& work = *packages[0];
    // The listing itself makes routing calls; clearing them leaves only those made by loading.
    tabracli::Procedures::clearCalls();
    // The null answer has to be remembered too: if null were taken for "not loaded yet", the
    // second call would ask the server again and the count below would be 2.
    EXPECT_EQ(work.getResumeList(), nullptr);
    EXPECT_EQ(work.getResumeList(), nullptr);
    EXPECT_EQ(routingCalls(), 1u) << "the resume list is read once";

    // Listed anew so that these packages have loaded nothing when the service goes; the package
    // above has already read its resume list.
    auto unloaded = own(service->listWorkPackages("WL", nullptr));
    // Destroys the service while the packages still exist. They must notice that it is gone
    // instead of calling through a stale pointer, and answer 458 as a package made without a
    // service does.
    service.reset();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { unloaded[0]->getResumeList(); }), 458u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { unloaded[0]->getContainerData(); }), 458u);
    EXPECT_EQ(unloaded[0]->getWorkNodeName(), "A") << "all else still works";
    // What was loaded before stays readable.
    EXPECT_EQ(work.getResumeList(), nullptr);
}

// A listed work package's times are the server's columns to the
// microsecond, whatever digits they start with.
TEST_P(RoutingTest, ListedWorkPackagesKeepTheServersTimes) {
    start(5, "alice", nullptr);
    const char* const cases[] = {
        "2024-12-31-23.59.59.999999",
        "2003-02-04-05.06.07.000042",
        "1999-10-11-00.00.00.000000",
    };
    // The first text has the largest microseconds, the second needs its leading zeros, since
    // 000042 read as 42 of another unit would be a different time, and the third has none.
    for (const char* text : cases) {
        // There is no condition, so every row is changed; that is sufficient because the test
        // starts just one process.
        sql(std::string("UPDATE DRPACKAGE SET LASTMOVED = '") + text + "', NOTIFYTIME = '" + text +
            "', RESUMETIME = '" + text + "'");
        auto packages = own(service->listWorkPackages("WL", nullptr));
        ASSERT_EQ(packages.size(), 1u) << text;
        const TQTimestamp want(text);
        EXPECT_TRUE(packages[0]->getTimeLastMoved() == want) << text << " read as " << packages[0]->getTimeLastMoved();
        EXPECT_TRUE(packages[0]->getNotifyTime() == want) << text << " read as " << packages[0]->getNotifyTime();
        EXPECT_TRUE(packages[0]->getResumeTime() == want) << text << " read as " << packages[0]->getResumeTime();
        // The comparisons above parse the text on both sides and would miss an error common to
        // both; writing the time out again and comparing it with the original text would not.
        EXPECT_EQ(packages[0]->getTimeLastMoved().asString(), text);
    }
}

// A disconnect frees the session's datastore definition and the
// administration it holds; a service the application keeps refuses with 310
// while none is open and works on the next session's (under the sanitizers a
// kept pointer shows as a use after free).
TEST_P(RoutingTest, AHeldServiceRefusesWhileDisconnectedAndServesTheNextSession) {
    const std::string pid = start(5, "alice", nullptr);
    // The keyword gives the item type its code. The suspend has to look it up, which makes it
    // depend on the session's definitions and not only on the connection.
    sql("CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT, DESCRIPTION TEXT);");
    for (const char* lang : {"", "ENU"})
        sql(std::string("INSERT INTO NLSKEYWORD VALUES('") + lang + "', 2, 1000, 'Claim', '')");
    auto resume = std::make_unique<TQSequentialCollection>();
    TQResumeListEntryKYT claims;
    claims.setRequiredItemTypeName("Claim");
    claims.setQuantityNeeded(2);
    resume->addElement(TQAny(static_cast<void*>(&claims)));

    ds->disconnect();
    // Tried while disconnected with a list that does need the lookup: the call has to stop with
    // 310 before it reaches for the definitions of the closed session.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { service->suspendProcess(pid.c_str(), 0, resume.get()); }), 310u);
    // The delete frees the list should the call return one after all, so a failure here does not
    // leak it as well.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { delete service->listWorkPackages("WL", nullptr); }), 310u);

    ds->connect("VLOLIB", "alice", "secret1", "");
    // The process started before the disconnect is still there: ending a session does not end the
    // work routed in it, and the same service object goes on serving it.
    auto packages = own(service->listWorkPackages("WL", nullptr));
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0]->getWorkNodeName(), "A");
    // The same call with the same pid and list that was refused above; only the session has
    // changed.
    service->suspendProcess(pid.c_str(), 0, resume.get());
    const auto& elements = server->received["KYTUPDATEWORKPKG:17"];
    // One entry makes three elements, and the middle one is the code looked up for the item type.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].asLong(), 1000) << "the item type's code read through the new session";
}

// Both database kinds at both levels, so that tests which branch on the level or the kind run
// through each side of the branch.
INSTANTIATE_TEST_SUITE_P(Kinds, RoutingTest,
                         ::testing::Values(Setting{false, 1}, Setting{false, 2}, Setting{true, 1}, Setting{true, 2}),
                         nameOf);

}  // namespace
}  // namespace routingtest
