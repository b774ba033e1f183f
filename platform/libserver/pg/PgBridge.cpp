// The procedures' side of a call inside PostgreSQL: the arguments the
// server received become the parameters the connector bound (their C
// types, SQL types and sizes as it binds them), the registered handler
// runs on them, and what it wrote back and the result sets it made are
// handed to the C entry as plain values. No exception leaves this file.
#include "PgBridge.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CallShapes.h"
#include "TabraProcedures.h"

extern "C" void tabracliRegisterProcedures();

namespace libserver::pg {
// Gives the call the backend's connection (PgCalls.cpp).
void giveConnection(tabracli::ProcedureCall& call);
// Makes a new server in the database (the setup function's arguments).
void setUpInside(const VlolsValue* args, int nargs);
// The worker's batch: the rows settled and those that wait still.
std::array<long long, 2> settleInside();
}  // namespace libserver::pg

struct VlolsAnswer {
    bool failed = false;
    std::string sqlState;
    int native = 0;
    std::string message;
    std::vector<VlolsValue> outputs;
    std::vector<std::string> outputBytes;   // what the text and byte outputs point into
    struct Column {
        std::string name;
        int type = VLOLS_COLTEXT;
    };
    struct Set {
        std::vector<Column> columns;
        std::vector<std::vector<VlolsValue>> rows;
        std::deque<std::string> texts;      // what the text and byte values point into: never moved
    };
    std::vector<Set> sets;
};

namespace {

using tabracli::ProcedureCall;
using tabracli::ProcedureParam;
using tabracli::ResultValue;

// Output buffers are as large as the server can answer: a character or
// binary value, and a large object more still. They are never filled
// beforehand, so their pages cost only what is written.
constexpr SQLLEN kValueCapacity = 1 << 20;
constexpr SQLLEN kLobCapacity = SQLLEN(64) << 20;
constexpr SQLLEN kFixedCapacity = 32;
// The indicator of an output a handler has not written. The caller's
// buffer of such an output keeps what it held on the SQLite kind; here the
// row must hold a value, and a NULL would fail a caller who bound no
// indicator (the connector binds none for its integers): it answers zero,
// or an empty value.
constexpr SQLLEN kUntouched = -9999;

bool isLob(int sqlType) {
    return sqlType == SQL_BLOB || sqlType == SQL_CLOB || sqlType == SQL_DBCLOB || sqlType == SQL_LONGVARBINARY ||
           sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARGRAPHIC;
}

bool variable(int cType) { return cType == SQL_C_CHAR || cType == SQL_C_BINARY || cType == SQL_C_DBCHAR; }

bool integral(int cType) {
    switch (cType) {
        case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: case SQL_C_LONG: case SQL_C_SLONG:
        case SQL_C_ULONG: case SQL_C_SBIGINT: case SQL_C_UBIGINT: case SQL_C_TINYINT: case SQL_C_STINYINT:
        case SQL_C_UTINYINT: case SQL_C_BIT:
            return true;
        default:
            return false;
    }
}

std::string textOf(const VlolsValue& v) {
    switch (v.kind) {
        case VLOLS_INTEGER: return std::to_string(v.integer);
        case VLOLS_REAL: return std::to_string(v.real);
        case VLOLS_TEXT:
        case VLOLS_BYTES: return std::string(v.data, v.length);
        default: return std::string();
    }
}

// Output buffers a call has given back, for the next calls of the backend:
// each is as large as an output may be, and making and unmapping them
// again cost every call as much as some of its statements. One written
// past a value's size is let go: the pages written would stay with it.
struct Spare {
    std::unique_ptr<char[]> data;
    SQLLEN capacity = 0;
};
std::vector<Spare>& spares() {
    static auto* kept = new std::vector<Spare>;
    return *kept;
}
constexpr size_t kSparesKept = 64;

// A buffer of at least `capacity`: a spare one when there is.
std::unique_ptr<char[]> outputBuffer(SQLLEN capacity, SQLLEN& given) {
    auto& kept = spares();
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].capacity >= capacity) {
            std::unique_ptr<char[]> taken = std::move(kept[i].data);
            given = kept[i].capacity;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            return taken;
        }
    given = capacity;
    return std::unique_ptr<char[]>(new char[static_cast<size_t>(capacity)]);
}

// The parameters of one call, with buffers of their own; the outputs'
// are given back when the call's values have been taken.
struct Bound {
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<SQLLEN> indicators;
    std::vector<SQLLEN> outputCapacity;   // 0: an input's, freed
    ~Bound() {
        auto& kept = spares();
        for (size_t i = 0; i < buffers.size(); ++i) {
            if (buffers[i] == nullptr || outputCapacity[i] == 0 || kept.size() >= kSparesKept) continue;
            if (indicators[i] > kValueCapacity) continue;
            // What the call wrote there (a secret, maybe) does not outlive it.
            if (indicators[i] > 0) std::memset(buffers[i].get(), 0, static_cast<size_t>(indicators[i]));
            kept.push_back(Spare{std::move(buffers[i]), outputCapacity[i]});
        }
    }
};

void bindParams(ProcedureCall& call, const libserver::pg::CallShape& shape, const VlolsValue* args, int nargs,
                Bound& bound) {
    const size_t n = shape.params.size();
    bound.buffers.resize(n);
    bound.indicators.assign(n, kUntouched);
    bound.outputCapacity.assign(n, 0);
    call.params.resize(n);
    int next = 0;
    for (size_t i = 0; i < n; ++i) {
        const libserver::pg::ParamShape& s = shape.params[i];
        ProcedureParam& p = call.params[i];
        p.number = static_cast<int>(i) + 1;
        p.direction = static_cast<SQLSMALLINT>(s.direction);
        p.cType = static_cast<SQLSMALLINT>(s.cType);
        p.sqlType = static_cast<SQLSMALLINT>(s.sqlType);
        p.columnSize = s.size;
        const VlolsValue* in = nullptr;
        if (s.input()) {
            if (next >= nargs) throw tabracli::ProcedureError{-440, "42884", call.name + ": too few arguments"};
            in = &args[next++];
        }
        const std::string value = in ? textOf(*in) : std::string();
        SQLLEN capacity = kFixedCapacity;
        if (variable(s.cType)) {
            capacity = static_cast<SQLLEN>(value.size()) + 2;
            if (s.output()) capacity = std::max(capacity, isLob(s.sqlType) ? kLobCapacity : kValueCapacity);
            else capacity = std::max(capacity, static_cast<SQLLEN>(s.size) + 2);
        }
        if (s.output() && capacity >= kValueCapacity) bound.buffers[i] = outputBuffer(capacity, bound.outputCapacity[i]);
        else bound.buffers[i].reset(new char[static_cast<size_t>(capacity)]);
        p.buffer = bound.buffers[i].get();
        std::memset(p.buffer, 0, static_cast<size_t>(std::min(capacity, kFixedCapacity)));
        p.capacity = capacity;
        p.lengthOrIndicator = &bound.indicators[i];
        if (in == nullptr) continue;   // an output alone
        if (in->kind == VLOLS_NULL) {
            bound.indicators[i] = SQL_NULL_DATA;
            continue;
        }
        if (variable(s.cType)) {
            std::memcpy(p.buffer, value.data(), value.size());
            std::memset(static_cast<char*>(p.buffer) + value.size(), 0, 2);
            bound.indicators[i] = static_cast<SQLLEN>(value.size());
        } else if (integral(s.cType)) {
            p.setInteger(in->kind == VLOLS_INTEGER ? in->integer : std::strtoll(value.c_str(), nullptr, 10));
        } else if (s.cType == SQL_C_DOUBLE || s.cType == SQL_C_FLOAT) {
            p.setReal(in->kind == VLOLS_REAL ? in->real : std::strtod(value.c_str(), nullptr));
        } else {
            p.setBytes(value);
        }
    }
}

void answerOutputs(const ProcedureCall& call, VlolsAnswer& answer) {
    answer.outputBytes.reserve(call.params.size());
    for (const ProcedureParam& p : call.params) {
        if (!p.isOutput()) continue;
        VlolsValue v{};
        const bool untouched = p.lengthOrIndicator != nullptr && *p.lengthOrIndicator == kUntouched;
        if (p.isNull()) {
            v.kind = VLOLS_NULL;
        } else if (untouched && (integral(p.cType) || p.cType == SQL_C_DOUBLE || p.cType == SQL_C_FLOAT)) {
            v.kind = integral(p.cType) ? VLOLS_INTEGER : VLOLS_REAL;
        } else if (untouched) {
            v.kind = p.cType == SQL_C_CHAR ? VLOLS_TEXT : VLOLS_BYTES;
            answer.outputBytes.emplace_back();
        } else if (integral(p.cType)) {
            v.kind = VLOLS_INTEGER;
            v.integer = p.integer();
        } else if (p.cType == SQL_C_DOUBLE || p.cType == SQL_C_FLOAT) {
            v.kind = VLOLS_REAL;
            v.real = p.real();
        } else {
            v.kind = p.cType == SQL_C_CHAR ? VLOLS_TEXT : VLOLS_BYTES;
            answer.outputBytes.push_back(p.bytes());
        }
        answer.outputs.push_back(v);
    }
    // The texts are in place now: point the values at them.
    size_t text = 0;
    for (VlolsValue& v : answer.outputs) {
        if (v.kind != VLOLS_TEXT && v.kind != VLOLS_BYTES) continue;
        v.data = answer.outputBytes[text].data();
        v.length = answer.outputBytes[text].size();
        ++text;
    }
}

int columnType(SQLSMALLINT sqlType) {
    switch (sqlType) {
        case SQL_SMALLINT: return VLOLS_INT2;
        case SQL_INTEGER: return VLOLS_INT4;
        case SQL_BIGINT: case SQL_TINYINT: case SQL_BIT: return VLOLS_INT8;
        case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE: return VLOLS_FLOAT8;
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: case SQL_BLOB: return VLOLS_BYTEA;
        case SQL_CHAR: return VLOLS_COLCHAR;
        case SQL_TYPE_TIMESTAMP: return VLOLS_TIMESTAMP;
        case SQL_TYPE_DATE: return VLOLS_DATE;
        case SQL_LONGVARCHAR: case SQL_CLOB: return VLOLS_LONGTEXT;
        default: return VLOLS_COLTEXT;
    }
}

// A time stamp in the system's form ("2027-01-01-18.59.31.236644") as
// the server reads one ("2027-01-01 18:59:31.236644"); any other text as
// it is.
std::string serverTimestamp(std::string s) {
    if (s.size() >= 19 && s[10] == '-' && s[13] == '.' && s[16] == '.') {
        s[10] = ' ';
        s[13] = ':';
        s[16] = ':';
    }
    return s;
}

bool fits(int type, long long v) {
    if (type == VLOLS_INT2) return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
    if (type == VLOLS_INT4) return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    return true;
}

// A result set as its cursor will declare it: each value in its column's
// type. An integer column that holds a value past its type's range is
// declared wide enough for it.
void answerSet(const tabracli::ResultRows& rows, VlolsAnswer::Set& set) {
    set.columns.resize(rows.columns.size());
    for (size_t c = 0; c < rows.columns.size(); ++c) {
        set.columns[c].name = rows.columns[c].name;
        set.columns[c].type = columnType(rows.columns[c].sqlType);
    }
    for (const auto& row : rows.rows)
        for (size_t c = 0; c < row.size() && c < set.columns.size(); ++c) {
            int& type = set.columns[c].type;
            const ResultValue& v = row[c];
            if (type == VLOLS_INT2 || type == VLOLS_INT4 || type == VLOLS_INT8) {
                const long long i = v.kind == ResultValue::integer ? v.i
                                    : v.kind == ResultValue::real  ? static_cast<long long>(v.d)
                                                                   : std::strtoll(v.s.c_str(), nullptr, 10);
                if (v.kind != ResultValue::null && !fits(type, i)) type = VLOLS_INT8;
            }
        }
    set.rows.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        std::vector<VlolsValue> out(set.columns.size());
        for (size_t c = 0; c < set.columns.size(); ++c) {
            VlolsValue& o = out[c];
            if (c >= row.size() || row[c].kind == ResultValue::null) continue;
            const ResultValue& v = row[c];
            // No time stamp or date: the system's tables keep an empty text
            // for it.
            if ((set.columns[c].type == VLOLS_TIMESTAMP || set.columns[c].type == VLOLS_DATE) &&
                v.kind == ResultValue::text && v.s.empty())
                continue;
            switch (set.columns[c].type) {
                case VLOLS_INT2: case VLOLS_INT4: case VLOLS_INT8:
                    o.kind = VLOLS_INTEGER;
                    o.integer = v.kind == ResultValue::integer ? v.i
                                : v.kind == ResultValue::real  ? static_cast<long long>(v.d)
                                                               : std::strtoll(v.s.c_str(), nullptr, 10);
                    break;
                case VLOLS_FLOAT8:
                    o.kind = VLOLS_REAL;
                    o.real = v.kind == ResultValue::real      ? v.d
                             : v.kind == ResultValue::integer ? static_cast<double>(v.i)
                                                              : std::strtod(v.s.c_str(), nullptr);
                    break;
                default:
                    o.kind = set.columns[c].type == VLOLS_BYTEA ? VLOLS_BYTES : VLOLS_TEXT;
                    set.texts.push_back(v.kind == ResultValue::integer ? std::to_string(v.i)
                                        : v.kind == ResultValue::real  ? std::to_string(v.d)
                                        : set.columns[c].type == VLOLS_TIMESTAMP ? serverTimestamp(v.s)
                                                                       : v.s);
                    o.data = set.texts.back().data();
                    o.length = set.texts.back().size();
            }
        }
        set.rows.push_back(std::move(out));
    }
}

std::string upper(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The connection's kept states live as long as the server's backend, which
// serves one connection.
tabracli::ConnectionStates& backendStates() {
    static auto* states = new tabracli::ConnectionStates;
    return *states;
}

void fail(VlolsAnswer& answer, std::string sqlState, int native, std::string message) {
    answer.failed = true;
    answer.sqlState = sqlState.size() == 5 ? std::move(sqlState) : std::string("XX000");
    answer.native = native;
    answer.message = std::move(message);
    answer.outputs.clear();
    answer.sets.clear();
}

}  // namespace

extern "C" void vlols_rolled_back() {
    try {
        for (auto& [key, state] : backendStates())
            if (state) state->rolledBack();
    } catch (...) {
        // Noting a rollback never fails; nothing may leave here.
    }
}

extern "C" VlolsAnswer* vlols_run(const char* name, const VlolsContext* context, const VlolsValue* args, int nargs) {
    VlolsAnswer* answer = new (std::nothrow) VlolsAnswer;
    if (answer == nullptr) return nullptr;
    try {
        static std::once_flag registered;
        std::call_once(registered, [] { tabracliRegisterProcedures(); });
        ProcedureCall call;
        call.name = upper(name);
        if (call.name == "VLOLS_SETUP") {
            libserver::pg::setUpInside(args, nargs);
            return answer;
        }
        if (call.name == "VLOLS_SETTLE") {
            for (long long n : libserver::pg::settleInside()) {
                VlolsValue v{};
                v.kind = VLOLS_INTEGER;
                v.integer = n;
                answer->outputs.push_back(v);
            }
            return answer;
        }
        const libserver::pg::CallShape* shape = libserver::pg::callShape(call.name);
        tabracli::ProcedureHandler handler;
        if (shape == nullptr || !tabracli::Procedures::find(call.name, handler)) {
            fail(*answer, "42884", -440, "No procedure " + call.name + " was found.");
            return answer;
        }
        call.kind = tabracli::DatabaseKind::tabra;
        if (context != nullptr) {
            call.alias = context->database ? context->database : "";
            call.user = context->user ? context->user : "";
            call.schema = context->schema ? context->schema : "";
        }
        call.states = &backendStates();
        libserver::pg::giveConnection(call);
        Bound bound;
        bindParams(call, *shape, args, nargs, bound);
        handler(call);
        if (static_cast<int>(call.results.size()) > shape->resultSets) {
            fail(*answer, "0100C", -99999,
                 call.name + " answered " + std::to_string(call.results.size()) + " result sets; it declares " +
                     std::to_string(shape->resultSets));
            return answer;
        }
        answerOutputs(call, *answer);
        answer->sets.resize(call.results.size());
        for (size_t i = 0; i < call.results.size(); ++i) answerSet(call.results[i], answer->sets[i]);
    } catch (const tabracli::ProcedureError& e) {
        fail(*answer, e.sqlState, e.nativeError, e.message);
    } catch (const std::exception& e) {
        fail(*answer, "38000", -443, std::string("Procedure ") + upper(name) + " failed: " + e.what());
    } catch (...) {
        fail(*answer, "38000", -443, std::string("Procedure ") + upper(name) + " failed.");
    }
    return answer;
}

extern "C" int vlols_failed(const VlolsAnswer* answer, char* sqlstate, int* native, const char** message) {
    if (answer == nullptr) {
        std::memcpy(sqlstate, "53200", 6);
        *native = -954;
        *message = "out of memory";
        return 1;
    }
    if (!answer->failed) return 0;
    std::memcpy(sqlstate, answer->sqlState.c_str(), 6);
    *native = answer->native;
    *message = answer->message.c_str();
    return 1;
}

extern "C" int vlols_output_count(const VlolsAnswer* answer) { return static_cast<int>(answer->outputs.size()); }
extern "C" VlolsValue vlols_output(const VlolsAnswer* answer, int index) {
    return answer->outputs[static_cast<size_t>(index)];
}
extern "C" int vlols_result_count(const VlolsAnswer* answer) { return static_cast<int>(answer->sets.size()); }
extern "C" int vlols_result_columns(const VlolsAnswer* answer, int set) {
    return static_cast<int>(answer->sets[static_cast<size_t>(set)].columns.size());
}
extern "C" const char* vlols_result_column_name(const VlolsAnswer* answer, int set, int column) {
    return answer->sets[static_cast<size_t>(set)].columns[static_cast<size_t>(column)].name.c_str();
}
extern "C" int vlols_result_column_type(const VlolsAnswer* answer, int set, int column) {
    return answer->sets[static_cast<size_t>(set)].columns[static_cast<size_t>(column)].type;
}
extern "C" long vlols_result_rows(const VlolsAnswer* answer, int set) {
    return static_cast<long>(answer->sets[static_cast<size_t>(set)].rows.size());
}
extern "C" VlolsValue vlols_result_value(const VlolsAnswer* answer, int set, long row, int column) {
    return answer->sets[static_cast<size_t>(set)].rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
extern "C" void vlols_release(VlolsAnswer* answer) { delete answer; }
