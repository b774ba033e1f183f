#include "TQDocRoutingServiceKYT.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KYTConnection.h"
#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRoutingAnchorKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingListsKYT.h"
#include "PRoutingRowKYT.h"
#include "PSessionKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQHandle.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkPackageKYT.h"
#include "tqDatastore.h"

using namespace parmelement;

namespace routing {

TQString format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0) std::vsnprintf(out.data(), out.size() + 1, pattern, again);
    va_end(again);
    return TQString(out.c_str());
}

short containerCount(tqCollection* data) {
    if (data == nullptr) return 0;
    const unsigned long n = data->cardinality();
    return n == 0 ? static_cast<short>(-1) : static_cast<short>(n);
}

void packContainer(PSpParmKYT& parms, tqCollection* data, bool strip) {
    if (data == nullptr) return;
    std::unique_ptr<tqIterator> it(data->createIterator());
    while (it->more()) {
        TQNVPair pair = static_cast<TQNVPair>(*it->next());
        TQString name = pair.getName();
        TQString value = pair.getValue().toString();
        if (strip) {
            name.strip();
            value.strip();
        }
        parms.store(kPairName, static_cast<const char*>(name));
        parms.store(kPairValue, static_cast<const char*>(value));
    }
}

}  // namespace routing

namespace {

void rollback(PTxManagerKYT* tx) {
    if (tx == nullptr) return;
    try {
        tx->rollbackImplicitTx();
    } catch (...) {
        // The failure that made the rollback is the one to report.
    }
}

TQTimestamp defaultTimestamp() { return TQTimestamp(1970, 1, 1, 0, 0, 0, 0, -1, '-'); }

}  // namespace

TQDocRoutingServiceKYT::TQDocRoutingServiceKYT(TQDatastoreKYT* datastore)
    : tqService("KYTDocRouting", datastore != nullptr ? static_cast<const char*>(baseOfKYT(datastore)->datastoreName()) : ""),
      _datastore(datastore),
      _logger(nullptr),
      _mgmt(nullptr),
      _languageCode(""),
      _anchor(std::make_shared<PRoutingAnchorKYT>(PRoutingAnchorKYT{this})) {
    if (datastore == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(458), 458,
                               routing::serviceSite("TQDocRoutingServiceKYT::TQDocRoutingServiceKYT", __LINE__));
    _logger.reset(PLogManagerKYT::makeLogManager("TQDocRoutingServiceKYT", baseOfKYT(datastore)));
    try {
        _enter("constructor");
        _mgmt = new TQDocRoutingServiceMgmtKYT(datastore);
        _definition("constructor");
        auto* session = static_cast<PConnectHandleKYT*>(baseOfKYT(datastore)->handle("DSKYT")->handle());
        _languageCode = session->getLanguageCode();
        _leave("constructor");
    } catch (...) {
        delete _mgmt;
        throw;
    }
}

TQDocRoutingServiceKYT::~TQDocRoutingServiceKYT() {
    _anchor->service = nullptr;
    delete _mgmt;
}

std::weak_ptr<PRoutingAnchorKYT> TQDocRoutingServiceKYT::_anchorOf() const { return _anchor; }

int TQDocRoutingServiceKYT::isConnected() {
    _enter("isConnected");
    if (_datastore == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(458), 458,
                               routing::serviceSite("TQDocRoutingServiceKYT::isConnected", __LINE__));
    _leave("isConnected");
    return baseOfKYT(_datastore)->isConnected();
}

TQHandle* TQDocRoutingServiceKYT::connection() {
    if (_datastore == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(458), 458,
                               routing::serviceSite("TQDocRoutingServiceKYT::connection", __LINE__));
    return baseOfKYT(_datastore)->handle("DSKYT");
}

TQDocRoutingServiceMgmtKYT* TQDocRoutingServiceKYT::getDocRoutingServiceMgmt() { return _mgmt; }

void TQDocRoutingServiceKYT::_enter(const char* method) {
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit(TQString(" + TQDocRoutingServiceKYT::") + method);
}

void TQDocRoutingServiceKYT::_leave(const char* method) {
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit(TQString(" - TQDocRoutingServiceKYT::") + method);
}

void TQDocRoutingServiceKYT::_checkConnected(const char* method) {
    if (baseOfKYT(_datastore)->isConnected()) return;
    _leave(method);
    const TQString qualified = TQString("TQDocRoutingServiceKYT::") + method;
    vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(310), 310, routing::serviceSite(qualified, __LINE__));
}

TQDatastoreDefKYT* TQDocRoutingServiceKYT::_definition(const char* method) {
    _checkConnected(method);
    return static_cast<TQDatastoreDefKYT*>(baseOfKYT(_datastore)->datastoreDef());
}

void TQDocRoutingServiceKYT::_runFrame(PRoutingFrameKYT& frame) {
    _checkConnected(frame.method);
    auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_datastore)->connection()->handle());
    if (frame.debugLine && _logger->isEnabled_debug()) _logger->debug(frame.debugLine());
    PTxManagerKYT* tx = sessionOfKYT(*_datastore).txManager();
    long lsSoFar = 0;
    TQString stateSoFar("");
    try {
        tx->startImplicitTx();
        KYT::Statement statement(*handle->getConnection(), frame.procedure, PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, frame.useBlock, handle, 1, 0);
        PRoutingCallKYT call;
        call.handle = handle;
        call.statement = &statement;
        call.parms = &parms;
        if (frame.bind) frame.bind(call);
        call.rc = sessionOfKYT(*_datastore).callSP(&parms);
        call.lsRC = parms.returnCode();
        call.state = parms.getState();
        if (call.rc != 0) call.state += TQString(" [ODBC/CLI RC = ") + TQString(call.rc) + "]";
        lsSoFar = call.lsRC;
        stateSoFar = call.state;
        if (call.rc != 0)
            vloRaise<TQDatastoreAccessError>(PClsEnv::gantryMsg(394) + " [" + call.state + "]", 394,
                                             routing::serviceSite(frame.qualified, __LINE__));
        if (call.lsRC != 0) {
            if (frame.quiet && frame.quiet(call.lsRC)) {
                rollback(tx);
                frame.endedQuietly = true;
                _leave(frame.method);
                return;
            }
            const unsigned long message = frame.messageOf(call.lsRC);
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(static_cast<int>(message), static_cast<int>(call.lsRC)),
                                   message, routing::serviceSite(frame.qualified, __LINE__),
                                   PCoreStatics::emptyInserts(), call.lsRC, call.state);
        }
        if (frame.read) frame.read(call);
        statement.close();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        rollback(tx);
        if (frame.onFailure) frame.onFailure();
        _leave(frame.method);
        if (frame.privilege != nullptr && e.errorId() == 3688) {
            TQLogMessageInserts inserts;
            inserts.insert(frame.privilege);
            TQUsageError replaced(PClsEnvKYT::gantryMsg(3688), 3688, static_cast<TQExceptionBase::TQSeverity>(1),
                                  lsSoFar, stateSoFar, inserts);
            vloPrepareThrow(replaced, routing::serviceSite(frame.qualified, __LINE__));
            throw replaced;
        }
        e.addLocation(vloLocation({routing::SERVICE_FILE, frame.qualified, __LINE__}));
        throw;
    } catch (...) {
        rollback(tx);
        if (frame.onFailure) frame.onFailure();
        _leave(frame.method);
        if (frame.catchAll == 562) {
            const PThrowSite at = routing::serviceSite(frame.qualified, __LINE__);
            vloRaise<TQException>(routing::internalText(at), 562, at);
        }
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(static_cast<int>(frame.catchAll)), frame.catchAll,
                              routing::serviceSite(frame.qualified, __LINE__));
    }
    _leave(frame.method);
}

// ---------------------------------------------------------------- work-package rows

TQString TQDocRoutingServiceKYT::_buildWorkPackagePidString(const char* componentId, const char* itemId,
                                                            short version) {
    _enter("_buildWorkPackagePidString");
    TQPidKYT pid;
    pid.setDatastoreName(baseOfKYT(_datastore)->datastoreName());
    pid.setObjectType("WORKPACKAGE");
    pid.setItemId(itemId);
    pid.setComponentId(componentId);
    pid.setComponentTypeId("204");
    pid.setVersionNumber(TQString(version));
    _leave("_buildWorkPackagePidString");
    return pid.pidString();
}

TQString TQDocRoutingServiceKYT::_newWorkPackagePid(const char* itemId, const char* componentId) {
    TQPidKYT pid;
    pid.setDatastoreName(baseOfKYT(_datastore)->datastoreName());
    pid.setDatastoreType(baseOfKYT(_datastore)->datastoreType());
    pid.setObjectType("WORKPACKAGE");
    pid.setItemId(itemId);
    pid.setComponentId(componentId);
    pid.setComponentTypeId("204");
    return pid.pidString();
}

TQTimestamp TQDocRoutingServiceKYT::_string2Timestamp(TQString text) {
    if (text.length() == 0) return defaultTimestamp();
    text.strip();
    _leave("_string2Timestamp");
    return TQTimestamp(static_cast<const char*>(text));
}

TQString TQDocRoutingServiceKYT::_stripped(TQString text) {
    text.strip();
    return text;
}

TQString TQDocRoutingServiceKYT::_getObjectType(TQPidKYT& pid) {
    const long id = std::atol(pid.getComponentTypeId());
    TQDatastoreDefKYT* definition = _definition("_getObjectType");
    TQString name = definition->retrieveName(5, id);
    std::unique_ptr<TQItemTypeViewDefKYT> view(definition->getActiveItemTypeView(name));
    return view != nullptr ? view->getName() : name;
}

TQWorkPackageKYT* TQDocRoutingServiceKYT::_workPackageOf(PWorkRowKYT& row, KYT::ResultSet& rows) {
    auto work = std::make_unique<TQWorkPackageKYT>(this);
    const TQString pidString = _buildWorkPackagePidString(row.componentId, row.itemId, row.version);
    TQPidKYT item;
    item.setDatastoreName(baseOfKYT(_datastore)->datastoreName());
    item.setItemId(row.routedItemId);
    item.setComponentId(row.routedComponentId);
    item.setComponentTypeId(TQString(row.routedComponentType));
    item.setVersionNumber(TQString(row.routedVersion));
    item.setObjectType(_getObjectType(item));
    const bool level2 = _mgmt->getLSLevel() == 2;
    const TQTimestamp lastMoved = _string2Timestamp(row.timestampText(rows, 7));
    const TQTimestamp notifyTime = _string2Timestamp(row.timestampText(rows, 9));
    const TQTimestamp resumeTime = _string2Timestamp(row.timestampText(rows, 11));
    work->setPidString(pidString);
    work->setPriority(static_cast<int>(row.priority));
    work->setUserLastMoved(_stripped(row.userLastMoved));
    work->setTimeLastMoved(lastMoved);
    work->setSuspendState(row.suspendState);
    work->setNotifyState(row.notifyState);
    work->setOwner(_stripped(row.owner));
    work->setNotifyTime(notifyTime);
    work->setResumeTime(resumeTime);
    work->setProcessName(_stripped(row.processName));
    work->setWorkNodeName(_stripped(row.workNodeName));
    if (level2) work->_setProcessCompletionTime(_string2Timestamp(row.timestampText(rows, 23)));
    work->setItemPidString(item.pidString());
    return work.release();
}

tqCollection* TQDocRoutingServiceKYT::_fetchWorkPackages(PConnectHandleKYT* handle, KYT::ResultSet& rows,
                                                        long maxRows) {
    PWorkRowKYT row(*handle->getConnection());
    row.bind(rows, _mgmt->getLSLevel());
    tqCollection* list = nullptr;
    try {
        long read = 0;
        while (maxRows == 0 || read < maxRows) {
            if (!rows.next()) break;
            ++read;
            if (list == nullptr) list = new TQSequentialCollection();
            TQWorkPackageKYT* work = _workPackageOf(row, rows);
            try {
                list->addElement(TQAny(static_cast<void*>(work)));
            } catch (...) {
                delete work;
                throw;
            }
        }
    } catch (TQException& e) {
        routing::deleteOwned<TQWorkPackageKYT>(list);
        e.addLocation(vloLocation({routing::SERVICE_FILE, "TQDocRoutingServiceKYT::_fetchWorkPackages", __LINE__}));
        throw;
    } catch (...) {
        routing::deleteOwned<TQWorkPackageKYT>(list);
        const PThrowSite at = routing::serviceSite("TQDocRoutingServiceKYT::_fetchWorkPackages", __LINE__);
        vloRaise<TQException>(routing::internalText(at), 562, at);
    }
    return list;
}
