// The transaction manager beside the library-server connection it drives:
// an implicit start and commit against the least work a transaction asks
// for, an explicit start and commit of the datastore, which makes the same
// server calls (goal: at most 1.3 times; the absolute times are printed
// too, and the ratio to the same log-id bookkeeping and commit done by hand
// on the connection without a goal), and a commit that sends one
// end-trans order to a loopback resource manager against that plain commit
// followed by a raw-socket round trip of the same request bytes (goal: at
// most 1.5 times), and beside the same round trip made on a thread started
// and joined for it, as each order's is when several resource managers are
// told at once (no goal).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KYTConnection.h"
#include "LibraryServerDouble.h"
#include "LoopbackResourceManager.h"
#include "PConnectHandleKYT.h"
#include "PTxContentKYT.h"
#include "PTxManagerKYT.h"
#include "PUIDKYT.h"
#include "RatioReporter.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQRMInfoKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "os/OsThread.h"
#include "support/BenchSession.h"

namespace {

using RM = vlotest::LoopbackResourceManager;
constexpr const char* kTxId = "2024-05-01-10.00.00.000001";

// A library-server data source, its configuration and a connected datastore,
// made once for the program.
struct Session {
    vlotest::TempDir dir{"vlotxbench"};
    RM rm;
    TQDatastoreKYT* ds = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }

    KYT::Connection* connection() {
        return static_cast<PConnectHandleKYT*>(ds->handle("DSKYT")->handle())->getDBConnection();
    }

    // The record a content object reports after storing on the manager.
    void touch(PTxManagerKYT* m) {
        TQRMInfoKYT rmInfo;
        rmInfo.setRMInfo(const_cast<char*>(kTxId), 1, const_cast<char*>("RM"), const_cast<char*>("http"), rm.port(),
                         const_cast<char*>(RM::servlet()), const_cast<char*>("C"), 1, const_cast<char*>(""));
        rmInfo.setHost(const_cast<char*>("127.0.0.1"));
        rmInfo.setTxToken(const_cast<char*>("TOKEN"));
        m->updateObject(&rmInfo, reinterpret_cast<PTxContentKYT*>(&rmInfo));   // only its presence is read
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ImplicitStartCommit(benchmark::State& state) {
    PTxManagerKYT* m = session().ds->getTxManagerKYT();
    for (auto _ : state) {
        m->startImplicitTx();
        m->commitImplicitTx();
    }
}

void BM_ExplicitStartCommit(benchmark::State& state) {
    TQDatastoreKYT* ds = session().ds;
    for (auto _ : state) {
        ds->startTransaction();
        ds->commit();
    }
}

// The same server calls and log-id bookkeeping as an implicit transaction,
// straight on the connection and its handle.
void BM_BareStartCommit(benchmark::State& state) {
    auto* handle = static_cast<PConnectHandleKYT*>(session().ds->handle("DSKYT")->handle());
    KYT::Connection* connection = handle->getDBConnection();
    for (auto _ : state) {
        PUIDKYT uid;
        handle->setLogID(uid.getUID());
        connection->commit();
        handle->setLogID("?");
    }
}

void BM_ConnectionCommit(benchmark::State& state) {
    KYT::Connection* connection = session().connection();
    for (auto _ : state) connection->commit();
}

void BM_CommitWithOneResourceManager(benchmark::State& state) {
    PTxManagerKYT* m = session().ds->getTxManagerKYT();
    for (auto _ : state) {
        m->startImplicitTx();
        m->setTxID(kTxId);
        session().touch(m);
        m->commitImplicitTx();
    }
}

// One end-trans exchange over a plain socket: connect, send the request
// bytes, read the reply until the manager closes, each wait asleep.
struct RawExchange {
    std::string request;
    sockaddr_in address{};
    std::vector<char> reply = std::vector<char>(65536);

    // The same end-trans bytes as the manager sends, taken from the resource
    // manager's record of one.
    explicit RawExchange(Session& s) {
        PTxManagerKYT* m = s.ds->getTxManagerKYT();
        m->startImplicitTx();
        m->setTxID(kTxId);
        s.touch(m);
        m->commitImplicitTx();
        request = s.rm.requests().back().raw;
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(s.rm.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }

    void run() {
        const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(handle, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) std::abort();
            sent += static_cast<size_t>(n);
        }
        while (::recv(handle, reply.data(), reply.size(), 0) > 0) {
        }
        ::close(handle);
    }

    static void runOn(void* self) { static_cast<RawExchange*>(self)->run(); }
};

// A plain commit and one raw exchange, on the benchmark's thread or on a
// thread started for it and joined.
void commitAndRoundTrip(benchmark::State& state, bool onNewThread) {
    Session& s = session();
    RawExchange exchange(s);
    KYT::Connection* connection = s.connection();
    for (auto _ : state) {
        connection->commit();
        if (!onNewThread) {
            exchange.run();
            continue;
        }
        os::WaitedThread thread;
        if (thread.start(&RawExchange::runOn, &exchange) != 0) std::abort();
        thread.join();
    }
}

void BM_CommitAndRawRoundTrip(benchmark::State& state) { commitAndRoundTrip(state, false); }

// The exchange made on a thread started for it and joined, as each order is
// when several resource managers are told: what a worker adds.
void BM_CommitAndThreadRoundTrip(benchmark::State& state) { commitAndRoundTrip(state, true); }

BENCHMARK(BM_ImplicitStartCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExplicitStartCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareStartCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ConnectionCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CommitWithOneResourceManager)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CommitAndRawRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CommitAndThreadRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// Five rounds, each in random order: the commit with a resource manager is
// compared by real time over loopback, which a shared machine's load falls on
// unevenly.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_ImplicitStartCommit", "BM_ExplicitStartCommit", 1.3, true},
                                 {"BM_ImplicitStartCommit", "BM_BareStartCommit", 0.0, true},
                                 {"BM_CommitWithOneResourceManager", "BM_CommitAndRawRoundTrip", 1.5},
                                 {"BM_CommitWithOneResourceManager", "BM_CommitAndThreadRoundTrip", 0.0}},
                                {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
