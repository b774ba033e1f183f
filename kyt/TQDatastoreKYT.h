#pragma once
// The main connector's datastore: the object an application constructs,
// connects and uses for every operation against one library server.
//
// This file holds the session side: construction with the locations of the
// server list and the environment file, the options, the stored-procedure
// call and the small state queries that the loggers read. The operation
// side, connect, logon and the connection management append their members
// and virtual operations here in the order the datastore's interface fixes
// (the connector's own virtual operations follow those of tqDatastore).
#include <cstdint>

#include "TQString.h"
#include "tqDatastore.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PDSFactory;
class PKeyLongCollection;
class PKeyStringCollection;
class PLobUtilKYT;
class PLogManagerKYT;
class PMoveObjectKYT;
class PMutex;
class PSpParmKYT;
class PTimeoutConnKYT;
class PTxManagerKYT;
class PVector;
class TQDatastoreDefKYT;
class TQHandle;

// Timing of stored-procedure calls and commands, and the busy and closing
// flags that the idle watchdog and disconnect share.
struct PTimingRecordKYT {
    PLobUtilKYT* lobUtil = nullptr;   // owned
    int busy = 1;
    TQString note;
    long threshold = 100;             // milliseconds
    TQString spName;
    TQString commandText;
    int64_t spStartSeconds = 0;
    int spStartMillis = 0;
    int64_t commandStartSeconds = 0;
    int commandStartMillis = 0;
    int closing = 0;

    PTimingRecordKYT() = default;
    ~PTimingRecordKYT();
    PTimingRecordKYT(const PTimingRecordKYT&) = delete;
    PTimingRecordKYT& operator=(const PTimingRecordKYT&) = delete;
};

class VLO_EXPORT TQDatastoreKYT : public tqDatastore {
public:
    TQDatastoreKYT();
    // KEY=value settings separated by ';': KYTSERVERSURL, KYTSERVERSFILE,
    // KYTENVURL, KYTENVFILE (values in parentheses), DSNAME, DBAUTH,
    // LANCACHE. An empty string behaves like the default constructor.
    explicit TQDatastoreKYT(const char* configString);
    ~TQDatastoreKYT() override;

    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;
    // "DSKYT": the session's connect handle; "PTXTMGR": the datastore's own
    // transaction manager.
    TQHandle* handle(const char* handleType) override;
    tqExtension* getExtension(const char* extensionName) override;

    // Runs a prepared stored-procedure call, one at a time per datastore,
    // timed in the performance log; return codes 7215, 7000, 7978 and 7162
    // become usage errors, all others are the caller's. 0 for a null
    // `parms`.
    long callSP(PSpParmKYT* parms);

    short getUserTraceLevel() const;
    TQString getLogID() const;
    TQString getSessionID() const;

private:
    TQDatastoreKYT(const TQDatastoreKYT&) = delete;
    TQDatastoreKYT& operator=(const TQDatastoreKYT&) = delete;

    void _commonStart();
    void _initMembers();
    void _readRoot();
    void _defaultLocations();
    void _configure(const char* configString);
    void _traceLocations();
    void _releaseMembers();
    void processVLOLUENV();
    void _deleteSMap();

    TQHandle* _dsHandle;
    TQHandle* _txMgrHandle;
    int _connected;
    int _dbconnected;
    PConnectHandleKYT* _connectHandle;
    PMoveObjectKYT* _moveWorker;
    PKeyLongCollection* _options;
    PKeyStringCollection* _callbackThreads;
    PKeyStringCollection* _cursors;
    PKeyStringCollection* _extensions;
    TQString _dsName;
    TQString _dsType;
    TQString _userName;
    int _serverAuth;
    int _serverAuthGiven;
    TQString _serversFile;
    TQString _envFile;
    TQString _propertiesFile;
    TQString _cfgDir;
    TQString _commonURL;
    TQString _serversURL;
    TQString _envURL;
    TQString _applName;
    TQString _lugmtDir;
    PTxManagerKYT* _txManager;
    TQDatastoreDefKYT* _datastoreDef;
    long _rscCount;
    long _callbackCount;
    TQString _language;
    short _traceServerLevel;
    TQString _className;
    TQString _schemaName;
    TQString _sqlUser;
    TQString _sqlPassword;
    PVector* _schemaMappings;
    PLogManagerKYT* _log;
    PTimeoutConnKYT* _watchdog;
    int _watchdogRunning;
    PMutex* _cursorMutex;
    PMutex* _callbackMutex;
    PMutex* _spMutex;
    PMutex* _connMutex;
    PDSFactory* _factory;
    PTimingRecordKYT* _timing;

    friend class TQDatastoreKYTTestAccess;
};
