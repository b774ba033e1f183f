#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQHandle;

// The interface of a pool of native connections handed out as TQHandle
// objects. It keeps the settings every such pool shares and refuses to
// change the server, configuration and sizes once the pool holds
// connections (552); the derived pool keeps the two counts and gives the
// four abstract operations their bodies.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqPool {
public:
    tqPool();
    virtual ~tqPool();

    virtual TQString getServerName() const;
    virtual void setServerName(const char* name);
    virtual TQString getConfigurationString() const;
    virtual void setConfigurationString(const char* configuration);
    virtual int getMaxPoolSize() const;
    virtual void setMaxPoolSize(int size);
    virtual int getMinPoolSize() const;
    virtual void setMinPoolSize(int size);
    virtual int getTimeOut() const;
    // Any value at any time.
    virtual void setTimeOut(int timeOut);
    // The base bodies raise 341; they are reached only by an explicit call.
    virtual TQString poolConnectType() const = 0;
    virtual TQHandle* getConnection(const char* userId, const char* password) = 0;
    virtual void returnConnection(TQHandle* connection) = 0;
    virtual void initConnections(const char* userId, const char* password, int count) = 0;

protected:
    int _isInUse() const { return _usedConnections + _freeConnections != 0 ? 1 : 0; }

    int _maxPoolSize;
    int _minPoolSize;
    int _timeOut;
    TQString _serverName;
    TQString _configurationString;
    int _usedConnections;
    int _freeConnections;

private:
    tqPool(const tqPool&) = delete;
    tqPool& operator=(const tqPool&) = delete;
};
