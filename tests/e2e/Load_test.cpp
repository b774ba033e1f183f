// Writers under load (bounded, on the loopback): several processes of
// several threads each add multi-part documents at once. Every add
// succeeds, and afterwards every document is there once, whole, with no
// content left over. Writers that also update and delete each other's
// documents leave, once the last of them has logged off, no deletion,
// no content of a deleted item and no manager transaction to settle.
#include <iostream>
#include <random>

#include "FaultFixture.h"

namespace e2e {

// The child's side: `threads` threads, each adding `count` documents titled
// "<prefix>-<thread>-<n>"; one line "added TITLE" or "failed TITLE: why"
// for each.
int loadChild(const std::string& prefix, int threads, int count) {
    std::mutex out;
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::unique_ptr<TQDatastoreKYT> ds;
            for (int n = 0; n < count; ++n) {
                const std::string title = prefix + "-" + std::to_string(t) + "-" + std::to_string(n);
                std::string line = "added " + title;
                try {
                    if (ds == nullptr) {
                        ds = std::make_unique<TQDatastoreKYT>();
                        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
                    }
                    Faults::newDocument(*ds, title)->add();
                } catch (const TQException& e) {
                    line = "failed " + title + ": " + std::to_string(e.errorId());
                    for (unsigned long i = 0; i < e.textCount(); ++i) line += std::string(" | ") + e.text(i);
                }
                std::lock_guard<std::mutex> lock(out);
                std::cout << line << std::endl;
            }
            if (ds) ds->disconnect();
        });
    for (std::thread& t : running) t.join();
    return 0;
}

namespace {

std::string failureLine(const TQException& e) {
    std::string line = std::to_string(e.errorId());
    for (unsigned long i = 0; i < e.textCount(); ++i) line += std::string(" | ") + e.text(i);
    return line;
}

}  // namespace

// The child's side of overlapping writers: `threads` threads share the
// process's documents for `seconds`; each adds one ("added TITLE" or
// "failed TITLE: why"), updates one of them all, and every other round
// deletes one ("deleted TITLE", or "kept TITLE: why" when the deletion was
// refused). An update that meets a deletion may fail ("unchanged TITLE").
int churnChild(const std::string& prefix, int threads, int seconds) {
    std::mutex lock;
    std::vector<std::string> shared;   // the documents not deleted, under lock
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> running;
    auto say = [&](const std::string& line) {
        std::lock_guard<std::mutex> held(lock);
        std::cout << line << std::endl;
    };
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t * 7919 + std::hash<std::string>{}(prefix)));
            auto pick = [&](bool take) {
                std::lock_guard<std::mutex> held(lock);
                if (shared.empty()) return std::string();
                const size_t k = random() % shared.size();
                std::string title = shared[k];
                if (take) shared.erase(shared.begin() + static_cast<std::ptrdiff_t>(k));
                return title;
            };
            auto find = [](TQDatastoreKYT& ds, const std::string& title) {
                std::unique_ptr<tqResultSetCursor> cursor(
                    ds.execute(("/Report[@Title = \"" + title + "\"]").c_str(), 7, nullptr));
                std::unique_ptr<TQDDO> doc(cursor->fetchNext());
                if (doc) doc->retrieve();
                return doc;
            };
            TQDatastoreKYT ds;
            ds.connect("E2ELIB", kAdmin, kAdminPassword, "");
            for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
                const std::string title = prefix + "-" + std::to_string(t) + "-" + std::to_string(n);
                try {
                    Faults::newDocument(ds, title)->add();
                    say("added " + title);
                    std::lock_guard<std::mutex> held(lock);
                    shared.push_back(title);
                } catch (const TQException& e) {
                    say("failed " + title + ": " + failureLine(e));
                }
                const std::string changed = pick(false);
                try {
                    if (auto doc = changed.empty() ? nullptr : find(ds, changed)) Faults::rewriteParts(*doc, changed, n);
                } catch (const TQException&) {
                    say("unchanged " + changed);
                }
                if (n % 2 == 0) continue;
                const std::string gone = pick(true);
                if (gone.empty()) continue;
                try {
                    auto doc = find(ds, gone);
                    if (doc) doc->del();
                    say((doc ? "deleted " : "kept ") + gone + (doc ? "" : ": not found"));
                    if (doc) continue;
                } catch (const TQException& e) {
                    say("kept " + gone + ": " + failureLine(e));
                }
                std::lock_guard<std::mutex> held(lock);
                shared.push_back(gone);
            }
            ds.disconnect();
        });
    for (std::thread& t : running) t.join();
    return 0;
}

namespace {

// The children's lines that start with `word` and a space, without it.
std::vector<std::string> linesOf(const std::vector<std::string>& outputs, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& output : outputs) {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(word + " ", 0) == 0) found.push_back(line.substr(word.size() + 1));
    }
    return found;
}

class Load : public Faults {
public:
    // The outputs of `processes` children run at once, child p running
    // "MODE <letter>p THREADS ARG" and let finish.
    std::vector<std::string> runAtOnce(int processes, const std::string& mode, int threads, int arg) {
        std::vector<std::string> outputs(processes);
        std::vector<std::thread> parents;
        for (int p = 0; p < processes; ++p)
            parents.emplace_back([&, p] {
                outputs[p] = runChild({mode, mode.substr(0, 1) + std::to_string(p), std::to_string(threads),
                                       std::to_string(arg)},
                                      std::chrono::microseconds(-1))
                                 .output;
            });
        for (std::thread& t : parents) t.join();
        return outputs;
    }
};

TEST_F(Load, EveryAddOfManyWritersAtOnceSucceedsAndNothingIsLostOrDoubled) {
    constexpr int kProcesses = 4, kThreads = 3;
    const int each = runsOf(8, 60);
    const std::vector<std::string> outputs = runAtOnce(kProcesses, "load", kThreads, each);
    const std::vector<std::string> addedLines = linesOf(outputs, "added");
    const std::set<std::string> added(addedLines.begin(), addedLines.end());
    EXPECT_EQ(linesOf(outputs, "failed"), std::vector<std::string>{});
    EXPECT_EQ(added.size(), static_cast<size_t>(kProcesses * kThreads * each));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    for (const std::string& title : added) EXPECT_EQ(found.titles.count(title), 1u) << title;
    for (const auto& [title, count] : found.titles) EXPECT_EQ(count, 1) << title << " doubled";
    size_t objects = 0;
    for (const std::string& object : storedObjects()) objects += found.objects.count(object);
    EXPECT_EQ(objects, storedObjects().size()) << "content left over";
}

TEST_F(Load, OverlappingWritersLeaveNothingToSettleAfterTheLastLogoff) {
    // 8 processes of 4 threads for 60 s in the long mode.
    const bool longMode = runsOf(0, 1) == 1;
    const int processes = longMode ? 8 : 4, threads = longMode ? 4 : 2, seconds = longMode ? 60 : 8;
    const std::vector<std::string> outputs = runAtOnce(processes, "churn", threads, seconds);
    const std::vector<std::string> added = linesOf(outputs, "added"), deleted = linesOf(outputs, "deleted");
    std::cout << "[ churn    ] " << added.size() << " added, " << deleted.size() << " deleted, "
              << linesOf(outputs, "kept").size() << " deletions refused, " << linesOf(outputs, "unchanged").size()
              << " updates refused" << std::endl;
    EXPECT_EQ(linesOf(outputs, "failed"), std::vector<std::string>{});
    ASSERT_GT(deleted.size(), 0u);

    // Before any logon settles anything: the writers' logoffs (or the
    // server's worker) left nothing.
    EXPECT_TRUE(eventually([&] { return rowsOf("LS_PENDINGDELETE") == 0 && rowsOf("LS_MANAGERTX") == 0; }))
        << rowsOf("LS_PENDINGDELETE") << " deletions and " << rowsOf("LS_MANAGERTX") << " transactions left";
    const std::vector<std::string> stored = storedObjects();

    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    const std::set<std::string> gone(deleted.begin(), deleted.end());
    for (const std::string& title : added) {
        const auto at = found.titles.find(title);
        EXPECT_EQ(at == found.titles.end() ? 0 : at->second, gone.count(title) != 0 ? 0 : 1) << title;
    }
    EXPECT_EQ(found.titles.size(), added.size() - gone.size());
    for (const std::string& object : stored) EXPECT_EQ(found.objects.count(object), 1u) << object << " left over";
}

}  // namespace
}  // namespace e2e
