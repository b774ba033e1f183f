#pragma once
// The stand-ins under faults: a client killed at a random point of its
// work, a resource manager killed and started again on its port, hostile
// connections and load. Each test runs its own stand-ins (as EndToEnd
// does), with the manager's transactions timing out after a few seconds so
// that recovery can be waited for. A child is this same program run with
// "--child MODE ..." (see childMain); it says "ready" once connected and
// "done" once its work was reported a success, so the parent knows what the
// client was told.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "EndToEndFixture.h"
#include "os/OsProcess.h"

namespace e2e {

constexpr int kTxTimeoutSeconds = 8;
constexpr int kPartsPerDocument = 3;

// The content of part `k` of the document titled `title`.
inline std::string partText(const std::string& title, int k) { return title + "-part-" + std::to_string(k); }

// Runs from main() when the program is started as a child.
int childMain(int argc, char** argv);

// A number of runs: `ciRuns` normally, `longRuns` when VLO_FAULT_LONG is
// set (the long mode run by hand or nightly).
inline int runsOf(int ciRuns, int longRuns) {
    std::string value;
    return os::findEnvironment("VLO_FAULT_LONG", value) && !value.empty() && value != "0" ? longRuns : ciRuns;
}

// The seed of a run: VLO_FAULT_SEED when set, else a fixed one, so that a
// failing run can be repeated.
inline unsigned seedOf(unsigned fallback) {
    std::string value;
    if (os::findEnvironment("VLO_FAULT_SEED", value) && !value.empty()) return static_cast<unsigned>(std::stoul(value));
    return fallback;
}

// The rows of `table` in the library server's SQLite file `file`, read
// while no session of it is open (-1 when it cannot be read).
inline long sqliteRowsOf(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

class Faults : public EndToEnd {
public:
    int port = 0;

    void SetUp() override {
        EndToEnd::SetUp();
        if (unready()) return;
        port = rm->port();
        // The same manager again, with a short transaction time-out.
        restartManager(SIGTERM);
        auto ds = connect();
        defineReport(*ds);
        ds->disconnect();
    }

    // The rows of the library server's table `table`, of either kind (-1
    // when it cannot be read).
    long rowsOf(const std::string& table) const {
        return pg == nullptr ? sqliteRowsOf(ls.file, table) : postgresRowsOf(ls.postgres, table);
    }

    void restartManager(int signal) {
        rm->stop(signal);
        rm.reset();
        for (int attempt = 0; attempt < 50 && rm == nullptr; ++attempt) {
            try {
                rm = std::make_unique<vlostandins::ResourceManager>(
                    VLO_E2E_BIN_DIR, dir + "/rm", kRMUser, kRMPassword, port,
                    std::vector<std::string>{"--tx-timeout", std::to_string(kTxTimeoutSeconds)});
            } catch (const std::exception&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the port is not free yet
            }
        }
        ASSERT_NE(rm, nullptr) << "vlorm did not start again on port " << port;
    }

    // A document of kPartsPerDocument text parts.
    static std::unique_ptr<TQDDO> newDocument(TQDatastoreKYT& ds, const std::string& title) {
        std::unique_ptr<TQDDO> doc(ds.createDDO("Report", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title.c_str())));
        doc->setData(doc->dataId("ATTR", "Pages"), TQAny(static_cast<long>(kPartsPerDocument)));
        for (int k = 1; k <= kPartsPerDocument; ++k) {
            auto* part = dynamic_cast<TQLobKYT*>(ds.createDDO("VloPartText", 0));
            const std::string text = partText(title, k);
            part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
            part->setPartNumber(k);
            partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        }
        return doc;
    }

    // A document's parts written again, each still starting as its title gives.
    static void rewriteParts(TQDDO& doc, const std::string& title, int round) {
        std::unique_ptr<tqIterator> it(partsOf(doc)->createIterator());
        while (TQAny* held = it->next()) {
            auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(held->value()));
            part->retrieve();
            const std::string text =
                partText(title, static_cast<int>(part->getPartNumber())) + "-r" + std::to_string(round);
            part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
        }
        doc.update();
    }

    struct Child {
        std::string output;
        bool killed = false;
        std::chrono::microseconds work{0};   // from "ready" to "done"
        bool ready() const { return output.find("ready\n") != std::string::npos; }
        bool done() const { return output.find("done\n") != std::string::npos; }
    };

    // Starts a child; once it is ready, waits `delay` and kills it (a
    // negative delay lets it finish). `during`, when given, runs instead of
    // the kill: it may kill the manager.
    Child runChild(const std::vector<std::string>& args, std::chrono::microseconds delay,
                   const std::function<void()>& during = nullptr) {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::vector<std::string> argv = {std::string(self, n > 0 ? static_cast<size_t>(n) : 0), "--child"};
        argv.insert(argv.end(), args.begin(), args.end());
        int out = -1;
        const pid_t pid = vlostandins::spawn(argv, {}, "", &out);
        Child child;
        char c;
        while (!child.ready() && read(out, &c, 1) == 1) child.output += c;
        const auto ready = std::chrono::steady_clock::now();
        if (child.ready() && delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            if (during) during();
            else child.killed = kill(pid, SIGKILL) == 0;
        }
        while (!child.done() && read(out, &c, 1) == 1) child.output += c;
        child.work = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - ready);
        while (read(out, &c, 1) == 1) child.output += c;
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) child.killed = true;
        return child;
    }

    // How long a child's work takes once it is ready, measured on a run
    // that is let finish.
    std::chrono::microseconds timeOf(const std::vector<std::string>& args) {
        const Child child = runChild(args, std::chrono::microseconds(-1));
        EXPECT_TRUE(child.done()) << child.output;
        return child.work;
    }

    // What a client finds after recovery: the documents by title, each
    // checked part by part against the content its title gives.
    struct Found {
        std::map<std::string, int> titles;   // how often each title is there
        std::vector<std::string> problems;   // an item without its content, a torn document
        std::set<std::string> objects;       // the objects the parts name
    };

    Found survey() {
        Found found;
        auto ds = connect();
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report", 7, nullptr));
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            doc->retrieve();
            const std::string title = static_cast<const char*>(static_cast<TQString>(doc->getDataByName("Title")));
            ++found.titles[title];
            std::unique_ptr<tqIterator> it(partsOf(*doc)->createIterator());
            int parts = 0;
            while (TQAny* held = it->next()) {
                auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(held->value()));
                ++parts;
                found.objects.insert("VLO.DOCS/" + itemIdOf(*part));
                const Failure failed = failureOf([&] { part->retrieve(); });
                TQByteArray* bytes = failed.raised ? nullptr : part->getContentBytes();
                const std::string text = bytes == nullptr ? "" : std::string(bytes->getData(), bytes->length());
                if (failed.raised || text.compare(0, title.size() + 6, title + "-part-") != 0)
                    found.problems.push_back(title + ": part holds '" + text + "' " + failed.text);
            }
            if (parts != kPartsPerDocument)
                found.problems.push_back(title + ": " + std::to_string(parts) + " parts");
        }
        cursor.reset();
        ds->disconnect();
        return found;
    }

    // Recovery as an operator would run it: the stand-ins started again, a
    // logon (which ends what killed sessions left), and the manager's
    // transaction time-out waited out. Then nothing may be orphaned: every
    // object in the manager's folder belongs to a part that is found.
    Found recoverAndSurvey() {
        restartManager(SIGTERM);
        connect()->disconnect();
        std::this_thread::sleep_for(std::chrono::seconds(kTxTimeoutSeconds) + std::chrono::milliseconds(1500));
        // Inside PostgreSQL the worker settles what the killed run left
        // (manager transactions, deletions) in its own time: on a loaded
        // machine that can outlast the time-out above. Judge once it has
        // nothing left, or after a bound, when whatever is still unsettled
        // shows as a problem.
        if (pg != nullptr) eventually([&] { return rowsOf("LS_PENDINGDELETE") + rowsOf("LS_MANAGERTX") == 0; }, 30);
        Found found = survey();
        for (const std::string& object : storedObjects())
            if (found.objects.count(object) == 0) found.problems.push_back("orphaned content " + object);
        return found;
    }
};

}  // namespace e2e
