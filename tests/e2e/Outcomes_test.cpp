// The library server and the manager agree on the outcome of a delete: the
// content goes only with a committed deletion, and a manager out of reach
// at the commit gets the deletion once it is back; an update, a check-out
// or a check-in that waited for a deletion of its document fails once the
// deletion is committed, and leaves it deleted, as an update does that
// waited for the deletion of one of its parts; a folder membership or a
// route started that waited for it fails, leaving no link or work for it.
// Of two routers at one work package the one that waited fails.
// A manager that takes connections but never answers does not hold up a
// logon. Committed adds leave no manager transactions behind; one whose
// commit does not reach the manager stays for the next logon to settle.
// On a server inside PostgreSQL its worker does that settling: two
// workers settle each row once, and a worker killed, its backend
// terminated or the server restarted in the middle of a batch leaves
// nothing behind, a batch that failed is tried again soon, and a final
// call run again after a serialisation failure records its transactions.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <thread>

#include "FaultFixture.h"
#include "PDeleteItemAndLinksKYT.h"

namespace e2e {
namespace {

using Outcomes = Faults;

TEST_F(Outcomes, CommittedAddsLeaveNoManagerTransactionsBehind) {
    constexpr int kAdds = 70;   // more than one batch of settling
    auto ds = connect();
    for (int n = 0; n < kAdds; ++n) newDocument(*ds, "implicit-" + std::to_string(n))->add();
    for (int n = 0; n < 3; ++n) {
        ds->startTransaction();
        newDocument(*ds, "explicit-" + std::to_string(n))->add();
        newDocument(*ds, "explicit-more-" + std::to_string(n))->add();
        ds->commit();
    }
    ds->startTransaction();
    newDocument(*ds, "rolled-back")->add();
    ds->rollback();
    ds->disconnect();
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; })) << rowsOf("LS_MANAGERTX") << " left";
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(kAdds + 6));
    EXPECT_EQ(found.titles.count("rolled-back"), 0u);
}

// While a session adds, its committed transactions are settled a batch at
// a time, the commit's own left to its client: the rows wait until a batch
// is full besides it; the batch is told to the managers off the committing
// thread, and its rows go with the session's next add, which leaves only
// that one and those added since.
TEST_F(Outcomes, ASessionsCommittedAddsAreSettledABatchAtATime) {
    if (postgresKind()) GTEST_SKIP() << "a server inside PostgreSQL leaves the settling to its worker";
    constexpr long kBatch = 64;
    auto ds = connect();
    for (long n = 0; n < kBatch; ++n) newDocument(*ds, "waiting-" + std::to_string(n))->add();
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), kBatch) << "none settled before a batch is full";
    newDocument(*ds, "last")->add();
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), kBatch + 1) << "nothing written besides the commit";
    long since = 0;
    EXPECT_TRUE(eventually([&] {
        newDocument(*ds, "since-" + std::to_string(++since))->add();
        return rowsOf("LS_MANAGERTX") == 1 + since;
    })) << rowsOf("LS_MANAGERTX") << " left after " << since << " more";
    ds->disconnect();
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; })) << rowsOf("LS_MANAGERTX") << " left";
}

// A row of the library server that no batch told (here one in doubt from
// elsewhere, its id among those of the session's adds) stays when the
// rows around it are dropped.
TEST_F(Outcomes, ABatchsRowsGoAndARowAmongThemThatWasNotToldStays) {
    if (postgresKind()) GTEST_SKIP() << "a server inside PostgreSQL leaves the settling to its worker";
    constexpr long kBatch = 64;
    auto ds = connect();
    for (long n = 0; n < kBatch / 2; ++n) newDocument(*ds, "before-" + std::to_string(n))->add();
    // An id of the form the adds' take, later than theirs and earlier
    // than the next ones'.
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H.%M.%S.999999", &t);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(ls.file.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        const std::string insert = std::string("INSERT INTO LS_MANAGERTX VALUES ('") + stamp + "', '" + ls.alias +
                                   "', '2000-01-01 00:00:00.000')";
        EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    for (long n = kBatch / 2; n <= kBatch; ++n) newDocument(*ds, "after-" + std::to_string(n))->add();
    long since = 0;
    EXPECT_TRUE(eventually([&] {
        newDocument(*ds, "since-" + std::to_string(++since))->add();
        return rowsOf("LS_MANAGERTX") == 2 + since;
    })) << rowsOf("LS_MANAGERTX") << " left after " << since << " more";
    const long kept = sqliteRowsOf(ls.file, std::string("LS_MANAGERTX WHERE TXID = '") + stamp + "'");
    EXPECT_EQ(kept, 1) << "the row among the batch's went with it";
    ds->disconnect();
}

// An add rolled back after a batch was told takes back what its
// transaction did to the batch's rows: they stay, and the logoff drops
// them.
TEST_F(Outcomes, AnAddRolledBackAfterABatchWasToldLeavesItsRowsToTheLogoff) {
    if (postgresKind()) GTEST_SKIP() << "a server inside PostgreSQL leaves the settling to its worker";
    constexpr long kAdds = 65;   // the last commit makes a batch due
    auto ds = connect();
    for (long n = 0; n < kAdds; ++n) newDocument(*ds, "told-" + std::to_string(n))->add();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // the batch is told meanwhile
    ds->startTransaction();
    newDocument(*ds, "rolled-back")->add();
    ds->rollback();
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), kAdds) << "what the rolled-back add wrote and dropped went with it";
    ds->disconnect();
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; })) << rowsOf("LS_MANAGERTX") << " left";
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(kAdds));
    EXPECT_EQ(found.titles.count("rolled-back"), 0u);
}

// A client that exits, without its logoff, just after the commit that
// made a batch due: the exit waits for the batch in flight or leaves it,
// its rows stay (no later transaction dropped them), and a later logon
// settles them.
TEST_F(Outcomes, AClientThatExitsWithABatchDueLeavesItToTheNextLogon) {
    if (postgresKind()) GTEST_SKIP() << "a server inside PostgreSQL leaves the settling to its worker";
    constexpr int kAdds = 65;   // the last commit makes a batch due
    const Child child = runChild({"adds-then-exit", "leaver-", std::to_string(kAdds)}, std::chrono::microseconds(-1));
    ASSERT_TRUE(child.done()) << child.output;
    EXPECT_NE(child.output.find("exited\n"), std::string::npos) << "the exit did not end cleanly: " << child.output;
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), kAdds);
    connect()->disconnect();
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; })) << rowsOf("LS_MANAGERTX") << " left";
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(kAdds));
}

TEST_F(Outcomes, AnAddWhoseCommitDoesNotReachTheManagerIsSettledAtTheNextLogon) {
    auto earlier = connect();
    newDocument(*earlier, "before")->add();
    earlier->disconnect();
    // Its commit reached the manager, and is settled.
    ASSERT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; }));
    auto ds = connect();
    ds->startTransaction();
    newDocument(*ds, "in-doubt")->add();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { ds->commit(); }).raised) << "the library server's commit stands";
    ds->disconnect();
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), 1) << "the manager was down";
    restartManager(SIGTERM);   // it holds the transaction in doubt
    connect()->disconnect();   // a logon (or the server's worker) commits it there
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") == 0; }));
    // Past the manager's time-out the content is still there: it was
    // committed, not left to be rolled back.
    std::this_thread::sleep_for(std::chrono::seconds(kTxTimeoutSeconds) + std::chrono::milliseconds(1500));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles, (std::map<std::string, int>{{"before", 1}, {"in-doubt", 1}}));
}

TEST_F(Outcomes, ADeletionRolledBackKeepsItemAndContent) {
    auto ds = connect();
    auto doc = newDocument(*ds, "kept");
    doc->add();
    const size_t objects = storedObjects().size();
    ASSERT_EQ(objects, static_cast<size_t>(kPartsPerDocument));
    ds->startTransaction();
    doc->del();
    ds->rollback();
    EXPECT_EQ(storedObjects().size(), objects);
    ds->disconnect();
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.count("kept"), 1u);
}

// The document titled `title`, retrieved (null when there is none).
std::unique_ptr<TQDDO> retrievedReport(TQDatastoreKYT& ds, const std::string& title) {
    std::unique_ptr<tqResultSetCursor> cursor(ds.execute(("/Report[@Title = \"" + title + "\"]").c_str(), 7, nullptr));
    std::unique_ptr<TQDDO> doc(cursor->fetchNext());
    if (doc) doc->retrieve();
    return doc;
}

// What the survey finds once every deletion is settled.
Faults::Found surveyOnceDeletionsAreSettled(Outcomes& t) {
    EXPECT_TRUE(Outcomes::eventually([&] { return t.rowsOf("LS_PENDINGDELETE") == 0; }))
        << t.rowsOf("LS_PENDINGDELETE") << " deletions left";
    return t.survey();
}

// An update that meets a deletion of its document, committed while the
// update waited for it, fails: the document does not come back, and its
// deletion is settled.
TEST_F(Outcomes, AnUpdateThatMeetsADeletionCommittedMeanwhileLeavesTheDocumentDeleted) {
    auto deleting = connect(), updating = connect();
    newDocument(*deleting, "contested")->add();
    const std::unique_ptr<TQDDO> toDelete = retrievedReport(*deleting, "contested"),
                                 toUpdate = retrievedReport(*updating, "contested");
    ASSERT_TRUE(toDelete && toUpdate);
    const Failure update = writtenWhileDeletionCommits(*deleting, [&] { toDelete->del(); },
                                                       [&] { rewriteParts(*toUpdate, "contested", 1); });
    EXPECT_TRUE(update.raised) << "the update of a deleted document stood";
    updating->disconnect();
    deleting->disconnect();
    const Found found = surveyOnceDeletionsAreSettled(*this);
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.count("contested"), 0u);
}

// A check-out or a check-in that meets a deletion of its document,
// committed while it waited for the document, answers that the document is
// not there: neither reports a success having changed nothing.
TEST_F(Outcomes, ACheckOutOrCheckInThatMeetsADeletionCommittedMeanwhileFails) {
    for (const bool checkIn : {false, true}) {
        const std::string title = checkIn ? "checked-in" : "checked-out";
        const char* const call = checkIn ? "check-in" : "check-out";
        SCOPED_TRACE(call);
        auto deleting = connect(), checking = connect();
        newDocument(*deleting, title)->add();
        const std::unique_ptr<TQDDO> toDelete = retrievedReport(*deleting, title),
                                     toCheck = retrievedReport(*checking, title);
        ASSERT_TRUE(toDelete && toCheck);
        auto* ext = static_cast<TQDatastoreExtKYT*>(checking->getExtension("DATASTORE_EXTENSION"));
        if (checkIn) ext->checkOut(toCheck.get());
        const Failure checked = writtenWhileDeletionCommits(*deleting, [&] { toDelete->del(); }, [&] {
            if (checkIn) ext->checkIn(toCheck.get());
            else ext->checkOut(toCheck.get());
        });
        EXPECT_TRUE(checked.raised) << "the " << call << " of a deleted document stood";
        checking->disconnect();
        deleting->disconnect();
    }
    EXPECT_EQ(surveyOnceDeletionsAreSettled(*this).titles, (std::map<std::string, int>{}));
}

// A document put into a folder while its deletion, committed meanwhile,
// held it: the membership fails, and no link names the deleted document.
TEST_F(Outcomes, AFolderMembershipThatMeetsADeletionCommittedMeanwhileLeavesNoLinkToTheDocument) {
    auto deleting = connect(), linking = connect();
    const std::unique_ptr<TQDDO> binder = newBinder(*linking, "Year-end");
    binder->add();
    const long links = rowsOf("LS_LINK");
    newDocument(*deleting, "filed")->add();
    const std::unique_ptr<TQDDO> toDelete = retrievedReport(*deleting, "filed"),
                                 toFile = retrievedReport(*linking, "filed");
    ASSERT_TRUE(toDelete && toFile);
    auto* ext = static_cast<TQDatastoreExtKYT*>(linking->getExtension("DATASTORE_EXTENSION"));
    const Failure filed = writtenWhileDeletionCommits(*deleting, [&] { toDelete->del(); },
                                                      [&] { ext->addToFolder(binder.get(), toFile.get()); });
    EXPECT_TRUE(filed.raised) << "the deleted document was put into the folder";
    EXPECT_EQ(rowsOf("LS_LINK"), links) << "a link names the deleted document";
    linking->disconnect();
    deleting->disconnect();
    EXPECT_EQ(surveyOnceDeletionsAreSettled(*this).titles, (std::map<std::string, int>{}));
}

// A document started on a routing process while its deletion, committed
// meanwhile, held it: the start fails, and no work package is left for the
// deleted document beside the one of another document.
TEST_F(Outcomes, ARouteStartedAsADeletionCommitsMeanwhileLeavesNoWorkForTheDocument) {
    auto deleting = connect(), routing = connect();
    TQDocRoutingServiceKYT service(routing.get());
    defineReview(service);
    const std::unique_ptr<TQDDO> kept = newDocument(*routing, "kept");
    kept->add();
    service.startProcess("Review", pidOf(*kept).c_str(), 1, "");
    newDocument(*deleting, "routed")->add();
    const std::unique_ptr<TQDDO> toDelete = retrievedReport(*deleting, "routed"),
                                 toRoute = retrievedReport(*routing, "routed");
    ASSERT_TRUE(toDelete && toRoute);
    const Failure started = writtenWhileDeletionCommits(
        *deleting, [&] { toDelete->del(); }, [&] { service.startProcess("Review", pidOf(*toRoute).c_str(), 1, ""); });
    EXPECT_TRUE(started.raised) << "the deleted document was routed";
    EXPECT_NE(started.text.find("7502"), std::string::npos) << started.text;
    EXPECT_EQ(rowsOf("LS_PACKAGE"), 1) << "work is left for the deleted document";
    routing->disconnect();
    deleting->disconnect();
}

// Two routers at one work package at once: the second waits for the first
// mover's transaction and then fails as on a missing package, instead of
// moving it again or answering a package id that does not exist (a
// check-out, by its id or from a work list, is handed no package); the
// package table holds what the one move made.
TEST_F(Outcomes, TheSecondOfTwoMoversOfOnePackageFailsOnceTheFirstCommits) {
    auto first = connect(), second = connect();
    TQDocRoutingServiceKYT firstService(first.get()), secondService(second.get());
    defineReview(firstService);
    TQWorkListKYT desk;
    desk.setName("Desk");
    desk.setWorkNodeNames(new TQString[1]{TQString("Draft")}, 1, firstService.getDocRoutingServiceMgmt());   // the list takes them
    firstService.getDocRoutingServiceMgmt()->add(&desk);
    using Mover = std::function<std::string(TQDocRoutingServiceKYT&, const char*)>;
    const Mover submit = [](TQDocRoutingServiceKYT& s, const char* pid) {
        return std::string(static_cast<const char*>(s.continueProcess(pid, "submit", "")));
    };
    const Mover end = [](TQDocRoutingServiceKYT& s, const char* pid) {
        s.terminateProcess(pid);
        return std::string();
    };
    const Mover reprioritise = [](TQDocRoutingServiceKYT& s, const char* pid) {
        s.setWorkPackagePriority(pid, 7);
        return std::string();
    };
    bool handed = false;
    const Mover checkOut = [&](TQDocRoutingServiceKYT& s, const char* pid) {
        const std::unique_ptr<TQWorkPackageKYT> work(s.retrieveWorkPackage(pid, 1));
        handed = work != nullptr;
        return std::string();
    };
    const Mover fromDesk = [&](TQDocRoutingServiceKYT& s, const char*) {   // checks the package out
        const std::unique_ptr<TQWorkPackageKYT> work(s.getNextWorkPackage("Desk", ""));
        handed = work != nullptr;
        return std::string();
    };
    const struct {
        const char* name;
        Mover firstMove, secondMove;
        const char* refusal;   // none: the package is not handed out
    } cases[] = {
        {"submit, submit", submit, submit, "7502"},   {"submit, end", submit, end, "7503"},
        {"submit, priority", submit, reprioritise, "7503"}, {"submit, check-out", submit, checkOut, nullptr},
        {"submit, next from the list", submit, fromDesk, nullptr},
        {"end, submit", end, submit, "7502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TQDDO> doc = newDocument(*first, c.name);
        doc->add();
        const std::string pid = pidOf(*doc);
        const std::string started = static_cast<const char*>(firstService.startProcess("Review", pid.c_str(), 1, ""));
        std::string moved;
        const Failure late = writtenWhileDeletionCommits(
            *first, [&] { moved = c.firstMove(firstService, started.c_str()); },
            [&] { c.secondMove(secondService, started.c_str()); });
        if (c.refusal == nullptr) {
            EXPECT_FALSE(late.raised) << late.text;
            EXPECT_FALSE(handed) << "a package that was moved on was checked out";
        } else {
            EXPECT_TRUE(late.raised) << "the package was moved twice";
            EXPECT_NE(late.text.find(c.refusal), std::string::npos) << late.text;
        }
        long count = 0;
        std::unique_ptr<TQString[]> routed(secondService.listWorkPackagePidStringsWithItem(pid.c_str(), count));
        if (moved.empty()) {
            EXPECT_EQ(count, 0) << "the ended package is left";
            continue;
        }
        ASSERT_EQ(count, 1);
        const std::string movedComp = moved.substr(moved.find(" WPC"), 20);
        EXPECT_NE(std::string(static_cast<const char*>(routed[0])).find(movedComp), std::string::npos) << moved;
        std::unique_ptr<TQWorkPackageKYT> package(secondService.retrieveWorkPackage(moved.c_str(), 0));
        EXPECT_EQ(std::string(static_cast<const char*>(package->getWorkNodeName())), "Approval");
        EXPECT_EQ(package->getPriority(), 1);
    }
    EXPECT_EQ(rowsOf("LS_PACKAGE"), 5);
    second->disconnect();
    first->disconnect();
}

// A part deleted on its own (as a client other than the connector may ask)
// while an update of its document waits for it: the deletion holds the
// document first and takes the part out of it, so the update, which names
// the part, fails instead of writing the part again. The document keeps its
// other parts, and the deleted part's content goes.
TEST_F(Outcomes, AnUpdateThatMeetsAPartsDeletionCommittedMeanwhileDoesNotWriteThePartAgain) {
    auto deleting = connect(), updating = connect();
    newDocument(*deleting, "contested")->add();
    const std::unique_ptr<TQDDO> toDelete = retrievedReport(*deleting, "contested"),
                                 toUpdate = retrievedReport(*updating, "contested");
    ASSERT_TRUE(toDelete && toUpdate);
    std::unique_ptr<tqIterator> parts(partsOf(*toDelete)->createIterator());
    auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(parts->next()->value()));
    ASSERT_NE(part, nullptr);
    const std::string deletedObject = "VLO.DOCS/" + itemIdOf(*part);
    const Failure update = writtenWhileDeletionCommits(
        *deleting, [&] { PDeleteItemAndLinksKYT(deleting.get(), deleting->getTxManagerKYT()).deleteItem(part, 0); },
        [&] { rewriteParts(*toUpdate, "contested", 1); });
    EXPECT_TRUE(update.raised) << "the update wrote the deleted part again";
    updating->disconnect();
    deleting->disconnect();
    const Found found = surveyOnceDeletionsAreSettled(*this);
    EXPECT_EQ(found.problems, std::vector<std::string>{"contested: 2 parts"});
    EXPECT_EQ(found.objects.count(deletedObject), 0u);
    const std::vector<std::string> stored = storedObjects();
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), found.objects);
}

TEST_F(Outcomes, ADeletionCommittedWhileTheManagerIsDownCompletesOnceItIsBack) {
    auto ds = connect();
    newDocument(*ds, "gone")->add();
    auto other = newDocument(*ds, "stays");
    other->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"gone\"]", 7, nullptr));
    std::unique_ptr<TQDDO> doc(cursor->fetchNext());
    cursor.reset();
    ASSERT_NE(doc, nullptr);
    doc->retrieve();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { doc->del(); }).raised) << "the deletion of the item is kept";
    ds->disconnect();
    EXPECT_EQ(storedObjects().size(), static_cast<size_t>(2 * kPartsPerDocument)) << "the manager was down";
    restartManager(SIGTERM);
    connect()->disconnect();   // a logon (or the server's worker) finishes what is left
    EXPECT_TRUE(eventually([&] { return storedObjects().size() == static_cast<size_t>(kPartsPerDocument); }))
        << storedObjects().size() << " objects";
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles, (std::map<std::string, int>{{"stays", 1}}));
}

// A socket that listens on the manager's port and never accepts: the
// kernel takes connections, nothing ever answers.
int silentListener(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 64) != 0) {
        close(s);
        return -1;
    }
    return s;
}

TEST_F(Outcomes, AManagerThatTakesConnectionsButNeverAnswersDoesNotHoldUpALogon) {
    auto ds = connect();
    newDocument(*ds, "gone")->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"gone\"]", 7, nullptr));
    std::unique_ptr<TQDDO> doc(cursor->fetchNext());
    cursor.reset();
    ASSERT_NE(doc, nullptr);
    doc->retrieve();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { doc->del(); }).raised) << "the deletion of the item is kept";
    ds->disconnect();
    // The deletions left for later now find a manager that never replies.
    const int silent = silentListener(port);
    ASSERT_GE(silent, 0);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(failureOf([&] { connect()->disconnect(); }).raised);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8)) << "the logon waited for the manager";
    close(silent);
    restartManager(SIGTERM);
    connect()->disconnect();   // a logon (or the server's worker) finishes what is left
    EXPECT_TRUE(eventually([&] { return storedObjects().empty(); })) << storedObjects().size() << " objects";
}

// What the commits of `adds` documents, and of the deletion of the first
// `deletes` of them, leave to be settled while no worker runs: the rows
// that wait for one.
long leaveBacklog(Outcomes& t, const std::string& prefix, int adds, int deletes) {
    auto ds = t.connect();
    std::vector<std::unique_ptr<TQDDO>> docs;
    for (int n = 0; n < adds; ++n) {
        docs.push_back(t.newDocument(*ds, prefix + std::to_string(n)));
        docs.back()->add();
    }
    for (int n = 0; n < deletes; ++n) docs[static_cast<size_t>(n)]->del();
    ds->disconnect();
    return t.rowsOf("LS_MANAGERTX") + t.rowsOf("LS_PENDINGDELETE");
}

// The rows a worker's lines "settled N" in `log` add up to.
long settledIn(const std::string& log) {
    std::ifstream in(log);
    long sum = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("settled ", 0) == 0) sum += std::stol(line.substr(8));
    return sum;
}

constexpr int kBacklogAdds = 120, kBacklogDeletes = 10;   // more than one batch

TEST_F(Outcomes, TwoWorkersSettleEachRowOnce) {
    if (pg == nullptr) GTEST_SKIP() << "a server of the SQLite kind settles at its commits and logons";
    worker.reset();
    const long waiting = leaveBacklog(*this, "backlog-", kBacklogAdds, kBacklogDeletes);
    ASSERT_GE(waiting, kBacklogAdds + kBacklogDeletes) << "nothing settles while no worker runs";
    {
        vlostandins::ServerWorker first(VLO_E2E_BIN_DIR, ls.postgres, dir + "/first.log");
        vlostandins::ServerWorker second(VLO_E2E_BIN_DIR, ls.postgres, dir + "/second.log");
        EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") + rowsOf("LS_PENDINGDELETE") == 0; }));
    }
    // A row both had taken would be counted by both.
    EXPECT_EQ(settledIn(dir + "/first.log") + settledIn(dir + "/second.log"), waiting);
    // Past the manager's time-out the contents of the documents kept are
    // there, those of the deleted ones gone.
    std::this_thread::sleep_for(std::chrono::seconds(kTxTimeoutSeconds) + std::chrono::milliseconds(1500));
    EXPECT_EQ(storedObjects().size(), static_cast<size_t>((kBacklogAdds - kBacklogDeletes) * kPartsPerDocument));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(kBacklogAdds - kBacklogDeletes));
}

// A final call whose first run meets a serialisation failure is run again
// inside the server, and that run records the add's manager transactions,
// each once.
TEST_F(Outcomes, AFinalCallRunAgainAfterASerialisationFailureRecordsTheAddsTransactions) {
    if (pg == nullptr) GTEST_SKIP() << "a call of the SQLite kind is not run again";
    worker.reset();   // the rows stay to be counted
    // The first row written to LS_MANAGERTX fails as a serialisation
    // failure would; those after it are counted.
    postgresAnswer(ls.postgres,
                   "CREATE SEQUENCE vlols.e2e_tries; CREATE TABLE vlols.e2e_recorded(TXID text);"
                   " CREATE FUNCTION vlols.e2e_first_fails() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
                   " BEGIN IF nextval('vlols.e2e_tries') = 1 THEN RAISE EXCEPTION 'forced' USING ERRCODE = '40001';"
                   " END IF; INSERT INTO vlols.e2e_recorded VALUES (NEW.TXID); RETURN NEW; END $$;"
                   " CREATE TRIGGER e2e_first_fails BEFORE INSERT ON vlols.LS_MANAGERTX FOR EACH ROW"
                   " EXECUTE FUNCTION vlols.e2e_first_fails()");
    auto ds = connect();
    EXPECT_FALSE(failureOf([&] { newDocument(*ds, "run-again")->add(); }).raised);
    ds->disconnect();
    const long tries = std::stol("0" + postgresAnswer(ls.postgres, "SELECT last_value FROM vlols.e2e_tries"));
    ASSERT_GE(tries, 1) << "the add recorded no transaction";
    EXPECT_GE(tries, 2) << "the call run again recorded nothing";
    // Every row the second run wrote stands, each transaction once.
    EXPECT_EQ(postgresAnswer(ls.postgres, "SELECT COUNT(*) || ' ' || COUNT(DISTINCT TXID) FROM vlols.e2e_recorded"),
              std::to_string(tries - 1) + " " + std::to_string(tries - 1));
    EXPECT_EQ(rowsOf("LS_MANAGERTX"), tries - 1);
    const Found found = survey();
    EXPECT_EQ(found.titles.count("run-again"), 1u);
}

// A batch that fails is tried again within a moment, not after the
// worker's wait for work (ten seconds).
TEST_F(Outcomes, AWorkersFailedBatchIsTriedAgainSoon) {
    if (pg == nullptr) GTEST_SKIP() << "a server of the SQLite kind settles at its commits and logons";
    worker.reset();
    ASSERT_GE(leaveBacklog(*this, "retried-", 3, 1), 4);
    // The first batch that drops a manager transaction's row fails at its
    // commit, as a serialisation failure there would.
    postgresAnswer(ls.postgres,
                   "CREATE SEQUENCE vlols.e2e_batches;"
                   " CREATE FUNCTION vlols.e2e_first_fails() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
                   " BEGIN IF nextval('vlols.e2e_batches') = 1 THEN RAISE EXCEPTION 'forced' USING ERRCODE = '40001';"
                   " END IF; RETURN NULL; END $$;"
                   " CREATE CONSTRAINT TRIGGER e2e_first_fails AFTER DELETE ON vlols.LS_MANAGERTX"
                   " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION vlols.e2e_first_fails()");
    const auto started = std::chrono::steady_clock::now();
    worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, ls.postgres, dir + "/retried.log");
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") + rowsOf("LS_PENDINGDELETE") == 0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_GE(std::stol("0" + postgresAnswer(ls.postgres, "SELECT last_value FROM vlols.e2e_batches")), 2)
        << "no batch failed";
}

// Commits that come every few milliseconds each wake the worker: it still
// settles about once a second, a batch of what has waited its second,
// not a batch of a few rows after every commit.
TEST_F(Outcomes, AWorkerWokenByEveryCommitSettlesAboutOnceASecond) {
    if (pg == nullptr) GTEST_SKIP() << "a server of the SQLite kind settles at its commits and logons";
    worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, ls.postgres, dir + "/paced.log");
    constexpr int kSeconds = 4;
    auto ds = connect();
    int adds = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
         std::chrono::steady_clock::now() < until;)
        newDocument(*ds, "paced-" + std::to_string(adds++))->add();
    ds->disconnect();
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") + rowsOf("LS_PENDINGDELETE") == 0; }));
    std::ifstream in(dir + "/paced.log");
    long batches = 0;
    for (std::string line; std::getline(in, line);) batches += line.rfind("settled ", 0) == 0 ? 1 : 0;
    // Each second's rows go in full batches of 100 and one part-filled
    // batch, on a loaded machine a few more: never the batch of a few rows
    // after every commit that a worker woken by each notice would settle.
    EXPECT_LE(batches, adds / 100 + 3 * kSeconds + 6) << adds << " adds";
}

// A password in the worker's connection string would sit in every process
// listing: refused before anything is tried (libpq's own means give it).
TEST_F(Outcomes, AWorkerRefusesAConnectionStringThatHoldsAPassword) {
    EXPECT_EQ(vlostandins::runToEnd({VLO_E2E_BIN_DIR "/vlolsworker", "dbname=doclib password=open-secret"}), 2);
    EXPECT_EQ(vlostandins::runToEnd({VLO_E2E_BIN_DIR "/vlolsworker"}), 2) << "no connection string";
}

TEST_F(Outcomes, AWorkerStoppedInTheMiddleOfABatchLeavesNothingBehind) {
    if (pg == nullptr) GTEST_SKIP() << "a server of the SQLite kind settles at its commits and logons";
    // Each way a worker's batch is cut short: its process killed, its
    // backend terminated, the database server stopped as by a crash.
    const struct {
        const char* name;
        std::function<void(Outcomes&)> cut;
    } cases[] = {
        {"killed", [](Outcomes& t) { t.worker->stop(SIGKILL); }},
        {"terminated",
         [](Outcomes& t) {
             const std::string sql =
                 "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'vlolsworker'";
             vlostandins::runToEnd({t.pg->bin() + "/psql", "-X", "-q", "-d", t.ls.postgres, "-c", sql});
         }},
        {"restarted",
         [](Outcomes& t) {
             t.pg->stop();
             t.pg->start();
         }},
    };
    int documents = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        worker.reset();
        const std::string prefix = std::string(c.name) + "-";
        ASSERT_GE(leaveBacklog(*this, prefix, kBacklogAdds, kBacklogDeletes), kBacklogAdds + kBacklogDeletes);
        documents += kBacklogAdds - kBacklogDeletes;
        const std::string log = dir + "/" + c.name + ".log";
        worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, ls.postgres, log);
        ASSERT_TRUE(eventually([&] { return settledIn(log) > 0; }));
        c.cut(*this);
        // A killed worker is started again, as whoever runs the server would.
        if (std::string(c.name) == "killed")
            worker = std::make_unique<vlostandins::ServerWorker>(VLO_E2E_BIN_DIR, ls.postgres, log);
        EXPECT_TRUE(eventually([&] { return rowsOf("LS_MANAGERTX") + rowsOf("LS_PENDINGDELETE") == 0; }))
            << rowsOf("LS_MANAGERTX") << " transactions and " << rowsOf("LS_PENDINGDELETE") << " deletions left";
        EXPECT_EQ(storedObjects().size(), static_cast<size_t>(documents * kPartsPerDocument));
    }
    // Past the manager's time-out every content is still there: each
    // transaction was committed, none left to be rolled back.
    std::this_thread::sleep_for(std::chrono::seconds(kTxTimeoutSeconds) + std::chrono::milliseconds(1500));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(documents));
}

}  // namespace
}  // namespace e2e
