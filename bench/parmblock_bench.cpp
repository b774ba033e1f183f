// Building and reading a parameter block of 10,000 mixed elements, in bytes
// per second, beside a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "KYTParm.h"

namespace {

constexpr int kElements = 10000;
const std::string kText = "attribute value of moderate length";
const char kBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void buildBlock(_KYTPARMLOB_STRUCT& block) {
    KYTParmInitForBuildDefault(&block);
    for (int i = 0; i < kElements; ++i) {
        const short id = static_cast<short>(i % 30000 + 1);
        const int32_t l = i;
        const int16_t s = static_cast<int16_t>(i);
        const double d = i * 0.5;
        switch (i % 5) {
        case 0: KYTParmBuild(&block, id, 1, static_cast<long>(kText.size()), kText.data()); break;
        case 1: KYTParmBuild(&block, id, 3, 4, &l); break;
        case 2: KYTParmBuild(&block, id, 2, 2, &s); break;
        case 3: KYTParmBuild(&block, id, 4, sizeof kBytes, kBytes); break;
        default: KYTParmBuild(&block, id, 5, 8, &d); break;
        }
    }
    KYTParmPrepForSend(&block);
}

void parseBlock(_KYTPARMLOB_STRUCT& built) {
    _KYTPARMLOB_STRUCT block{};
    KYTParmInitForParseBounded(&block, built.clob, built.clobUsed, built.blob, built.blobUsed, 0);
    char buffer[64];
    for (int i = 0; i < kElements; ++i) {
        const short id = static_cast<short>(i % 30000 + 1);
        static const unsigned short types[] = {1, 3, 2, 4, 5};
        if (KYTParmExtractNotNull(&block, id, types[i % 5], sizeof buffer, buffer) != 0) std::abort();
    }
    benchmark::DoNotOptimize(buffer);
}

long blockBytes() {
    _KYTPARMLOB_STRUCT block{};
    buildBlock(block);
    const long n = block.clobUsed + block.blobUsed;
    KYTParmFree(&block);
    return n;
}

void BM_ParmBlockBuildAndParse(benchmark::State& state) {
    const long bytes = blockBytes();
    for (auto _ : state) {
        _KYTPARMLOB_STRUCT block{};
        buildBlock(block);
        parseBlock(block);
        KYTParmFree(&block);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_ParmBlockParse(benchmark::State& state) {
    _KYTPARMLOB_STRUCT block{};
    buildBlock(block);
    for (auto _ : state) parseBlock(block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (block.clobUsed + block.blobUsed));
    KYTParmFree(&block);
}

// The reference: copying the same number of bytes.
void BM_MemcpySameBytes(benchmark::State& state) {
    const long bytes = blockBytes();
    std::vector<char> from(static_cast<size_t>(bytes), 'x'), to(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), static_cast<size_t>(bytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

}  // namespace

BENCHMARK(BM_ParmBlockBuildAndParse);
BENCHMARK(BM_ParmBlockParse);
BENCHMARK(BM_MemcpySameBytes);
BENCHMARK_MAIN();
