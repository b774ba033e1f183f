// The keyed collections against std::map, the reference, with the same key
// types: insertion, lookup and removal of n keys in random order, for n from
// a thousand to a million. Each figure is per key; the ratio of a keyed
// collection to its std::map twin is what matters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "PKeyCollection.h"
#include "TQString.h"

namespace {

void* elementFor(size_t i) {
    return reinterpret_cast<void*>(i + 1);
}

// Distinct keys in a random order, and the same keys in another order for
// lookups and removals, so neither follows the insertion order.
template <class K>
struct KeySet {
    std::vector<K> insertOrder;
    std::vector<K> otherOrder;
};

template <class K>
K makeKey(unsigned long n);

template <>
long makeKey<long>(unsigned long n) {
    return static_cast<long>(n) * 3 - 1500000;
}

// Short names as the definition caches hold them; they stay inline in the
// string, so the figures measure the tree rather than the string heaps.
template <>
TQString makeKey<TQString>(unsigned long n) {
    char text[24];
    std::snprintf(text, sizeof(text), "ATTR%09lu", n * 7919ul % 1000000007ul);
    return TQString(text);
}

template <class K>
const KeySet<K>& keys(size_t n) {
    static std::map<size_t, std::unique_ptr<KeySet<K>>> sets;
    auto& set = sets[n];
    if (!set) {
        set.reset(new KeySet<K>);
        std::mt19937 random(static_cast<unsigned>(n));
        for (size_t i = 0; i < n; ++i) set->insertOrder.push_back(makeKey<K>(i));
        std::shuffle(set->insertOrder.begin(), set->insertOrder.end(), random);
        set->otherOrder = set->insertOrder;
        std::shuffle(set->otherOrder.begin(), set->otherOrder.end(), random);
    }
    return *set;
}

// One interface over both kinds of map.
template <class K>
struct Keyed {
    using Map = std::conditional_t<std::is_same_v<K, long>, PKeyLongCollection, PKeyStringCollection>;
    static void insert(Map& m, const K& k, void* e) { m.add(e, k); }
    static void* find(const Map& m, const K& k) { return m.elementWithKey(k); }
    static void erase(Map& m, const K& k) { m.removeElementWithKey(k); }
};

template <class K>
struct Reference {
    using Map = std::map<K, void*>;
    static void insert(Map& m, const K& k, void* e) { m.emplace(k, e); }
    static void* find(const Map& m, const K& k) {
        auto it = m.find(k);
        return it != m.end() ? it->second : nullptr;
    }
    static void erase(Map& m, const K& k) { m.erase(k); }
};

template <class Ops, class K>
std::unique_ptr<typename Ops::Map> build(const std::vector<K>& order) {
    std::unique_ptr<typename Ops::Map> map(new typename Ops::Map);
    for (size_t i = 0; i < order.size(); ++i) Ops::insert(*map, order[i], elementFor(i));
    return map;
}

template <class Ops, class K>
void insertKeys(benchmark::State& state) {
    const KeySet<K>& set = keys<K>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto map = build<Ops>(set.insertOrder);
        benchmark::DoNotOptimize(map.get());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Ops, class K>
void findKeys(benchmark::State& state) {
    const KeySet<K>& set = keys<K>(static_cast<size_t>(state.range(0)));
    auto map = build<Ops>(set.insertOrder);
    for (auto _ : state)
        for (const K& k : set.otherOrder) benchmark::DoNotOptimize(Ops::find(*map, k));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Ops, class K>
void removeKeys(benchmark::State& state) {
    const KeySet<K>& set = keys<K>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto map = build<Ops>(set.insertOrder);
        state.ResumeTiming();
        for (const K& k : set.otherOrder) Ops::erase(*map, k);
        benchmark::DoNotOptimize(map.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : {1000l, 10000l, 100000l, 1000000l}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(insertKeys<Keyed<long>, long>)->Apply(sizes);
BENCHMARK(insertKeys<Reference<long>, long>)->Apply(sizes);
BENCHMARK(findKeys<Keyed<long>, long>)->Apply(sizes);
BENCHMARK(findKeys<Reference<long>, long>)->Apply(sizes);
BENCHMARK(removeKeys<Keyed<long>, long>)->Apply(sizes);
BENCHMARK(removeKeys<Reference<long>, long>)->Apply(sizes);

BENCHMARK(insertKeys<Keyed<TQString>, TQString>)->Apply(sizes);
BENCHMARK(insertKeys<Reference<TQString>, TQString>)->Apply(sizes);
BENCHMARK(findKeys<Keyed<TQString>, TQString>)->Apply(sizes);
BENCHMARK(findKeys<Reference<TQString>, TQString>)->Apply(sizes);
BENCHMARK(removeKeys<Keyed<TQString>, TQString>)->Apply(sizes);
BENCHMARK(removeKeys<Reference<TQString>, TQString>)->Apply(sizes);

BENCHMARK_MAIN();
