#include "PgShared.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Outcomes.h"
#include "PgBridge.h"
#include "TabraProcedures.h"

namespace libserver::pg {

namespace {

[[noreturn]] void fail(VlolsError& e, const std::string& sql) {
    std::string message = e.message ? e.message : "";
    std::free(e.message);
    throw tabracli::ProcedureError{-104, e.sqlstate, message + " in: " + sql};
}

VlolsValue text(const std::string& s) {
    VlolsValue v{};
    v.kind = VLOLS_TEXT;
    v.data = s.data();
    v.length = s.size();
    return v;
}

VlolsValue integer(long long n) {
    VlolsValue v{};
    v.kind = VLOLS_INTEGER;
    v.integer = n;
    return v;
}

// The rows of `sql` (with `$n` markers) on `values`, freed by the caller.
// Plans are kept for the backend's later calls.
VlolsRows runKept(const std::string& sql, const std::vector<VlolsValue>& values) {
    static std::map<std::string, void*> plans;
    void*& plan = plans[sql];
    VlolsError e{};
    if (plan == nullptr) {
        std::vector<unsigned> types(values.size(), 0);
        int readOnly = 0;
        VlolsRows columns{};
        plan = vlols_spi_prepare(sql.c_str(), static_cast<int>(values.size()), types.data(), &readOnly, &columns, &e);
        vlols_rows_free(&columns);
        if (plan == nullptr) {
            plans.erase(sql);
            fail(e, sql);
        }
    }
    VlolsRows rows{};
    if (!vlols_spi_run(plan, values.data(), static_cast<int>(values.size()), &rows, &e)) fail(e, sql);
    return rows;
}

// The first column of the first row of `sql` on `values`; `found` tells
// whether there was a row.
long long first(const std::string& sql, const std::vector<VlolsValue>& values, std::string* textValue = nullptr,
                bool* found = nullptr) {
    VlolsRows rows = runKept(sql, values);
    long long n = 0;
    if (found) *found = rows.rows > 0 && rows.columns > 0;
    if (rows.rows > 0 && rows.columns > 0) {
        const VlolsValue& v = rows.values[0];
        if (v.kind == VLOLS_INTEGER) n = v.integer;
        if (textValue && (v.kind == VLOLS_TEXT || v.kind == VLOLS_BYTES)) textValue->assign(v.data, v.length);
    }
    vlols_rows_free(&rows);
    return n;
}

// A counter's sequence: its name quoted (the counters are the server's own
// names, never a caller's).
std::string sequenceOf(const std::string& counter) {
    std::string name = "\"LS_SEQ_";
    for (char c : counter) {
        if (c == '"') name += '"';
        name += c;
    }
    return name + "\"";
}

}  // namespace

void openSession(const std::string& token, const std::string& user) {
    first("INSERT INTO LS_SESSION(TOKEN, USERID) VALUES ($1, $2)"
          " ON CONFLICT (TOKEN) DO UPDATE SET USERID = excluded.USERID, OPENED = now()",
          {text(token), text(user)});
}

void closeSession(const std::string& token) { first("DELETE FROM LS_SESSION WHERE TOKEN = $1", {text(token)}); }

std::string sessionUser(const std::string& token) {
    std::string user;
    first("SELECT USERID FROM LS_SESSION WHERE TOKEN = $1", {text(token)}, &user);
    return user;
}

bool sessionOpenFor(const std::string& user) {
    bool found = false;
    first("SELECT 1 FROM LS_SESSION WHERE USERID = $1 LIMIT 1", {text(user)}, nullptr, &found);
    return found;
}

void putLogin(const std::string& user, const std::string& password) {
    VlolsError e{};
    char* made = vlols_scram_verifier(password.c_str(), &e);
    if (made == nullptr) fail(e, "a login's verifier");
    std::string verifier = made;
    explicit_bzero(made, verifier.size());
    std::free(made);
    std::string role = user;
    for (char& c : role)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    try {
        first("SELECT vlols_put_login($1, $2)", {text(role), text(verifier)});
    } catch (...) {
        explicit_bzero(verifier.data(), verifier.size());
        throw;
    }
    explicit_bzero(verifier.data(), verifier.size());
}

void dropLogin(const std::string& user) { first("SELECT vlols_drop_login($1)", {text(user)}); }

namespace {

// The sequences this backend knows are there; forgotten at a rollback,
// which may have taken one along.
std::map<std::string, bool>& knownSequences() {
    static std::map<std::string, bool> known;
    return known;
}

// Numbers of items and components are taken a block at a time, by one
// statement: an add asks for two of each for a document of one part. The
// numbers of a block are this backend's until it hands them out; those
// left when it ends are never handed out. Forgotten with the sequences:
// the numbers of one made in work rolled back would be handed out again.
constexpr int kBlockOfNumbers = 32;

struct BlockOfNumbers {
    std::vector<long long> numbers;   // ascending
    size_t next = 0;
};

std::map<std::string, BlockOfNumbers>& blocksOfNumbers() {
    static std::map<std::string, BlockOfNumbers> blocks;
    return blocks;
}

bool takenInBlocks(const std::string& counter) { return counter == "ITEM" || counter == "COMPONENT"; }

// The next number of the block of `sequence`, taking a new block when the
// last is used up; false when it is below `floor`.
bool numberFromBlock(const std::string& sequence, long floor, long long& number) {
    BlockOfNumbers& block = blocksOfNumbers()[sequence];
    if (block.next >= block.numbers.size()) {
        VlolsRows rows = runKept("SELECT nextval('" + sequence + "') FROM generate_series(1, " +
                                 std::to_string(kBlockOfNumbers) + ")",
                             {});
        block.numbers.clear();
        block.next = 0;
        for (long row = 0; row < rows.rows && rows.columns > 0; ++row) {
            const VlolsValue& v = rows.values[static_cast<size_t>(row) * static_cast<size_t>(rows.columns)];
            if (v.kind == VLOLS_INTEGER) block.numbers.push_back(v.integer);
        }
        vlols_rows_free(&rows);
        std::sort(block.numbers.begin(), block.numbers.end());
    }
    if (block.next >= block.numbers.size() || block.numbers[block.next] < floor) return false;
    number = block.numbers[block.next++];
    return true;
}

// Makes a counter's sequence at its first use. Two backends making it at
// once meet on the catalogue's keys: the one that loses rolls its attempt
// back and uses the other's.
void makeSequence(const std::string& sequence, long floor) {
    bool found = false;
    first("SELECT 1 FROM pg_class WHERE oid = to_regclass($1)", {text(sequence)}, nullptr, &found);
    if (!found) {
        VlolsError e{};
        if (!vlols_spi_subtransaction(0, &e)) fail(e, "a counter's sequence");
        VlolsError made{};
        if (!vlols_spi_execute(("CREATE SEQUENCE IF NOT EXISTS " + sequence + " AS bigint START WITH " +
                                std::to_string(floor < 1 ? 1 : floor))
                                   .c_str(),
                               &made)) {
            std::free(made.message);
            if (!vlols_spi_subtransaction(2, &e)) fail(e, "a counter's sequence");
        } else if (!vlols_spi_subtransaction(1, &e)) {
            fail(e, "a counter's sequence");
        }
    }
    knownSequences()[sequence] = true;
}

}  // namespace

void forgetSequences() {
    knownSequences().clear();
    blocksOfNumbers().clear();
}

extern "C" void vlols_shared_rolled_back() { forgetSequences(); }

extern "C" void vlols_transaction_rolled_back() {
    try {
        libserver::forgetNotedTransactions();
    } catch (...) {
        // Noting a rollback never fails; nothing may leave here.
    }
}

extern "C" void vlols_run_ended(int how) {
    try {
        libserver::endNotedRun(how == VLOLS_RUN_STANDS ? libserver::RunEnd::stands
                               : how == VLOLS_RUN_AGAIN ? libserver::RunEnd::again
                                                        : libserver::RunEnd::failed);
    } catch (...) {
        // As a rollback's note: nothing may leave here.
    }
}

long nextNumber(const std::string& counter, long floor) {
    const std::string sequence = sequenceOf(counter);
    if (!knownSequences()[sequence]) makeSequence(sequence, floor);
    long long n = 0;
    if (takenInBlocks(counter) && numberFromBlock(sequence, floor, n)) return static_cast<long>(n);
    const std::string next = "SELECT nextval('" + sequence + "')";
    n = first(next, {});
    if (n < floor) {
        // A floor above what the sequence reached (a caller that asks for
        // more than the first one did): moved once, under a lock of the
        // counter, so that no two callers get the same number.
        first("SELECT pg_advisory_xact_lock(hashtext($1))", {text(counter)});
        first("SELECT setval('" + sequence + "', greatest(last_value, $1::bigint - 1)) FROM " + sequence,
              {integer(floor)});
        n = first(next, {});
    }
    return static_cast<long>(n);
}

}  // namespace libserver::pg
