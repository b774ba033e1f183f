/*
 * Runs SQL written with `?` markers in the backend's own session, through the C wrappers declared
 * in PgBridge.h. A text is looked up among the kept plans first; on a miss its markers are
 * numbered, the server prepares it, and the plan goes into a map that every connection of the
 * process shares. The resulting statement sends its bound values at the first step, holds the
 * whole answer and then hands it out row by row. Failures land in the connection's last error and
 * state, and change counts in its counters, so a statement must not outlive the connection it came
 * from.
 */
#include "PgConnection.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "PgBridge.h"

namespace libserver::pg {

namespace {

constexpr unsigned kTextType = 25;

// Text and bytes are lent, not copied: `data` points into `v`, which must stay alive and unchanged
// until the server call returns.
VlolsValue outgoing(const Value& v) {
    VlolsValue o{};
    switch (v.kind) {
        case Value::integer: o.kind = VLOLS_INTEGER; o.integer = v.i; break;
        case Value::real: o.kind = VLOLS_REAL; o.real = v.d; break;
        case Value::text: o.kind = VLOLS_TEXT; o.data = v.s.data(); o.length = v.s.size(); break;
        case Value::bytes: o.kind = VLOLS_BYTES; o.data = v.s.data(); o.length = v.s.size(); break;
        default: o.kind = VLOLS_NULL;
    }
    return o;
}

// Copies text and bytes by length, so the result stays valid after vlols_rows_free and may contain
// zero bytes. An unknown kind becomes the empty Value, as a null does.
Value incoming(const VlolsValue& v) {
    switch (v.kind) {
        case VLOLS_INTEGER: return Value::ofInteger(v.integer);
        case VLOLS_REAL: return Value::ofReal(v.real);
        case VLOLS_TEXT: return Value::ofText(std::string(v.data, v.length));
        case VLOLS_BYTES: return Value::ofBytes(std::string(v.data, v.length));
        default: return Value{};
    }
}

// Takes a copied error: its text becomes the connection's, and is freed.
void take(PgConnection& connection, VlolsError& error) {
    std::string message = error.message ? error.message : "";
    std::free(error.message);
    error.message = nullptr;
    connection.noteFailure(error.sqlstate, message);
}

// A prepared text's plan and what it answers, kept for the backend's life:
// every call prepares the same few hundred texts, and the server
// re-plans a kept plan by itself when the tables under it change.
struct KeptPlan {
    void* plan = nullptr;
    int markers = 0;
    bool readOnly = false;
    std::vector<std::string> names;
    std::vector<unsigned> types;
};

// Texts are kept up to this many; a text made with its values in it is
// then prepared for its call alone.
constexpr size_t kKeptPlans = 2048;

// Keyed by the text as the caller wrote it, before its markers are numbered, so a hit skips
// numbering as well as preparing.
std::unordered_map<std::string, KeptPlan>& keptPlans() {
    static std::unordered_map<std::string, KeptPlan> kept;
    return kept;
}

class PgStatement final : public Statement {
public:
    // A statement over a kept plan leaves it to the backend.
    PgStatement(PgConnection& connection, const KeptPlan& kept, bool owned)
        : _connection(connection), _plan(kept.plan), _owned(owned), _bound(static_cast<size_t>(kept.markers)),
          _readOnly(kept.readOnly), _names(kept.names), _types(kept.types) {}
    // The rows belong to the statement in either case, the plan only when `_owned` is set: freeing
    // a kept plan would leave its map entry pointing at freed memory.
    ~PgStatement() override {
        vlols_rows_free(&_rows);
        if (_owned) vlols_spi_free(_plan);
    }

    // Positions count from 1 and smaller ones are ignored. A marker never bound goes to the server
    // as the empty Value it started with.
    void bind(int position, const Value& value) override {
        if (position < 1) return;
        if (static_cast<size_t>(position) > _bound.size()) _bound.resize(static_cast<size_t>(position));
        _bound[static_cast<size_t>(position) - 1] = value;
    }

    // The first call runs the statement and fetches every row; later calls only move `_next`. With
    // two rows the calls answer row, row, done.
    Step step() override {
        if (!_ran) {
            std::vector<VlolsValue> values;
            values.reserve(_bound.size());
            // The lent pointers hold because `_bound` is not touched between here and the end of
            // the run.
            for (const Value& v : _bound) values.push_back(outgoing(v));
            VlolsError error{};
            if (!vlols_spi_run(_plan, values.data(), static_cast<int>(values.size()), &_rows, &error)) {
                take(_connection, error);
                return Step::failed;
            }
            // A negative count leaves the connection's counters as they were.
            if (_rows.changed >= 0) _connection.noteChanges(_rows.changed);
            _ran = true;
            _next = 0;
        }
        if (_next >= _rows.rows) return Step::done;
        ++_next;
        return Step::row;
    }

    int columnCount() const override { return static_cast<int>(_names.size()); }
    // `_next` is already one past the current row, hence the minus one: with 3 columns, the second
    // row's column 1 is value (2 - 1) * 3 + 1 = 4. Before the first step there is no current row
    // and the answer is an empty Value.
    Value column(int index) const override {
        if (_next < 1 || index < 0 || index >= _rows.columns) return Value{};
        return incoming(_rows.values[(_next - 1) * _rows.columns + index]);
    }
    // The handlers write their names in capitals, as SQLite answers them;
    // the server folds the unquoted ones to lower case.
    std::string columnName(int index) const override {
        if (index < 0 || static_cast<size_t>(index) >= _names.size()) return "";
        std::string name = _names[static_cast<size_t>(index)];
        // Only a to z change, so the bytes of multi-byte characters pass through intact.
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return name;
    }
    std::string declaredType(int index) const override {
        return index >= 0 && static_cast<size_t>(index) < _types.size() ? vlols_type_name(_types[static_cast<size_t>(index)])
                                                                        : "";
    }
    // Clears the bound values along with the rows, where SQLite's own reset keeps them: bind
    // everything again before the next step.
    void reset() override {
        vlols_rows_free(&_rows);
        _ran = false;
        _next = 0;
        for (Value& v : _bound) v = Value{};
    }
    bool readOnly() const override { return _readOnly; }

private:
    PgConnection& _connection;
    void* _plan;
    bool _owned;
    std::vector<Value> _bound;
    bool _readOnly;
    std::vector<std::string> _names;
    std::vector<unsigned> _types;
    VlolsRows _rows{};
    bool _ran = false;
    // Rows handed out so far, which is also the current row counted from 1.
    long _next = 0;
};

}  // namespace

// One pass that copies quoted parts and comments whole. "a = ? AND b = ?5 AND c = ?" becomes "a =
// $1 AND b = $5 AND c = $6" with `markers` 6, the highest number and not the count of marks.
std::string numberedMarkers(const std::string& sql, int& markers) {
    std::string out;
    out.reserve(sql.size() + 16);
    markers = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote needs no case of its own: 'it''s ?' is copied as two quoted pieces side
        // by side, and the mark stays inside the second. An unclosed quote runs to the end of the
        // text.
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.append(sql, i, stop - i);
            // One short of the stop, since the loop's own increment adds the last step.
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string::npos ? sql.size() : end;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? sql.size() : end + 2;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            // "?N" names the N-th value, as SQLite reads it; a bare marker
            // takes the one after the highest named so far.
            size_t end = i + 1;
            while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9') ++end;
            // Five digits at most keep std::stoi within the range of int.
            if (end > i + 1 && end - i - 1 <= 5) {
                const int n = std::stoi(sql.substr(i + 1, end - i - 1));
                markers = std::max(markers, n);
                out += '$' + std::to_string(n);
                i = end - 1;
            } else {
                out += '$' + std::to_string(++markers);
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Frees no plans: they stay in the shared map for the next connection of this process.
PgConnection::~PgConnection() = default;

void PgConnection::noteFailure(std::string state, std::string message) {
    _state = std::move(state);
    _error = std::move(message);
}

// After statements changing 3 and then 2 rows, changes() answers 2 and totalChanges() 5.
void PgConnection::noteChanges(long long changed) {
    _changes = changed;
    _totalChanges += changed;
}

// Answers null on failure, with the server's message and the SQL text in lastError().
std::unique_ptr<Statement> PgConnection::prepare(const std::string& sql) {
    auto& kept = keptPlans();
    if (auto found = kept.find(sql); found != kept.end()) return std::make_unique<PgStatement>(*this, found->second, false);
    int markers = 0;
    const std::string text = numberedMarkers(sql, markers);
    std::vector<unsigned> types(static_cast<size_t>(markers), 0);
    int readOnly = 0;
    VlolsRows columns{};
    VlolsError error{};
    void* plan = vlols_spi_prepare(text.c_str(), markers, types.data(), &readOnly, &columns, &error);
    // A marker the text leaves without a type (one compared with nothing
    // typed) is taken as text.
    if (plan == nullptr && std::string(error.sqlstate) == "42P18") {
        // The first error is dropped, its message freed, before the second try fills the same
        // struct. That try declares every marker text, not just the one the server could not type.
        std::free(error.message);
        error = VlolsError{};
        types.assign(static_cast<size_t>(markers), kTextType);
        plan = vlols_spi_prepare(text.c_str(), markers, types.data(), &readOnly, &columns, &error);
    }
    if (plan == nullptr) {
        take(*this, error);
        _error += " in: " + sql;
        return nullptr;
    }
    KeptPlan made;
    made.plan = plan;
    made.markers = markers;
    made.readOnly = readOnly != 0;
    for (int c = 0; c < columns.columns; ++c) {
        made.names.emplace_back(columns.names[c]);
        made.types.push_back(columns.types[c]);
    }
    vlols_rows_free(&columns);
    // Nothing is evicted when the map is full, so statements may go on using the kept plans; the
    // newcomer owns its plan and frees it when destroyed.
    if (kept.size() >= kKeptPlans) return std::make_unique<PgStatement>(*this, made, true);
    return std::make_unique<PgStatement>(*this, kept.emplace(sql, std::move(made)).first->second, false);
}

bool PgConnection::execute(const std::string& sql) {
    VlolsError error{};
    if (vlols_spi_execute(sql.c_str(), &error)) return true;
    take(*this, error);
    return false;
}

// The action codes are the bridge's: 0 begins, 1 commits, 2 rolls back.
bool PgConnection::subtransaction(int action) {
    VlolsError error{};
    if (vlols_spi_subtransaction(action, &error)) return true;
    take(*this, error);
    return false;
}

bool PgConnection::begin() { return subtransaction(0); }
// Row locks and unique keys keep writers apart: a write begins as any other.
bool PgConnection::beginWrite() { return subtransaction(0); }
bool PgConnection::commit() { return subtransaction(1); }
bool PgConnection::rollback() { return subtransaction(2); }

// The setting lasts at most until the caller's transaction ends. A negative wait becomes 0, which
// PostgreSQL takes as no time limit at all. A failure shows only in lastError().
void PgConnection::waitForLocks(int milliseconds) {
    execute("SET LOCAL lock_timeout = " + std::to_string(milliseconds < 0 ? 0 : milliseconds));
}

void PgConnection::readOneState() { vlols_spi_hold_state(); }

// Throws where the other calls answer false. The exception carries 42601 whatever the server
// reported; the server's own state remains in lastState().
std::vector<std::vector<Value>> PgConnection::searchRows(const std::string& reader, const std::string& sql,
                                                         const std::vector<long long>& codes) {
    VlolsRows rows{};
    VlolsError error{};
    if (!vlols_spi_search(sql.c_str(), reader.c_str(), codes.data(), static_cast<int>(codes.size()), &rows, &error)) {
        take(*this, error);
        throw tabracli::ProcedureError{-104, "42601", _error + " in: " + sql};
    }
    std::vector<std::vector<Value>> out(static_cast<size_t>(rows.rows));
    for (long r = 0; r < rows.rows; ++r)
        for (int c = 0; c < rows.columns; ++c) out[static_cast<size_t>(r)].push_back(incoming(rows.values[r * rows.columns + c]));
    // Each value was copied by incoming(), so the server's rows can go before `out` is returned.
    vlols_rows_free(&rows);
    return out;
}

std::string PgConnection::identity() const { return vlols_database_identity(); }

long long PgConnection::schemaGeneration() { return vlols_schema_generation(); }

// Asking has an effect: the count of own transactions starts again, so repeating the question may
// give another answer.
bool PgConnection::onlyOwnEndsBetween(long long from, long long to) { return vlols_own_ends_fill(from, to) != 0; }

}  // namespace libserver::pg
