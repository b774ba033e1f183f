// TQString against std::string, the reference, on the operations the whole
// system leans on: construction from a C text, copying, appending,
// concatenation and destruction. Short texts stay inline in both; the long
// pair goes through the string heaps on one side and malloc on the other.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "PThrow.h"
#include "RatioReporter.h"
#include "TQString.h"

namespace {

const char kShort[] = "item_name";  // with "_id!" still fits inline in both
const char kTail[] = "_id";
const char kLong[] =
    "SELECT ITEMID, COMPONENTID, VERSIONID FROM KYTUT01001001 WHERE ATTR0000001021 = ?";

template <class String>
void constructDestroy(benchmark::State& state) {
    for (auto _ : state) {
        String s(kShort);
        benchmark::DoNotOptimize(s);
    }
}

template <class String>
void copy(benchmark::State& state) {
    const String original(kShort);
    for (auto _ : state) {
        String s(original);
        benchmark::DoNotOptimize(s);
    }
}

template <class String>
void assignAppend(benchmark::State& state) {
    String s;
    for (auto _ : state) {
        s = kShort;
        s += kTail;
        s += '!';
        benchmark::DoNotOptimize(s);
    }
}

template <class String>
void concatenate(benchmark::State& state) {
    const String left(kShort);
    for (auto _ : state) {
        String joined = left + kTail;
        benchmark::DoNotOptimize(joined);
    }
}

template <class String>
void longBuildAppend(benchmark::State& state) {
    for (auto _ : state) {
        String s(kLong);
        s += kLong;
        benchmark::DoNotOptimize(s);
    }
}

void BM_TQStringConstructDestroy(benchmark::State& s) { constructDestroy<TQString>(s); }
void BM_StdStringConstructDestroy(benchmark::State& s) { constructDestroy<std::string>(s); }
void BM_TQStringCopy(benchmark::State& s) { copy<TQString>(s); }
void BM_StdStringCopy(benchmark::State& s) { copy<std::string>(s); }
void BM_TQStringAssignAppend(benchmark::State& s) { assignAppend<TQString>(s); }
void BM_StdStringAssignAppend(benchmark::State& s) { assignAppend<std::string>(s); }
void BM_TQStringConcatenate(benchmark::State& s) { concatenate<TQString>(s); }
void BM_StdStringConcatenate(benchmark::State& s) { concatenate<std::string>(s); }
void BM_TQStringLongBuildAppend(benchmark::State& s) { longBuildAppend<TQString>(s); }
void BM_StdStringLongBuildAppend(benchmark::State& s) { longBuildAppend<std::string>(s); }

}  // namespace

#define VLO_STRING_BENCH(name) \
    BENCHMARK(name)->Threads(1)->Threads(4)->Threads(16)->Threads(64)->UseRealTime()

VLO_STRING_BENCH(BM_TQStringConstructDestroy);
VLO_STRING_BENCH(BM_StdStringConstructDestroy);
VLO_STRING_BENCH(BM_TQStringCopy);
VLO_STRING_BENCH(BM_StdStringCopy);
VLO_STRING_BENCH(BM_TQStringAssignAppend);
VLO_STRING_BENCH(BM_StdStringAssignAppend);
VLO_STRING_BENCH(BM_TQStringConcatenate);
VLO_STRING_BENCH(BM_StdStringConcatenate);
VLO_STRING_BENCH(BM_TQStringLongBuildAppend);
VLO_STRING_BENCH(BM_StdStringLongBuildAppend);

// ---------------------------------------------------------------------------
// Throw cost: one failure through the whole throw sequence (catalogue lookup
// with its load and unload, construction, location, the error log's
// decision, throw by value, catch), against a plain standard exception.
// After the first five, the log suppresses further entries of one number, so
// the steady state measures everything but the file write.
// ---------------------------------------------------------------------------

namespace {

void BM_ThrowUsageError341(benchmark::State& s) {
    for (auto _ : s) {
        try {
            throwUsageError(341, "tqDatastore::connect");
        } catch (const TQUsageError& e) {
            benchmark::DoNotOptimize(e.errorId());
        }
    }
}

void BM_ThrowStdRuntimeError(benchmark::State& s) {
    for (auto _ : s) {
        try {
            throw std::runtime_error(std::string("Function not available :") + "tqDatastore::connect");
        } catch (const std::runtime_error& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}

}  // namespace

BENCHMARK(BM_ThrowUsageError341)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_ThrowStdRuntimeError)->Threads(1)->Threads(4)->UseRealTime();

int main(int argc, char** argv) {
    // Assignment and appending hand back a copy where std::string hands back
    // a reference, which is why that pair has more room than the rest. The
    // pairs are compared by real time over several threads, so each is the
    // median of interleaved rounds: a shared machine's load otherwise
    // falls on whichever side happens to run while it lasts.
    return bench::runWithRatios(argc, argv,
                                {{"BM_TQStringConstructDestroy", "BM_StdStringConstructDestroy", 2.5},
                                 {"BM_TQStringCopy", "BM_StdStringCopy", 2.5},
                                 {"BM_TQStringAssignAppend", "BM_StdStringAssignAppend", 3.0},
                                 {"BM_TQStringConcatenate", "BM_StdStringConcatenate", 2.5},
                                 {"BM_TQStringLongBuildAppend", "BM_StdStringLongBuildAppend", 2.5}},
                                {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
}
