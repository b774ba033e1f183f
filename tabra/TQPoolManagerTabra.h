#pragma once
#include <mutex>

#include "TQString.h"
#include "vloexport.h"

class PVector;
class TQHandle;
class TQPoolTabra;
class TQPropertyPoolTabra;

// The process-wide entry to the relational connection pools: it reads the
// settings once from lugmt/vlopooltabra.ini under ORVANELUROOT, keeps one
// TQPoolTabra per data source name, configures each new pool from the
// settings and forwards the requests for connections to it. Making the
// instance and the list of pools are guarded, so any thread may call it.
class VLO_EXPORT TQPoolManagerTabra {
public:
    // The manager, made at the first successful call; a failed making
    // (ORVANELUROOT unset: 370; settings file missing: 352) leaves none and
    // the next call tries again. The library never deletes it.
    static TQPoolManagerTabra* getInstance();

    virtual ~TQPoolManagerTabra();

    virtual TQHandle* getConnection(const char* dataSource, const char* user, const char* password);
    virtual void returnConnection(const char* dataSource, TQHandle* handle);
    virtual void initConnections(const char* dataSource, const char* user, const char* password, int count);
    virtual TQString poolConnectType();
    virtual TQPropertyPoolTabra* propertyObject();

    // The pool of that name, or null; it stays the manager's.
    TQPoolTabra* getPool(const char* dataSource);
    // Handed to every pool made afterwards.
    void setTraceEnabled(int enabled);

private:
    TQPoolManagerTabra();
    TQPoolManagerTabra(const TQPoolManagerTabra&) = delete;
    TQPoolManagerTabra& operator=(const TQPoolManagerTabra&) = delete;

    TQPoolTabra* _find(const char* dataSource);
    TQPoolTabra* _newPool(const char* dataSource);

    int _maxPoolSize;
    int _minPoolSize;
    int _timeOut;
    TQString _accessMode;
    TQString _autoCommitMode;
    TQString _txnIsolation;
    int _traceSwitch;
    TQString _propertyFileName;
    TQPropertyPoolTabra* _propertyObject;
    PVector* _pools;
    std::mutex _mutex;
};
