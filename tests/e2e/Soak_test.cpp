// A long session and many sessions over the stand-ins, with the process's
// heap and descriptors sampled (and, on a server inside PostgreSQL, the
// session's backend and the backends left): after a warm-up, none may grow
// with the number of operations. The mix is drawn from a fixed seed, so every run
// does the same work.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "EndToEndFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime's count of live heap bytes.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace e2e {
namespace {

// The bytes the process's heap holds live. Under AddressSanitizer freed
// blocks wait in its quarantine, which the resident size counts: the
// allocator's own figure of live blocks is the one that shows a leak.
long long heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

long long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
}

int openDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++count;
        closedir(d);
    }
    return count - 1;   // the listing's own
}

struct Sample {
    long long heap, resident;
    int descriptors;
};

Sample sample() { return {heapBytes(), residentBytes(), openDescriptors()}; }

void report(const char* what, const Sample& warm, const Sample& end) {
    std::cout << what << ": heap " << warm.heap << " -> " << end.heap << ", resident " << warm.resident << " -> "
              << end.resident << ", descriptors " << warm.descriptors << " -> " << end.descriptors << std::endl;
}

constexpr long long kMB = 1024 * 1024;

// One line a thousand operations: the heap, the descriptors and the time
// the last thousand took, which stay flat.
void progress(int done, std::chrono::steady_clock::time_point& since) {
    const auto now = std::chrono::steady_clock::now();
    const Sample s = sample();
    std::cout << done << " operations: heap " << s.heap / 1024 << " KB, descriptors " << s.descriptors << ", "
              << std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count() << " ms" << std::endl;
    since = now;
}

using Strings = std::vector<std::string>;

class Soak : public EndToEnd {
public:
    // On the PostgreSQL kind the procedures run in the session's backend
    // rather than in this process: the backend's private memory (RssAnon,
    // without the shared buffers it touches) is sampled beside this
    // process's heap. 0 on the SQLite kind, whose procedures run here.
    long long backendBytes() const {
        if (pg == nullptr) return 0;
        const std::string pid = postgresAnswer(ls.postgres, "SELECT pid FROM pg_stat_activity WHERE usename = '" +
                                                                std::string(kAdmin) + "' AND backend_type = 'client backend'");
        long long kilobytes = -1;
        if (FILE* f = std::fopen(("/proc/" + pid + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f) != nullptr)
                if (std::sscanf(line, "RssAnon: %lld kB", &kilobytes) == 1) break;
            std::fclose(f);
        }
        return kilobytes * 1024;
    }

    // The server's backends of the users' connections (the worker's are the
    // owner's); 0 on the SQLite kind.
    long userBackends() const {
        if (pg == nullptr) return 0;
        try {
            return std::stol(postgresAnswer(ls.postgres, "SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '" +
                                                             std::string(kAdmin) + "'"));
        } catch (const std::exception&) {
            return -1;
        }
    }
};

// One session: documents with a 4 KB part are added, read back with their
// content, changed, found by query, and every other one deleted.
TEST_F(Soak, TwentyThousandMixedOperationsInOneSessionDoNotGrowTheProcess) {
    constexpr int kOperations = 20000, kWarmUp = 2000;
    auto ds = connect();
    defineReport(*ds);
    std::mt19937 random(4711);
    std::vector<std::unique_ptr<TQDDO>> live;
    long added = 0;
    Sample warm{};
    long long warmBackend = 0;
    auto began = std::chrono::steady_clock::now();
    for (int op = 0; op < kOperations; ++op) {
        if (op == kWarmUp) {
            warm = sample();
            warmBackend = backendBytes();
        }
        if (op % 1000 == 0) progress(op, began);
        const unsigned pick = live.empty() ? 0 : random() % 5;
        if (pick == 0 || live.size() < 2) {
            std::string text(4096, static_cast<char>('a' + added % 26));
            live.push_back(addReport(*ds, "Soak " + std::to_string(added), added, text));
            // Every other document goes again at once; the rest stay.
            if (++added % 2 == 0) {
                live.back()->del();
                live.pop_back();
            }
            continue;
        }
        TQDDO& doc = *live[random() % live.size()];
        if (pick == 1) {
            ASSERT_EQ(contentOf(doc).size(), 4096u) << op;
        } else if (pick == 2) {
            doc.setData(doc.dataId("ATTR", "Pages"), TQAny(static_cast<long>(op)));
            doc.update();
        } else if (pick == 3) {
            const std::string title = static_cast<const char*>(static_cast<TQString>(doc.getDataByName("Title")));
            ASSERT_EQ(titles(*ds, ("/Report[@Title = \"" + title + "\"]").c_str()), Strings{title}) << op;
        } else {
            // The oldest kept document leaves, so the set stays small.
            live.front()->del();
            live.erase(live.begin());
        }
    }
    live.clear();
    const Sample end = sample();
    const long long endBackend = backendBytes();
    report("operations", warm, end);
    EXPECT_LT(end.heap - warm.heap, 5 * kMB);
    EXPECT_LE(end.descriptors, warm.descriptors);
    if (pg != nullptr) {
        std::cout << "the session's backend: " << warmBackend << " -> " << endBackend << std::endl;
        EXPECT_GT(warmBackend, 0);
        EXPECT_LT(endBackend - warmBackend, 5 * kMB);
    }
    ds->disconnect();
}

TEST_F(Soak, AThousandConnectDisconnectCyclesDoNotGrowTheProcess) {
    constexpr int kCycles = 1000, kWarmUp = 100;
    {
        auto first = connect();
        defineReport(*first);
        first->disconnect();
    }
    Sample warm{};
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (cycle == kWarmUp) warm = sample();
        auto ds = connect();
        ASSERT_EQ(ds->isConnected(), 1) << cycle;
        ds->disconnect();
    }
    const Sample end = sample();
    report("cycles", warm, end);
    EXPECT_LT(end.heap - warm.heap, 1 * kMB);
    EXPECT_LE(end.descriptors, warm.descriptors);
    // Nor does the server keep a backend of any of them.
    EXPECT_TRUE(eventually([&] { return userBackends() == 0; })) << userBackends() << " backends left";
}

}  // namespace
}  // namespace e2e
