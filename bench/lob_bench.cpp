// The content object beside plain socket calls moving the same bytes to the
// same loopback resource manager: adding a 64 MB resource item from memory
// (the library server's prepare and create calls, the store order and the
// commit's end-trans order) against sending the store request and its body
// over a raw socket, and retrieving 64 MB into memory against receiving the
// same reply raw (goal for both: at most 1.5 times the raw time). The
// retrieve also reports its extra peak memory over the content's size
// (goal: at most 1.2).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "ItemDouble.h"
#include "LibraryServerDouble.h"
#include "LoopbackResourceManager.h"
#include "PResourceMetaKYT.h"
#include "PTxManagerKYT.h"
#include "RatioReporter.h"
#include "TQByteArray.h"
#include "TQDatastoreKYT.h"
#include "TQLobKYT.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "support/LoopbackSocket.h"
#include "TabraDataSources.h"

namespace {

using RM = vlotest::LoopbackResourceManager;
constexpr size_t kSize = size_t(64) << 20;

// A library-server data source with the item procedures, a definition store
// naming the loopback manager, and a connected datastore, made once.
struct Session {
    vlotest::TempDir dir{"vlolobbench"};
    RM rm;
    defstore::DefStore store;
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    TQDatastoreKYT* ds = nullptr;
    std::string content;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
        store.rms = {{1, "VLORM", "127.0.0.1", {{2, "http", rm.port(), RM::servlet()}}}};
        store.collections = {{1, 2, "VLO.COLL01"}};
        store.itemTypes = {{1200, "Photo", 1}};
        store.views = {{1200, 1200, "Photo", 1}};
        store.compTypes = {{1200, 1200, "Photo"}};
        store.mimeTypes = {{1, "text/plain"}};
        // A stored part's system attributes, which its create and update
        // send with the content's metadata.
        store.attrs = defstore::resourceSystemAttrs();
        store.install();
        rm.setKeepLimit(0);   // count what arrives, keep nothing
        rm.putGenerated("VLO.COLL01", "bench", kSize);
        content.resize(kSize);
        for (size_t i = 0; i < kSize; ++i) content[i] = RM::patternByte(i);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
};

Session* made = nullptr;

Session& session() {
    if (made == nullptr) made = new Session();
    return *made;
}

int connectRaw() { return bench::connectLoopback(session().rm.port()); }

using bench::sendRaw;

size_t recvAll(int handle, char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::recv(handle, into + got, size - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

// The resident-set peak since the last reset, in bytes.
long peakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

long resident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::unique_ptr<TQLobKYT> storedBench() {
    auto lob = std::make_unique<TQLobKYT>(session().ds, "Photo");
    lob->_setRMCode(1);
    lob->_setCollCode(2);
    lob->setResourceName("bench");
    lob->_setMetaRetrieved(1);
    lob->_getResourceMeta()->setContentLength(static_cast<double>(kSize));
    return lob;
}

void BM_LobAdd64MB(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        TQLobKYT lob(s.ds, "Photo");
        lob.setResourceName("added");
        lob.setContent(s.content.data(), static_cast<long long>(kSize));
        lob.add();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The store request a content object sends, with its body, raw.
void BM_RawStore64MB(benchmark::State& state) {
    Session& s = session();
    {
        auto lob = storedBench();
        lob->setResourceName("rawstore");   // the retrieved object stays as it is
        lob->setContent(s.content.data(), static_cast<long long>(kSize));
        s.ds->getTxManagerKYT()->startImplicitTx();
        lob->storeResource();
        s.ds->getTxManagerKYT()->rollbackImplicitTx();
    }
    std::string header;
    for (auto& r : s.rm.requests())
        if (r.order == "store") header = r.raw;
    std::vector<char> reply(65536);
    for (auto _ : state) {
        const int handle = connectRaw();
        sendRaw(handle, header.data(), header.size());
        sendRaw(handle, s.content.data(), kSize);
        recvAll(handle, reply.data(), reply.size());
        ::close(handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_LobRetrieve64MB(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        auto lob = storedBench();
        resetPeak();
        const long before = resident();
        lob->retrieveResource();
        const double extra = static_cast<double>(peakResident() - before) / static_cast<double>(kSize);
        if (lob->getContentBytes() == nullptr || static_cast<size_t>(lob->getContentBytes()->length()) != kSize) abort();
        if (extra > worst) worst = extra;
    }
    state.counters["extra_peak_per_content"] = worst;
    std::printf("retrieve extra peak memory: %.2f x the content (goal: at most 1.20)\n", worst);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The retrieve request a content object sends, and its reply received raw
// into a new buffer of the content's size at each retrieve, as a retrieve
// into memory must hand the caller memory of its own: the fresh pages cost
// as much as the copy on this machine, and a buffer kept from one retrieve
// to the next would leave them out of the reference alone.
void BM_RawRetrieve64MB(benchmark::State& state) {
    Session& s = session();
    {
        auto lob = storedBench();
        lob->retrieveResource();
    }
    std::string header;
    for (auto& r : s.rm.requests())
        if (r.order == "retrieve") header = r.raw;
    for (auto _ : state) {
        std::unique_ptr<char[]> reply(new char[kSize + 4096]);
        const int handle = connectRaw();
        sendRaw(handle, header.data(), header.size());
        if (recvAll(handle, reply.get(), kSize + 4096) < kSize) abort();
        ::close(handle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_LobAdd64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawStore64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LobRetrieve64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRetrieve64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Five rounds, each in random order: 64 MB through the file system and
// loopback shares the machine's disk and processors with whatever else runs
// then, and a single run charged it to one side.
int main(int argc, char** argv) {
    const int rc = bench::runWithRatios(argc, argv, {{"BM_LobAdd64MB", "BM_RawStore64MB", 1.5},
                                                     {"BM_LobRetrieve64MB", "BM_RawRetrieve64MB", 1.5}},
                                        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    // The definition store leaves before the process's statics do.
    if (made != nullptr) defstore::DefStore::uninstall();
    return rc;
}
