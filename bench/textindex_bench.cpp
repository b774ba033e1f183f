// What a text index adds to an attribute: a copy plus delete of an
// attribute holding one, beside the same without; and a handle taken from
// an attribute and given back, beside a plain allocation that enters and
// leaves a std::set, the work a handle registry does at the least.
#include <memory>
#include <set>

#include "RatioReporter.h"
#include "TQAttrDefKYT.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexFunctions.h"

using namespace TextIndexImpl;

namespace {

struct Handle {
    long value = 0;
};

void copyAndDelete(benchmark::State& state, TQAttrDefKYT& attr) {
    for (auto _ : state) {
        auto* copy = new TQAttrDefKYT(attr);
        benchmark::DoNotOptimize(copy);
        delete copy;
    }
}

void BM_AttrCopyWithTextIndex(benchmark::State& state) {
    TQAttrDefKYT attr;
    tqTextIndexKYT* index = processTabraManager()->createTextIndex();
    attr.setTextIndex(index);
    releaseTextIndex(index);
    copyAndDelete(state, attr);
}

void BM_AttrCopyWithout(benchmark::State& state) {
    TQAttrDefKYT attr;
    copyAndDelete(state, attr);
}

void BM_GetTextIndexAndRelease(benchmark::State& state) {
    TQAttrDefKYT attr;
    tqTextIndexKYT* index = processTabraManager()->createTextIndex();
    attr.setTextIndex(index);
    releaseTextIndex(index);
    for (auto _ : state) {
        tqTextIndexKYT* held = attr.getTextIndex();
        benchmark::DoNotOptimize(held);
        releaseTextIndex(held);
    }
}

void BM_NewDeleteWithSet(benchmark::State& state) {
    std::set<Handle*> registry;
    for (auto _ : state) {
        auto* handle = new Handle();
        registry.insert(handle);
        benchmark::DoNotOptimize(handle);
        registry.erase(handle);
        delete handle;
    }
}

}  // namespace

BENCHMARK(BM_AttrCopyWithTextIndex);
BENCHMARK(BM_AttrCopyWithout);
BENCHMARK(BM_GetTextIndexAndRelease);
BENCHMARK(BM_NewDeleteWithSet);

// Eleven runs in random order by default, so that a change of load on the
// machine falls on both sides of each pair; flags given on the command line
// win.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_AttrCopyWithTextIndex", "BM_AttrCopyWithout", 2.0, true},
                                 {"BM_GetTextIndexAndRelease", "BM_NewDeleteWithSet", 2.0, true}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
