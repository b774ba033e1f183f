#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PKeyCollection.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqDatastore.h"
#include "vloexport.h"

class PCallbackThreadTabra;
struct PAnchorTabra;
struct PResultColumnTabra;
struct PRowReportTabra;
struct PRowValueTabra;
class PVector;
class TQCC2Mime;
class TQColumnDefTabra;
class TQDatastoreDefTabra;
class TQResultSetCursorEmptyTabra;
class TQResultSetCursorTabra;
class TQQExpr;
class TQQTerm;

// The datastore of the relational connector: one data source of the Tabra
// database, reached through the SQL/CLI client, whose tables and views are
// seen as data objects. A row is a TQDDO whose pid names the table and
// whose primary id identifies the row by its key columns.
//
// One application thread uses a datastore at a time. The only other threads
// that reach it are the callback workers of executeWithCallback; the
// registries of cursors and workers, which those threads change when they
// end, are guarded, and disconnect waits until every worker has ended.
class VLO_EXPORT TQDatastoreTabra : public tqDatastore {
public:
    TQDatastoreTabra();
    // Keys DSNAME, AUTOCOMMIT (ON/OFF) and CC2MIMEFILE ((file)).
    explicit TQDatastoreTabra(const char* configuration);
    ~TQDatastoreTabra() override;

    using tqDatastore::addObject;
    using tqDatastore::createQuery;
    using tqDatastore::deleteObject;
    using tqDatastore::evaluate;
    using tqDatastore::execute;
    using tqDatastore::executeWithCallback;
    using tqDatastore::retrieveObject;
    using tqDatastore::updateObject;

    TQAny evaluate(const char* command, short commandLangType, const TQNVPair* parms) override;
    tqQuery* createQuery(const char* command, short commandLangType, const TQNVPair* parms) override;
    // Connect string keys: NATIVECONNECTSTRING ((keywords)) and SCHEMA.
    void connect(const char* datastoreName, const char* userName, const char* password,
                 const char* connectString) override;
    void disconnect() override;
    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;

    TQAny evaluate(TQCQExpr* queryExpr) override;
    TQAny evaluate(tqQuery* query) override;
    tqResultSetCursor* execute(TQCQExpr* queryExpr) override;
    tqResultSetCursor* execute(tqQuery* query) override;
    tqResultSetCursor* execute(const char* command, short commandLangType, const TQNVPair* parms) override;
    void executeWithCallback(TQCQExpr* queryExpr, tqCallback* callback) override;
    void executeWithCallback(tqQuery* query, tqCallback* callback) override;
    void executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                             tqCallback* callback) override;
    tqQuery* createQuery(TQCQExpr* queryExpr) override;

    void addObject(tqDataObject* object) override;
    void deleteObject(tqDataObject* object) override;
    void retrieveObject(tqDataObject* object) override;
    void updateObject(tqDataObject* object) override;

    void commit() override;
    void rollback() override;
    int isConnected() override;
    // The SQL/CLI connection handle object; null when not connected. The
    // datastore keeps it.
    TQHandle* connection() override;
    // Null for every name: callers use connection() and environment().
    TQHandle* handle(const char* handleType) override;

    tqCollection* listDataSources() override;
    TQString* listDataSourceNames(long& arraySize) override;
    tqCollection* listEntities() override;
    TQString* listEntityNames(long& arraySize) override;
    tqCollection* listEntityAttrs(const char* entityName) override;
    TQString* listEntityAttrNames(const char* entityName, long& arraySize) override;
    tqDatastoreDef* datastoreDef() override;

    TQString registerMapping(TQNVPair* sourceMap) override;
    void unRegisterMapping(const char* mappingName) override;
    TQString* listMappingNames(long& arraySize) override;
    tqSchemaMapping* getMapping(const char* mappingName) override;

    tqExtension* getExtension(const char* extensionName) override;
    void addExtension(const char* extensionName, tqExtension* extensionObj) override;
    void removeExtension(const char* extensionName) override;
    TQString* listExtensionNames(long& arraySize) override;

    TQDDO* createDDO(const char* objectType, long flags) override;

    // The SQL/CLI environment handle object; null when not connected.
    virtual TQHandle* environment();

    // Option identifiers of this datastore.
    static constexpr long OPT_TYPED_ACCESS = 58;
    static constexpr long OPT_ACCESS_MODE = 60;
    static constexpr long OPT_CC2MIME = 70;
    static constexpr long OPT_AUTOCOMMIT = 1001;
    static constexpr long OPT_ISOLATION = 1002;
    static constexpr long OPT_LOB_ACCESS = 1004;

private:
    friend class PCallbackThreadTabra;
    friend class TQResultSetCursorTabra;
    friend class TQResultSetCursorEmptyTabra;
    friend class PLobImpTabra;
    template <class Base, class Derived>
    friend class PLobValueTabra;

    struct PRowPlan;

    TQDatastoreTabra(const TQDatastoreTabra&) = delete;
    TQDatastoreTabra& operator=(const TQDatastoreTabra&) = delete;

    void _construct();
    void _destroyMembers();
    void _createDefaultMime();
    void _configure(const char* configuration);
    TQString _getSQLErrorText(void* environment, void* connection, void* statement, const char* where,
                              const char* extra);
    // The steps of connect.
    void _allocateHandles(std::string& text, void*& environment, void*& connection);
    void _freeConnectHandles(void* env, void* dbc);
    void _driverConnect(std::string& text, void* env, void* dbc, uintptr_t accessMode, const char* datastoreName,
                        const char* userName);
    void _setIsolationLevel(void* env, void* dbc);
    void _makeSessionReadOnly(void* env, void* dbc, std::string readOnly);
    void _releaseConnection(int endTransaction);
    void _resetConnectionState();
    int _exceptionPending() const;
    long _optionLong(long option);

    // Registries of cursors and callback workers (ids "1".."90000000").
    TQString _registerCursor(tqResultSetCursor* cursor);
    void _unregisterCursor(tqResultSetCursor* cursor);
    TQString _registerCallbackThread(PCallbackThreadTabra* worker);
    void _unregisterCallbackThread(PCallbackThreadTabra* worker);
    static TQString _nextId(long& counter);
    void _startWorker(tqResultSetCursor* cursor, tqCallback* callback);

    // A datastore connected read-only has every write refused by the
    // connector itself, as a read-only database refuses it (SQLSTATE
    // 25006): the stand-in keeps the access mode advisory, as drivers may.
    // A statement run by execute is refused as a failed statement is
    // (`statement` 1, TQUsageError 468); a row or large-object change as a
    // failed change (TQDatastoreAccessError).
    [[noreturn]] void _refuseWrite(int statement, const char* function, unsigned long line);

    // Queries and their translation (TQDatastoreTabra_query.cpp).
    tqResultSetCursor* _runStatement(const TQString& text, const TQNVPair* options, TQCQExpr* expression,
                                     int ownsExpression, int textForm, const char* function);
    [[noreturn]] void _classify(const TQString& text, int executeFailed, int textForm, const char* function,
                                unsigned long line);
    TQAny _gather(tqResultSetCursor* cursor);
    TQCQExpr* _translate(TQCQExpr* expression);
    TQQExpr* _translateQExpr(TQQExpr* node);
    TQQTerm* _translateQTerm(TQQTerm* term, tqSchemaMapping* mapping);

    // Schema mappings.
    void _removeAllMappings();

    // Row operations (TQDatastoreCRUDTabra*.cpp).
    void _verifyObject(tqDataObject* object);
    short _convertTQTypeToSQLType(short code);
    short _convertTQTypeToDataItemType(short code);
    void _planRow(tqDataObject* object, const char* operation, PRowPlan& plan);
    void _whereClause(PRowPlan& plan, int fromPrimaryId, const char* function);
    void _runChange(PRowPlan& plan, const TQString& text, std::vector<PRowValueTabra>& values,
                    const char* function, int underSavepoint);
    void _savepoint(const char* statement, const char* function);
    void _bindValue(PRowPlan& plan, size_t column, PRowValueTabra& value, const char* function);
    PRowReportTabra _rowReport(const char* function);
    // The steps of retrieveObject.
    void _bindRetrievedColumns(void* stmt, const PRowReportTabra& report, const PRowPlan& plan, short count,
                               std::vector<PResultColumnTabra>& columns);
    void _storeRetrievedValues(PRowPlan& plan, std::vector<PResultColumnTabra>& columns,
                               const TQString& lobPredicate);

    TQHandle* _connectionHandle;
    TQHandle* _environmentHandle;
    int _connected;
    // Whether the connection was made read-only (option 60 other than 62).
    int _readOnly = 0;
    PKeyLongCollection* _options;
    PKeyStringCollection* _callbackThreads;
    PKeyStringCollection* _cursors;
    PKeyStringCollection* _extensions;
    long _sqlCode;
    TQString _sqlState;
    TQDatastoreDefTabra* _definition;
    long _cursorCount;
    long _callbackCount;
    PVector* _mappings;
    // The content-class table the datastore made itself (option 70's
    // default); an object the application stores under option 70 stays
    // the application's.
    TQCC2Mime* _ownMime;

    // Guards the cursor and worker registries and their counters; workers
    // that are ending are counted so that disconnect waits for them too.
    std::mutex _registryMutex;
    std::condition_variable _workersEnded;
    long _workersEnding;

    // Held weakly by every large-object value of this datastore; it goes
    // with the datastore, and its session number moves on at disconnect.
    std::shared_ptr<PAnchorTabra> _anchor;
};
