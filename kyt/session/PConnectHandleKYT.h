#pragma once
// The session of a connected main-connector datastore: the database
// connection to the library server, the client-information text and user
// token that every stored-procedure call carries, the server trace level,
// and what the logon procedure reported about the user and the server.
// Connect makes it, logon fills it, logoff clears it; the datastore hands it
// out behind its "DSKYT" handle.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
struct PSPClientInfoKYT;
class PVector;
class tqDatastore;

namespace KYT {
class Connection;
}

class VLO_EXPORT PConnectHandleKYT {
public:
    PConnectHandleKYT(KYT::Connection* connection, tqDatastore* datastore);
    // The form of an older call-level interface: always refused.
    PConnectHandleKYT(void* hdbc, void* henv);
    virtual ~PConnectHandleKYT();

    // Client information and token are copied bounded to their fields and
    // always terminated; the handle takes over `privileges` (long codes).
    void setLogonInfo(const char* clientInfo, const char* token, const char* userName, const char* languageCode,
                      long privSetCode, const char* privSetName, long grantSetCode, const char* grantSetName,
                      long thirdCode, const char* thirdName, short rmCode, const char* rmName, short collCode,
                      const char* collName, PVector* privileges, short systemFlags, long logon27, short platform,
                      long logon29);
    void clearLogonInfo();

    void setUserId(const char* userId);
    TQString& getUserId();
    void setLSTuple(const char* tuple);
    TQString& getLSTuple();
    void setTraceServerLevel(short level);
    short getTraceServerLevel();
    // False while no handle of the process has a trace level (one read,
    // in place: every trace question of the connector asks it).
    static bool anyTraceServerLevel() { return _tracedHandles.load(std::memory_order_relaxed) != 0; }
    void setConnectionTimeout(long seconds);
    long getConnectionTimeout();
    void setDBType(short dbType);
    short getDBType();

    TQString& getUserName();
    const char* getLanguageCode();
    short getRMCode();
    TQString& getRMName();
    short getSMSCollCode();
    TQString& getSMSCollName();
    PVector* getPrivileges();
    short platform();
    char* getClientInfo();
    char* getUserToken();
    const char* getSessionId();

    KYT::Connection* getConnection();
    KYT::Connection* getDBConnection();
    void setConnection(KYT::Connection* connection);

    // A transaction's log id for the calls to come. The text is not touched
    // here: a transaction starts on the caller's thread while a call of
    // another thread (a callback's delivery) may be sending it, so the id
    // waits until applyLogID, which the next call runs under the datastore's
    // call mutex.
    void setLogID(const char* logId);
    // Puts ";LID=<id>;" (or ";LID=?;") for the id last given to setLogID at
    // the end of the client-information text, replacing an earlier log-id
    // part and keeping the rest in order; does nothing when no id waits.
    // Only a caller that holds the datastore's call mutex (or owns the
    // handle alone) may run it.
    void applyLogID();

    short systemFlags();
    void setSystemFlags(short flags);
    long extendedSystemFlags();
    void setExtendedSystemFlags(long flags);
    int textSearchEnabled();
    int workflowEnabled();
    int informationMiningEnabled();
    int LDAPEnabled();
    int adminDomainEnabled();
    int generateDDLEnabled();
    void setGenerateDDLEnabled(int enable);
    int isLUEnableServer();
    void setLUEnableServerFlag(int enable);
    int isTransDoomedEnabled();
    int systemFlagBit12();

    void setLSVersion(const char* version);
    TQString& getLSVersion();
    int hasLSVersion();
    int isLSVersionAtLeast(int major, int minor, int release, int fix);
    int isLSVersion82();
    int isLSVersion8220();
    int isLSVersionAtLeast8220();
    int isLSVersion82300();
    int isLSVersionAtLeast82300();
    int isLSVersion82302();
    int isLSVersionAtLeast82302();
    int isLSVersion82400();
    int isLSVersionAtLeast82400();
    int isLSVersionMajorMinor83();
    int isLSVersion83();

    void setLSTraceLevel(short level);
    short getLSTraceLevel();
    void setLSTraceFileName(const char* name);
    TQString& getLSTraceFileName();
    void setMaxTxDuration(long seconds);
    long getMaxTxDuration();

    void parseLSVersion();

private:
    // The handles of the process whose user has a trace level of the
    // library server: while there is none, a logger need not look for its
    // session's.
    static std::atomic<int> _tracedHandles;

    PConnectHandleKYT(const PConnectHandleKYT&) = delete;
    PConnectHandleKYT& operator=(const PConnectHandleKYT&) = delete;

    enum VersionFlag {
        V82, V8220, V_AT_LEAST_8220, V82300, V_AT_LEAST_82300, V82302, V_AT_LEAST_82302, V82400,
        V_AT_LEAST_82400, V_MAJOR_MINOR_83, V83, VERSION_FLAG_COUNT
    };

    int _bit(int bit);
    void _setBit(int bit, int on);
    int _tracedBit(const char* method, int bit);
    void _setTracedBit(const char* method, int bit, int enable);
    void _deletePrivileges();
    void _dropWaitingLogID();
    bool _entryExitOn();
    void _entryExit(const TQString& line);
    void _info(const TQString& line);

    TQString _userName;
    TQString _languageCode;
    TQString _privSetName;
    TQString _grantSetName;
    TQString _thirdName;
    TQString _rmName;
    TQString _collName;
    TQString _userId;
    TQString _lsTuple;
    // Read by the loggers of every thread of the session (the idle watchdog,
    // end-of-transaction workers) while logoff clears it.
    std::atomic<short> _traceServerLevel;
    long _privSetCode;
    long _grantSetCode;
    long _thirdCode;
    short _rmCode;
    short _collCode;
    PVector* _privileges;
    short _systemFlags;
    long _logon27;
    short _platform;
    long _logon29;
    long _connectionTimeout;
    PSPClientInfoKYT* _clientInfo;
    // The log id given last and not yet put into the client information.
    // setLogID takes the lock under the transaction manager's lock, the call
    // under the datastore's call mutex, and nothing else is locked while it
    // is held: it orders no other lock against another.
    std::mutex _logIdLock;
    std::string _waitingLogId;
    bool _logIdWaits;
    long _maxTxDuration;
    PLogHolderKYT _log;
    TQString _lsVersion;
    short _lsTraceLevel;
    TQString _lsTraceFileName;
    KYT::Connection* _connection;
    tqDatastore* _datastore;
    char _sessionId[24];
    long _versionMajor;
    long _versionMinor;
    long _versionRelease;
    long _versionFix;
    long _versionFlags[VERSION_FLAG_COUNT];
    long _extendedSystemFlags;
};
