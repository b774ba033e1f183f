#include "tqPool.h"

#include "PThrow.h"

// While the pool holds connections a setting may only be "set" to the value
// it already has.
#define VLO_POOL_REFUSE_RESET(changed, operation)                                      \
    if ((changed) && _isInUse())                                                         \
    throwUsageError(552, "tqPool::" operation, "tqPool::" operation "()")

tqPool::tqPool()
    : _maxPoolSize(0), _minPoolSize(0), _timeOut(0), _usedConnections(0), _freeConnections(0) {}

tqPool::~tqPool() = default;

TQString tqPool::getServerName() const { return _serverName; }

void tqPool::setServerName(const char* name) {
    VLO_POOL_REFUSE_RESET(_serverName != TQString(name), "setServerName");
    _serverName = name;
}

TQString tqPool::getConfigurationString() const { return _configurationString; }

void tqPool::setConfigurationString(const char* configuration) {
    VLO_POOL_REFUSE_RESET(_configurationString != TQString(configuration), "setConfigurationString");
    _configurationString = configuration;
}

int tqPool::getMaxPoolSize() const { return _maxPoolSize; }

void tqPool::setMaxPoolSize(int size) {
    VLO_POOL_REFUSE_RESET(_maxPoolSize != size, "setMaxPoolSize");
    _maxPoolSize = size;
}

int tqPool::getMinPoolSize() const { return _minPoolSize; }

void tqPool::setMinPoolSize(int size) {
    VLO_POOL_REFUSE_RESET(_minPoolSize != size, "setMinPoolSize");
    _minPoolSize = size;
}

int tqPool::getTimeOut() const { return _timeOut; }

void tqPool::setTimeOut(int timeOut) { _timeOut = timeOut; }

TQString tqPool::poolConnectType() const {
    throwUsageError(341, "tqPool::poolConnectType", "tqPool::poolConnectType()");
}

TQHandle* tqPool::getConnection(const char*, const char*) {
    throwUsageError(341, "tqPool::getConnection", "tqPool::getConnection()");
}

void tqPool::returnConnection(TQHandle*) {
    throwUsageError(341, "tqPool::returnConnection", "tqPool::returnConnection()");
}

void tqPool::initConnections(const char*, const char*, int) {
    throwUsageError(341, "tqPool::initConnections", "tqPool::initConnections()");
}
