// The content holder's file work on 100 MB: loading a file beside one plain
// read() into one buffer, and copying a file beside a plain read/write loop
// through the same 1,440,000-byte buffer. The page cache holds the file, so
// the figures compare the code paths, not the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "PLobResourceKYT.h"
#include "RatioReporter.h"

namespace {

constexpr long kSize = 100L * 1024 * 1024;

const std::string& sourceFile() {
    static const std::string path = [] {
        std::string name = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/vlolobbenchXXXXXX");
        int fd = ::mkstemp(name.data());
        std::unique_ptr<char[]> block(new char[1 << 20]);
        for (int i = 0; i < (1 << 20); ++i) block[i] = static_cast<char>(i * 31);
        for (long done = 0; done < kSize; done += 1 << 20)
            if (::write(fd, block.get(), 1 << 20) != (1 << 20)) std::abort();
        // Written back before anything is timed: otherwise the disk writes of
        // the set-up run beside the first benchmark, the subject, alone.
        if (::fsync(fd) != 0) std::abort();
        ::close(fd);
        return name;
    }();
    // Registered after the path is made, so it runs before the path is
    // destroyed.
    static const bool removedAtExit = (std::atexit([] { ::unlink(sourceFile().c_str()); }), true);
    (void)removedAtExit;
    return path;
}

std::string targetFile() { return sourceFile() + ".copy"; }

void BM_LoadDataFromFile(benchmark::State& state) {
    for (auto _ : state) {
        PLobResourceKYT lob;
        lob.loadDataFromFile(sourceFile().c_str());
        benchmark::DoNotOptimize(lob.getContent());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_PlainReadWhole(benchmark::State& state) {
    for (auto _ : state) {
        int fd = ::open(sourceFile().c_str(), O_RDONLY);
        std::unique_ptr<char[]> buffer(new char[kSize]);
        long done = 0;
        while (done < kSize) {
            ssize_t n = ::read(fd, buffer.get() + done, kSize - done);
            if (n <= 0) break;
            done += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_FileToFile(benchmark::State& state) {
    PLobResourceKYT lob;
    lob.setContentLength(static_cast<double>(kSize));
    for (auto _ : state) lob.fileToFile(sourceFile().c_str(), targetFile().c_str());
    state.SetBytesProcessed(state.iterations() * kSize);
    ::unlink(targetFile().c_str());
}

void BM_PlainCopyLoop(benchmark::State& state) {
    std::unique_ptr<char[]> buffer(new char[PLobResourceKYT::COPY_BUFFER_SIZE]);
    for (auto _ : state) {
        int in = ::open(sourceFile().c_str(), O_RDONLY);
        int out = ::open(targetFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ssize_t n;
        while ((n = ::read(in, buffer.get(), PLobResourceKYT::COPY_BUFFER_SIZE)) > 0)
            if (::write(out, buffer.get(), static_cast<size_t>(n)) != n) std::abort();
        ::close(in);
        ::close(out);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    ::unlink(targetFile().c_str());
}

}  // namespace

BENCHMARK(BM_LoadDataFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    sourceFile();  // made outside every timed loop
    // Eleven repetitions of each pair interleaved: the same system calls on
    // both sides, so a shared machine's load drifting over the run would
    // otherwise weigh on whichever ran first (with five, the copy moved
    // between 0.92 and 1.14 times the plain loop's from run to run).
    return bench::runWithRatios(argc, argv,
                                {{"BM_LoadDataFromFile", "BM_PlainReadWhole", 1.1},
                                 {"BM_FileToFile", "BM_PlainCopyLoop", 1.1}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
