// The resource-manager client beside plain socket calls moving the same bytes
// to and from the same loopback resource manager: 256 MB stored and retrieved
// through mapped files (goal: at most 1.5 times the raw time), and one small
// store exchange (goal: at most 4 times). The ratios are printed beside their
// goals after the run. Each ratio is the median of five rounds, each in
// random order: moving 256 MB through the file system and loopback, a run
// shares the machine's disk and processors with whatever else runs then.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LoopbackResourceManager.h"
#include "RatioReporter.h"
#include "pHTTPStreamKYT.h"
#include "support/LoopbackSocket.h"

namespace {

using RM = vlotest::LoopbackResourceManager;
constexpr size_t kLarge = size_t(256) << 20;
constexpr size_t kSmall = 100;

RM& manager() {
    static RM* rm = [] {
        RM* made = new RM();
        made->setKeepLimit(0);  // count what arrives, keep nothing
        made->putGenerated("coll.bench", "large", kLarge);
        made->putObject("coll.bench", "small", std::string(kSmall, 's'));
        return made;
    }();
    return *rm;
}

std::string largeFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/vlormbenchXXXXXX";
        std::string name = std::string(mkdtemp(dir)) + "/large.bin";
        std::vector<char> bytes(kLarge);
        for (size_t i = 0; i < kLarge; ++i) bytes[i] = RM::patternByte(i);
        std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return name;
    }();
    // 256 MB a run: left behind, a few runs fill the disk. Registered after
    // the path is made, so it runs before the path is destroyed.
    static const bool removedAtExit = (std::atexit([] {
                                           const std::string file = largeFile();
                                           ::unlink(file.c_str());
                                           ::unlink((file + ".in").c_str());  // what the client received
                                           ::rmdir(file.substr(0, file.rfind('/')).c_str());
                                       }),
                                       true);
    (void)removedAtExit;
    return path;
}

void prepare(pHTTPStreamKYT& s, const char* objName, double length) {
    s.setHost("127.0.0.1");
    s.setPort(manager().port());
    s.setServlet(RM::servlet());
    s.setCollection("coll.bench");
    s.setObjName(objName);
    s.setUser("bench");
    s.setLibName("lib.bench");
    s.setContentType("application/octet-stream");
    s.setContentLength(length);
}

// The plain-socket side: connect, send everything, read until the close.
int connectRaw() { return bench::connectLoopback(manager().port()); }

using bench::sendRaw;

size_t recvAll(int handle, char* into, size_t size) {
    size_t got = 0;
    for (;;) {
        ssize_t n = ::recv(handle, into + got, size - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got == size) break;
    }
    return got;
}

void BM_ClientMappedFile256MB(benchmark::State& state) {
    const std::string path = largeFile();
    const std::string target = path + ".in";
    for (auto _ : state) {
        pHTTPStreamKYT s;
        prepare(s, "large", kLarge);
        s.OpenFile(path.c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS, pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION, true);
        s.BuildStore();
        s.CreateFileMap(pHTTPStreamKYT::PAGE_READONLY_PROTECT);
        s.Connect();
        s.SendHeader();
        s.SendMap();
        s.GetObjectInfo(false);
        s.disconnect();
        manager().putGenerated("coll.bench", "large", kLarge);
        s.BuildRetrieve();
        s.Connect();
        s.SendHeader();
        s.GetObjectInfo(true);
        if (!s.isStatusOK()) abort();
        s.OpenFile(target.c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS | pHTTPStreamKYT::GENERIC_WRITE_ACCESS,
                   pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, false);
        s.CreateFileMap(pHTTPStreamKYT::PAGE_READWRITE_PROTECT);
        s.RecvMap();
        s.disconnect();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kLarge));
}

void BM_RawSocket256MB(benchmark::State& state) {
    pHTTPStreamKYT s;
    prepare(s, "large", kLarge);
    s.BuildStore();
    const std::string storeHeader = s.getHeader();
    s.BuildRetrieve();
    const std::string retrieveHeader = s.getHeader();
    std::vector<char> bytes(kLarge);
    for (size_t i = 0; i < kLarge; ++i) bytes[i] = RM::patternByte(i);
    std::vector<char> reply(kLarge + 4096);
    for (auto _ : state) {
        int handle = connectRaw();
        sendRaw(handle, storeHeader.data(), storeHeader.size());
        sendRaw(handle, bytes.data(), bytes.size());
        recvAll(handle, reply.data(), reply.size());
        ::close(handle);
        manager().putGenerated("coll.bench", "large", kLarge);
        handle = connectRaw();
        sendRaw(handle, retrieveHeader.data(), retrieveHeader.size());
        recvAll(handle, reply.data(), reply.size());
        ::close(handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kLarge));
}

void BM_ClientSmallExchange(benchmark::State& state) {
    const std::string bytes(kSmall, 'b');
    for (auto _ : state) {
        pHTTPStreamKYT s;
        prepare(s, "small-store", kSmall);
        s.BuildStore();
        s.Connect();
        s.SendHeader();
        s.SendBuffer(bytes.data());
        s.GetObjectInfo(false);
        s.disconnect();
        if (!s.isStatusOK()) abort();
    }
}

void BM_RawSmallExchange(benchmark::State& state) {
    pHTTPStreamKYT s;
    prepare(s, "small-store", kSmall);
    s.BuildStore();
    const std::string request = s.getHeader() + std::string(kSmall, 'b');
    std::vector<char> reply(65536);
    for (auto _ : state) {
        int handle = connectRaw();
        sendRaw(handle, request.data(), request.size());
        recvAll(handle, reply.data(), reply.size());
        ::close(handle);
    }
}

BENCHMARK(BM_ClientMappedFile256MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSocket256MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientSmallExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawSmallExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ClientMappedFile256MB", "BM_RawSocket256MB", 1.5},
                                             {"BM_ClientSmallExchange", "BM_RawSmallExchange", 4.0}},
                                {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
