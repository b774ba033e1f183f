// The result cursor as an object: its two constructors and the
// initialisation they share, the options, the block size, destroy and the
// datastore's hold on open cursors.
#include "TQResultSetCursorKYT.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KYTDBType.h"
#include "PDatastoreOption.h"
#include "PExpressionHandlerKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryEngineKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQQExpr.h"
#include "tqDatastore.h"

namespace {

constexpr long kVersionLatest = 0x100;

bool named(const TQNVPair& pair, const char* name) { return pair.getName() == TQString(name); }

// The walk of an option list: up to "End" for a negative count, else up to
// `count` pairs or an earlier "End".
long optionsToWalk(const TQNVPair* options, long count) {
    long n = 0;
    if (options == nullptr) return 0;
    while ((count < 0 || n < count) && !named(options[n], "End")) ++n;
    return n;
}

TQString valueText(const TQNVPair& pair) { return pair.getValue().toString(); }

}  // namespace

// ---------------------------------------------------------------- helpers

void TQResultSetCursorKYT::_trace(const char* text) const {
    if (_log != nullptr && _log->isEnabled_trace()) _log->trace(text);
}

void TQResultSetCursorKYT::_traceLong(const char* format, long value) const {
    if (_log == nullptr || !_log->isEnabled_trace()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, value);
    _log->trace(line);
}

void TQResultSetCursorKYT::_debugAddress(const char* format, const void* address) const {
    if (_log == nullptr || !_log->isEnabled_debug()) return;
    char line[80];
    std::snprintf(line, sizeof line, format, address);
    _log->debug(line);
}

void TQResultSetCursorKYT::_debug(const TQString& text) const {
    if (_log != nullptr && _log->isEnabled_debug()) _log->debug(text);
}

// A fixed line builds no text while debug is off.
void TQResultSetCursorKYT::_debug(const char* text) const {
    if (_log != nullptr && _log->isEnabled_debug()) _log->debug(text);
}

TQString TQResultSetCursorKYT::_pidText(TQPidKYT& pid) {
    return TQString("TQPidKYT:[") + "Object type=" + pid.getObjectType() + ",ITEMID=" + pid.getItemId() +
           ",COMPONENTID=" + pid.getComponentId() + ",VERSIONID=" + pid.getVersionNumber() +
           ",COMPONENTTYPEID=" + pid.getIdString(3) + "]";
}

// ---------------------------------------------------------------- construction

void TQResultSetCursorKYT::_commonStart(tqDatastore* ds, PTxManagerKYT* tx, int ownsTx) {
    _datastore = datastoreKYTOf(ds);
    _txManager = tx;
    _ownsTxManager = ownsTx;
    _log.reset(ds != nullptr ? PLogManagerKYT::makeLogManager("TQResultSetCursorKYT", ds)
                             : PLogManagerKYT::makeLogManager("TQResultSetCursorKYT"));
}

TQResultSetCursorKYT::TQResultSetCursorKYT() { _commonStart(nullptr, nullptr, 0); }

TQResultSetCursorKYT::TQResultSetCursorKYT(tqDatastore* ds, const char* query, TQNVPair* options, PTxManagerKYT* tx,
                                           TQBoolean deleteTx, TQBoolean openCursor) {
    _commonStart(ds, tx, deleteTx);
    const char* name = "TQRESULTSETCURSORKYT::TQRESULTSETCURSORKYT(ds,str,parms,tx,deletetx,opencursor)";
    try {
        inMethodFrameKYT(_log, name, [&] {
            if (_log->isEnabled_trace()) _log->trace(TQString("parm str: <<") + (query ? query : "") + ">>");
            if (_datastore == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::TQResultSetCursorKYT",
                                                                      "");
            _dbType = new KYTDBType(sessionOfKYT(*_datastore).dbType());
            init(ds, options, query, -1, openCursor);
        });
    } catch (...) {
        cleanupMembers();
        throw;
    }
}

TQResultSetCursorKYT::TQResultSetCursorKYT(TQDatastoreKYT* ds, TQCQExpr* cqe, int deleteExpr, PTxManagerKYT* tx,
                                           TQBoolean deleteTx, TQBoolean openCursor) {
    _commonStart(baseOfKYT(ds), tx, deleteTx);
    _cqExpr = cqe;
    _deleteCQExpr = deleteExpr;
    _optimizationFlags = 0xFFFFFFFFUL;
    const char* name = "TQRESULTSETCURSORKYT::TQRESULTSETCURSORKYT(ds,cqe,deletecqe,tx,deletetx,opencursor)";
    TQNVPair* options = nullptr;
    PExpressionHandlerKYT* handler = nullptr;
    try {
        inMethodFrameKYT(_log, name, [&] {
            if (_datastore == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::TQResultSetCursorKYT",
                                                                      "");
            if (cqe == nullptr) throwUsageError(303, "TQResultSetCursorKYT::TQResultSetCursorKYT");
            _dbType = new KYTDBType(sessionOfKYT(*_datastore).dbType());
            handler = new PExpressionHandlerKYT(cqe, ds);
            const TQString xqpe = handler->toXQPE();
            _subExprMap = handler->subExprMap();
            _queryExpr = cqe->getQueryExpr();
            long count = 0;
            if (_queryExpr != nullptr) options = _queryExpr->getOptionList(count);
            _addVersionLatest = 1;
            _doMapping = cqe->isTranslation();
            _traceLong("do mapping?: %d", _doMapping);
            // The handler answers -1 when no part limits the results; the
            // cursor and the search procedure read "no limit" as 0.
            _maxResults = handler->maxResults() > 0 ? handler->maxResults() : 0;
            if (_log->isEnabled_trace()) _log->trace(TQString("xqpe str: <<") + xqpe + ">>");
            init(baseOfKYT(ds), options, xqpe, options != nullptr ? count : -1, openCursor);
        });
    } catch (...) {
        delete[] options;
        delete handler;
        cleanupMembers();
        throw;
    }
    delete[] options;
    delete handler;
}

void TQResultSetCursorKYT::init(tqDatastore* ds, const TQNVPair* options, const char* query, long optionCount,
                                int openNow) {
    setOptions(options, optionCount);
    _datastoreDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(datastoreKYTOf(ds))->datastoreDef());
    _queryString = TQString(query != nullptr ? query : "");
    try {
        processQuery();
    } catch (TQException& e) {
        reprocessWithRewrite(e);
    }
    TQAny updatable;
    ds->getOption(kOptionAccessMode, updatable);
    const int code = updatable.typeCode();
    _isUpdatable = code >= 1 && code <= 4 && static_cast<long>(updatable) == kAccessModeOne ? 1 : 0;
    if (_prepareOnly == 0 && openNow == 1) open();
    _cursorName = sessionOfKYT(*_datastore).ops().addCursor(this);
}

TQResultSetCursorKYT::~TQResultSetCursorKYT() {
    try {
        if (_datastore != nullptr && isConnected() != 0) destroy();
    } catch (...) {
        // A destructor reports nothing; destroy has logged the failure.
    }
    cleanupMembers();
}

// ---------------------------------------------------------------- options

void TQResultSetCursorKYT::logOptions(const TQNVPair* options, long optionCount) {
    if (_log == nullptr || !_log->isEnabled_trace()) return;
    if (options == nullptr) {
        _log->trace("   null");
        return;
    }
    const long n = optionsToWalk(options, optionCount);
    _traceLong("   Number of options: %ld", n);
    for (long i = 0; i < n; ++i) {
        const TQAny value = options[i].getValue();
        _log->trace(TQString("   option: ") + options[i].getName() + "=" +
                    (value.typeCode() == 0 ? TQString("null") : value.toString()));
    }
}

void TQResultSetCursorKYT::setOptions(const TQNVPair* options, long optionCount) {
    _traceLong("parm parms null?: %d", options == nullptr ? 1 : 0);
    _traceLong("parm num parms:   %ld", optionCount);
    _trace("Query options before processing:");
    logOptions(options, optionCount);
    if (options == nullptr) {
        if (_addVersionLatest == 1) {
            _trace("Adding TQ_LU_VERSION_LATEST option...");
            _retrieveOption |= kVersionLatest;
            delete[] _processedOptions;
            _processedOptions = new TQNVPair[3];
            _processedOptions[0] = TQNVPair("RETRIEVE_OPTION", TQAny(_retrieveOption));
            _processedOptions[1] = TQNVPair("NO_ERROR_IF_NOT_FOUND", TQAny(1));
            _processedOptions[2] = TQNVPair("End");
            _processedOptionCount = 2;
        }
        _trace("Query options after processing:");
        logOptions(_processedOptions, _processedOptionCount);
        return;
    }
    _prepareOnly = 0;
    _sendVersionLatest = 0;
    bool retrieveOptionSeen = false;
    std::vector<const TQNVPair*> passThrough;
    const long n = optionsToWalk(options, optionCount);
    long blockSize = _blockSize;
    for (long i = 0; i < n; ++i) {
        const TQNVPair& pair = options[i];
        _traceLong("About to get name of parameter: %ld", i);
        if (_log->isEnabled_trace()) _log->trace(TQString("PARM NAME: <<") + pair.getName() + ">>");
        auto number = [&]() {
            const TQString text = valueText(pair);
            const long value = std::atol(text);
            if (_log->isEnabled_trace()) _log->trace(TQString("PARM STRING VALUE: <<") + text + ">>");
            _traceLong("PARM LONG VALUE: %ld", value);
            return value;
        };
        if (named(pair, "Prepare Query")) {
            _prepareOnly = 1;
        } else if (named(pair, "MAX_RESULTS")) {
            _maxResults = number();
        } else if (named(pair, "CONTENT")) {
            if (!retrieveOptionSeen) {
                const TQString text = valueText(pair);
                if (text == "YES") _retrieveOption = 530;
                else if (text == "NO") _retrieveOption = 1;
                else if (text == "ATTRONLY") _retrieveOption = 2;
                else if (text == "IDONLY") _retrieveOption = 4;
            }
        } else if (named(pair, "RETRIEVE_OPTION")) {
            _retrieveOption = number();
            retrieveOptionSeen = true;
        } else if (named(pair, "PREFETCH_SIZE")) {
            blockSize = number();
            passThrough.push_back(&pair);
        } else if (named(pair, "OPT_ROWS")) {
            _optRows = number();
        } else if (named(pair, "OPT_LEVEL")) {
            _optLevel = number();
        } else if (named(pair, "PRIVILEGE_CODE")) {
            _privilegeCode = number();
        } else if (named(pair, "OPT_XQPE_OPT_FLAGS")) {
            _optimizationFlags = static_cast<unsigned long>(static_cast<long>(pair.getValue()));
            _traceLong("Set Optimization Flag to: %lx", static_cast<long>(_optimizationFlags));
        } else {
            if (_log->isEnabled_trace()) _log->trace(TQString("Passing through option: <<") + pair.getName() + ">>");
            passThrough.push_back(&pair);
        }
    }
    // A block of no rows would make every search look empty.
    if (blockSize < 1)
        throwUsageError(314, "TQResultSetCursorKYT::setOptions", " PREFETCH_SIZE");
    _blockSize = blockSize;
    if (_addVersionLatest == 1) {
        _trace("Adding TQ_LU_VERSION_LATEST option...");
        _retrieveOption |= kVersionLatest;
    }
    if (_processedOptions != nullptr) _debugAddress("about to delete [] addr: %p", _processedOptions);
    delete[] _processedOptions;
    _processedOptions = nullptr;
    _processedOptionCount = 0;
    const long count = static_cast<long>(passThrough.size()) + 2;
    auto* processed = new TQNVPair[count + 1];
    for (size_t i = 0; i < passThrough.size(); ++i) processed[i] = *passThrough[i];
    _traceLong("Setting TQ_LU_PARM_RETRIEVE TO: %ld", _retrieveOption);
    processed[count - 2] = TQNVPair("RETRIEVE_OPTION", TQAny(_retrieveOption));
    processed[count - 1] = TQNVPair("NO_ERROR_IF_NOT_FOUND", TQAny(1));
    processed[count] = TQNVPair("End");
    _processedOptions = processed;
    _processedOptionCount = count;
    if (_maxResults > 0 && _maxResults < _blockSize) _blockSize = _maxResults;
    _trace("Query options after processing:");
    logOptions(_processedOptions, _processedOptionCount);
    _trace("FINAL VALUE OF OPTIONS:");
    _traceLong("  Retrieve Option:  %ld", _retrieveOption);
    _traceLong("  Maximum Results:  %ld", _maxResults);
    _traceLong("  Prefetch Size  :  %ld", _blockSize);
    _traceLong("  Prepare Only?  :  %d", _prepareOnly);
}

void TQResultSetCursorKYT::open(const TQNVPair* parms) {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::OPEN(parms)", [&] {
        setOptions(parms, -1);
        open();
    });
}

void TQResultSetCursorKYT::setBlockSize(long rows) {
    if (rows < 1) throwUsageError(314, "TQResultSetCursorKYT::setBlockSize", " [block size]");
    _blockSize = rows;
    if (_maxResults > 0 && _maxResults < _blockSize) _blockSize = _maxResults;
}

long TQResultSetCursorKYT::getBlockSize() const { return _blockSize; }

TQString TQResultSetCursorKYT::cursorName() { return _cursorName; }

void TQResultSetCursorKYT::setCursorName(const TQString& name) { _cursorName = name; }

int TQResultSetCursorKYT::isConnected() const {
    return _datastore != nullptr ? baseOfKYT(_datastore)->isConnected() : 0;
}

TQString TQResultSetCursorKYT::objectType() { return TQString("TQResultSetCursorKYT"); }

// ---------------------------------------------------------------- ending

void TQResultSetCursorKYT::deleteDDOs(int deallocArrays) {
    if (_blockDDOs != nullptr) {
        for (long i = 0; i < _blockCapacity; ++i) {
            delete _blockDDOs[i];
            _blockDDOs[i] = nullptr;
            _blockKeys[i].itemId[0] = '\0';
            _blockKeys[i].componentId[0] = '\0';
        }
    }
    if (deallocArrays == 1) {
        delete[] _blockDDOs;
        delete[] _blockKeys;
        _blockDDOs = nullptr;
        _blockKeys = nullptr;
        _blockCapacity = 0;
    }
    _blockCount = 0;
}

void TQResultSetCursorKYT::destroy() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::DESTROY()", [&] {
        if (_isDestroyed == 1) return;
        _isDestroyed = 1;
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::destroy", "");
        auto finish = [&] {
            sessionOfKYT(*_datastore).ops().removeCursor(this);
            deleteDDOs(1);
            _blockIndex = -1;
            _datastoreDef = nullptr;
            _datastore = nullptr;
        };
        if (_isOpen == 1) {
            try {
                close();
            } catch (TQException& e) {
                finish();
                TQException plain(e);
                vloPrepareThrow(plain, PThrowSite{"TQResultSetCursorKYT::destroy"});
                throw plain;
            }
        }
        finish();
    });
}

void TQResultSetCursorKYT::destroyByDS() {
    try {
        if (isOpen() == 1) close();
    } catch (...) {
        // The datastore is going away; a cursor that cannot close is dropped.
    }
    if (_ownsTxManager == 1 && _txManager != nullptr) {
        delete _txManager;
        _txManager = nullptr;
    }
    _datastoreDef = nullptr;
    _datastore = nullptr;
    deleteDDOs(1);
}

void TQResultSetCursorKYT::cleanupMembers() {
    deleteDDOs(1);
    if (_deleteCQExpr == 1 && _cqExpr != nullptr) {
        delete _cqExpr;
        _cqExpr = nullptr;
    }
    if (_ownsTxManager == 1 && _txManager != nullptr) {
        delete _txManager;
        _txManager = nullptr;
    }
    if (_queryEngine != nullptr) _debugAddress("about to delete addr: %p", _queryEngine);
    delete _queryEngine;
    _queryEngine = nullptr;
    if (_itemTypeIds != nullptr) _debugAddress("about to delete [] addr: %p", _itemTypeIds);
    delete[] _itemTypeIds;
    _itemTypeIds = nullptr;
    delete[] _itemTypeViewIds;
    _itemTypeViewIds = nullptr;
    _itemTypeViewCount = 0;
    PExpressionHandlerKYT::clearSubExprMap(_subExprMap);
    delete _subExprMap;
    _subExprMap = nullptr;
    delete[] _processedOptions;
    _processedOptions = nullptr;
    _processedOptionCount = 0;
    delete _dbType;
    _dbType = nullptr;
}
