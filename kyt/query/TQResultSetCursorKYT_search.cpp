// The compile of the cursor's query, the search procedure's call and its
// end, and the mapping of a failed call or row read to the exception the
// application sees.
#include <cstdio>
#include <cstring>
#include <memory>

#include "KYTDBType.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "MarkerInfo.h"
#include "PCallbackThreadKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PParmElementsKYT.h"
#include "PQueryEngineKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQResultSetCursorKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

// A generated statement of exactly 65000 characters still passes the test in processQuery; 65001
// raises 7146.
constexpr unsigned long kLongestSql = 65000;
constexpr long kVersionLatest = 0x100;
constexpr unsigned kIdColumn = 255;  // characters of ITEMID and COMPONENTID

TQString decimal(long value) { return TQString(value); }

}  // namespace

// ---------------------------------------------------------------- compile

void TQResultSetCursorKYT::processQuery() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::PROCESSQUERY()", [&] {
        delete _queryEngine;
        // Cleared before the allocation so that a constructor that throws leaves a null pointer,
        // not a deleted one. reprocessWithRewrite tests for that null, and the next call here
        // deletes whatever the pointer holds.
        _queryEngine = nullptr;
        _queryEngine = new PQueryEngineKYT(_datastore, _dbType);
        _queryEngine->setOptimizationLevel(_optimizationFlags);
        if (_log->isEnabled_perf()) _log->perf("TQRESULTSETCURSORKYT -- start processing query");
        _sqlString = _queryEngine->process(_queryString);
        _orderByString = _queryEngine->getOrderByString();
        if (static_cast<unsigned long>(_sqlString.length()) > kLongestSql) {
            if (_log->isEnabled_trace()) {
                char line[64];
                std::snprintf(line, sizeof line, "search string length: %lu",
                              static_cast<unsigned long>(_sqlString.length()));
                _log->trace(line);
            }
            // Raises the same id, 7146, that throwSQLException uses when the procedure itself
            // rejects the query, so a caller can treat both in one way.
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7146), 7146,
                                   PThrowSite{"TQResultSetCursorKYT::processQuery"});
        }
        if (_log->isEnabled_perf()) _log->perf("TQRESULTSETCURSORKYT -- done processing query");
    });
}

// Gives a query that failed with 7146 one more compile, this time with bit 2 of the optimization
// flags set: flags of 1 become 3. A normal return means the query was compiled again and the
// caller should repeat the call. In every other case the exception goes on. It has to be called
// from inside a catch block, since the bare throw at its end needs a current exception.
void TQResultSetCursorKYT::reprocessWithRewrite(TQException& e) {
    // The engine that compiled the query is asked first; the cursor's own flags decide only while
    // there is no engine.
    const bool rewriteOn = _queryEngine != nullptr ? _queryEngine->isOptimizationEnabled(2) != 0
                                                   : (_optimizationFlags & 2UL) != 0;
    if (!rewriteOn && e.errorId() == 7146) {
        if (_log->isEnabled_info()) _log->info("Query was too long. Trying to execute again with rewrite enabled");
        // The bit stays set in the cursor, so later compiles use the rewrite as well. processQuery
        // hands the flags to the new engine, so the change has to come before that call.
        _optimizationFlags |= 2UL;
        processQuery();
        return;
    }
    e.addLocation(vloLocation("TQResultSetCursorKYT::reprocessWithRewrite"));
    // Rethrows the caller's exception object itself, which keeps its real type and the location
    // just added to it.
    throw;
}

// ---------------------------------------------------------------- open

void TQResultSetCursorKYT::open() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::OPEN()", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::open", "");
        if (_isOpen == 1) throwUsageError(336, "TQResultSetCursorKYT::open", "");
        if (_statement == nullptr) {
            try {
                // The implicit transaction is started before any statement is allocated, because
                // allocateStatement asks the transaction manager for the connection first.
                // cleanup() ends this level, either on failure below or when the cursor is closed.
                _txManager->startImplicitTx();
                try {
                    prepareAndExecuteSp();
                } catch (TQException& e) {
                    reprocessWithRewrite(e);
                    // The first call's statement and result set give way to
                    // the second's.
                    delete _resultSet;
                    _resultSet = nullptr;
                    delete _resultSetList;
                    _resultSetList = nullptr;
                    freeStatement(_statement);
                    // This second call stands outside the inner try, so the query is repeated once
                    // at most. Another failure, even with 7146, goes to the outer handler, which
                    // cleans up and passes it on.
                    prepareAndExecuteSp();
                }
            } catch (...) {
                try {
                    cleanup();
                } catch (...) {
                    // The failure of the search is the one to report.
                }
                throw;
            }
        }
        // Position and block index are not set here; _resetAfterSearch put them back when the
        // previous search ended.
        _isOpen = 1;
        _isValid = 1;
    });
}

// Returns a new statement that the caller owns and must release through freeStatement. The
// transaction manager's connection comes first, so that the call runs inside its transaction; the
// connect handle's connection is the fallback, and 310 is raised when neither gives one. As a side
// effect it refreshes _connectHandle, which _callSearchSp passes to the parameter block.
KYT::Statement* TQResultSetCursorKYT::allocateStatement() {
    TQHandle* handle = baseOfKYT(_datastore)->connection();
    _connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    _connection = _txManager->getConnection();
    if (_connection == nullptr && _connectHandle != nullptr) _connection = _connectHandle->getConnection();
    if (_connection == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::allocateStatement", "");
    return new KYT::Statement(*_connection, "KYTSEARCH", PDBCallSpecKYT::getInstance());
}

// Closes and deletes a statement and sets the caller's pointer to null, so a repeated call does
// nothing. If close() throws, the pointer is still set and the statement not yet deleted; the
// handlers in cleanup() and cardinality() rely on this when they delete it themselves.
void TQResultSetCursorKYT::freeStatement(KYT::Statement*& statement) {
    if (statement == nullptr) return;
    statement->close();
    delete statement;
    statement = nullptr;
}

// Binds the search call's count flag and empty text on `statement`, its
// result sets to `list`, and runs it; `readRows` reads the first result set
// while the call's parameters are still bound. A failed call raises from
// `function`.
void TQResultSetCursorKYT::_callSearchSp(KYT::Statement* statement, long countFlag, KYT::ResultSetList& list,
                                         const char* function, const std::function<void()>& readRows) {
    PSpParmKYT parms(statement, 1, _connectHandle, 1, 0);
    prepSPParms(statement, parms);
    // The flag chooses what the procedure returns: 0, from prepareAndExecuteSp, asks for the rows,
    // and 1, from prepareAndExecuteSpForCount, for the number of matches.
    statement->bind(10, countFlag, KYT::PARAM_IN, nullptr);
    KYT::Clob emptyClob(*statement, 0);
    statement->bind(11, emptyClob, KYT::PARAM_IN, nullptr);
    statement->bind(list);
    const char* const purpose = countFlag != 0 ? " to get count" : "";
    if (_log->isEnabled_perf()) _log->perf(TQString("TQRESULTSETCURSORKYT -- about to call search sp") + purpose);
    const long executeResult = sessionOfKYT(*_datastore).callSP(&parms, function);
    if (_log->isEnabled_perf()) _log->perf(TQString("TQRESULTSETCURSORKYT -- done calling search sp") + purpose);
    // A call can fail in two ways: it does not run, giving a nonzero executeResult, or it runs and
    // the procedure reports its own return code. Either one raises, so readRows sees only the
    // results of a call that succeeded.
    if (executeResult != 0 || parms.returnCode() != 0) {
        _trace("Error in SQLExecute");
        if (executeResult != 0) _traceLong("RC:        %d", executeResult);
        throwSQLException(static_cast<short>(executeResult), parms, executeResult != 0 ? "" : nullptr);
    }
    // Has to run before this function returns, because parms and emptyClob are locals and end with
    // it.
    readRows();
}

// Starts the search and binds the five result columns to the cursor's row members, without reading
// a row. Each later next() in fetchNextMatch then fills those members in place. Statement, result
// set and list are stored in members as soon as they are created, so that cleanup() can release
// them if the call fails.
void TQResultSetCursorKYT::prepareAndExecuteSp() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::PREPAREANDEXECUTESP()", [&] {
        _statement = allocateStatement();
        _resultSet = new KYT::ResultSet(5);
        _resultSetList = new KYT::ResultSetList(*_resultSet);
        _callSearchSp(_statement, 0, *_resultSetList, "TQResultSetCursorKYT::prepareAndExecuteSp", [&] {
            _resultSetList->next();
            _resultSet->bind(1, _rowItemId, kIdColumn);
            _resultSet->bind(2, _rowComponentId, kIdColumn);
            _resultSet->bind(3, _rowVersionId);
            _resultSet->bind(4, _rowComponentTypeId);
            _resultSet->bind(5, _rowItemTypeId);
        });
    });
}

// Gets the number of matches as column 1 of a single row. It works with a local result set and the
// statement passed in, so the cursor's own _statement and _resultSet are not touched. The result
// is 0 when the call returns no result set or no row.
long TQResultSetCursorKYT::prepareAndExecuteSpForCount(KYT::Statement* statement) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::PREPAREANDEXECUTESPFORCOUNT(stmt)", [&]() -> long {
        KYT::ResultSet rows(5);
        KYT::ResultSetList list(rows);
        long count = 0;
        _callSearchSp(statement, 1, list, "TQResultSetCursorKYT::prepareAndExecuteSpForCount", [&] {
            if (!list.next()) return;
            // The binding has to precede next(), which writes the fetched value into count.
            rows.bind(1, count);
            bool found = false;
            try {
                found = rows.next();
            } catch (TQException& e) {
                // Does not come back: both branches of processCursorException end in a raise, so
                // found is read only after a next() that succeeded.
                processCursorException(e);
            }
            if (found) rows.close();
            else count = 0;
        });
        return count;
    });
}

// Fills the parameter block for the rows call and the count call alike, then binds it as parameter
// 12. The statement argument is not used.
void TQResultSetCursorKYT::prepSPParms(KYT::Statement*, PSpParmKYT& parms) {
    parms.store(kRequestStructure, 0L);
    parms.store(kSearchRows, _maxResults);
    parms.store(kSearchLevel, 0L);
    parms.store(kOrderBy, static_cast<const char*>(_orderByString));
    parms.store(kQueryString, static_cast<const char*>(_queryString));
    // The request for the latest versions belongs to the cursor: every open
    // sends it, though the block retrievals must not see the bit.
    if ((_retrieveOption & kVersionLatest) != 0) {
        _trace("User specified TQ_LU_VERSION_LATEST");
        _traceLong("original retrieve option: %ld", _retrieveOption);
        // With an option of 0x102, the cursor keeps 0x002 and _sendVersionLatest becomes 1. On the
        // next open the bit is gone from _retrieveOption, but the remembered 1 is still stored for
        // the procedure.
        _retrieveOption &= ~kVersionLatest;
        _traceLong("new retrieve option: %ld", _retrieveOption);
        _sendVersionLatest = 1;
    }
    parms.store(kLatestVersionOnly, static_cast<short>(_sendVersionLatest));
    parms.store(kSearchRows, _optRows);
    parms.store(kSearchLevel, _optLevel);
    parms.store(kSearchLevel, _privilegeCode);
    addQueryToParm(parms);
    parms.bind(12, KYT::PARAM_IN);
}

// Adds the compiled query to the block as a count followed by that many parts, so the count must
// match the loop below. The parts come from _queryEngine, which must exist by now.
void TQResultSetCursorKYT::addQueryToParm(PSpParmKYT& parms) {
    long count = 0;
    QueryPart** parts = _queryEngine->getQueryParts(count);
    parms.store(kNumOfQueryParts, count);
    // The list of item type views is sent only when the engine asks for it; otherwise a count of 0
    // stands in its place, so the block holds a view count either way.
    if (_queryEngine->getSendAllItemTypes() == 1) {
        getAllItemTypeInfo();
        parms.store(kNumOfItemTypeViews, _itemTypeViewCount);
        for (long i = 0; i < _itemTypeViewCount; ++i) {
            parms.store(kItemTypeId, _itemTypeIds[i]);
            parms.store(kItemTypeViewId, _itemTypeViewIds[i]);
        }
    } else {
        parms.store(kNumOfItemTypeViews, 0L);
    }
    for (long i = 0; i < count; ++i) {
        QueryPart* part = parts[i];
        parms.store(kQueryPart, static_cast<const char*>(part->text));
        MarkerInfo* marker = part->marker;
        // A part without a marker contributes its text alone; one with a marker is followed by
        // seven more values that describe the marked table.
        if (marker == nullptr) continue;
        parms.store(kMarkerTableAlias, static_cast<const char*>(marker->tableAlias));
        parms.store(kMarkerItemIdColumn, static_cast<const char*>(marker->itemIdColumn));
        parms.store(kMarkerItemTypeIdColumn, static_cast<const char*>(marker->itemTypeIdColumn));
        parms.store(kMarkerVersionIdColumn, static_cast<const char*>(marker->versionIdColumn));
        parms.store(kMarkerHasACL, marker->hasACL);
        parms.store(kItemTypeId, marker->itemTypeId);
        parms.store(kItemTypeViewId, marker->itemTypeViewId);
    }
}

// Rebuilds the two parallel arrays of item type ids and view ids, where the same index in both
// belongs to one view. The old arrays are dropped first and the new ones handed over only at the
// end, so an exception on the way leaves null pointers and a count of 0.
void TQResultSetCursorKYT::getAllItemTypeInfo() {
    delete[] _itemTypeIds;
    delete[] _itemTypeViewIds;
    _itemTypeIds = nullptr;
    _itemTypeViewIds = nullptr;
    _itemTypeViewCount = 0;
    int mustDelete = 0;
    std::unique_ptr<tqCollection> views(_datastoreDef->listActiveItemTypeViews_RO(2, mustDelete));
    if (!views) return;
    const long count = static_cast<long>(views->cardinality());
    // At least one element is allocated, so an empty collection still gives valid arrays, with a
    // count of 0.
    std::unique_ptr<long[]> typeIds(new long[count > 0 ? count : 1]);
    std::unique_ptr<long[]> viewIds(new long[count > 0 ? count : 1]);
    long filled = 0;
    std::unique_ptr<tqIterator> it(views->createIterator());
    // The second test keeps the writes inside the arrays, which were sized from cardinality().
    while (it->more() && filled < count) {
        auto* view = dynamic_cast<TQComponentTypeDefKYT*>(static_cast<tqEntityDef*>(it->next()->value()));
        // An entry of another type takes no slot, so filled can end below count: of five entries
        // with one of another type, four are kept, without a gap.
        if (view == nullptr) continue;
        typeIds[filled] = view->getItemTypeId();
        viewIds[filled] = view->getIntId();
        ++filled;
        // When the definition object sets mustDelete, the views belong to this function, so each
        // is deleted once its two ids have been copied.
        if (mustDelete) delete view;
    }
    _itemTypeIds = typeIds.release();
    _itemTypeViewIds = viewIds.release();
    _itemTypeViewCount = filled;
}

// ---------------------------------------------------------------- close

void TQResultSetCursorKYT::close() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::CLOSE()", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::close", "");
        if (_isOpen == 0) throwUsageError(336, "TQResultSetCursorKYT::close", "");
        try {
            cleanup();
        } catch (TQException& e) {
            vloRaiseCore<TQDatastoreAccessError>(394, "TQResultSetCursorKYT::close", (TQString(":ResultSet::close() ") + e.name()).operator const char*());
        }
    });
}

// Lets go of everything a search holds, in a fixed order: result set, statement, implicit
// transaction, then the cursor's state. It copes with a search that stopped halfway, as each
// pointer is tested first, and so serves both close() and the failure path of open().
void TQResultSetCursorKYT::cleanup() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::CLEANUP()", [&] {
        // A result set that will not close is reported, but only once the
        // statement, the implicit level and the state are let go: the
        // cursor must not keep them for a close that cannot succeed.
        bool closeFailed = false;
        if (_resultSet != nullptr) {
            try {
                _resultSet->close();
            } catch (...) {
                closeFailed = true;
            }
            delete _resultSet;
            _resultSet = nullptr;
            delete _resultSetList;
            _resultSetList = nullptr;
        }
        try {
            freeStatement(_statement);
        } catch (...) {
            // freeStatement leaves the pointer set when close() throws, so the statement is
            // deleted here. This failure is dropped and does not set closeFailed.
            delete _statement;
            _statement = nullptr;
        }
        // The callback thread's flag is raised only while the transaction is being ended. Both the
        // normal path and the handler lower it again and then forget the thread.
        if (_callbackThread != nullptr) _callbackThread->setAllowDatastoreActions(1);
        try {
            _endImplicitTx();
        } catch (...) {
            if (_callbackThread != nullptr) _callbackThread->setAllowDatastoreActions(0);
            _callbackThread = nullptr;
            _resetAfterSearch();
            // A failed transaction end takes precedence: it leaves here, and a result set that
            // would not close is then not reported.
            throw;
        }
        if (_callbackThread != nullptr) _callbackThread->setAllowDatastoreActions(0);
        _callbackThread = nullptr;
        _resetAfterSearch();
        if (closeFailed)
            vloRaiseCore<TQDatastoreAccessError>(394, "TQResultSetCursorKYT::cleanup", ":ResultSet.close() ");
    });
}

// A commit that fails leaves the transaction for a rollback to end: the
// search's level must not outlive the cursor's search.
void TQResultSetCursorKYT::_endImplicitTx() {
    if (_txManager == nullptr) return;
    try {
        _txManager->commitImplicitTx();
    } catch (...) {
        try {
            _txManager->rollbackImplicitTx();
        } catch (...) {
            // The failed commit is the one to report.
        }
        throw;
    }
}

// Puts the cursor back to its state before the search and frees the item type arrays. The pointers
// are set to null because getAllItemTypeInfo deletes them again on the next search.
// _sendVersionLatest is left alone, so a reopened cursor still asks for the latest versions.
void TQResultSetCursorKYT::_resetAfterSearch() {
    _isOpen = 0;
    _isEnd = 0;
    _isValid = 0;
    _position = 0;
    _resultSetExhausted = 0;
    deleteDDOs(1);
    _blockIndex = -1;
    if (_itemTypeIds != nullptr) _debugAddress("about to delete [] addr: %p", _itemTypeIds);
    delete[] _itemTypeIds;
    _itemTypeIds = nullptr;
    if (_itemTypeViewIds != nullptr) _debugAddress("about to delete [] addr: %p", _itemTypeViewIds);
    delete[] _itemTypeViewIds;
    _itemTypeViewIds = nullptr;
    _itemTypeViewCount = 0;
}

// ---------------------------------------------------------------- count

unsigned long TQResultSetCursorKYT::cardinality() {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::CARDINALITY()", [&]() -> unsigned long {
        const char* function = "TQResultSetCursorKYT::cardinality";
        if (_datastore == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
        TQHandle* handle = baseOfKYT(_datastore)->connection();
        _connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
        if (_connectHandle == nullptr || _connectHandle->isLSVersionAtLeast(8, 2, 0, 7) == 0)
            throwUsageError(341, function, "TQResultSetCursorKYT::cardinality() ");
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
        _txManager->startImplicitTx();
        KYT::Statement* statement = nullptr;
        long count = 0;
        try {
            statement = allocateStatement();
            count = prepareAndExecuteSpForCount(statement);
        } catch (...) {
            // Statement and transaction are released in separate try blocks, so that a failure in
            // the first does not skip the second and neither replaces the exception being handled.
            try {
                freeStatement(statement);
            } catch (...) {
                delete statement;
            }
            try {
                _endImplicitTx();
            } catch (...) {
                // The failure of the count is the one to report.
            }
            throw;
        }
        freeStatement(statement);
        _endImplicitTx();
        _traceLong("num found: %d", count);
        return static_cast<unsigned long>(count);
    });
}

// ---------------------------------------------------------------- failures

void TQResultSetCursorKYT::throwSQLException(short executeResult, PSpParmKYT& parms, const char* errorText) {
    const char* function = "TQResultSetCursorKYT::throwSQLException";
    const long lsRC = parms.returnCode();
    const long sqlRC = parms.extReturnCode();
    const long reason = parms.reasonCode();
    const long sqlState = parms.extReasonCode();
    const TQString state = parms.getState();
    _traceLong("SP return code:     %ld", lsRC);
    _traceLong("SP ext return code: %ld", sqlRC);
    _traceLong("SP reason code:     %ld", reason);
    _traceLong("SP ext reason code: %ld", sqlState);
    if (_log->isEnabled_trace()) _log->trace(TQString("SP state:           ") + state);
    TQLogMessageInserts insertsA;
    // The order is query, return code, reason, extended return code, extended reason.
    // processCursorException fills its inserts in the same order, so the same messages can take
    // either set.
    insertsA.insert(_queryString);
    insertsA.insert(decimal(lsRC));
    insertsA.insert(decimal(reason));
    insertsA.insert(decimal(sqlRC));
    insertsA.insert(decimal(sqlState));
    const TQLogMessageInserts& none = PCoreStatics::emptyInserts();

    // The cases have no break: each relies on vloRaise leaving by an exception, and a raise that
    // returned would run on into the next case.
    switch (lsRC) {
        case 7074: vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7146), 7146, {function, __LINE__}, none, sqlRC, state);
        case 7978: vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3621), 3621, {function, __LINE__}, none, sqlRC, state);
        case 7148:
            vloRaise<TQUsageError>(PClsEnvLS::gantryMsg(7148), 7148, {function, __LINE__}, insertsA, sqlRC, state);
        case 7005:
            vloRaise<TQUsageError>(PClsEnvLS::gantryMsg(7005), 7005, {function, __LINE__}, insertsA, sqlRC, state);
        // Code 7015 passes on a database error, so the database's own code in sqlRC picks the
        // message. On Tabra, for example, 7015 with -401 gives 5052. Other databases leave through
        // processOracleSQLError and never reach the inner switch.
        case 7015:
            if (_dbType->getType() != KYTDBType::Tabra)
                processOracleSQLError(sqlRC, "check Library Server log for text", insertsA);
            switch (sqlRC) {
                case -401:
                case -415:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5052), 5052, {function, __LINE__}, insertsA, lsRC, "");
                case -440:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5054), 5054, {function, __LINE__}, insertsA, lsRC, "");
                case -21000:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5056), 5056, {function, __LINE__}, insertsA, lsRC, "");
                case -101:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7146), 7146, {function, __LINE__}, insertsA, lsRC, "");
                case -551:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5259), 5259, {function, __LINE__}, none, lsRC, state);
                case -130:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5267), 5267, {function, __LINE__}, none, lsRC, state);
                default:
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5050), 5050, {function, __LINE__}, insertsA, lsRC,
                                           state);
            }
    default: break;
    }
    TQLogMessageInserts inserts;
    inserts.insert(_sqlString);
    inserts.insert(decimal(lsRC));
    inserts.insert(decimal(reason));
    if (executeResult != 0) {
        // Fixed values take the place of the extended codes, so 5053 receives five inserts whether
        // the call failed to run or the procedure reported the error.
        inserts.insert("0");
        inserts.insert("");
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5053), 5053, {function, __LINE__}, inserts, 0,
                               errorText != nullptr ? errorText : "");
    }
    inserts.insert(decimal(sqlRC));
    inserts.insert(decimal(sqlState));
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5053), 5053, {function, __LINE__}, inserts, 0, "");
}

// Maps a failed row read, in contrast to throwSQLException, which handles a failed call. It never
// returns normally: Tabra errors are raised by the first call, all others by the last.
void TQResultSetCursorKYT::processCursorException(TQException& e) {
    if (_dbType->getType() == KYTDBType::Tabra) processTabraCursorException(e);
    TQLogMessageInserts insertsB;
    insertsB.insert(_queryString);
    // There are no procedure codes for a failed read, so 7015 and zeros fill their places, as if
    // the procedure had reported the same database error.
    insertsB.insert("7015");
    insertsB.insert("0");
    insertsB.insert(decimal(e.errorCode()));
    insertsB.insert("0");
    processOracleSQLError(e.errorCode(), e.text(0), insertsB);
}

// Chooses by SQL state, not by error code: 38784 gives 5055 and 38798 gives 5057. Any other state
// raises 394 with the original exception's name in the text. The original code and state travel
// along in all three cases.
void TQResultSetCursorKYT::processTabraCursorException(TQException& e) {
    const char* function = "TQResultSetCursorKYT::processTabraCursorException";
    const TQString state(e.errorState());
    const long code = e.errorCode();
    const PThrowSite site{function};
    const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
    if (state == "38784") vloRaise<TQDatastoreAccessError>(PClsEnvKYT::gantryMsg(5055), 5055, site, none, code, state);
    if (state == "38798") vloRaise<TQDatastoreAccessError>(PClsEnvKYT::gantryMsg(5057), 5057, site, none, code, state);
    vloRaise<TQDatastoreAccessError>(TQString(e.name()) + ":ResultSet.next() ", 394, site, none, code, state);
}

// Maps the database's positive codes to the ids that the Tabra switch in throwSQLException uses
// for its negative ones: 1722 matches -401 and -415 with 5052, and 1031 matches -551 with 5259. A
// code not listed keeps 5050.
void TQResultSetCursorKYT::processOracleSQLError(long sqlCode, const char* text, const TQLogMessageInserts& inserts) {
    unsigned long id = 5050;
    switch (sqlCode) {
    case 1722: id = 5052; break;
    case 909: id = 5054; break;
    // The text decides between two ids here. A call failure arrives with a fixed text that lacks
    // DRG-10599 and so gives 5050; 5057 can come only from a row read, where the exception's own
    // text is passed.
    case 20000: id = text != nullptr && std::strstr(text, "DRG-10599") != nullptr ? 5057 : 5050; break;
    case 1031: id = 5259; break;
    case 1425: id = 5267; break;
    default: break;
    }
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(static_cast<int>(id)), id,
                           {"TQResultSetCursorKYT::processOracleSQLError", __LINE__}, inserts, 0,
                           text != nullptr ? text : "");
}

// Moves to the next row that has a value in all five columns and leaves it in the bound row
// members. Callers learn of the end from _resultSetExhausted, not from a return value. Once that
// is 1, further calls return at once until _resetAfterSearch clears it.
void TQResultSetCursorKYT::fetchNextMatch() {
    for (;;) {
        if (_resultSetExhausted == 1 || _resultSet == nullptr) {
            _resultSetExhausted = 1;
            return;
        }
        bool more = false;
        try {
            more = _resultSet->next();
        } catch (TQException& e) {
            processCursorException(e);
        }
        if (!more) {
            _resultSetExhausted = 1;
            return;
        }
        bool nullColumn = false;
        // The scan stops at the first null: with column 3 null, columns 4 and 5 are not looked at,
        // and the loop goes on to the next row.
        for (unsigned column = 1; column <= 5 && !nullColumn; ++column) nullColumn = _resultSet->isNull(column);
        if (!nullColumn) return;
    }
}
