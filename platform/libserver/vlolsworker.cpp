// The worker of a library server inside PostgreSQL: settles what the
// clients' commits leave for after them (manager transactions to end,
// contents to delete at their managers), whichever host the clients are on.
//
//   vlolsworker CONNINFO
//
// CONNINFO names the server's database and a role that owns it (or a
// superuser); its password, if one is needed, comes from libpq's own means
// (a password file or PGPASSWORD), never from the connection string.
// Started by whoever runs the server, beside it; any number may run (each
// row is settled by one of them, the others take other rows), and one
// killed at any moment leaves its rows to the next batch of another or of
// itself once started again. It is woken by the commits, and looks again
// every second while rows wait (a manager that was down) and soon after a
// batch that failed; it goes on through a restart of the server,
// connecting again until it is back.
// SIGTERM or SIGINT ends it after its batch. Each batch that settled rows
// prints one line "settled N" on standard output.
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "PgInstall.h"
#include "PostgresSetup.h"

namespace {

volatile sig_atomic_t stopping = 0;

void stop(int) { stopping = 1; }

// After a commit woke it, the worker lets the commit's client send its own
// end-trans first (the function leaves the youngest rows alone as well).
constexpr int kAfterWaking = 1000;
// While rows wait, they are looked at again so often; with none, the
// worker looks every so often all the same (a notice lost with a
// connection).
constexpr int kWhileWaiting = 1000;
constexpr int kIdle = 10000;
constexpr int kReconnectEvery = 1000;
// A batch that failed (a lock time-out, a conflict with a client's
// transaction) is tried again soon, and each failure in a row doubles the
// wait up to its bound, so that a batch that keeps failing does not keep
// the server busy.
constexpr int kRetryFirst = 200;
constexpr int kRetryAtMost = 5000;

int retryWait(int failures) {
    int wait = kRetryFirst;
    for (int n = 1; n < failures && wait < kRetryAtMost; ++n) wait *= 2;
    return wait < kRetryAtMost ? wait : kRetryAtMost;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

bool ran(PGconn* conn, const char* sql, ExecStatusType wanted, Result* kept = nullptr) {
    Result result(PQexec(conn, sql), PQclear);
    const bool ok = result && PQresultStatus(result.get()) == wanted;
    if (!ok) std::fprintf(stderr, "vlolsworker: %s", result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn));
    if (kept != nullptr) *kept = std::move(result);
    return ok;
}

// The most rows vlols_settle takes of a table at once: a batch that
// settled as many may have left more.
constexpr long kFullBatch = 100;

enum class Awaited { lost, timedOut, woken };

// Waits up to `milliseconds` for a notice on the connection (or a signal);
// with `whole`, the whole time, the notices that come meanwhile taken in.
Awaited await(PGconn* conn, int milliseconds, bool whole = false) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Awaited::timedOut;
        pollfd p{PQsocket(conn), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0) continue;   // a signal
        if (!PQconsumeInput(conn)) return Awaited::lost;
        bool woken = false;
        while (PGnotify* n = PQnotifies(conn)) {
            woken = true;
            PQfreemem(n);
        }
        if (woken && !whole) return Awaited::woken;
    }
    return Awaited::timedOut;
}

// Settles batches while there is work; false when the connection is lost.
bool serve(PGconn* conn, const std::string& settle) {
    const std::string listen = std::string("LISTEN ") + libserver::pg::kSettleChannel;
    if (!ran(conn, listen.c_str(), PGRES_COMMAND_OK)) return false;
    bool woken = false;
    int failures = 0;   // batches failed in a row
    while (!stopping) {
        // The second after a commit woke it is waited out whole: cut
        // short by the next commit's notice, as one comes every few
        // milliseconds under load, the worker ran batch after batch of a
        // few rows each, and each read the outcome tables through.
        if (woken && await(conn, kAfterWaking, true) == Awaited::lost) return false;
        Result result(nullptr, PQclear);
        long settled = 0, waiting = 0;
        bool failed = true;
        if (ran(conn, "BEGIN", PGRES_COMMAND_OK) && ran(conn, settle.c_str(), PGRES_TUPLES_OK, &result) &&
            PQntuples(result.get()) == 1) {
            settled = std::atol(PQgetvalue(result.get(), 0, 0));
            waiting = std::atol(PQgetvalue(result.get(), 0, 1));
            failed = !ran(conn, "COMMIT", PGRES_COMMAND_OK);
            if (failed) settled = 0;
        } else {
            ran(conn, "ROLLBACK", PGRES_COMMAND_OK);
        }
        if (PQstatus(conn) != CONNECTION_OK) return false;
        failures = failed ? failures + 1 : 0;
        if (settled > 0) {
            std::printf("settled %ld\n", settled);
            std::fflush(stdout);
        }
        if (settled >= kFullBatch) {
            woken = false;
            continue;   // a full batch may have left more
        }
        const Awaited awaited = await(conn, failed ? retryWait(failures) : waiting > 0 ? kWhileWaiting : kIdle);
        if (awaited == Awaited::lost) return false;
        woken = awaited == Awaited::woken;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlolsworker CONNINFO\n");
        return 2;
    }
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(argv[1], &error);
    if (options == nullptr) {
        std::fprintf(stderr, "vlolsworker: the connection string does not hold together: %s\n",
                     error != nullptr ? error : "out of memory");
        PQfreemem(error);
        return 2;
    }
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && *o->val != '\0') password = true;
    PQconninfoFree(options);
    if (password) {
        // It would sit in every process listing.
        std::fprintf(stderr, "vlolsworker: the connection string holds a password: give it through a password file\n");
        return 2;
    }
    struct sigaction on {};
    on.sa_handler = stop;
    sigaction(SIGTERM, &on, nullptr);
    sigaction(SIGINT, &on, nullptr);
    std::string schema = libserver::kPostgresSchema;
    for (char& c : schema)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string settle = "SELECT settled, waiting FROM " + schema + ".vlols_settle()";
    while (!stopping) {
        // Named, so that an operator finds its backend among the clients'.
        const char* keys[] = {"dbname", "fallback_application_name", nullptr};
        const char* values[] = {argv[1], "vlolsworker", nullptr};
        PGconn* conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(conn) == CONNECTION_OK) {
            PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
            serve(conn, settle);
        }
        PQfinish(conn);
        if (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(kReconnectEvery));
    }
    return 0;
}
