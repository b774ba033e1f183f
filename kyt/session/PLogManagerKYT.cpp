/*
 * Filters log lines by level, puts a datastore prefix in front and passes them to a core log. A
 * text method first asks its enabled question and only then builds the prefix, so a line that is
 * switched off composes no string. The factories turn a name, datastore, ddo or definition into a
 * manager, which goes back through releaseLogManager; the holders at first use sit on top of these
 * two. The one shared state is the default manager, which release leaves alone.
 */
#include "PLogManagerKYT.h"

#include <atomic>

#include "PConnectHandleKYT.h"
#include "PFirstUseLogKYT.h"
#include "PKeptRooms.h"
#include "PLogFloor.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "TQDDO.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqLogException.h"

namespace {

// Null until the first request. The release store publishes a fully built manager to readers that
// load with acquire and take no lock.
std::atomic<PLogManagerKYT*> gDefaultManager{nullptr};

// Made on the first request of the default manager and destroyed at exit.
PMutex& defaultManagerMutex() {
    static PMutex mutex;
    return mutex;
}

// Keeps only a datastore that _prefixed can later turn into a TQDatastoreKYT and dereference. The
// class check comes first; the type name is compared only when that says no.
tqDatastore* kytDatastore(tqDatastore* ds) {
    if (ds == nullptr) return nullptr;
    if (isOwnClassKYT(ds)) return ds;
    return ds->datastoreType() == "KYT" ? ds : nullptr;
}

// An empty part still fills its place, so the fields keep their positions: user ANN, no session id
// and log id 7 give "ANN-?-7-".
void appendPart(TQString& line, const TQString& part) {
    line += part.length() == 0 ? "?" : static_cast<const char*>(part);
    line += "-";
}

}  // namespace

// Takes the datastore as given; only the factories filter it through kytDatastore, so a direct
// caller must pass null or a main-connector datastore. The manager does not own it, and it must
// outlive the manager's use.
PLogManagerKYT::PLogManagerKYT(const char* name, tqDatastore* datastore)
    : _datastore(datastore),
      _coreLog(name != nullptr && name[0] != '\0' ? TQLogAccessor::getInstance(name) : TQLogAccessor::getInstance()) {}

PLogManagerKYT::PLogManagerKYT(tqDatastore* datastore)
    : _datastore(datastore), _coreLog(TQLogAccessor::getInstance()) {}

PLogManagerKYT::~PLogManagerKYT() = default;

namespace {
// A thread holds a few dozen at once while it adds or reads a document.
using KeptManagers = PKeptRooms<sizeof(PLogManagerKYT), 256>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(PLogManagerKYT, KeptManagers)

PLogManagerKYT* PLogManagerKYT::getDefaultLogManager() {
    PLogManagerKYT* manager = gDefaultManager.load(std::memory_order_acquire);
    if (manager != nullptr) return manager;
    PMutexWrapper lock(&defaultManagerMutex(), 1);
    // Asked again under the lock, since another thread may have made the manager while this one
    // waited. Relaxed is enough because the mutex already orders the two threads.
    manager = gDefaultManager.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new PLogManagerKYT(nullptr, nullptr);
        gDefaultManager.store(manager, std::memory_order_release);
    }
    return manager;
}

PLogManagerKYT* PLogManagerKYT::makeLogManager(const char* name) { return new PLogManagerKYT(name, nullptr); }

PLogManagerKYT* PLogManagerKYT::makeLogManager(const char* name, tqDatastore* datastore) {
    return new PLogManagerKYT(name, kytDatastore(datastore));
}

// A null ddo gives a manager without datastore rather than a failure.
PLogManagerKYT* PLogManagerKYT::makeLogManager(const char* name, TQDDO* ddo) {
    return makeLogManager(name, ddo != nullptr ? ddo->getDatastore() : static_cast<tqDatastore*>(nullptr));
}

PLogManagerKYT* PLogManagerKYT::makeLogManager(const char* name, tqDatastoreDef* definition) {
    return makeLogManager(name, definition != nullptr ? definition->getDatastore() : static_cast<tqDatastore*>(nullptr));
}

void PLogManagerKYT::releaseLogManager(PLogManagerKYT* manager) {
    // Null does nothing here: it either equals a default not yet made or reaches a delete of null.
    if (manager != gDefaultManager.load(std::memory_order_acquire)) delete manager;
}

// Takes ownership of the new manager and gives back the old one. Setting the same pointer again
// must not release it, or the holder would keep a deleted manager.
void PLogHolderKYT::reset(PLogManagerKYT* manager) noexcept {
    PLogManagerKYT* old = _manager;
    _manager = manager;
    if (old != nullptr && old != manager) PLogManagerKYT::releaseLogManager(old);
}

PLazyLogKYT::~PLazyLogKYT() { PLogManagerKYT::releaseLogManager(_manager.load(std::memory_order_acquire)); }

// Works without a lock: threads that meet at first use may each make a manager, but only one
// exchange succeeds. A failed exchange loads the winner's pointer into own, so the loser releases
// its spare and returns the winner's. The result belongs to this object and must not be released
// by the caller.
PLogManagerKYT* PLazyLogKYT::get() const {
    PLogManagerKYT* own = _manager.load(std::memory_order_acquire);
    if (own != nullptr) return own;
    PLogManagerKYT* made = PLogManagerKYT::makeLogManager(_name);
    if (_manager.compare_exchange_strong(own, made, std::memory_order_acq_rel)) return made;
    PLogManagerKYT::releaseLogManager(made);
    return own;
}

void PFirstUseLogKYT::_make() {
    _held.reset(PLogManagerKYT::makeLogManager(_name, _datastore));
    // Set last, so an exception from the factory does not mark the log as made.
    _made = true;
}

// Maps a level number to the matching enabled question; a level without a case of its own gets the
// error answer.
bool PFirstUseLogKYT::_writesAt(int level) {
    PLogManagerKYT* log = get();
    switch (level) {
        case TQLogPriority_default::PERF_INT: return log->isEnabled_perf() != 0;
        case TQLogPriority_default::TRACE_ENTRY_EXIT_INT: return log->isEnabled_trace_entry_exit() != 0;
        case TQLogPriority_default::TRACE_INT: return log->isEnabled_trace() != 0;
        case TQLogPriority_default::DEBUG_INT: return log->isEnabled_debug() != 0;
        default: return log->isEnabled_error() != 0;
    }
}

// Asked by every enabled question: while no handle of the process has a
// trace level, one read answers without looking for the session.
int PLogManagerKYT::isUserTraceOn() {
    // Must precede the session lookup, which dereferences the datastore. A nonzero user level of
    // whatever size becomes 1.
    if (_datastore == nullptr || !PConnectHandleKYT::anyTraceServerLevel()) return 0;
    return sessionOfKYT(*datastoreKYTOf(_datastore)).userTraceLevel() != 0 ? 1 : 0;
}

// Without a datastore the text "start" becomes "?-?-?-start"; a null text leaves the prefix alone.
TQString PLogManagerKYT::_prefixed(const char* text) {
    TQString line;
    if (_datastore == nullptr) {
        line = "?-?-?-";
    } else {
        TQDatastoreKYT* ds = datastoreKYTOf(_datastore);
        appendPart(line, baseOfKYT(ds)->userName());
        appendPart(line, sessionOfKYT(*ds).sessionId());
        appendPart(line, sessionOfKYT(*ds).logId());
    }
    line += text != nullptr ? text : "";
    return line;
}

// Asks no level itself; callers do that first, except forcedLog, which is meant to write
// regardless.
void PLogManagerKYT::_write(int level, const char* text) { _coreLog->forcedLog(level, _prefixed(text)); }

void PLogManagerKYT::fatal(const tqLogException& e) { fatal(e.toString()); }
// Fatal lines share the error level, both for the question and for the number handed on.
void PLogManagerKYT::fatal(const char* text) { error(text); }
void PLogManagerKYT::error(const tqLogException& e) { error(e.toString()); }
void PLogManagerKYT::error(const char* text) {
    if (isEnabled_error()) _write(TQLogPriority_default::ERROR_INT, text);
}
void PLogManagerKYT::perf(const char* text) {
    if (isEnabled_perf()) _write(TQLogPriority_default::PERF_INT, text);
}
void PLogManagerKYT::info(const tqLogException& e) { info(e.toString()); }
void PLogManagerKYT::info(const char* text) {
    if (isEnabled_info()) _write(TQLogPriority_default::INFO_INT, text);
}
void PLogManagerKYT::trace_native_api(const tqLogException& e) { trace_native_api(e.toString()); }
void PLogManagerKYT::trace_native_api(const char* text) { trace(text); }
void PLogManagerKYT::trace_entry_exit(const tqLogException& e) { trace_entry_exit(e.toString()); }
void PLogManagerKYT::trace_entry_exit(const char* text) {
    if (isEnabled_trace_entry_exit()) _write(TQLogPriority_default::TRACE_ENTRY_EXIT_INT, text);
}
void PLogManagerKYT::trace(const tqLogException& e) { trace(e.toString()); }
void PLogManagerKYT::trace(const char* text) {
    if (isEnabled_trace()) _write(TQLogPriority_default::TRACE_INT, text);
}
void PLogManagerKYT::debug(const tqLogException& e) { debug(e.toString()); }
// Debug lines go out as trace lines, which is why isEnabled_debug asks about the trace level.
void PLogManagerKYT::debug(const char* text) { trace(text); }

void PLogManagerKYT::forcedLog(int level, const char* text) { _write(level, text); }

namespace {
using Level = TQLogPriority_default;
}  // namespace

bool PLogManagerKYT::isEnabled_logging() { return _coreLog->isEnabled_logging(); }
bool PLogManagerKYT::isEnabled_fatal() { return _coreLog->isEnabled_error(); }
bool PLogManagerKYT::isEnabled_error() {
    // Cheapest test first: silentAt settles most calls without a session. Once some handle has a
    // trace level, a user with one passes whatever the core log says, while for other users the
    // core log decides.
    return !silentAt(Level::ERROR_INT) && (isUserTraceOn() != 0 || _coreLog->isEnabled_error());
}
bool PLogManagerKYT::isEnabled_perf() {
    return !silentAt(Level::PERF_INT) && (isUserTraceOn() != 0 || _coreLog->isEnabled_perf());
}
bool PLogManagerKYT::isEnabled_info() {
    return !silentAt(Level::INFO_INT) && (isUserTraceOn() != 0 || _coreLog->isEnabled_info());
}
bool PLogManagerKYT::isEnabled_trace_native_api() {
    // The user's trace level does not count here, so the log floor alone can answer no.
    return !plog::quietAt(Level::TRACE_INT) && _coreLog->isEnabled_trace();
}
bool PLogManagerKYT::isEnabled_trace_entry_exit() {
    return !silentAt(Level::TRACE_ENTRY_EXIT_INT) && (isUserTraceOn() != 0 || _coreLog->isEnabled_trace_entry_exit());
}
bool PLogManagerKYT::isEnabled_trace() {
    return !silentAt(Level::TRACE_INT) && (isUserTraceOn() != 0 || _coreLog->isEnabled_trace());
}
bool PLogManagerKYT::isEnabled_debug() { return !plog::quietAt(Level::TRACE_INT) && _coreLog->isEnabled_trace(); }

// The casts select the overload for character pointers; without them this function would call
// itself endlessly.
int equalsIgnoreCase(TQString a, TQString b) { return equalsIgnoreCase(static_cast<const char*>(a), static_cast<const char*>(b)); }

// ASCII letters only, whatever the process locale says.
int equalsIgnoreCase(const char* a, const char* b) {
    // Null reads as an empty text, so null and "" are equal.
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    // Cannot run past the end of y, because a nonzero x byte never matches its terminator. For
    // "ab" and "ABC" it stops with x at 0 and y at C, and the last comparison gives 0.
    for (; *x != 0 && lower(*x) == lower(*y); ++x, ++y) {}
    return lower(*x) == lower(*y) ? 1 : 0;
}
