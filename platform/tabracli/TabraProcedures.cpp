#include "TabraProcedures.h"

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <mutex>
#include <stdexcept>

#include "CliHandles.h"

namespace tabracli {
namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
// Moved under the registry's lock by every change of its handlers.
std::atomic<unsigned long long> handlersChanged{0};
// By name, then by the library that added the handler ("" when none did):
// two libraries loaded into one process may serve the same name, each on
// its own data sources, and whichever connected last must not take the
// name from the other.
// Each handler is held shared: a call takes a reference to it, not a copy
// of what it captured, and a handler removed while it runs stays until it
// returns.
using Registered = std::map<std::string, std::shared_ptr<const ProcedureHandler>, std::less<>>;
std::map<std::string, Registered, std::less<>>& handlers() {
    static std::map<std::string, Registered, std::less<>> h;
    return h;
}

// The handlers of `name`, found without a copy of a name already in upper
// case (as a statement's analysis gives it); nullptr for none.
const Registered* registeredAs(const std::string& name) {
    bool upper = true;
    for (char c : name) upper = upper && !(c >= 'a' && c <= 'z');
    auto it = upper ? handlers().find(name) : handlers().find(detail::upperAscii(name));
    return it == handlers().end() ? nullptr : &it->second;
}
// Per thread: a library registers on the thread that connects.
std::string& registeringLibrary() {
    thread_local std::string library;
    return library;
}
std::deque<CallRecord>& records() {
    static std::deque<CallRecord> r;
    return r;
}
std::atomic<bool>& recordingOn() {
    static std::atomic<bool> on{false};
    return on;
}
std::map<std::string, std::set<int>>& withheldParams() {
    static std::map<std::string, std::set<int>> w;
    return w;
}

void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

bool isWithheld(const std::string& name, int param) {
    for (const std::string& key : {std::string("*"), name}) {
        auto it = withheldParams().find(key);
        if (it != withheldParams().end() && it->second.count(param)) return true;
    }
    return false;
}

}  // namespace

bool ProcedureParam::isInput() const {
    return direction == SQL_PARAM_INPUT || direction == SQL_PARAM_INPUT_OUTPUT;
}

bool ProcedureParam::isOutput() const {
    return direction == SQL_PARAM_OUTPUT || direction == SQL_PARAM_INPUT_OUTPUT;
}

std::string ProcedureParam::bytes() const {
    std::string formatted;
    const std::string_view value = bytesIn(formatted);
    if (value.data() != formatted.data()) formatted.assign(value);
    return formatted;
}

std::string_view ProcedureParam::bytesIn(std::string& scratch) const {
    if (isNull()) return std::string_view();
    const char* p = static_cast<const char*>(buffer);
    SQLLEN ind = lengthOrIndicator ? *lengthOrIndicator : SQL_NTS;
    // After a truncated output the indicator holds the full length, which
    // can exceed the buffer: never read past what the buffer holds.
    auto held = [&](SQLLEN length) {
        SQLLEN n = length < 0 ? 0 : length;
        return size_t(capacity > 0 && n > capacity ? capacity : n);
    };
    switch (cType) {
    case SQL_C_CHAR:
        if (ind == SQL_NTS || !lengthOrIndicator)
            return std::string_view(p, capacity > 0 ? strnlen(p, size_t(capacity)) : std::strlen(p));
        return std::string_view(p, held(ind));
    case SQL_C_BINARY:
    case SQL_C_DBCHAR:
        if (ind >= 0 && lengthOrIndicator) return std::string_view(p, held(ind));
        return std::string_view(p, size_t(capacity > 0 ? capacity : SQLLEN(columnSize)));
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", real());
        scratch = buf;
        break;
    }
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: scratch = detail::formatDate(*static_cast<const DATE_STRUCT*>(buffer)); break;
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: scratch = detail::formatTime(*static_cast<const TIME_STRUCT*>(buffer)); break;
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: scratch = detail::formatTimestamp(*static_cast<const TIMESTAMP_STRUCT*>(buffer)); break;
    default: scratch = std::to_string(integer());
    }
    return scratch;
}

long long ProcedureParam::integer() const {
    if (isNull()) return 0;
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return *static_cast<const int16_t*>(buffer);
    case SQL_C_USHORT: return *static_cast<const uint16_t*>(buffer);
    case SQL_C_LONG:
    case SQL_C_SLONG: return *static_cast<const int32_t*>(buffer);
    case SQL_C_ULONG: return *static_cast<const uint32_t*>(buffer);
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT: return *static_cast<const int64_t*>(buffer);
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: return *static_cast<const int8_t*>(buffer);
    case SQL_C_UTINYINT:
    case SQL_C_BIT: return *static_cast<const uint8_t*>(buffer);
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT: return static_cast<long long>(real());
    default: return std::strtoll(bytes().c_str(), nullptr, 10);
    }
}

double ProcedureParam::real() const {
    if (isNull()) return 0;
    if (cType == SQL_C_DOUBLE) return *static_cast<const double*>(buffer);
    if (cType == SQL_C_FLOAT) return *static_cast<const float*>(buffer);
    if (cType == SQL_C_CHAR) return std::strtod(bytes().c_str(), nullptr);
    return double(integer());
}

void ProcedureParam::setBytes(std::string_view value) {
    if (!buffer) {
        if (lengthOrIndicator) *lengthOrIndicator = SQLLEN(value.size());
        return;
    }
    detail::Cell cell;
    cell.kind = SQLITE_TEXT;
    cell.p = value.data();
    cell.n = value.size();
    switch (cType) {
    case SQL_C_CHAR:
    case SQL_C_BINARY:
    case SQL_C_DBCHAR: {
        int nul = cType == SQL_C_CHAR ? 1 : cType == SQL_C_DBCHAR ? 2 : 0;
        SQLLEN available = 0;
        detail::writeVariable(value, 0, buffer, capacity, &available, nul, nullptr);
        if (lengthOrIndicator) *lengthOrIndicator = available;
        return;
    }
    default:
        detail::writeFixed(cell, cType, buffer);
        if (lengthOrIndicator) *lengthOrIndicator = SQLLEN(detail::fixedSize(cType));
    }
}

void ProcedureParam::setInteger(long long value) {
    // The integer kinds that procedures answer nearly always, written as the
    // general conversion writes them: a value out of the kind's range leaves
    // the buffer as it was, and the length is the kind's size either way.
    auto fixed = [&](auto kind) {
        using Kind = decltype(kind);
        if (buffer && value >= std::numeric_limits<Kind>::min() && value <= std::numeric_limits<Kind>::max()) {
            const Kind v = static_cast<Kind>(value);
            std::memcpy(buffer, &v, sizeof v);
        }
        if (lengthOrIndicator) *lengthOrIndicator = SQLLEN(sizeof(Kind));
    };
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT: fixed(int16_t{}); return;
    case SQL_C_LONG:
    case SQL_C_SLONG: fixed(int32_t{}); return;
    case SQL_C_SBIGINT: fixed(int64_t{}); return;
    default: break;
    }
    if (cType == SQL_C_CHAR || cType == SQL_C_BINARY || cType == SQL_C_DBCHAR) {
        setBytes(std::to_string(value));
        return;
    }
    detail::Cell cell;
    cell.kind = SQLITE_INTEGER;
    cell.i = value;
    if (buffer) detail::writeFixed(cell, cType, buffer);
    if (lengthOrIndicator) *lengthOrIndicator = SQLLEN(detail::fixedSize(cType));
}

void ProcedureParam::setReal(double value) {
    detail::Cell cell;
    cell.kind = SQLITE_FLOAT;
    cell.d = value;
    if (cType == SQL_C_CHAR || cType == SQL_C_BINARY || cType == SQL_C_DBCHAR) {
        std::string scratch;
        setBytes(detail::charForm(cell, detail::TypeInfo{SQL_DOUBLE, 15, 0}, scratch));
        return;
    }
    if (buffer) detail::writeFixed(cell, cType, buffer);
    if (lengthOrIndicator) *lengthOrIndicator = SQLLEN(detail::fixedSize(cType));
}

void ProcedureParam::setNull() {
    if (lengthOrIndicator) *lengthOrIndicator = SQL_NULL_DATA;
}

ResultValue ResultValue::ofInteger(long long v) {
    ResultValue r;
    r.kind = integer;
    r.i = v;
    return r;
}
ResultValue ResultValue::ofReal(double v) {
    ResultValue r;
    r.kind = real;
    r.d = v;
    return r;
}
ResultValue ResultValue::ofText(std::string v) {
    ResultValue r;
    r.kind = text;
    r.s = std::move(v);
    return r;
}
ResultValue ResultValue::ofBytes(std::string v) {
    ResultValue r;
    r.kind = bytes;
    r.s = std::move(v);
    return r;
}

ConnectionState::~ConnectionState() = default;

unsigned long long detail::registryChanges() { return handlersChanged.load(); }

void ProcedureCall::_noParameter(int number) const {
    throw std::out_of_range("procedure " + name + " has no parameter " + std::to_string(number));
}

void ProcedureCall::addResultSet(ResultRows rows) { results.push_back(std::move(rows)); }

void ProcedureCall::addResultSet(const std::string& select) {
    std::string error;
    ResultRows rows = detail::materialise(db, select, error);
    if (!error.empty()) throw ProcedureError{-901, "58004", "result set of " + name + ": " + error};
    results.push_back(std::move(rows));
}

void Procedures::add(const std::string& name, ProcedureHandler handler) {
    std::lock_guard<std::mutex> lock(registryMutex());
    handlers()[detail::upperAscii(name)][registeringLibrary()] =
        std::make_shared<const ProcedureHandler>(std::move(handler));
    ++handlersChanged;
}

void Procedures::registering(const std::string& library) { registeringLibrary() = library; }

void Procedures::remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex());
    handlers().erase(detail::upperAscii(name));
    ++handlersChanged;
}

void Procedures::clear() {
    std::lock_guard<std::mutex> lock(registryMutex());
    handlers().clear();
    records().clear();
    ++handlersChanged;
}

bool Procedures::find(const std::string& name, ProcedureHandler& handler) {
    std::lock_guard<std::mutex> lock(registryMutex());
    const Registered* all = registeredAs(name);
    if (all == nullptr || all->empty()) return false;
    handler = *all->begin()->second;
    return true;
}

bool Procedures::find(const std::string& name, const std::string& library, ProcedureHandler& handler) {
    const std::shared_ptr<const ProcedureHandler> found = handlerOf(name, library);
    if (found == nullptr) return false;
    handler = *found;
    return true;
}

std::shared_ptr<const ProcedureHandler> Procedures::handlerOf(const std::string& name, const std::string& library) {
    std::lock_guard<std::mutex> lock(registryMutex());
    const Registered* all = registeredAs(name);
    if (all == nullptr) return nullptr;
    auto own = all->find(library);
    if (own == all->end()) own = all->find(std::string_view());
    return own == all->end() ? nullptr : own->second;
}

std::vector<CallRecord> Procedures::calls() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return std::vector<CallRecord>(records().begin(), records().end());
}

void Procedures::clearCalls() {
    std::lock_guard<std::mutex> lock(registryMutex());
    records().clear();
}

void Procedures::record(CallRecord record) {
    std::lock_guard<std::mutex> lock(registryMutex());
    const std::string name = detail::upperAscii(record.name);
    for (RecordedParam& p : record.params) {
        if (!isWithheld(name, p.number)) continue;
        wipe(p.input);
        wipe(p.output);
    }
    if (!recordingOn().load()) return;
    records().push_back(std::move(record));
    while (records().size() > kRecordLimit) records().pop_front();
}

void Procedures::setRecording(bool on) { recordingOn().store(on); }

bool Procedures::recording() { return recordingOn().load(); }

void Procedures::withhold(const std::string& name, std::vector<int> params) {
    std::lock_guard<std::mutex> lock(registryMutex());
    withheldParams()[name == "*" ? name : detail::upperAscii(name)].insert(params.begin(), params.end());
}

bool Procedures::withheld(const std::string& name, int param) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return isWithheld(detail::upperAscii(name), param);
}

CallRecord recordOf(const ProcedureCall& call, bool recording) {
    CallRecord rec;
    rec.name = call.name;
    rec.alias = call.alias;
    rec.user = call.user;
    rec.path = call.path;
    for (const ProcedureParam& p : call.params) {
        RecordedParam r;
        r.number = p.number;
        r.direction = p.direction;
        r.cType = p.cType;
        r.sqlType = p.sqlType;
        r.columnSize = p.columnSize;
        r.capacity = p.capacity;
        if (recording && p.isInput()) {
            r.inputNull = p.isNull();
            r.input = p.bytes();
        }
        rec.params.push_back(r);
    }
    return rec;
}

}  // namespace tabracli
