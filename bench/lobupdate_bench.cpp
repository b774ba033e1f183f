// The content object's update(fileName) replacing a 64 MB resource item
// from a client file (the library server's prepare and update calls, the
// replace order with the mapped file as its body and the commit's end-trans
// order) beside sending the same replace request and the same file over a
// raw socket to the same loopback resource manager (goal: at most 1.5
// times the raw time).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "ItemDouble.h"
#include "LibraryServerDouble.h"
#include "LoopbackResourceManager.h"
#include "PBase64.h"
#include "RatioReporter.h"
#include "TQDatastoreKYT.h"
#include "TQLobKYT.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif

namespace {

using RM = vlotest::LoopbackResourceManager;
// The operand is widened to size_t before the shift: 64 << 20 is 67,108,864 bytes. The file's
// length, the mapping and both byte rates use this one figure, so the two benchmarks stay
// comparable.
constexpr size_t kSize = size_t(64) << 20;

// Order matters in the constructor: the environment, the data source, the configuration files and
// the definitions are all in place before connect runs at its end.
struct Session {
    vlotest::TempDir dir{"vlolobupdbench"};
    RM rm;
    defstore::DefStore store;
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    TQDatastoreKYT* ds = nullptr;
    std::string file;

    Session() {
        setenv("TMPDIR", dir.path().c_str(), 1);
        setenv("PATH", (std::string(VLO_BENCH_BIN_DIR) + ":" + getenv("PATH")).c_str(), 1);
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        const std::string cfg = dir.file("cfg");
        // Configuration is found in two hops: ORVANELUROOT leads to this properties file, whose
        // LUCFGDIR leads to the folder holding the two .ini files written below.
        vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
        vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                           "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
        PBase64 encoder;
        vlotest::writeFile(cfg + "/vlokytenv.ini",
                           std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
        lsdouble::addLogon(lsdouble::LogonAnswer());
        lsdouble::addLogoff();
        lsdouble::addItemProcedures(items);
        // These codes match the rows below: manager 1 in rms, and collection 2 on manager 1 in
        // collections. Change them together.
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
        store.rms = {{1, "VLORM", "127.0.0.1", {{2, "http", rm.port(), RM::servlet()}}}};
        store.collections = {{1, 2, "VLO.COLL01"}};
        // The id 1200 ties item type, view and component type together, and "Photo" is the name
        // item() builds its object with.
        store.itemTypes = {{1200, "Photo", 1}};
        store.views = {{1200, 1200, "Photo", 1}};
        store.compTypes = {{1200, 1200, "Photo"}};
        store.mimeTypes = {{1, "text/plain"}};
        // A stored part's system attributes, which its create and update
        // send with the content's metadata.
        store.attrs = defstore::resourceSystemAttrs();
        store.install();
        rm.setKeepLimit(0);   // count what arrives, keep nothing
        std::string content(kSize, '\0');
        for (size_t i = 0; i < kSize; ++i) content[i] = RM::patternByte(i);
        file = dir.file("content.bin");
        vlotest::writeFile(file, content);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
};

// A plain pointer rather than a function's static, so main can tell whether a benchmark ever built
// the session without building one itself.
Session* made = nullptr;

Session& session() {
    if (made == nullptr) made = new Session();
    return *made;
}

// A stored item to replace, added once with a few bytes.
TQLobKYT& item() {
    // Destroyed at exit, after main has returned. The session and its datastore are never deleted,
    // so the pointer held here outlives the object.
    static std::unique_ptr<TQLobKYT> lob;
    if (!lob) {
        lob = std::make_unique<TQLobKYT>(session().ds, "Photo");
        lob->setResourceName("updated");
        lob->setContent(const_cast<char*>("first"), 5);
        lob->add();
    }
    return *lob;
}

// Session and item are fetched ahead of the loop, which keeps the connect, the file's creation and
// the first add out of the timing.
void BM_LobUpdateFile64MB(benchmark::State& state) {
    Session& s = session();
    TQLobKYT& lob = item();
    for (auto _ : state) {
        // Set anew each round, so no update depends on how the previous one left the flag.
        lob.setContentChanged(true);
        lob.update(TQString(s.file.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The replace request the content object sent, then the file mapped and
// sent, raw.
void BM_RawReplaceFile64MB(benchmark::State& state) {
    Session& s = session();
    TQLobKYT& lob = item();
    // One untimed update puts a replace request in the manager's record even when a filter runs
    // this benchmark alone. The scan below has no break, so the latest such request wins.
    lob.setContentChanged(true);
    lob.update(TQString(s.file.c_str()));
    std::string header;
    for (auto& r : s.rm.requests())
        if (r.order == "replace") header = r.raw;
    if (header.empty()) abort();
    std::vector<char> reply(65536);
    for (auto _ : state) {
        const int fd = ::open(s.file.c_str(), O_RDONLY);
        // Mapped, connected and released inside the loop, because the timed cost is meant to cover
        // a whole exchange, not just the sending.
        void* map = ::mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) abort();
        int handle = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(s.rm.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) abort();
        // send may accept only part of the bytes: if it takes 1,000,000 of 67,108,864, the next
        // call starts at offset 1,000,000 with 66,108,864 left. MSG_NOSIGNAL turns a closed peer
        // into an error return, which aborts here instead of raising SIGPIPE.
        auto sendAll = [&](const char* bytes, size_t length) {
            for (size_t sent = 0; sent < length;) {
                ssize_t n = ::send(handle, bytes + sent, length - sent, MSG_NOSIGNAL);
                if (n <= 0) abort();
                sent += static_cast<size_t>(n);
            }
        };
        sendAll(header.data(), header.size());
        sendAll(static_cast<const char*>(map), kSize);
        (void)::recv(handle, reply.data(), reply.size(), 0);
        ::close(handle);
        ::munmap(map, kSize);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The iteration count is fixed at three, 201,326,592 bytes a run. Wall-clock time is used because
// waiting on the socket would not show in this thread's processor time.
BENCHMARK(BM_LobUpdateFile64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReplaceFile64MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::runWithRatios(argc, argv, {{"BM_LobUpdateFile64MB", "BM_RawReplaceFile64MB", 1.5}});
    // Runs only when a session was built, and after the last benchmark has finished with the
    // definitions.
    if (made != nullptr) defstore::DefStore::uninstall();
    return rc;
}
