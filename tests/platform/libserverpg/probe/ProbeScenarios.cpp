// The scenarios of the probe module: the handlers' statements as the
// database seam's PostgreSQL backend runs them, step by step.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PgBridge.h"
#include "PgShared.h"
#include "Outcomes.h"
#include "TabraProcedures.h"

// The probe runs none of the handlers, so no manager transaction is ever
// noted: a rolled-back transaction has nothing to forget.
void libserver::forgetNotedTransactions() {}
void libserver::endNotedRun(RunEnd) {}

namespace {

std::string shown(const VlolsValue& v) {
    switch (v.kind) {
        case VLOLS_INTEGER: return "i:" + std::to_string(v.integer);
        case VLOLS_REAL: return "r:" + std::to_string(v.real);
        case VLOLS_TEXT: return "t:" + std::string(v.data, v.length);
        case VLOLS_BYTES: return "b:" + std::to_string(v.length);
        default: return "null";
    }
}

VlolsValue integer(long long n) {
    VlolsValue v{};
    v.kind = VLOLS_INTEGER;
    v.integer = n;
    return v;
}

VlolsValue text(const char* s) {
    VlolsValue v{};
    v.kind = VLOLS_TEXT;
    v.data = s;
    v.length = std::strlen(s);
    return v;
}

struct Transcript {
    std::string lines;

    void failed(const char* step, VlolsError& e) {
        lines += std::string(step) + " failed " + e.sqlstate + "\n";
        std::free(e.message);
        e.message = nullptr;
    }

    // Prepares `sql` with markers of no given type; answers the plan.
    void* prepare(const char* sql, int markers) {
        std::vector<unsigned> types(static_cast<size_t>(markers), 0);
        int readOnly = 0;
        VlolsRows columns{};
        VlolsError e{};
        void* plan = vlols_spi_prepare(sql, markers, types.data(), &readOnly, &columns, &e);
        if (plan == nullptr) {
            failed("prepare", e);
            return nullptr;
        }
        lines += std::string("prepared ") + (readOnly ? "reads" : "writes") + " columns " + std::to_string(columns.columns);
        for (int c = 0; c < columns.columns; ++c) lines += std::string(" ") + columns.names[c];
        lines += "\n";
        vlols_rows_free(&columns);
        return plan;
    }

    void run(void* plan, const std::vector<VlolsValue>& values) {
        VlolsRows rows{};
        VlolsError e{};
        if (!vlols_spi_run(plan, values.data(), static_cast<int>(values.size()), &rows, &e)) {
            failed("run", e);
            return;
        }
        lines += "ran changed " + std::to_string(rows.changed) + " rows " + std::to_string(rows.rows);
        for (long r = 0; r < rows.rows; ++r) {
            lines += " [";
            for (int c = 0; c < rows.columns; ++c) lines += (c ? " " : "") + shown(rows.values[r * rows.columns + c]);
            lines += "]";
        }
        lines += "\n";
        vlols_rows_free(&rows);
    }

    void execute(const char* sql) {
        VlolsError e{};
        if (!vlols_spi_execute(sql, &e)) return failed("execute", e);
        lines += "executed\n";
    }
};

}  // namespace

extern "C" char* vlols_probe_run(const char* scenario) {
    Transcript t;
    const std::string name = scenario;
    if (name == "types") {
        // Markers take the types of the columns they meet: an integer key
        // bound from text, a text column bound from an integer.
        t.execute("CREATE TEMP TABLE P(CODE bigint PRIMARY KEY, NAME text, DATA bytea)");
        void* insert = t.prepare("INSERT INTO P VALUES ($1, $2, $3)", 3);
        VlolsValue bytes{};
        bytes.kind = VLOLS_BYTES;
        bytes.data = "a\0b";
        bytes.length = 3;
        t.run(insert, {text("7"), integer(42), bytes});
        t.run(insert, {integer(8), text("eight"), VlolsValue{}});
        void* select = t.prepare("SELECT CODE, NAME, DATA, CODE > $1 FROM P WHERE CODE >= $1 ORDER BY CODE", 1);
        t.run(select, {text("7")});
        // A marker that meets nothing typed.
        t.prepare("SELECT $1", 1);
        vlols_spi_free(insert);
        vlols_spi_free(select);
    } else if (name == "refused") {
        // A text the server refuses leaves nothing behind: the next
        // statements run.
        t.prepare("SELECT * FROM NOSUCHTABLE", 0);
        void* one = t.prepare("SELECT 1 AS ONE", 0);
        t.run(one, {});
        vlols_spi_free(one);
    } else if (name == "voided") {
        // A statement that fails while it runs voids the call: the next
        // ones answer its error, and the call fails with it.
        t.execute("CREATE TEMP TABLE Q(K integer PRIMARY KEY)");
        void* insert = t.prepare("INSERT INTO Q VALUES ($1)", 1);
        t.run(insert, {integer(1)});
        t.run(insert, {integer(1)});
        t.run(insert, {integer(2)});
        vlols_spi_free(insert);
    } else if (name == "sessions") {
        // A logon's session is found by its token from any backend, until
        // its logoff.
        t.execute("CREATE TEMP TABLE LS_SESSION(TOKEN text PRIMARY KEY, USERID text NOT NULL,"
                  " OPENED timestamptz NOT NULL DEFAULT now())");
        try {
            libserver::pg::openSession("T1", "CLERK");
            libserver::pg::openSession("T2", "CLERK");
            t.lines += "user " + libserver::pg::sessionUser("T1") + " open " +
                       std::to_string(libserver::pg::sessionOpenFor("CLERK")) + "\n";
            libserver::pg::closeSession("T1");
            t.lines += "user '" + libserver::pg::sessionUser("T1") + "' open " +
                       std::to_string(libserver::pg::sessionOpenFor("CLERK")) + "\n";
            libserver::pg::closeSession("T2");
            t.lines += "open " + std::to_string(libserver::pg::sessionOpenFor("CLERK")) + "\n";
        } catch (const tabracli::ProcedureError& e) {
            t.lines += "failed " + e.sqlState + " " + e.message + "\n";
        }
    } else if (name.rfind("numbers ", 0) == 0) {
        // "numbers FLOOR [COUNTER]": two numbers of the counter (PROBE when
        // none is named), at least FLOOR.
        char* rest = nullptr;
        const long floor = std::strtol(name.c_str() + 8, &rest, 10);
        const std::string counter = rest != nullptr && *rest == ' ' ? std::string(rest + 1) : std::string("PROBE");
        try {
            const long a = libserver::pg::nextNumber(counter, floor);
            const long b = libserver::pg::nextNumber(counter, floor);
            t.lines += std::to_string(a) + " " + std::to_string(b) + "\n";
        } catch (const tabracli::ProcedureError& e) {
            t.lines += "failed " + e.sqlState + " " + e.message + "\n";
        }
    } else if (name == "schema" || name == "schema since") {
        // The schema's generation: the same while no relation changes,
        // moved by a table made or altered, not by one found there
        // already; "schema since" tells whether it moved since this
        // backend last asked (another backend's change committed since).
        static long long last = -1;
        auto note = [&](const char* step) {
            const long long now = vlols_schema_generation();
            t.lines += std::string(step) + (now < 0 ? " unknown" : now == last ? " same" : " moved") + "\n";
            last = now;
        };
        if (name == "schema since") {
            note("since");
        } else {
            last = vlols_schema_generation();
            note("asked again");
            t.execute("CREATE TEMP TABLE G(K integer)");
            note("made");
            t.execute("CREATE TEMP TABLE IF NOT EXISTS G(K integer)");
            note("found");
            t.execute("ALTER TABLE G ADD COLUMN V text");
            note("altered");
            t.execute("INSERT INTO G VALUES (1, 'one')");
            note("written");
        }
    } else if (name == "subtransaction") {
        t.execute("CREATE TEMP TABLE S(K integer)");
        VlolsError e{};
        if (!vlols_spi_subtransaction(0, &e)) t.failed("begin", e);
        t.execute("INSERT INTO S VALUES (1)");
        if (!vlols_spi_subtransaction(2, &e)) t.failed("rollback", e);
        t.execute("INSERT INTO S VALUES (2)");
        // A failure inside a subtransaction rolled back leaves the call
        // going on.
        if (!vlols_spi_subtransaction(0, &e)) t.failed("begin", e);
        t.execute("INSERT INTO NOSUCHTABLE VALUES (3)");
        t.execute("INSERT INTO S VALUES (4)");
        if (!vlols_spi_subtransaction(2, &e)) t.failed("rollback", e);
        void* count = t.prepare("SELECT count(*), max(K) FROM S", 0);
        t.run(count, {});
        vlols_spi_free(count);
    } else if (name == "one state") {
        // A call that only reads, holding the state it began with: a row
        // another session commits while it sleeps is seen only from its
        // first statement that locks rows on.
        vlols_spi_hold_state();
        void* count = t.prepare("SELECT count(*) FROM public.vlo_seen", 0);
        void* wait = t.prepare("SELECT 1 AS WAITED FROM pg_sleep(2)", 0);
        void* lock = t.prepare("SELECT K FROM public.vlo_seen ORDER BY K FOR UPDATE", 0);
        for (void* plan : {count, wait, count, lock, count}) t.run(plan, {});
        vlols_spi_release_state();
        for (void* plan : {count, wait, lock}) vlols_spi_free(plan);
    } else if (name == "own ends") {
        // The snapshot's upper bound now (with none in progress), and
        // whether this backend's own commits alone fill the ids since the
        // bound of the question before.
        static long long before = -1;
        VlolsRows columns{};
        VlolsError e{};
        std::vector<unsigned> none;
        int readOnly = 0;
        void* plan = vlols_spi_prepare("SELECT CAST(CAST(pg_snapshot_xmax(s) AS text) AS bigint),"
                                       " (SELECT count(*) FROM pg_snapshot_xip(s)) FROM pg_current_snapshot() AS s",
                                       0, none.data(), &readOnly, &columns, &e);
        vlols_rows_free(&columns);
        VlolsRows rows{};
        if (plan == nullptr || !vlols_spi_run(plan, nullptr, 0, &rows, &e) || rows.rows != 1) {
            t.lines += "unread\n";
        } else {
            const long long now = rows.values[1].integer == 0 ? rows.values[0].integer : -1;
            t.lines += now < 0 ? "busy\n" : vlols_own_ends_fill(before, now) ? "filled\n" : "not filled\n";
            before = now;
        }
        vlols_rows_free(&rows);
        if (plan != nullptr) vlols_spi_free(plan);
    }
    return strdup(t.lines.c_str());
}
