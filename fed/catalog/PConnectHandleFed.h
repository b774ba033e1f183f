#pragma once
// The session of the federated library server, that is of the catalogue
// database that also holds the federation's library-server stored
// procedures: the two SQL/CLI handles of the catalogue connection, what the
// logon procedure returned, the client-information block that every
// stored-procedure call sends and receives back, the server trace level
// sent with every call, and the library server's system flags. Connect
// makes it, logon fills it, logoff clears it; the datastore hands it out
// behind its "DSFED" handle.
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

class PVector;
class tqLog;
struct PSPClientInfoKYT;

class VLO_EXPORT PConnectHandleFed {
public:
    PConnectHandleFed(void* hdbc, void* henv);
    virtual ~PConnectHandleFed();

    void* getHDBC() { return _hdbc; }
    void* getHENV() { return _henv; }

    // Client information and token are copied bounded to their fields and
    // always terminated; the handle takes over `privileges` (long codes).
    void setLogonInfo(const char* clientInfo, const char* token, const char* userName, const char* languageCode,
                      long code1, const char* name1, long code2, const char* name2, long code3, const char* name3,
                      short rmCode, const char* rmName, short collCode, const char* collName, PVector* privileges,
                      short systemFlags, long value27, short value28, long value29);
    void clearLogonInfo();

    void setTraceServerLevel(short level) { _traceServerLevel = level; }
    short getTraceServerLevel() { return _traceServerLevel; }
    // The 255-byte text and the 33-byte token, bound in place as common
    // parameters 7 and 8 of every call.
    char* getClientInfo();
    char* getUserToken();

    void setUserId(const char* userId);
    TQString& getUserId() { return _userId; }
    void setLSTuple(const char* tuple);
    TQString& getLSTuple() { return _lsTuple; }
    void setConnectionTimeout(long seconds) { _connectionTimeout = seconds; }
    long getConnectionTimeout() { return _connectionTimeout; }
    void setDBType(short dbType);
    short getDBType();
    void setMaxTxDuration(long seconds);
    long getMaxTxDuration();
    void setLSVersion(const char* version);
    TQString& getLSVersion();
    void setLSTraceLevel(short level);
    short getLSTraceLevel();
    void setLSTraceFileName(const char* name);
    TQString& getLSTraceFileName();
    void setExtendedSystemFlags(long flags);
    long extendedSystemFlags();

    short systemFlags();
    void setSystemFlags(short flags);
    int adminDomainEnabled();
    int generateDDLEnabled();
    void setGenerateDDLEnabled(int enable);
    int isLUEnableServer();
    void setLUEnableServerFlag(int enable);

    TQString& getUserName() { return _userName; }
    const char* getLanguageCode() { return _languageCode; }
    long getCode1() { return _code1; }
    TQString& getName1() { return _name1; }
    long getCode2() { return _code2; }
    TQString& getName2() { return _name2; }
    long getCode3() { return _code3; }
    TQString& getName3() { return _name3; }
    short getRMCode() { return _rmCode; }
    TQString& getRMName() { return _rmName; }
    short getCollCode() { return _collCode; }
    TQString& getCollName() { return _collName; }
    long getValue27() { return _value27; }
    short getValue28() { return _value28; }
    long getValue29() { return _value29; }
    PVector* getGeneralPrivileges() { return _privileges; }

private:
    PConnectHandleFed(const PConnectHandleFed&) = delete;
    PConnectHandleFed& operator=(const PConnectHandleFed&) = delete;

    int _bit(int bit);
    void _setBit(int bit, int on);
    void _deletePrivileges();
    void _entryExit(const TQString& line);
    void _info(const TQString& line);

    void* _hdbc;
    void* _henv;
    TQString _userName;
    TQString _languageCode;
    long _code1 = 0;
    TQString _name1;
    long _code2 = 0;
    TQString _name2;
    long _code3 = 0;
    TQString _name3;
    short _rmCode = 0;
    TQString _rmName;
    short _collCode = 0;
    TQString _collName;
    TQString _userId;
    TQString _lsTuple;
    short _traceServerLevel = 0;
    PVector* _privileges = nullptr;
    short _systemFlags = 0;
    long _value27 = 0;
    short _value28 = -1;
    long _value29 = 0;
    long _connectionTimeout = 0;
    PSPClientInfoKYT* _clientInfo;
    long _maxTxDuration = -1;
    tqLog* _log;
    TQString _lsVersion;
    short _lsTraceLevel = 0;
    TQString _lsTraceFileName;
    long _extendedSystemFlags = 0;
};
