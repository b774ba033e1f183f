// Running a federated query with a callback: the member queries are started
// one after another on the caller's thread, each member with the one
// PCallbackThreadFed of the call as its callback, and the call returns once
// every member is started; blocks reach the caller on the members' threads.
//
// Whatever way the call is left, the caller's callback has had its one
// call with isLast 1 before: after a failure with members started, they are
// asked to stop and waited for. A member goes to the callback object only
// once its own executeWithCallback returned, so a member whose call failed
// is never waited for.
#include <cstdint>
#include <memory>
#include <string>

#include "PCallbackThreadFed.h"
#include "PClsEnv.h"
#include "PDatastoreFed_Extra.h"
#include "PQueryStringFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQFederatedQuery.h"
#include "TQSequentialCollection.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqCallback.h"
#include "tqQuery.h"

namespace {

const char* const EWC = "TQDatastoreFed::executeWithCallback";
const char* const CQ = "TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ";
const char* const STR = "TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ";

TQString addressOf(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

TQString memberText(const TQException& e, const TQString& server, const TQString& user) {
    TQString t(e.text(0));
    if (t.indexOf("[SERVER=", 1) == 0) t += TQString("[SERVER=") + server + ":USERID=" + user + "]";
    return t;
}

void discard(tqDatastore* member) {
    if (member == nullptr) return;
    try {
        if (member->isConnected() == 1) member->disconnect();
    } catch (const TQException&) {
        // A member that cannot say goodbye is deleted all the same.
    }
    delete member;
}

void freeQueries(TQCQExpr**& queries, long count) {
    if (queries == nullptr) return;
    for (long i = count - 1; i >= 0; --i) delete queries[i];
    delete[] queries;
    queries = nullptr;
}

}  // namespace

void TQDatastoreFed::executeWithCallback(TQCQExpr* query, tqCallback* callback) {
    _trace("Entry TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ");
    // Without a callback the members' blocks would have nowhere to go.
    if (query == nullptr || callback == nullptr) throwUsageError(303, EWC, __FILE__, __LINE__, "");
    if (_connected == 0) vloRaiseCore<TQDatastoreAccessError>(391, EWC, __FILE__, __LINE__, "");
    _queryActive = 1;  // stays on: the catalogue cache lives on with the query
    logCQExpr("Fed TQCQExpr: ", query);

    auto* worker = new PCallbackThreadFed(this, callback);
    bool started = false;
    // No member runs: the caller hears its one last call from here.
    auto endUnstarted = [&] {
        try {
            callback->dataCallback(new TQSequentialCollection(), 1);
        } catch (...) {
            _unregisterCallback(worker);
            throw;
        }
        _unregisterCallback(worker);
    };

    long count = 0;
    TQCQExpr** queries = nullptr;
    try {
        queries = _generateBackEndQueries(query, &count);
    } catch (TQException& e) {
        endUnstarted();
        e.addLocation(vloLocation(__FILE__, EWC, __LINE__));
        throw;
    }

    tqDatastore* current = nullptr;
    try {
        if (queries != nullptr && count != 0) {
            TQString templateName = query->getSearchTemplateName();
            auto* def = static_cast<TQDatastoreDefFed*>(datastoreDef());
            void* cache = _cacheEnabled == 1 ? def->_getFedCache() : nullptr;
            TQAny optionValue;
            getOption(300, optionValue);
            const unsigned short failureOption = static_cast<unsigned short>(optionValue);
            const bool failQuery = failureOption == 8 || failureOption == 32;
            auto* userManagement = static_cast<TQUserMgmtFed*>(def->datastoreAdmin()->userManagement());
            const bool requestedAccounts = userManagement->isUserMappingEnable() == 0;

            for (long i = 0; i < count; ++i) {
                TQCQExpr* memberQuery = queries[i];
                int usable = 1;
                TQString serverType = memberQuery->getDatastoreType();
                TQString serverName = memberQuery->getDatastoreName();
                if (templateName.length() != 0 && isServerExcluded(serverName, templateName) == 1) continue;
                const std::string key = _memberKey(serverType, serverName);
                {
                    long names = 0;
                    long kinds = 0;
                    std::unique_ptr<TQString[]> mappingNames(memberQuery->getMappingNames(names));
                    std::unique_ptr<int[]> mappingTypes(memberQuery->getMappingTypes(kinds));
                    current = _allocateDatastore(serverType, serverName);
                    for (long j = 0; j < names; ++j)
                        _registerQueryMapping(current, memberQuery, mappingNames[j], j < kinds ? mappingTypes[j] : 0,
                                              cache);
                }
                TQString user = userName();
                TQString memberAddress = addressOf(current);

                if (current->isConnected() != 1) {
                    if (requestedAccounts) {
                        TQUserMapDataFed* map = _getRequestedUserMap(serverName);
                        if (map == nullptr)
                            vloRaise<TQLogonFailure>(PClsEnv::gantryMsg(483), 483, PThrowSite{__FILE__, EWC, __LINE__});
                        user = map->getMapUserName();
                        TQString password = map->getMapPassword();
                        TQString connectString = _getServerConnectString(serverName);
                        tqDatastore* requested = _takeRequestedMember(serverName, user, password, connectString);
                        tqDatastore* replaced = current;
                        current = requested;
                        if (replaced != nullptr && replaced != requested) _poolMember(key, replaced);
                        usable = current != nullptr && current->isConnected() == 1 ? 1 : 0;
                    } else {
                        try {
                            TQString password = _password;
                            if (TQUserMapDataFed* map = _getUserMapForServer(serverName)) {
                                user = map->getMapUserName();
                                password = map->getMapPassword();
                            }
                            TQString connectString = _getServerConnectString(serverName);
                            TQString pieces =
                                TQString("dsName: ") + serverName + " userid: " + user + " ds: " + memberAddress;
                            _debug(TQString(CQ) + "before BE ds.connect(): " + pieces);
                            current->connect(serverName, user, password, connectString);
                            _debug(TQString(CQ) + "after BE ds.connect(): " + pieces);
                        } catch (const TQException& e) {
                            _debug(TQString(CQ) + "*** connect failure, at = " + serverName + " username: " + user +
                                   " excName: " + e.name() + " excText: " + e.text(0) + " ds: " + memberAddress);
                            usable = 0;
                            if (failQuery) {
                                TQString t = memberText(e, serverName, user);
                                const PThrowSite site{__FILE__, EWC, __LINE__};
                                const auto& none = PCoreStatics::emptyInserts();
                                if (dynamic_cast<const TQLogonFailure*>(&e) != nullptr)
                                    vloRaise<TQLogonFailure>(t, e.errorId(), site, none, e.errorCode(), serverName);
                                if (dynamic_cast<const TQDatastoreAccessError*>(&e) != nullptr)
                                    vloRaise<TQServerNotAvailable>(t, e.errorId(), site, none, e.errorCode(),
                                                                   serverName);
                                vloRaise<TQException>(t, e.errorId(), site, none, e.errorCode(), serverName);
                            }
                        }
                    }
                }

                if (usable == 0) {
                    discard(current);
                    current = nullptr;
                    continue;
                }

                try {
                    TQString pieces = TQString("dsName: ") + current->datastoreName() + " dsType: " +
                                      current->datastoreType() + " ds: " + addressOf(current);
                    _debug(TQString(CQ) + "before BE ds.executeWithCallback(): " + pieces);
                    logCQExpr("BE TQCQExpr: ", memberQuery);
                    current->executeWithCallback(memberQuery, worker);
                    worker->addDatastore(current);
                    current = nullptr;
                    started = true;
                    _debug(TQString(CQ) + "after BE ds.executeWithCallback(): " + pieces);
                } catch (const TQException& e) {
                    if (current == nullptr) throw;  // the member runs; only the trace line failed
                    _debug(TQString("TQDatastoreFed::executeWithCallBack(TQCQExpr) *** execution failure, at = ") +
                           serverName + " username: " + user + " excName: " + e.name() + " excText: " + e.text(0) +
                           " ds: " + addressOf(current));
                    discard(current);
                    current = nullptr;
                    if (failQuery)
                        vloRaise<TQDatastoreAccessError>(memberText(e, serverName, user), 484,
                                                         PThrowSite{__FILE__, EWC, __LINE__},
                                                         PCoreStatics::emptyInserts(), e.errorCode(), e.errorState());
                }
            }
        }
    } catch (...) {
        // Every failure: the member in hand goes, and the caller has its last
        // call before the exception reaches it.
        discard(current);
        freeQueries(queries, count);
        if (started)
            worker->stopAndEnd();
        else
            endUnstarted();
        throw;
    }

    freeQueries(queries, count);
    if (started) {
        worker->endRegistration();
        worker->start();
    } else {
        endUnstarted();
    }
    _trace("Exit TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ");
}

void TQDatastoreFed::executeWithCallback(tqQuery* query, tqCallback* callback) {
    if (query == nullptr || query->qlType() != 6) throwUsageError(303, EWC, __FILE__, __LINE__, "");
    auto* federated = dynamic_cast<TQFederatedQuery*>(query);
    if (TQCQExpr* expression = federated != nullptr ? federated->queryExpression() : nullptr) {
        executeWithCallback(expression, callback);
        return;
    }
    TQString text = query->queryString();
    executeWithCallback(static_cast<const char*>(text), 6, nullptr, callback);
}

void TQDatastoreFed::executeWithCallback(const char* command, short qlType, const TQNVPair*, tqCallback* callback) {
    _trace("Entry TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ");
    _debug(TQString(STR) + "command: " + (command != nullptr ? command : "") +
           " langType: " + TQString(static_cast<long>(qlType)));
    if (_connected == 0) vloRaiseCore<TQDatastoreError>(310, EWC, __FILE__, __LINE__, "");
    if (qlType != 6) throwUsageError(303, EWC, __FILE__, __LINE__, "");
    TQCQExpr expression(PQueryStringFed::parse(command));
    expression.setQLType(6);
    expression.setDatastoreType(datastoreType());
    expression.setDatastoreName(datastoreName());
    try {
        executeWithCallback(&expression, callback);
    } catch (TQException& e) {
        e.addLocation(vloLocation(__FILE__, EWC, __LINE__));
        throw;
    }
    _trace("Exit TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ");
}
