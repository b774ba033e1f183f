#pragma once
// The logger of every class of the main connector: a thin layer over a
// named log of the core library. Each line it hands on starts with the
// datastore's user, session id and current log id, and a trace level that
// the library server sends for one user at logon switches that user's lines
// on whatever the configured level. Nothing is cached: the prefix and the
// enabled answers are read at every call, so they follow connect, logon,
// transactions and log-configuration changes without notification.
#include "PConnectHandleKYT.h"
#include "PKeptRoomsOperators.h"
#include "PLogHolderKYT.h"
#include "log/PLogFloor.h"
#include "TQString.h"
#include "tqLog.h"
#include "vloexport.h"

class TQDDO;
class tqDatastore;
class tqDatastoreDef;
class tqLogException;

class VLO_EXPORT PLogManagerKYT : public tqLog {
public:
    // An empty or null name wraps the process-wide default log.
    PLogManagerKYT(const char* name, tqDatastore* datastore);
    explicit PLogManagerKYT(tqDatastore* datastore);

    void fatal(const tqLogException& e) override;
    void fatal(const char* text) override;
    void error(const tqLogException& e) override;
    void error(const char* text) override;
    void perf(const char* text) override;
    void info(const tqLogException& e) override;
    void info(const char* text) override;
    void trace_native_api(const tqLogException& e) override;
    void trace_native_api(const char* text) override;
    void trace_entry_exit(const tqLogException& e) override;
    void trace_entry_exit(const char* text) override;
    void trace(const tqLogException& e) override;
    void trace(const char* text) override;
    void debug(const tqLogException& e) override;
    void debug(const char* text) override;

    bool isEnabled_logging() override;
    bool isEnabled_fatal() override;
    bool isEnabled_error() override;
    bool isEnabled_perf() override;
    bool isEnabled_info() override;
    bool isEnabled_trace_native_api() override;
    bool isEnabled_trace_entry_exit() override;
    bool isEnabled_trace() override;
    bool isEnabled_debug() override;

    void forcedLog(int level, const char* text) override;

    virtual ~PLogManagerKYT();

    // Every object of the connector makes and gives back its class's
    // manager, dozens for one document added: a thread reuses the memory of
    // the managers it gave back (see PKeptRooms.h); a derived class of
    // another size takes the heap's.
    VLO_KEPT_ROOMS_OPERATORS

    // 1 when the datastore's user has a trace level of the library server.
    virtual int isUserTraceOn();

    // Nothing at `level` can pass: the installed log writes nothing that low
    // and no handle of the process has a trace level of the library server,
    // so every manager says no there. One load each, where a disabled trace
    // is asked hundreds of times a document, so it is inline: a call for
    // each question cost more than its two loads.
    static bool silentAt(int level) {
        return plog::quietAt(level) && !PConnectHandleKYT::anyTraceServerLevel();
    }

    // The process-wide manager without name or datastore; never deleted.
    static PLogManagerKYT* getDefaultLogManager();
    static PLogManagerKYT* makeLogManager(const char* name);
    // A datastore that is not a main-connector datastore is not kept: its
    // lines get the "?" prefix.
    static PLogManagerKYT* makeLogManager(const char* name, tqDatastore* datastore);
    static PLogManagerKYT* makeLogManager(const char* name, TQDDO* ddo);
    static PLogManagerKYT* makeLogManager(const char* name, tqDatastoreDef* definition);
    // Deletes `manager` unless it is the default manager.
    static void releaseLogManager(PLogManagerKYT* manager);

private:
    PLogManagerKYT(const PLogManagerKYT&) = delete;
    PLogManagerKYT& operator=(const PLogManagerKYT&) = delete;

    TQString _prefixed(const char* text);
    void _write(int level, const char* text);

    tqDatastore* _datastore;
    tqLog* _coreLog;
};

// 1 when the texts are equal ignoring the case of ASCII letters.
VLO_EXPORT int equalsIgnoreCase(TQString a, TQString b);
VLO_EXPORT int equalsIgnoreCase(const char* a, const char* b);
