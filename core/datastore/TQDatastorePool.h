#pragma once
#include "PEnDeCrypt.h"
#include "PMutex.h"
#include "TQString.h"
#include "vloexport.h"

class PDSourceUsedPool;
class PTimeoutThread;
class PVector;
class TQDatastoreSession;
class TQNVPair;
class tqDatastore;
class tqLog;

// Lends connected datastores of one connector type to an application and
// takes them back for reuse. Every datastore is made through the connector's
// factory plug-in, connected with the pool's datastore name and connect
// string and the caller's user ID and password, and kept for the life of the
// pool: free ones wait in a free list (or, given back under a session, in
// the free-by-session list), grouped by user ID, until a request with the
// same user ID and password takes them again. Passwords are held only
// enciphered.
//
// Every operation runs under the pool's mutex, and so does each pass of the
// time-out thread, so one pool may serve any number of threads; connecting,
// validating and disconnecting happen under it too. Stopping the time-out
// thread happens outside it.
//
// The pool owns every datastore it made, handed out or not: destroying the
// pool disconnects and destroys them all. Sessions it hands out are the
// caller's.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT TQDatastorePool {
public:
    // `dsType` follows "TQDatastore" in the class name asked of the factory
    // plug-in `factoryDLLName`.
    TQDatastorePool(const char* dsType, const char* factoryDLLName);
    // The third text is accepted and not used.
    TQDatastorePool(const char* dsType, const char* factoryDLLName, const char* third);
    virtual ~TQDatastorePool();

    // While the pool holds datastores these settings can only be set to the
    // value they have (552 otherwise).
    virtual TQString getDatastoreName() const;
    virtual void setDatastoreName(const char* name);
    virtual TQString getConnectString() const;
    virtual void setConnectString(const char* connectString);
    virtual TQString getConfigurationString() const;
    virtual void setConfigurationString(const char* configuration);
    // 0 means no limit.
    virtual int getMaxPoolSize() const;
    virtual void setMaxPoolSize(int size);
    virtual int getMinPoolSize() const;
    virtual void setMinPoolSize(int size);
    // Idle time-out in minutes; values below 1 are ignored, and the first
    // value of 1 or more starts the time-out thread.
    virtual int getTimeOut() const;
    virtual void setTimeOut(int minutes);
    // A session id below 1 asks for a new session. The session object is
    // the caller's; its datastore stays the pool's.
    virtual TQDatastoreSession* getConnection(const char* userId, const char* password, long sessionId);
    virtual tqDatastore* getConnection(const char* userId, const char* password);
    virtual void returnConnection(TQDatastoreSession* session);
    virtual void returnConnection(tqDatastore* datastore);
    // Disconnects and destroys a handed-out datastore; anything else is
    // ignored.
    virtual void removeConnection(TQDatastoreSession* session);
    virtual void removeConnection(tqDatastore* datastore);
    virtual void initConnections(const char* userId, const char* password, int initSize);
    // Destroys the free datastores, stops the time-out thread and resets the
    // settings; 309 while any datastore is handed out.
    virtual void clearConnections();
    virtual TQString datastoreType() const;
    // Records an option array the pool does not own and never reads; once
    // one is recorded only the same pointer is accepted until
    // clearConnections.
    virtual void setNextLevel(TQNVPair* options);
    virtual void setValidate(int validate);
    virtual int getValidate();

    // For the time-out thread, which runs its passes under the pool's mutex.
    PVector* getFreePool();
    PVector* getFreeIdPool();
    int getFreeConnections();
    void setFreeConnections(int count);
    int getFreeIdConnections();
    void setFreeIdConnections(int count);
    int getUsedConnections();

private:
    friend class PTimeoutThread;

    TQDatastorePool(const TQDatastorePool&) = delete;
    TQDatastorePool& operator=(const TQDatastorePool&) = delete;

    tqDatastore* _getDSFromFreePool(const char* userId, const char* password);
    TQDatastoreSession* _getDSFromFreeIdPool(const char* userId, const char* password, long sessionId);
    TQDatastoreSession* _getDSFromFreeIdPool(const char* userId, const char* password);
    tqDatastore* _getDSFromFreePoolValidated(const char* userId, const char* password);
    TQDatastoreSession* _getDSFromFreeIdPoolValidated(const char* userId, const char* password,
                                                      long sessionId);
    TQDatastoreSession* _getDSFromFreeIdPoolValidated(const char* userId, const char* password);
    tqDatastore* _getConnectionValidated(const char* userId, const char* password);
    TQDatastoreSession* _getConnectionValidated(const char* userId, const char* password, long sessionId);
    void _putDSToUsedPool(tqDatastore* datastore, const char* userId, const char* password);
    void _putDSToFreePool(tqDatastore* datastore, const char* userId, const char* password);
    void _putDSToFreePoolNoCrypt(tqDatastore* datastore, const char* userId, const char* password);
    void _putDSToFreeIdPoolNoCrypt(tqDatastore* datastore, const char* userId, const char* password,
                                   long sessionId);
    tqDatastore* _createNewConnection(const char* userId, const char* password);
    TQDatastoreSession* _createNewConnectionWithId(const char* userId, const char* password, long sessionId);
    tqDatastore* _createDSFromFactory(const char* dsType, const char* factoryDLLName);
    TQString _encryptPw(const char* password);
    TQString _decryptPw(const char* password);
    long _nextSessionId();

    // Shared steps of the algorithms.
    int _size() const { return _connectionInUsedPool + _connectionInFreePool + _connectionInFreeIdPool; }
    int _isFull() const { return _maxPoolSize != 0 && _size() >= _maxPoolSize; }
    tqDatastore* _connectNew(const char* userId, const char* password, const char* function,
                             const char* entryText);
    short _validateDatastore(tqDatastore* datastore, const char* userId, const char* password,
                             const char* deleteTrace);
    long _findUsed(tqDatastore* datastore);
    void _returnConnection(tqDatastore* datastore, long sessionId, bool bySession);
    void _emptyFreeList(PVector* list, int& count, bool byId, const char* loopText, const char* aboutText,
                        const char* countText);
    void _emptyUsedList();
    void _startTimeoutThread();
    PTimeoutThread* _takeTimeoutThread();
    void _resetSettings();
    void _trace(const TQString& text);
    static void _discard(tqDatastore* datastore);
    static TQString _address(const void* object);
    static TQString _maskedConnectString(const TQString& connectString);

    int _maxPoolSize;
    int _minPoolSize;
    int _timeOut;
    long _lastSessionId;
    TQString _datastoreName;
    TQString _connectString;
    TQString _configurationString;
    TQString _factoryDLLName;
    TQString _dsType;
    int _connectionInUsedPool;
    int _connectionInFreePool;
    int _connectionInFreeIdPool;
    TQNVPair* _nextLevel;
    int _newDatastoreTarget;
    int _threadStarted;
    int _validate;
    PVector* _freePool;
    PVector* _freeIdPool;
    PVector* _usedPool;
    PTimeoutThread* _timeoutThread;
    int _traceEnabled;
    tqLog* _logger;

    mutable PMutex _mutex;
    PEnDeCrypt _crypt;
};
