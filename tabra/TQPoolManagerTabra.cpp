/*
 * Keeps a list of name and pool pairs, one pool for each data source name, and passes connection
 * requests to the pool of that name. The constructor reads the settings, _newPool copies them into
 * a pool, and a pool enters the list only after its first request has succeeded. Two locks are at
 * work: one guards the making of the single instance, the other the list and the trace switch.
 * Calls into a pool already listed run outside the manager's lock, as the pool has its own.
 */
#include "TQPoolManagerTabra.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQNVPair.h"
#include "TQPoolTabra.h"
#include "TQPropertyPoolTabra.h"
#include "os/OsProcess.h"

namespace {

// Guards only the instance pointer; the list of pools has the manager's own _mutex.
std::mutex instanceMutex;
TQPoolManagerTabra* instance = nullptr;

// An optional sign and the leading decimal digits; 0 when the text begins
// with neither.
int settingNumber(const TQString& text) {
    // "25 min" gives 25 and "-3" gives -3, but a leading blank gives 0 because the first character
    // must be a sign or a digit.
    const char* p = text;
    if (!((*p >= '0' && *p <= '9') || ((*p == '+' || *p == '-') && p[1] >= '0' && p[1] <= '9'))) return 0;
    errno = 0;
    long value = std::strtol(p, nullptr, 10);
    // Where long is wider than int, 3000000000 would not survive the cast, so it is cut to
    // INT_MAX; the negative side is treated alike.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

TQString settingText(TQPropertyPoolTabra& settings, const char* name, const char* fallback) {
    TQString value = settings.getProperty(name);
    // A stored "0" counts as not set, so AccessMode=0 gives READWRITE.
    if (value.length() == 0 || value == "0") return TQString(fallback);
    return value;
}

}  // namespace

TQPoolManagerTabra* TQPoolManagerTabra::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!instance) instance = new TQPoolManagerTabra();
    return instance;
}

TQPoolManagerTabra::TQPoolManagerTabra()
    : _maxPoolSize(0),
      _minPoolSize(0),
      _timeOut(0),
      _traceSwitch(0),
      _propertyFileName("vlopooltabra.ini"),
      _propertyObject(nullptr),
      _pools(nullptr) {
    std::string root;
    if (!os::findEnvironment("ORVANELUROOT", root))
        throwUsageError(370, "TQPoolManagerTabra::TQPoolManagerTabra", "");
    std::string path = root + "/lugmt" + "/" + static_cast<const char*>(_propertyFileName);
    // Held by a unique_ptr while the values are read, because the destructor does not run when a
    // constructor raises.
    std::unique_ptr<TQPropertyPoolTabra> settings(new TQPropertyPoolTabra(path.c_str()));
    // A missing or unreadable number becomes 0, which the pool takes as no upper limit.
    _maxPoolSize = settingNumber(settings->getProperty("MaxPoolSize"));
    _minPoolSize = settingNumber(settings->getProperty("MinPoolSize"));
    _timeOut = settingNumber(settings->getProperty("TimeOut"));
    _accessMode = settingText(*settings, "AccessMode", "READWRITE");
    _autoCommitMode = settingText(*settings, "AutoCommit", "OFF");
    _txnIsolation = settingText(*settings, "TXNIsolation", "DATABAE_DEFAULT");
    _propertyObject = settings.release();
    _pools = new PVector(10, 10);
}

TQPoolManagerTabra::~TQPoolManagerTabra() {
    if (_pools) {
        // The pair holds its pool as a bare void pointer, so the pool is cast back and deleted
        // before the pair.
        for (unsigned long i = _pools->size(); i > 0; --i) {
            auto* pair = static_cast<TQNVPair*>((*_pools)[i - 1]);
            delete static_cast<TQPoolTabra*>(pair->getValue().value());
            delete pair;
        }
        delete _pools;
    }
    delete _propertyObject;
}

// The caller must hold _mutex. The comparison is with the exact name, and null means no pool yet.
TQPoolTabra* TQPoolManagerTabra::_find(const char* dataSource) {
    TQString name(dataSource);
    for (unsigned long i = 0; i < _pools->size(); ++i) {
        auto* pair = static_cast<TQNVPair*>((*_pools)[i]);
        if (pair->getName() == name) return static_cast<TQPoolTabra*>(pair->getValue().value());
    }
    return nullptr;
}

TQPoolTabra* TQPoolManagerTabra::_newPool(const char* dataSource) {
    std::unique_ptr<TQPoolTabra> pool(new TQPoolTabra());
    pool->setServerName(dataSource);
    pool->setMaxPoolSize(_maxPoolSize);
    pool->setMinPoolSize(_minPoolSize);
    pool->setAccessMode(_accessMode);
    pool->setAutoCommitMode(_autoCommitMode);
    pool->setTXNIsolation(_txnIsolation);
    // Starting the time-out also starts the pool's reaper, so it comes after the minimum size is
    // set. With 0 or less the pool never gets a reaper.
    if (_timeOut > 0) pool->setTimeOut(_timeOut);
    pool->setTraceEnabled(_traceSwitch);
    return pool.release();
}

TQHandle* TQPoolManagerTabra::getConnection(const char* dataSource, const char* user, const char* password) {
    if (!dataSource || !*dataSource)
        throwUsageError(303, "TQPoolManagerTabra::getConnection", "TQPoolManagerTabra::getConnection()");
    std::unique_lock<std::mutex> lock(_mutex);
    if (TQPoolTabra* pool = _find(dataSource)) {
        // Pools are never removed: the pool outlives the unlocked call.
        lock.unlock();
        return pool->getConnection(user, password);
    }
    // A new name: made, asked and filed under the lock, so two first calls
    // cannot make two pools. A pool whose first request fails is dropped
    // with its reaper.
    std::unique_ptr<TQPoolTabra> pool(_newPool(dataSource));
    // Connecting happens under the manager's lock, so requests for other names wait until it ends.
    TQHandle* handle = pool->getConnection(user, password);
    // The pool is stored as void pointer to TQPoolTabra; _find and the destructor cast back to
    // exactly that type.
    _pools->addLast(new TQNVPair(dataSource, TQAny(static_cast<void*>(pool.release()))));
    return handle;
}

void TQPoolManagerTabra::initConnections(const char* dataSource, const char* user, const char* password,
                                         int count) {
    if (!dataSource || !*dataSource)
        throwUsageError(303, "TQPoolManagerTabra::initConnections", "TQPoolManagerTabra::initConnections()");
    std::unique_lock<std::mutex> lock(_mutex);
    if (TQPoolTabra* pool = _find(dataSource)) {
        lock.unlock();
        pool->initConnections(user, password, count);
        return;
    }
    std::unique_ptr<TQPoolTabra> pool(_newPool(dataSource));
    // If a new pool fails partway it is deleted, and its destructor closes the connections already
    // made. An existing pool, handled above, keeps those it had made before the failure.
    pool->initConnections(user, password, count);
    _pools->addLast(new TQNVPair(dataSource, TQAny(static_cast<void*>(pool.release()))));
}

void TQPoolManagerTabra::returnConnection(const char* dataSource, TQHandle* handle) {
    if (!dataSource || !*dataSource || !handle)
        throwUsageError(303, "TQPoolManagerTabra::returnConnection", "TQPoolManagerTabra::returnConnection()");
    // getPool takes and releases the lock itself, so it must not be called with _mutex held;
    // std::mutex is not recursive.
    TQPoolTabra* pool = getPool(dataSource);
    if (!pool)
        throwUsageError(555, "TQPoolManagerTabra::returnConnection", "TQPoolManagerTabra::returnConnection()");
    pool->returnConnection(handle);
}

TQPoolTabra* TQPoolManagerTabra::getPool(const char* dataSource) {
    if (!dataSource) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    return _find(dataSource);
}

void TQPoolManagerTabra::setTraceEnabled(int enabled) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Pools already made keep the value they were given.
    _traceSwitch = enabled;
}

TQString TQPoolManagerTabra::poolConnectType() { return TQString("TABRA"); }

TQPropertyPoolTabra* TQPoolManagerTabra::propertyObject() { return _propertyObject; }
