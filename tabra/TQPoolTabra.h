#pragma once
#include <mutex>

#include "TQString.h"
#include "tqPool.h"
#include "vloexport.h"

class PTimingThreadTabra;
class PVector;
class TQConnectionTabra;
class TQHandle;

// The record of one connection handed out by a pool: the connection, and the
// user and scrambled password it was opened with.
class VLO_EXPORT PUsedPoolTabra {
public:
    PUsedPoolTabra(TQConnectionTabra* connection, const char* user, const char* scrambledPassword);
    ~PUsedPoolTabra();

    TQConnectionTabra* _usedConnection;
    TQString _userName;
    TQString _scrambledPassword;
};

// A pool of SQL/CLI connections to one data source. Connections are opened
// for a user id and password, handed out wrapped in a TQHandle of type
// "TABRA" (whose handle() is the TQConnectionTabra), taken back into a free
// list kept per user and handed out again only for the same user id and
// password. Passwords are held only in scrambled form. With a positive
// time-out a reaper thread closes connections that stay idle.
//
// One lock per pool serialises its lists and counters between the
// application's threads and the reaper; connections are opened under it,
// so the maximum size is never overrun.
class VLO_EXPORT TQPoolTabra : public tqPool {
public:
    TQPoolTabra();
    // Stops the reaper, then closes every free and every handed-out
    // connection.
    ~TQPoolTabra() override;

    // A positive value sets the time-out (minutes) and starts the reaper
    // the first time; 0 or less changes nothing.
    void setTimeOut(int minutes) override;
    TQString poolConnectType() const override;
    TQHandle* getConnection(const char* user, const char* password) override;
    // Takes back a connection this pool handed out and deletes the handle.
    // A connection whose user has free connections under another password
    // is closed and 464 raised; the handle stays the caller's.
    void returnConnection(TQHandle* handle) override;
    void initConnections(const char* user, const char* password, int count) override;

    // Closes the connection and frees its SQL/CLI handles, not the object.
    void disconnect(TQConnectionTabra* connection);
    // The free list itself: entries (PDSourceFreePool) per user holding
    // PConnectionTimed records. Not guarded: read it only while no other
    // thread and no reaper uses the pool.
    PVector* getFreePool();
    int getFreeConnections();
    void setFreeConnections(int count);
    int getUsedConnections();

    void setAccessMode(const char* mode);
    TQString getAccessMode();
    void setAutoCommitMode(const char* mode);
    TQString getAutoCommitMode();
    void setTXNIsolation(const char* level);
    TQString getTXNIsolation();
    void setTraceEnabled(int enabled);

private:
    friend class PTimingThreadTabra;

    TQConnectionTabra* _getConFromFreePool(const char* user, const char* password);
    void _putConToUsedPool(TQConnectionTabra* connection, const char* user, const char* password);
    void _putConToFreePool(TQConnectionTabra* connection, const char* user, const char* password);
    void _putConToFreePoolNoCrypt(TQConnectionTabra* connection, const char* user, const char* scrambledPassword);
    void _fileFree(TQConnectionTabra* connection, const char* user, const TQString& scrambledPassword);
    TQConnectionTabra* _createNewConnection(const char* user, const char* password);
    TQString _sqlErrorText(void* environment, void* connection, void* statement, const char* callName,
                           const char* extra);
    void _closeQuietly(TQConnectionTabra* connection);
    bool _full() const;

    // One reaper pass under the lock (see PTimingThreadTabra).
    void _reap();
    int _lockedTimeOut();

    PVector* _freePool;
    PVector* _usedPool;
    int _addToFreePool;
    TQString _accessMode;
    TQString _autoCommitMode;
    TQString _txnIsolation;
    long _sqlCode;
    TQString _sqlState;
    int _traceSwitch;
    PTimingThreadTabra* _reaper;
    int _reaperStarted;
    std::mutex _mutex;
};
