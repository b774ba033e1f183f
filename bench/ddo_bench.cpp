// Reading data items of a dynamic data object by id and by name, against
// the number of items. Access by id goes straight to the value vector and
// should not grow with n; access by name scans the items in id order. The
// reference is a plain vector of TQAny read by index in the same program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TQAny.h"
#include "TQDDO.h"

namespace {

std::vector<std::string> itemNames(long n) {
    std::vector<std::string> names;
    for (long i = 0; i < n; ++i) names.push_back("ATTR" + std::to_string(1000000 + i));
    return names;
}

void fill(TQDDO& ddo, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) ddo.setData(ddo.addData(names[i].c_str()), TQAny(static_cast<long>(i)));
}

void BM_TQDDOGetDataById(benchmark::State& state) {
    const long n = state.range(0);
    TQDDO ddo(static_cast<unsigned short>(n));
    fill(ddo, itemNames(n));
    unsigned short id = 1;
    for (auto _ : state) {
        TQAny value = ddo.getData(id);
        benchmark::DoNotOptimize(value);
        id = id == n ? 1 : static_cast<unsigned short>(id + 1);
    }
}

void BM_TQDDOGetDataByName(benchmark::State& state) {
    const long n = state.range(0);
    const std::vector<std::string> names = itemNames(n);
    TQDDO ddo(static_cast<unsigned short>(n));
    fill(ddo, names);
    size_t i = 0;
    for (auto _ : state) {
        TQAny value = ddo.getDataByName(names[i].c_str());
        benchmark::DoNotOptimize(value);
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

// The reference: the same values in a vector, read by index.
void BM_VectorOfAnyByIndex(benchmark::State& state) {
    const long n = state.range(0);
    std::vector<TQAny> values;
    for (long i = 0; i < n; ++i) values.emplace_back(i);
    size_t i = 0;
    for (auto _ : state) {
        TQAny value = values[i];
        benchmark::DoNotOptimize(value);
        i = i + 1 == values.size() ? 0 : i + 1;
    }
}

}  // namespace

BENCHMARK(BM_TQDDOGetDataById)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_TQDDOGetDataByName)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_VectorOfAnyByIndex)->RangeMultiplier(10)->Range(10, 10000);

BENCHMARK_MAIN();
