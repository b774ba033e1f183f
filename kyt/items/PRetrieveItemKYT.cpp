#include "PRetrieveItemKYT.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PHeldDefKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPidReadKYT.h"
#include "PRaiseKYT.h"
#include "PRetrieveCastsKYT.h"
#include "PRetrieveProjectionUtilKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpReplySourceKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

const char* const kFile = "PRetrieveItemKYT";

using HeldView = PHeldDefKYT<TQComponentTypeViewDefKYT>;

TQPidKYT* pidOf(tqDataObject* ddo) {
    return ddo != nullptr ? retrievecasts::pidOf(ddo->getPidObject()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- options

POptionsKYT::POptionsKYT(TQDatastoreDefKYT* def) : _def(def) {}

POptionsKYT::~POptionsKYT() = default;

short POptionsKYT::getNumOfProjections(long itemTypeViewId, long compTypeViewId) const {
    if (_projectionUtil == nullptr) return 0;
    return _projectionUtil->getNumOfProjections(itemTypeViewId, compTypeViewId);
}

void POptionsKYT::writeProjectionElements(PSpParmKYT* request, long itemTypeViewId) const {
    if (_projectionUtil == nullptr) return;
    const TQString name = _def->retrieveName(18, itemTypeViewId);
    PProjectionTableKYT* table = _projectionUtil->getProjectionTable(name);
    long count = 0;
    TQString* keys = PRetrieveProjectionUtilKYT::getKeysFromTable(table, count);
    try {
        for (long i = 0; i < count; ++i) {
            const long viewId = _def->retrieveID(3, static_cast<const char*>(keys[i]));
            _projectionUtil->createProjectionStruct(viewId, request, keys[i], table);
        }
    } catch (...) {
        PRetrieveProjectionUtilKYT::deleteKeys(keys, count);
        throw;
    }
    PRetrieveProjectionUtilKYT::deleteKeys(keys, count);
}

void POptionsKYT::parseOptions(const TQNVPair* pairs, long count) {
    if (pairs == nullptr) return;
    long word = 0;
    bool wordSeen = false;
    const void* projection = nullptr;
    long listSize = 0;
    for (long i = 0; i < count; ++i) {
        const TQString name = pairs[i].getName();
        const TQAny value = pairs[i].getValue();
        if (value.isNull())
            vloRaiseKYT<TQException>(7138, {kFile, "POptionsKYT::parseOptions", __LINE__});
        if (name == "RETRIEVE_OPTION") {
            // The bit of a "NO_ERROR_IF_NOT_FOUND" listed before it survives.
            if (!wordSeen) word = static_cast<long>(value) | (word & 0x40000);
            wordSeen = true;
        } else if (name == "NO_ERROR_IF_NOT_FOUND") {
            word |= 0x40000;
            parseOptions(word);
        } else if (name == "PROJECTION_LIST_SIZE") {
            listSize = static_cast<long>(value);
        } else if (name == "PROJECTION_LIST") {
            projection = static_cast<void*>(value);
        } else if (name == "isFed") {
            _isFed = static_cast<short>(static_cast<int>(value));
        }
    }
    if (projection == nullptr || listSize < 1) {
        if (_isFed != 0) word |= 0x20;
        parseOptions(word);
        return;
    }
    if (_projectionUtil == nullptr) _projectionUtil = std::make_unique<PRetrieveProjectionUtilKYT>(_def);
    _projectionUtil->processProjectionList(static_cast<const TQNVPair*>(projection), listSize, _isFed);
    parseOptions(word | 0x20);
}

void POptionsKYT::parseOptions(long word) {
    _options = word;
    _levelTwoCount = (word & 0x4000) ? 1 : 0;
    _latestVersion = (word & 0x100) ? 1 : 0;
    _outbound = (word & 0x800) ? 1 : 0;
    _inbound = (word & 0x1000) ? 1 : 0;
    _b = (word & 0x10) ? 1 : 0;
    _c = (word & 0x40) ? 1 : 0;
    _a = (word & 0x2) ? 1 : 0;
    _d = (word & 0x80) ? 1 : 0;
    if (word & 0x20) {
        _projection = 1;
        _d = 1;
    }
    _parts = (word & 0x200) ? 1 : 0;
    _ignoreCheckOut = (word & 0x8000) ? 1 : 0;
    _skipACL = (word & 0x10000) ? 1 : 0;
    _committedRead = (word & 0x20000) ? 1 : 0;
    _noErrorIfNotFound = (word & 0x40000) ? 1 : 0;

    const bool a = _a, b = _b, c = _c, d = _d;
    if (a && b && c && d) _a = _b = _c = 0;
    else if (a && c && d) _a = _c = 0;
    else if (a && b && c) _a = _b = 0;
    else if (b && c && d) _b = _c = 0;
    else if (b && c) _b = 0;
    else if (c && d) _c = 0;
    else if (b && d) _b = 0;
    else if (a && c) _a = 0;
    else if (a && b) {
        _a = _b = 0;
        _c = 1;
    } else if (a && d) _a = 0;
    else if (!a && !b && !c && !d) _c = 1;

    if (word & 0x80) _projection = 0;
    if (_d && !_projection) _outbound = _inbound = 1;
    _level = _d ? 3 : _c ? 4 : _b ? 2 : _a ? 1 : 4;
}

int POptionsKYT::isSet(short mask) const {
    switch (mask) {
    case 0x2: return _a;
    case 0x10: return _b;
    case 0x20: return _projection;
    case 0x40: return _c;
    case 0x80: return _d;
    case 0x800: return _outbound;
    case 0x1000: return _inbound;
    default: return (_options & static_cast<unsigned short>(mask)) != 0 ? 1 : 0;
    }
}

short POptionsKYT::getVersionForRequest(TQPidKYT* pid) const {
    if (_latestVersion) return 0;
    return static_cast<short>(pid->getVersionNumber().asInt());
}

// ---------------------------------------------------------------- construction

PRetrieveItemKYT::PRetrieveItemKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx), _options(_dsDef), _log(PLogManagerKYT::makeLogManager("PRetrieveItemKYT", ds)) {}

PRetrieveItemKYT::~PRetrieveItemKYT() = default;

TQString PRetrieveItemKYT::emptyText(unsigned long, unsigned long, unsigned long, const char*, const char*) {
    return TQString("");
}

void PRetrieveItemKYT::retrieveItem(tqDataObject* ddo) { retrieveItem(ddo, 64); }

void PRetrieveItemKYT::retrieveItem(tqDataObject* ddo, int options) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {kFile, "PRetrieveItemKYT::retrieveItem", __LINE__}, "");
    _singleObject = 1;
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
    try {
        retrieveItem(&one, options);
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, "PRetrieveItemKYT::retrieveItem", __LINE__}));
        throw;
    }
}

void PRetrieveItemKYT::retrieveItem(tqDataObject* ddo, const TQNVPair* options, long count) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {kFile, "PRetrieveItemKYT::retrieveItem", __LINE__}, "");
    _singleObject = 1;
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
    try {
        retrieveItem(&one, options, count);
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, "PRetrieveItemKYT::retrieveItem", __LINE__}));
        throw;
    }
}

void PRetrieveItemKYT::retrieveItem(tqCollection* ddos) { retrieveItem(ddos, 64); }

void PRetrieveItemKYT::retrieveItem(tqCollection* ddos, int options) { _run(ddos, options, nullptr, 0, false); }

void PRetrieveItemKYT::retrieveItem(tqCollection* ddos, const TQNVPair* options, long count) {
    _run(ddos, 0, options, count, true);
}

void PRetrieveItemKYT::_run(tqCollection* ddos, long options, const TQNVPair* pairs, long count, bool pairForm) {
    const char* fn = "PRetrieveItemKYT::retrieveItem";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + fn);
    if (ddos == nullptr || ddos->cardinality() == 0) vloRaiseCore<TQUsageError>(385, {kFile, fn, __LINE__}, "");
    _aclNameHeld = false;
    if (_batchPrepared) {
        callGetItem();
    } else {
        if (pairForm) _options.parseOptions(pairs, count);
        else _options.parseOptions(options);
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        while (it->more()) {
            transCollectionToHash(it.get(), _options.getOptions());
            if (!_byView.empty()) callGetItem();
            resetBatch();
        }
    }
    if ((_singleObject && !_options.isSet(2)) || (!_singleObject && _options.isSet(0x200))) retrieveParts(ddos);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + fn);
}

// ---------------------------------------------------------------- batches

void PRetrieveItemKYT::_setLastRetrieveOption(TQDDO* ddo, long options) {
    TQAny value(options);
    putPropertyTaking(ddo, _slots.retrieveOption, value);
}

int PRetrieveItemKYT::transCollectionToHash(tqIterator* it, long options) {
    const char* fn = "PRetrieveItemKYT::transCollectionToHash";
    int taken = 0;
    // The objects of a batch mostly share a type: the view found for the
    // last type serves the next object of that type.
    TQString lastType;
    HeldView held;
    // The key of the held view and, once filed, its list: the objects of a
    // run of one type go to the same list.
    std::string viewKey;
    std::vector<TQDDO*>* viewList = nullptr;
    TQString itemRoom, compRoom, versionRoom;
    while (taken < BATCH_SIZE && it->more()) {
        TQAny* element = it->next();
        auto* ddo = element != nullptr ? retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (ddo == nullptr) vloRaiseKYT<TQException>(5240, {kFile, fn, __LINE__});
        ++taken;
        _setLastRetrieveOption(ddo, options);
        putProperty(ddo, _slots.lastOperation, _markFail);
        TQPidKYT* pid = pidOf(ddo);
        if (PUtilCRUDKYT::isPidComplete(pid) == 0) vloRaiseKYT<TQException>(3974, {kFile, fn, __LINE__});
        const TQString type = PUtilCRUDKYT::getObjectType(pid, 0);  // complete, as just checked
        if (held.def == nullptr || !(type == lastType)) {
            if (held.mustDelete) delete held.def;
            held.def = nullptr;
            held.mustDelete = 0;
            held.def = _dsDef->getComponentTypeView_RO(static_cast<const char*>(type), held.mustDelete);
            if (held.def == nullptr)
                vloRaiseKYT<TQException>(3962, {kFile, fn, __LINE__},
                                         TQString("\nObject Type: ") + PUtilCRUDKYT::getObjectType(pid, 0));
            lastType = type;
            viewKey = std::to_string(held.def->getComponentViewId());
            viewList = nullptr;
        }
        if (viewList != nullptr) {
            viewList->push_back(ddo);
        } else if (auto found = _byView.find(viewKey); found != _byView.end()) {
            found->second.push_back(ddo);
            viewList = &found->second;
        } else if (!(_options.isSet(0x10) && !held.def->hasSubEntities())) {
            viewList = &_byView[viewKey];
            viewList->push_back(ddo);
            _keys.push_back(viewKey);
        }
        // The ids read where the identifier holds them.
        _keyTree.emplace(_compKey(held.def, PPidReadKYT::text(*pid, PPidReadKYT::itemId, itemRoom),
                                  PPidReadKYT::text(*pid, PPidReadKYT::componentId, compRoom),
                                  PPidReadKYT::text(*pid, PPidReadKYT::versionNumber, versionRoom)),
                         ddo);
    }
    if (_options.isSet(0x10) && _byView.empty() && _singleObject) vloRaiseKYT<TQException>(7176, {kFile, fn, __LINE__});
    _batchPrepared = 1;
    _batchCount = static_cast<short>(taken);
    return taken;
}

void PRetrieveItemKYT::resetBatch() {
    _keys.clear();
    _byView.clear();
    _keyTree.clear();
    _batchCount = 0;
    _parm16 = 0;
    _lsRC = 0;
    _viewCount = 0;
    _rowWord = 0;
    _found = 0;
    _batchPrepared = 0;
    std::memset(_parm18, 0, sizeof _parm18);
}

TQString PRetrieveItemKYT::formCompKey(TQComponentTypeDefKYT* view, TQString itemId, TQString compId, TQString versionId) {
    return TQString(_compKey(view, itemId, compId, versionId).c_str());
}

// Every object a retrieve sends and every row it reads is filed or looked
// up under its key: the key is written where the tree keeps it.
std::string PRetrieveItemKYT::_compKey(TQComponentTypeDefKYT* view, const TQString& itemId, const TQString& compId,
                                       const TQString& versionId) {
    std::string key;
    _compKeyInto(key, view, itemId, compId, versionId);
    return key;
}

void PRetrieveItemKYT::_compKeyInto(std::string& key, TQComponentTypeDefKYT* view, const TQString& itemId,
                                    const TQString& compId, const TQString& versionId) {
    const bool root = view == nullptr || view->isRoot();
    const bool latest = (_options.getOptions() & 0x100) != 0;
    const char* line = nullptr;
    if (root && itemId.length() == 0)
        line = "\n INTERNAL ERROR: \n PRetrieveItemKYT::formCompKey() has determined that the component is a root component based on the input parameters, but is missing the itemId which is required by this function for all root components.  Set the trace level to DEBUG for more information.";
    else if (!root && compId.length() == 0)
        line = "\n INTERNAL ERROR: \n PRetrieveItemKYT::formCompKey() has determined that the component is a child component based on the input parameters, but is missing the componentId which is required by this function for all child components.  Set the trace level to DEBUG for more information.";
    else if (!latest && versionId.length() == 0)
        line = "\n INTERNAL ERROR: \n PRetrieveItemKYT.formCompKey() has determined that a specific version is being retrieved by not specifying the LATEST_VERSION option, but is missing the versionId input paramter which is required by this function for all components when not using the LATEST_VERSION option.  Set the trace level to DEBUG for more information.";
    if (line != nullptr) {
        if (_log->isEnabled_error()) _log->error(line);
        TQString text = PClsEnvKYT::gantryMsg(3854) + ":  " + PCoreStatics::coreMessage(303, "") + ":  " +
                        PClsEnvKYT::gantryMsg(3974);
        vloRaise<TQException>(text, 3854, PThrowSite{kFile, "PRetrieveItemKYT::formCompKey", __LINE__});
    }
    const TQString& id = root ? itemId : compId;
    key.clear();
    key.reserve(24 + id.length() + versionId.length());
    if (!root) key += std::to_string(view->getComponentViewId());
    // The trees are keyed by the text up to its first NUL.
    const char* idText = id;
    const size_t idLength = std::strlen(idText);
    key.append(idText, idLength);
    if (!latest && idLength == id.length()) key += static_cast<const char*>(versionId);
}

TQDDO* PRetrieveItemKYT::findInTree(const KeyTree& tree, const TQString& key) {
    auto found = tree.find(std::string(static_cast<const char*>(key)));
    return found != tree.end() ? found->second : nullptr;
}

TQPidKYT* PRetrieveItemKYT::createPid() {
    auto* pid = new TQPidKYT();
    pid->setDatastoreName(baseOfKYT(_ds)->datastoreName());
    pid->setDatastoreType(baseOfKYT(_ds)->datastoreType());
    return pid;
}

// ---------------------------------------------------------------- the call

void PRetrieveItemKYT::_prepareGetItemStruct(PSpParmKYT* request) {
    const char* fn = "PRetrieveItemKYT::prepareGetItemStruct";
    auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_ds)->connection()->handle());
    request->store(kRelease, kClientRelease);
    request->store(kRMCode, handle->getRMCode());
    request->store(kCollCode, handle->getSMSCollCode());
    if (handle->hasLSVersion() && handle->isLSVersionAtLeast(8, 2, 0, 302)) {
        long flags = 0;
        const bool debug = _log->isEnabled_debug();
        if (debug) _log->debug("Sending retrieval options flag to Library Sever");
        if (_options.ignoreCheckOut()) {
            flags |= 1;
            if (debug) _log->debug("Library Sever to ignore checked out information");
        } else if (debug) {
            _log->debug("Library Sever must send checked out information");
        }
        if (_options.committedRead()) {
            flags |= 4;
            if (debug) _log->debug("Library Sever requested to perform committed read");
        }
        request->store(kRetrievalFlags, flags);
    }
    for (const std::string& key : _keys) {
        HeldView held;
        const long id = std::atol(key.c_str());
        held.def = _dsDef->getComponentTypeView_RO(id, held.mustDelete);
        if (held.def == nullptr)
            vloRaiseKYT<TQException>(3962, {kFile, fn, __LINE__}, TQString("\nCompTypeViewId: ") + TQString(id));
        const long itemTypeViewId = held.def->getItemTypeViewId();
        request->store(kViewItemTypeViewId, itemTypeViewId);
        request->store(kComponentTypeId, id);
        request->store(kCompViewId, id);
        request->store(kNotRootView, static_cast<short>(held.def->isRoot() ? 0 : 1));
        const short projections = _options.getNumOfProjections(itemTypeViewId, id);
        request->store(kNumOfProjections, projections);
        if (projections > 0) _options.writeProjectionElements(request, itemTypeViewId);
        const std::vector<TQDDO*>& members = _byView[key];
        request->store(kNumOfItems, static_cast<short>(members.size()));
        TQString room;
        for (TQDDO* ddo : members) {
            TQPidKYT* pid = pidOf(ddo);
            request->store(kRequestStructure, kRetrieveStructure);
            request->store(kVersion, _options.getVersionForRequest(pid));
            // The ids read where the identifier holds them.
            request->store(kItemId, PPidReadKYT::text(*pid, PPidReadKYT::itemId, room).GetString());
            request->store(kCompId, PPidReadKYT::text(*pid, PPidReadKYT::componentId, room).GetString());
            request->store(kLevelTwoCount, _options.levelTwoCount());
            request->store(kItemRequest, _options.itemRequest());
        }
    }
}

void PRetrieveItemKYT::callGetItem() {
    const char* fn = "PRetrieveItemKYT::callGetItem";
    _viewCount = static_cast<short>(_byView.size());
    const short level = _options.getLevel();
    long blockSize = 32000;
    if (level >= 1 && level <= 4) blockSize += (level == 3 ? 400L : 200L) * _batchCount;
    startImplicitTransaction();
    std::unique_ptr<KYT::Statement> statement;
    std::unique_ptr<PSpParmKYT> request;
    std::unique_ptr<PSpParmKYT> reply;
    std::unique_ptr<KYT::ResultSet> rows;
    std::unique_ptr<KYT::ResultSetList> list;
    try {
        auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_ds)->connection()->handle());
        statement = std::make_unique<KYT::Statement>(*handle->getConnection(), "KYTGETITEM", PDBCallSpecKYT::getInstance());
        request = std::make_unique<PSpParmKYT>(statement.get(), 1, blockSize, handle, 1, 0);
        short txState = sessionOfKYT(*_ds).txManager()->getTxState();
        short level13 = level;
        _parm16 = 0;
        std::memset(_parm18, 0, sizeof _parm18);
        statement->bind(12, _viewCount, KYT::PARAM_IN, nullptr);
        statement->bind(13, level13, KYT::PARAM_IN, nullptr);
        statement->bind(16, _parm16, KYT::PARAM_INOUT, nullptr);
        statement->bind(17, txState, KYT::PARAM_IN, nullptr);
        statement->bindChar(18, _parm18, 27, KYT::PARAM_INOUT, nullptr);
        rows = std::make_unique<KYT::ResultSet>();
        list = std::make_unique<KYT::ResultSetList>(*rows);
        statement->bind(*list);
        _prepareGetItemStruct(request.get());
        request->setLobParametersForOutput(10);
        reply = std::make_unique<PSpParmKYT>(statement.get(), 1, 32000L + 200L * _batchCount, handle, 0, 0);
        reply->setLobParametersForOutput(14);
        sessionOfKYT(*_ds).callSP(request.get());
        _lsRC = request->returnCode();
        if (_lsRC != 0) throwSQLError(_lsRC, request->extReturnCode(), request->getState(), {kFile, "", __LINE__});
        _resultSet = rows.get();
        _resultSetList = list.get();
        list->next();
        _parseGetItemReturnParms(reply.get(), *statement);
        _resultSet = nullptr;
        _resultSetList = nullptr;
        clearAndSetChildCollectionTracking(1);
    } catch (TQException& e) {
        _endFailedCall();
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    } catch (...) {
        // Anything else still ends the implicit transaction.
        _endFailedCall();
        throw;
    }
    _committed = 0;
}

void PRetrieveItemKYT::_endFailedCall() {
    _resultSet = nullptr;
    _resultSetList = nullptr;
    if (!_committed) {
        try {
            rollbackImplicitTransaction();
        } catch (TQException&) {
            // The failure that made the rollback is the one to report.
        }
    }
    _committed = 0;
}

void PRetrieveItemKYT::_parseGetItemReturnParms(PSpParmKYT* reply, KYT::Statement& statement) {
    const char* fn = "PRetrieveItemKYT::parseGetItemReturnParms";
    reply->extractLobParameters();
    extractSecurityToken(reply);
    std::vector<CompTypeIdRetSeq> sequences(static_cast<size_t>(_viewCount));
    for (CompTypeIdRetSeq& seq : sequences) _readSequence(reply, seq);
    if (sequences.empty()) vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__});
    for (CompTypeIdRetSeq& seq : sequences) {
        if (_options.getLevel() == 0) continue;
        HeldView held;
        held.def = _dsDef->getComponentTypeView_RO(seq.firstCompViewId, held.mustDelete);
        if (held.def == nullptr)
            vloRaiseKYT<TQException>(3962, {kFile, fn, __LINE__},
                                     TQString("\nCompTypeViewId: ") + TQString(seq.firstCompViewId));
        _extractValuesForItem(seq, statement);
    }
    commitImplicitTransaction();
    _committed = 1;
    try {
        retrieveLinks();
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    }
    if (_found == 0 && !_options.noErrorIfNotFound())
        vloRaiseCore<TQDataObjectNotFound>(491, {kFile, fn, __LINE__}, "");
}

void PRetrieveItemKYT::_readSequence(PSpParmKYT* reply, CompTypeIdRetSeq& seq) {
    PSpReplySourceKYT source(reply);
    PGetItemReplyKYT::readSequence(source, _options.getLevel(), seq);
}

void PRetrieveItemKYT::_extractValuesForItem(CompTypeIdRetSeq& seq, KYT::Statement& statement) {
    const char* fn = "PRetrieveItemKYT::extractValuesForItem";
    // A copy of each view of the sequence, for this sequence alone.
    std::map<long, std::unique_ptr<TQComponentTypeViewDefKYT>> defs;
    for (long id : seq.compViewIds) {
        if (defs.count(id) != 0) continue;
        std::unique_ptr<TQComponentTypeViewDefKYT> copy(_dsDef->retrieveComponentTypeView(id));
        if (copy == nullptr) vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__});
        defs.emplace(id, std::move(copy));
    }
    KeyTree created;
    try {
        for (size_t i = 0; i < seq.compViewIds.size(); ++i) {
            const long id = seq.compViewIds[i];
            const long depth = seq.depths[id];
            int readValues = 1;
            if (_options.isSet(0x10)) readValues = 1;
            else if (_options.isSet(0x40) && depth == 1) readValues = 0;
            readCursorSetValues(statement, created, defs[id].get(), readValues, depth);
            const bool more = _resultSetList->next();
            if (!more && i + 1 < seq.compViewIds.size())
                vloRaiseCore<TQDataObjectNotFound>(491, {kFile, fn, __LINE__}, "");
        }
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    }
}

TQAny PRetrieveItemKYT::getTimestamp(void* cell, short columnType) {
    TQAny value;
    if (columnType == KYT::DT_CHAR) {
        const char* text = static_cast<const char*>(cell);
        if (text != nullptr && text[0] != '\0' && std::strcmp(text, "0000-00-00-00.00.00.000000") != 0)
            value = TQTimestamp::fromString(text);
        return value;
    }
    if (columnType == KYT::DT_TIMESTAMP) {
        auto* ts = static_cast<KYT::Timestamp*>(cell);
        if (ts == nullptr) return value;
        // Every row brings several of these: a value in the range the text
        // form is read back in is made from its fields, without printing
        // and parsing it. Anything else goes through the text as before.
        int year = 0;
        unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
        ts->_driverTimestamp()->getTimestamp(year, month, day, hour, minute, second, fraction);
        if (year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 24 &&
            minute <= 60 && second <= 60 && fraction <= 999999) {
            value = TQTimestamp(year, static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                                static_cast<int>(minute), static_cast<int>(second), static_cast<int>(fraction) * 1000,
                                -1, '-');
            return value;
        }
        char text[64] = {};
        char format[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
        ts->getTimestampString(text, format);
        // A NULL cell leaves the holder at zero: no time stamp.
        if (std::strcmp(text, "0000-00-00-00.00.00.000000") != 0) value = TQTimestamp::fromString(text);
        return value;
    }
    TQString text = PClsEnvKYT::gantryMsg(3637) + "CREATED";
    vloRaise<TQException>(text, 3637, PThrowSite{kFile, "PRetrieveItemKYT::getTimestamp", __LINE__});
}
