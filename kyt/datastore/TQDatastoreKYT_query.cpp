// The query entry points: evaluate, execute, executeCount and
// executeWithCallback, for query text and for combined query expressions.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "PCallbackThreadKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PTimingRecordKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQResultSetCursorKYT.h"
#include "TQResults.h"
#include "tqCallback.h"
#include "tqXDO.h"
#include "tqLog.h"

namespace {

const char* const kQueryTypeText = " Invalid query type; has to be TQ_LU_XQPE_QL_TYPE";

void traceLine(tqLog* log, const char* traceName, const TQString& text) {
    if (log->isEnabled_trace()) log->trace(TQString("  ") + traceName + "=> " + text);
}

}  // namespace

TQResultSetCursorKYT* TQDatastoreKYT::_makeCursor(const CursorRequest& request) {
    if (_cursorMaker) return _cursorMaker(this, request);
    if (request.cqe != nullptr)
        return new TQResultSetCursorKYT(this, request.cqe, 0, request.tx, request.deleteTx, request.openCursor);
    return new TQResultSetCursorKYT(this, request.command, const_cast<TQNVPair*>(request.parms), request.tx,
                                    request.deleteTx, request.openCursor);
}

// The checks of query text that come before any manager is made, in the
// order the cursor step makes them. A null text is refused as an empty one.
void TQDatastoreKYT::_checkQueryText(const char* command, short commandLangType) {
    const char* function = "TQDatastoreKYT::execute";
    if (command == nullptr || *command == '\0') vloRaiseKYT<TQUsageError>(5265, function);
    if (_connected != 1) vloRaiseCore<TQDatastoreError>(310, function, "");
    if (commandLangType != 7) throwUsageError(303, function, kQueryTypeText);
}

tqResultSetCursor* TQDatastoreKYT::execute(const char* command, short commandLangType, PTxManagerKYT* inTxManager,
                                           const TQNVPair* parms, TQBoolean openCursor) {
    return inMethodFrameKYT(_log,
                            "TQDatastoreKYT::execute(const char* command,const short commandLangType, PTxManagerKYT*  "
                            "inTxManager, const TQNVPair* parms,TQBoolean openCursor)",
                            [&]() -> tqResultSetCursor* {
                                if (_log->isEnabled_debug())
                                    _log->debug(TQString("\tcommand : ") + (command != nullptr ? command : "") +
                                                ", commandLangType : " + TQString(static_cast<long>(commandLangType)) +
                                                ", openCursor : " + TQString(static_cast<long>(openCursor)));
                                _checkQueryText(command, commandLangType);
                                if (inTxManager == nullptr)
                                    vloRaiseCore<TQDatastoreError>(562, "TQDatastoreKYT::execute", "");
                                // A cursor owns only a manager made for its call: neither the
                                // datastore's own nor the one a callback thread works on.
                                TQBoolean deleteTx = inTxManager != _session->_txManager &&
                                                     inTxManager != PCallbackThreadKYT::getTxManagerForCurrentThread(this);
                                return _makeCursor({command, nullptr, parms, inTxManager, deleteTx, openCursor});
                            });
}

tqResultSetCursor* TQDatastoreKYT::execute(const char* command, short commandLangType, PTxManagerKYT* inTxManager,
                                           const TQNVPair* parms) {
    return execute(command, commandLangType, inTxManager, parms, 1);
}

tqResultSetCursor* TQDatastoreKYT::execute(TQCQExpr* cqe, PTxManagerKYT* inTxManager, TQBoolean openCursor) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::execute(TQCQExpr* cqe, PTxManagerKYT*  inTxManager, TQBoolean openCursor)",
        [&]() -> tqResultSetCursor* {
            const char* function = "TQDatastoreKYT::execute";
            if (_log->isEnabled_debug()) _log->debug(TQString(", openCursor : ") + TQString(static_cast<long>(openCursor)));
            if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
            if (cqe == nullptr) vloRaiseKYT<TQUsageError>(5268, function);
            if (inTxManager == nullptr) vloRaiseCore<TQDatastoreError>(562, function, "");
            cqe->setDatastoreType(datastoreType());
            cqe->setDatastoreName(datastoreName());
            TQBoolean deleteTx = inTxManager != _session->_txManager &&
                                 inTxManager != PCallbackThreadKYT::getTxManagerForCurrentThread(this);
            return _makeCursor({nullptr, cqe, nullptr, inTxManager, deleteTx, openCursor});
        });
}

tqResultSetCursor* TQDatastoreKYT::execute(TQCQExpr* cqe, PTxManagerKYT* inTxManager) { return execute(cqe, inTxManager, 1); }

tqResultSetCursor* TQDatastoreKYT::execute(const char* command, short commandLangType, const TQNVPair* parms) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::execute(const char* command,const short commandLangType,const TQNVPair* parms)", [&] {
            // Checked before the manager is made, so that a refused query
            // leaves none behind.
            _checkQueryText(command, commandLangType);
            return execute(command, commandLangType, getNewTxManager(), parms, 1);
        });
}

tqResultSetCursor* TQDatastoreKYT::execute(TQCQExpr* cqe) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::execute( TQCQExpr* cqe)",
                            [&] { return execute(cqe, getTxManagerKYT(), 1); });
}

// The timer is the call's own: evaluate may run on several threads at once.
TQAny TQDatastoreKYT::_evaluate(const char* traceName, const char* perfName, const TQString& timerText,
                                bool traceBeforeDelete, const std::function<tqResultSetCursor*(PTxManagerKYT*)>& make) {
    auto* results = new TQResults(*this);
    unsigned long count = 0;
    const bool perf = _log->isEnabled_perf();
    const auto started = std::chrono::steady_clock::now();
    tqResultSetCursor* cursor = nullptr;
    try {
        cursor = make(getTxManagerKYT());
        if (auto* own = dynamic_cast<TQResultSetCursorKYT*>(cursor)) own->setBlockSize(350);
        while (cursor->isValid()) {
            TQDDO* obj = cursor->fetchNext();
            if (obj == nullptr) continue;
            results->addElement(TQAny(static_cast<tqDataObjectBase*>(obj)));
            ++count;
        }
        char text[64];
        std::snprintf(text, sizeof text, "cardinality: %lu", count);
        if (traceBeforeDelete) traceLine(_log, traceName, text);
        delete cursor;
        cursor = nullptr;
        if (!traceBeforeDelete) traceLine(_log, traceName, text);
        if (perf && _log->isEnabled_perf()) {
            const long elapsed = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
            if (elapsed >= _session->_timing->threshold || _log->isEnabled_trace_native_api())
                _log->perf(TQString(perfName) + " [" + timerText + "], cardinality = " + TQString(count) +
                           ", elapsed time = " + TQString(elapsed) + " msecs.");
        }
    } catch (...) {
        if (cursor != nullptr) {
            try {
                cursor->destroy();
            } catch (...) {
            }
        }
        char text[64];
        std::snprintf(text, sizeof text, "cardinality(before exception): %lu", count);
        traceLine(_log, traceName, text);
        delete cursor;
        delete results;  // with the DDOs read so far: the results own them
        if (perf) _log->error(TQString(perfName) + " [?], cardinality = ?, elapsed time = ? msecs.");
        throw;
    }
    return TQAny(static_cast<tqCollection*>(results));
}

TQAny TQDatastoreKYT::evaluate(const char* command, short commandLangType, const TQNVPair* parms) {
    const char* name = "TQDATASTOREKYT::EVALUATE(str,type,parms)";
    return inMethodFrameKYT(_log, name, [&] {
        if (_log->isEnabled_debug())
            _log->debug(TQString("\tcommand : ") + (command != nullptr ? command : "") + ", commandLangType : " +
                        TQString(static_cast<long>(commandLangType)));
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::evaluate", "");
        return _evaluate(name, "TQDatastoreKYT::evaluate(char *)", command != nullptr ? command : "", false,
                         [&](PTxManagerKYT* tx) { return execute(command, commandLangType, tx, parms, 1); });
    });
}

TQAny TQDatastoreKYT::evaluate(TQCQExpr* cqe) {
    const char* name = "TQDATASTOREKYT::EVALUATE(tqcqexpr*)";
    return inMethodFrameKYT(_log, name, [&] {
        if (_log->isEnabled_debug()) {
            char text[48];
            std::snprintf(text, sizeof text, "\tcqe addr : %lx", reinterpret_cast<unsigned long>(cqe));
            _log->debug(text);
        }
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::evaluate", "");
        if (cqe == nullptr) vloRaiseKYT<TQUsageError>(5268, "TQDatastoreKYT::evaluate");
        return _evaluate(name, "TQDatastoreKYT::evaluate(TQCQExpr *)", cqe->toSQL(), true,
                         [&](PTxManagerKYT* tx) { return execute(cqe, tx, 1); });
    });
}

namespace {

unsigned long countWith(tqResultSetCursor* cursor) {
    std::unique_ptr<tqResultSetCursor> held(cursor);
    unsigned long n = held->cardinality();
    held->destroy();
    return n;
}

}  // namespace

unsigned long TQDatastoreKYT::executeCount(const char* command, short commandLangType, const TQNVPair* parms) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::executeCount(const char* command,const short commandLangType, const TQNVPair* parms)",
        [&] { return countWith(execute(command, commandLangType, getTxManagerKYT(), parms, 0)); });
}

unsigned long TQDatastoreKYT::executeCount(TQCQExpr* cqe) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::executeCount(TQCQExpr* cqe)",
                            [&] { return countWith(execute(cqe, getTxManagerKYT(), 0)); });
}

// The thread takes the cursor over (and through it the manager). A thread
// that cannot start takes its record, cursor and manager with it and is
// reported.
void TQDatastoreKYT::_startCallback(tqResultSetCursor* cursor, PTxManagerKYT* tx, tqCallback* callbackObj) {
    tx->setCallbackTransaction(1);
    auto* record = new PCallbackThreadKYT(this, cursor, callbackObj, tx);
    try {
        record->start();
    } catch (const TQSystemError&) {
        removeCallbackThread(record);
        throw;
    }
}

void TQDatastoreKYT::executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                                         tqCallback* callbackObj) {
    inMethodFrameKYT(_log,
                     "TQDatastoreKYT::executeWithCallback(const char* command,const short commandLangType, const "
                     "TQNVPair* parms,tqCallback* callbackObj)",
                     [&] {
                         if (_log->isEnabled_debug())
                             _log->debug(TQString("\tcommand : ") + (command != nullptr ? command : "") +
                                         ", commandLangType : " + TQString(static_cast<long>(commandLangType)));
                         if (callbackObj == nullptr)
                             throwUsageError(303, "TQDatastoreKYT::executeWithCallback", " [callback]");
                         _checkQueryText(command, commandLangType);
                         PTxManagerKYT* tx = getNewTxManager();
                         tqResultSetCursor* cursor = execute(command, commandLangType, tx, parms, 1);
                         _startCallback(cursor, tx, callbackObj);
                     });
}

void TQDatastoreKYT::executeWithCallback(TQCQExpr* cqe, tqCallback* callbackObj) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::executeWithCallback( TQCQExpr* cqe,tqCallback* callbackObj)", [&] {
        const char* function = "TQDatastoreKYT::executeWithCallback";
        if (callbackObj == nullptr) throwUsageError(303, function, " [callback]");
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
        if (cqe == nullptr) vloRaiseKYT<TQUsageError>(5268, function);
        PTxManagerKYT* tx = getNewTxManager();
        tqResultSetCursor* cursor = execute(cqe, tx, 1);
        _startCallback(cursor, tx, callbackObj);
    });
}

// The name is one string value of the query whatever it holds: a double
// quote in it is written twice.
tqXDO* TQDatastoreKYT::retrieveFormOverlay(const char* id) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::retrieveFormOverlay(const char* id)", [&]() -> tqXDO* {
        if (isConnected() == 0)
            vloRaiseCore<TQDatastoreAccessError>(391, "TQDatastoreKYT::retrieveFormOverlay", "");
        TQString name(id != nullptr ? id : "");
        name.strip();
        std::string quoted;
        for (const char* c = static_cast<char*>(name); *c != '\0'; ++c) {
            quoted += *c;
            if (*c == '"') quoted += '"';
        }
        const std::string query = "/KYTFORMS[@KYTFORMNAME=\"" + quoted + "\"]";
        std::unique_ptr<tqResultSetCursor> cursor(execute(query.c_str(), 7, nullptr));
        if (!cursor || !cursor->isValid()) return nullptr;
        std::unique_ptr<TQDDO> found(cursor->fetchNext());
        auto* xdo = dynamic_cast<tqXDO*>(found.get());
        if (xdo != nullptr) found.release();
        return xdo;
    });
}
