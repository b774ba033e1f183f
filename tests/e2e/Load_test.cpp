// Writers under load (bounded, on the loopback): several processes of
// several threads each add multi-part documents at once. Every add
// succeeds, and afterwards every document is there once, whole, with no
// content left over.
#include <iostream>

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

using Load = Faults;

TEST_F(Load, EveryAddOfManyWritersAtOnceSucceedsAndNothingIsLostOrDoubled) {
    constexpr int kProcesses = 4, kThreads = 3;
    const int each = runsOf(8, 60);
    std::vector<std::string> outputs(kProcesses);
    std::vector<std::thread> parents;
    for (int p = 0; p < kProcesses; ++p)
        parents.emplace_back([&, p] {
            outputs[p] = runChild({"load", "p" + std::to_string(p), std::to_string(kThreads), std::to_string(each)},
                                  std::chrono::microseconds(-1))
                             .output;
        });
    for (std::thread& t : parents) t.join();
    std::set<std::string> added;
    std::vector<std::string> failed;
    for (const std::string& output : outputs) {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("added ", 0) == 0) added.insert(line.substr(6));
            if (line.rfind("failed ", 0) == 0) failed.push_back(line);
        }
    }
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(added.size(), static_cast<size_t>(kProcesses * kThreads * each));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    for (const std::string& title : added) EXPECT_EQ(found.titles.count(title), 1u) << title;
    for (const auto& [title, count] : found.titles) EXPECT_EQ(count, 1) << title << " doubled";
    size_t objects = 0;
    for (const std::string& object : storedObjects()) objects += found.objects.count(object);
    EXPECT_EQ(objects, storedObjects().size()) << "content left over";
}

}  // namespace
}  // namespace e2e
