// Clients and the resource manager killed at random points of multi-part
// adds, updates and deletes. After every batch and a restart of the
// stand-ins: no content without its item, no item without its content, no
// document torn between two versions, and everything a client was told
// was done is there (or gone, for a delete). Each batch is seeded (the seed
// is printed; VLO_FAULT_SEED repeats it) and runs 30 times, 300 with
// VLO_FAULT_LONG set.
#include <iostream>

#include "FaultFixture.h"

namespace e2e {

int loadChild(const std::string& prefix, int threads, int count);
int churnChild(const std::string& prefix, int threads, int seconds);

int childMain(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "load" && argc == 6) {
        std::cout << "ready" << std::endl;
        return loadChild(argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    }
    if (mode == "churn" && argc == 6) {
        std::cout << "ready" << std::endl;
        return churnChild(argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    }
    if (mode == "adds-then-exit" && argc == 5) {
        // Leaves without its logoff once its adds are done, saying so
        // after every other exit handler ran (those registered later).
        std::atexit([] { std::cout << "exited" << std::endl; });
        static TQDatastoreKYT* ds = new TQDatastoreKYT();   // kept to the end, never logged off
        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
        std::cout << "ready" << std::endl;
        for (int n = 0; n < std::atoi(argv[4]); ++n) Faults::newDocument(*ds, argv[3] + std::to_string(n))->add();
        std::cout << "done" << std::endl;
        std::exit(0);
    }
    try {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
        std::cout << "ready" << std::endl;
        if (mode == "add" && argc == 4) {
            Faults::newDocument(*ds, argv[3])->add();
        } else if ((mode == "update" || mode == "delete") && argc >= 4) {
            const std::string title = argv[3];
            std::unique_ptr<tqResultSetCursor> cursor(
                ds->execute(("/Report[@Title = \"" + title + "\"]").c_str(), 7, nullptr));
            std::unique_ptr<TQDDO> doc(cursor->fetchNext());
            cursor.reset();
            if (doc == nullptr) {
                std::cout << "failed: no document " << title << std::endl;
                return 1;
            }
            doc->retrieve();
            if (mode == "delete") {
                doc->del();
            } else {
                const std::string next = argv[4];
                doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(next.c_str())));
                std::unique_ptr<tqIterator> it(EndToEnd::partsOf(*doc)->createIterator());
                while (TQAny* held = it->next()) {
                    auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(held->value()));
                    part->retrieve();
                    const std::string text = partText(next, static_cast<int>(part->getPartNumber()));
                    part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
                }
                doc->update();
            }
        } else {
            std::cout << "failed: no such child " << mode << std::endl;
            return 2;
        }
        std::cout << "done" << std::endl;
        ds->disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << std::endl;
        return 1;
    }
    return 0;
}

namespace {

using Micros = std::chrono::microseconds;

class Crash : public Faults {
protected:
    std::mt19937 random;
    int runs = runsOf(30, 300);

    void seed(unsigned fallback) {
        const unsigned s = seedOf(fallback);
        random.seed(s);
        std::cout << "[ seed     ] " << s << " (VLO_FAULT_SEED), " << runs << " runs" << std::endl;
    }
    // A point in the child's work: anywhere from its start to a little
    // past its usual end.
    Micros somewhen(Micros work) {
        return Micros(std::uniform_int_distribution<long long>(0, work.count() * 11 / 10)(random));
    }
    void addDocuments(const std::vector<std::string>& titles) {
        auto ds = connect();
        for (const std::string& t : titles) newDocument(*ds, t)->add();
        ds->disconnect();
    }
    static std::string report(const Found& found) {
        std::string text;
        for (const std::string& p : found.problems) text += "\n  " + p;
        return text;
    }

    // Who is killed at the random point: the client, or the manager (which
    // is started again on its port at once, while the client goes on).
    enum class Killed { client, manager };
    Child runKilling(Killed who, const std::vector<std::string>& args, Micros work) {
        if (who == Killed::client) return runChild(args, somewhen(work));
        bool restarted = false;
        Child child = runChild(args, somewhen(work), [&] {
            restartManager(SIGKILL);
            restarted = true;
        });
        child.killed = child.killed || restarted;
        return child;
    }

    // Each run adds a document, and something is killed on the way: after
    // recovery every document found is whole and there once, and every
    // one the client was told was added is there.
    void killDuringAdds(Killed who, const std::string& prefix) {
        const Micros work = timeOf({"add", prefix + "measured"});
        std::set<std::string> told;
        int killed = 0;
        for (int r = 0; r < runs; ++r) {
            const std::string title = prefix + std::to_string(r);
            const Child child = runKilling(who, {"add", title}, work);
            killed += child.killed;
            if (child.done()) told.insert(title);
        }
        const Found found = recoverAndSurvey();
        EXPECT_EQ(found.problems, std::vector<std::string>{}) << report(found);
        for (const std::string& title : told) EXPECT_EQ(found.titles.count(title), 1u) << title << " was reported added";
        for (const auto& [title, count] : found.titles) EXPECT_EQ(count, 1) << title;
        std::cout << "[ counts   ] " << killed << " killed, " << told.size() << " told done, " << found.titles.size()
                  << " documents found" << std::endl;
    }

    // Each run gives one of six documents a new title and new content:
    // after recovery each has the one version or the other, never a mix,
    // and the version the client was told of, or a later one.
    void killDuringUpdates(Killed who, const std::string& prefix) {
        std::vector<std::string> current;
        for (int d = 0; d < 6; ++d) current.push_back(prefix + std::to_string(d) + "-v0");
        addDocuments(current);
        const std::string first = prefix + "0-v1";
        const Micros work = timeOf({"update", current[0], first});
        current[0] = first;
        int killed = 0;
        for (int r = 0; r < runs; ++r) {
            const int d = r % static_cast<int>(current.size());
            const std::string next = prefix + std::to_string(d) + "-v" + std::to_string(r + 2);
            const Child child = runKilling(who, {"update", current[d], next}, work);
            killed += child.killed;
            // An update that was not told done may still have been
            // committed: the survey says which version the document has.
            if (child.done()) current[d] = next;
            else {
                const Found now = survey();
                if (now.titles.count(next)) current[d] = next;
            }
        }
        const Found found = recoverAndSurvey();
        EXPECT_EQ(found.problems, std::vector<std::string>{}) << report(found);
        EXPECT_EQ(found.titles.size(), current.size());
        for (const std::string& title : current) EXPECT_EQ(found.titles.count(title), 1u) << title;
        std::cout << "[ counts   ] " << killed << " killed" << std::endl;
    }

    // Each run deletes a document: after recovery each is whole or gone
    // with all its content, and every one the client was told was deleted
    // is gone.
    void killDuringDeletes(Killed who, const std::string& prefix) {
        std::vector<std::string> titles;
        for (int r = 0; r <= runs; ++r) titles.push_back(prefix + std::to_string(r));
        addDocuments(titles);
        const Micros work = timeOf({"delete", titles[runs]});
        std::set<std::string> told;
        int killed = 0;
        for (int r = 0; r < runs; ++r) {
            const Child child = runKilling(who, {"delete", titles[r]}, work);
            killed += child.killed;
            if (child.done()) told.insert(titles[r]);
        }
        const Found found = recoverAndSurvey();
        EXPECT_EQ(found.problems, std::vector<std::string>{}) << report(found);
        for (const std::string& title : told) EXPECT_EQ(found.titles.count(title), 0u) << title << " was reported deleted";
        std::cout << "[ counts   ] " << killed << " killed, " << told.size() << " told done, " << found.titles.size()
                  << " documents left" << std::endl;
    }
};

TEST_F(Crash, AClientKilledDuringAMultiPartAddLeavesAllOrNothing) {
    seed(9301);
    killDuringAdds(Killed::client, "add-");
}

TEST_F(Crash, AClientKilledDuringAnUpdateLeavesOneVersionOrTheOther) {
    seed(9302);
    killDuringUpdates(Killed::client, "upd-");
}

TEST_F(Crash, AClientKilledDuringADeleteLeavesTheDocumentWholeOrGoneWithItsContent) {
    seed(9303);
    killDuringDeletes(Killed::client, "del-");
}

TEST_F(Crash, AManagerKilledDuringAMultiPartAddLeavesAllOrNothing) {
    seed(9305);
    killDuringAdds(Killed::manager, "rmadd-");
}

TEST_F(Crash, AManagerKilledDuringAnUpdateLeavesOneVersionOrTheOther) {
    seed(9306);
    killDuringUpdates(Killed::manager, "rmupd-");
}

TEST_F(Crash, AManagerKilledDuringADeleteLeavesTheDocumentWholeOrGoneWithItsContent) {
    seed(9307);
    killDuringDeletes(Killed::manager, "rmdel-");
}

// The manager killed (as a crash) at a random point of a mixed run of adds,
// updates and deletes, and started again on its port: the client is told of
// a failure or of success, and what it was told holds.
TEST_F(Crash, AManagerKilledDuringTheWorkOfAClientRecoversToWhatTheClientWasTold) {
    seed(9304);
    const Micros work = timeOf({"add", "measured"});
    std::set<std::string> present = {"measured"}, absent;
    std::vector<std::string> kept = {"measured"};
    for (int r = 0; r < runs; ++r) {
        const std::string title = "rm-" + std::to_string(r);
        std::vector<std::string> args = {"add", title};
        if (r % 3 == 1 && !kept.empty()) args = {"update", kept.back(), title};
        if (r % 3 == 2 && !kept.empty()) args = {"delete", kept.back()};
        const Child child = runChild(args, somewhen(work), [&] { restartManager(SIGKILL); });
        if (!child.done()) continue;
        if (args[0] == "add") {
            present.insert(title);
            kept.push_back(title);
        } else {
            present.erase(args[1]);
            absent.insert(args[1]);
            kept.pop_back();
            if (args[0] == "update") {
                present.insert(title);
                kept.push_back(title);
            }
        }
    }
    const Found found = recoverAndSurvey();
    EXPECT_EQ(found.problems, std::vector<std::string>{}) << report(found);
    for (const std::string& title : present) EXPECT_EQ(found.titles.count(title), 1u) << title << " was reported kept";
    for (const std::string& title : absent) EXPECT_EQ(found.titles.count(title), 0u) << title << " was reported gone";
}

}  // namespace
}  // namespace e2e
