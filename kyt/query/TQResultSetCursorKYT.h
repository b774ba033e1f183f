#pragma once
#include <functional>
#include <vector>
// The result cursor of a main-connector query: it has the query compiled
// when it is made, calls the search procedure on its transaction manager's
// connection when it is opened, and turns the rows into DDOs block by
// block, which the application walks forward only.
//
// A cursor is used by one thread at a time. The application owns every DDO
// that fetchObject, fetchNext and fetchNextN hand out; the cursor owns the
// DDOs of its current block that it has not handed out.
#include <cstdint>

#include "PLogHolderKYT.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class KYTDBType;
class PCallbackThreadKYT;
class PConnectHandleKYT;
class PKeyStringCollection;
class PQueryEngineKYT;
struct PRowViewKYT;
class PSpParmKYT;
class PTxManagerKYT;
class TQCQExpr;
class TQComponentTypeViewDefKYT;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQException;
class TQLogMessageInserts;
class TQNVPair;
class TQPidKYT;
class TQQExpr;
class TQSequentialCollection;
class tqDatastore;
class tqLog;

namespace KYT {
class Connection;
class ResultSet;
class ResultSetList;
class Statement;
}  // namespace KYT

// The connector's flag type: an int holding 0 or 1.
using TQBoolean = int;

class VLO_EXPORT TQResultSetCursorKYT : public tqResultSetCursor {
public:
    // Over a query text; `options` end with a pair named "End" (or are
    // null). A manager handed over with `deleteTx` set is freed with the
    // cursor, also when construction fails.
    TQResultSetCursorKYT(tqDatastore* ds, const char* query, TQNVPair* options, PTxManagerKYT* tx, TQBoolean deleteTx,
                         TQBoolean openCursor);
    // Over a combined query expression, deleted with the cursor when
    // `deleteExpr` is set.
    TQResultSetCursorKYT(TQDatastoreKYT* ds, TQCQExpr* cqe, int deleteExpr, PTxManagerKYT* tx, TQBoolean deleteTx,
                         TQBoolean openCursor);
    ~TQResultSetCursorKYT() override;

    // --- tqResultSetCursor, in its order ---
    int isScrollable() const override;
    int isUpdatable() const override;
    int isValid() const override;
    int isOpen() const override;
    int isBegin() const override;
    int isEnd() const override;
    int isInBetween() const override;
    long getPosition() const override;
    // Type 2 moves forward by the long `val`, type 7 once.
    void setPosition(long posType, const TQAny& val) override;
    void setToNext() override;
    TQDDO* fetchObject() override;
    TQDDO* fetchNext() override;
    int fetchNextN(long howMany, tqCollection& coll) override;
    TQAny fetchObjectByName(const char* name) override;
    TQAny fetchNextByName(const char* name) override;
    int fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) override;
    // Not offered: TQUsageError 341 in every state.
    TQDDO* findObject(long pos, const char* predicate) override;
    void deleteObject() override;
    void updateObject(TQDDO* ddo) override;
    void addObject(TQDDO* ddo) override;
    void open(const TQNVPair* parms) override;
    void open() override;
    void close() override;
    void destroy() override;
    TQString datastoreName() const override;
    TQString datastoreType() const override;
    // Not offered: TQUsageError 341.
    TQHandle* handle(const char* handleType) override;
    TQHandle* handle(long handleId) override;
    // A counting call of its own; needs library server 8.2.0.7.
    unsigned long cardinality() override;
    // "TQResultSetCursorKYT".
    TQString objectType() override;

    // --- the cursor's own ---
    virtual void prepareAndExecuteSp();
    // Closes an open cursor (errors ignored) and releases its server-side
    // resources on behalf of the datastore. Leaves the cursor in the
    // datastore's list and does not delete it.
    virtual void destroyByDS();

    // Rows per block (default 50), capped by MAX_RESULTS; below 1 is
    // refused (TQUsageError 314).
    virtual void setBlockSize(long rows);
    long getBlockSize() const;
    // The key the cursor got from the datastore's open-cursor list.
    TQString cursorName();
    int isConnected() const;

protected:
    // For test cursors only: no datastore, nothing compiled.
    TQResultSetCursorKYT();
    void setCursorName(const TQString& name);

    void init(tqDatastore* ds, const TQNVPair* options, const char* query, long optionCount, int openNow);
    void setOptions(const TQNVPair* options, long optionCount);
    void logOptions(const TQNVPair* options, long optionCount);
    void cleanupMembers();
    void deleteDDOs(int deallocArrays);

    void processQuery();
    void reprocessWithRewrite(TQException& e);
    void cleanup();
    long prepareAndExecuteSpForCount(KYT::Statement* statement);
    KYT::Statement* allocateStatement();
    void freeStatement(KYT::Statement*& statement);
    void prepSPParms(KYT::Statement* statement, PSpParmKYT& parms);
    void addQueryToParm(PSpParmKYT& parms);
    void getAllItemTypeInfo();

    [[noreturn]] void throwSQLException(short executeResult, PSpParmKYT& parms, const char* errorText);
    [[noreturn]] void processCursorException(TQException& e);
    [[noreturn]] void processTabraCursorException(TQException& e);
    [[noreturn]] void processOracleSQLError(long sqlCode, const char* text, const TQLogMessageInserts& inserts);
    void fetchNextMatch();

    void loadDDOBlock();
    void retrieveDDOBlock();
    TQDDO* getDDO(long index);
    TQDDO* currentDDO(int setNull);

private:
    friend class TQResultSetCursorKYTTestAccess;
    TQResultSetCursorKYT(const TQResultSetCursorKYT&) = delete;
    TQResultSetCursorKYT& operator=(const TQResultSetCursorKYT&) = delete;

    // One row of the block: fixed-size fields, so that a DDO handed out can
    // be built again without reading the result set.
    struct RowKey {
        char itemId[256];
        char componentId[256];
        int16_t versionId;
        int32_t componentTypeViewId;
    };

    void _commonStart(tqDatastore* ds, PTxManagerKYT* tx, int ownsTx);
    void _callSearchSp(KYT::Statement* statement, long countFlag, KYT::ResultSetList& list, const char* function,
                       const std::function<void()>& readRows);
    void _checkConnectedAndValid(const char* function, unsigned long line) const;
    void _checkForChange(const char* function, unsigned long line, bool needsObject, const TQDDO* ddo) const;
    void _retrieveBlock(TQSequentialCollection& objects);
    void _retrieveOneByOne();
    // The steps of getDDO: what a row's DDO is made as; false when the row
    // is skipped.
    struct RowType;
    bool _mappedRowType(long viewId, RowType& type);
    bool _knownRowType(long viewId, RowType& type);
    bool _nativeRowType(const RowKey& key, RowType& type);
    TQComponentTypeViewDefKYT* _activeViewOfUnseenBase(const RowKey& key, int& mustDelete);
    bool _takeActiveView(long viewId, TQComponentTypeViewDefKYT*& view, int& mustDelete);
    void _resetAfterSearch();
    void _endImplicitTx();
    static TQString _pidText(TQPidKYT& pid);
    void _trace(const char* text) const;
    void _traceLong(const char* format, long value) const;
    void _debug(const TQString& text) const;
    void _debug(const char* text) const;
    void _debugAddress(const char* format, const void* address) const;

    TQDatastoreKYT* _datastore = nullptr;
    TQDatastoreDefKYT* _datastoreDef = nullptr;
    PConnectHandleKYT* _connectHandle = nullptr;
    TQString _sqlString;
    TQString _queryString;
    TQString _orderByString;
    int _isOpen = 0;
    int _isEnd = 0;
    int _resultSetExhausted = 0;
    int _isValid = 0;
    int _isUpdatable = 0;
    int _isDestroyed = 0;
    int _prepareOnly = 0;
    int _deleteCQExpr = 0;
    long _position = 0;
    long _maxResults = 0;
    long _optRows = 500;
    long _optLevel = -1;
    long _privilegeCode = -1;
    long _retrieveOption = 2;
    TQNVPair* _processedOptions = nullptr;
    int _addVersionLatest = 0;
    // The version-latest request of a combined query, kept for every open
    // (the retrieve option itself drops the bit once it has been sent).
    int _sendVersionLatest = 0;
    long _processedOptionCount = 0;
    TQDDO** _blockDDOs = nullptr;
    RowKey* _blockKeys = nullptr;
    long _blockCapacity = 0;
    // What the views of native rows resolved to, kept while one block loads
    // with trace off: the rows of a block mostly share a view, and its
    // look-ups would give each of them the same answer.
    struct ViewAnswer {
        long viewId;
        TQString objectType;
        long componentViewId;
    };
    std::vector<ViewAnswer> _viewAnswers;
    bool _keepViewAnswers = false;
    // Set while one block loads when neither the cursor, its datastore nor
    // the definition cache would write a line: the rows are then made
    // without the frames that would write nothing, and the view the
    // datastore found for the last row's type is kept here for the next.
    PRowViewKYT* _quietRowView = nullptr;
    long _blockIndex = -1;
    long _blockCount = 0;
    long _blockSize = 50;
    TQCQExpr* _cqExpr = nullptr;
    TQQExpr* _queryExpr = nullptr;
    TQString _cursorName;
    PQueryEngineKYT* _queryEngine = nullptr;
    PKeyStringCollection* _subExprMap = nullptr;
    int _doMapping = 0;
    char _rowItemId[256] = {};
    char _rowComponentId[256] = {};
    short _rowVersionId = 0;
    long _rowComponentTypeId = 0;
    long _rowItemTypeId = 0;
    long* _itemTypeIds = nullptr;
    long* _itemTypeViewIds = nullptr;
    long _itemTypeViewCount = 0;
    PTxManagerKYT* _txManager = nullptr;
    PCallbackThreadKYT* _callbackThread = nullptr;
    int _ownsTxManager = 0;
    KYT::Connection* _connection = nullptr;
    KYT::Statement* _statement = nullptr;
    KYT::ResultSet* _resultSet = nullptr;
    KYT::ResultSetList* _resultSetList = nullptr;
    unsigned long _optimizationFlags = 0xFFFFFFFDUL;
    KYTDBType* _dbType = nullptr;
    PLogHolderKYT _log;
};
