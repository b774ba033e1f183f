// Running a federated query: one member query per member server, each on a
// member datastore connected with the user's account on that server and
// holding the schema mappings its query names; the member cursors are read
// through one federated cursor. Also the query-string and query-object
// forms, which end in the combined-expression form.
//
// A member datastore is in one place at a time: in the pool of idle
// members, in the member list of the query whose cursor reads from it, or
// deleted. Whatever way execute is left, the query stops counting as
// running, and on a failure nothing the query held stays behind.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PCacheFed.h"
#include "PClsEnv.h"
#include "PDatastoreFed_Extra.h"
#include "PDatastoreOption.h"
#include "PMemberPoolFed.h"
#include "PQueryStringFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQFederatedQuery.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQResultSetCursorFed.h"
#include "TQSchemaMappingFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqQuery.h"
#include "tqResultSetCursor.h"

namespace {

const char* const EXECUTE = "TQDatastoreFed::execute";
const char* const CQ = "TQDatastoreFed::execute(TQCQExpr) ";

std::string text(const TQString& s) { return static_cast<const char*>(const_cast<TQString&>(s)); }

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

using MappingParts = PMappingPartsFed;

}  // namespace

TQString TQDatastoreFed::_addressOf(const void* object) {
    return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object)));
}

TQString TQDatastoreFed::_memberText(const TQException& e, const TQString& server, const TQString& user) {
    TQString t(e.text(0));
    if (t.indexOf("[SERVER=", 1) == 0) t += TQString("[SERVER=") + server + ":USERID=" + user + "]";
    return t;
}

void TQDatastoreFed::_discardMember(tqDatastore* member) {
    if (member == nullptr) return;
    try {
        if (member->isConnected() == 1) member->disconnect();
    } catch (const TQException&) {
        // A member that cannot say goodbye is deleted all the same.
    }
    delete member;
}

void TQDatastoreFed::_releaseQueryState(tqDatastore* member, const TQString& cursorId,
                                        std::vector<std::pair<std::string, tqDatastore*>>* members,
                                        TQResultSetCursorFed* cursor, long count, TQCQExpr** queries) {
    _discardMember(member);
    if (queries != nullptr) {
        for (long i = count - 1; i >= 0; --i) delete queries[i];
        delete[] queries;
    }
    if (members != nullptr) {
        _fileCursorDatastores(cursorId, std::move(*members));
        members->clear();
        _removeCursor(cursorId);
    }
    delete cursor;
}

tqDatastore* TQDatastoreFed::_takeRequestedMember(TQString serverName, TQString user, TQString password,
                                                  TQString connectString) {
    std::lock_guard<std::recursive_mutex> lock(_extra->_membersMutex);
    tqDatastore* member = _members->request(serverName, user, password, connectString);
    if (member == nullptr) return nullptr;
    auto& pool = _extra->_memberPool;
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it->second != member) continue;
        pool.erase(it);
        return member;
    }
    bool held = false;
    for (auto& [cursorId, list] : _extra->_cursorDatastores)
        for (auto& [key, m] : list) held = held || m == member;
    if (!held) return member;
    // Another query's cursor reads from that one: this query connects its own.
    tqDatastore* fresh = _members->connectFresh(serverName, user, password, connectString);
    try {
        if (fresh->isConnected() == 1) _members->registerAllMappings(fresh);
    } catch (...) {
        _discardMember(fresh);
        throw;
    }
    return fresh;
}

void TQDatastoreFed::_registerQueryMapping(tqDatastore* member, TQCQExpr* query, const TQString& mappingName,
                                           int mappingType, void* cacheObject) {
    MappingParts parts = fedSplitMappingName(mappingName, PThrowSite{EXECUTE});
    const bool queryOnly = upper(text(_queryOnly)) == "TRUE";
    if (auto* cache = static_cast<PCacheFed*>(cacheObject)) {
        if (queryOnly) {
            cache->registerSchemaMappings(parts.entity, parts.server, member, this);
            return;
        }
        long count = 0;
        std::unique_ptr<TQString[]> entities(query->getEntityNames(count));
        for (long k = 0; k < count; ++k) cache->registerSchemaMappings(parts.entity, parts.server, member, this);
        return;
    }
    if (!queryOnly) {
        _members->registerAllMappings(member, parts.server, query->getQLType());
        return;
    }
    auto mapping = std::make_unique<TQSchemaMappingFed>(this);
    mapping->setMappedEntityName(parts.entity);
    mapping->setServerName(parts.server);
    mapping->setEntityName(parts.native);
    mapping->setMappedEntityType(static_cast<short>(mappingType));
    if (member->getMapping(mapping->getName()) != nullptr) return;
    mapping->retrieve();
    TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping.get())));
    member->registerMapping(&pair);
    mapping.release();  // the member keeps it
}

TQDatastoreFed::MemberRun TQDatastoreFed::_beginMemberRun(TQCQExpr* query) {
    MemberRun run;
    run.templateName = query->getSearchTemplateName();
    auto* def = static_cast<TQDatastoreDefFed*>(datastoreDef());
    run.cache = _cacheEnabled == 1 ? def->_getFedCache() : nullptr;
    TQAny optionValue;
    getOption(kOptionMemberFailure, optionValue);
    const unsigned short failureOption = static_cast<unsigned short>(optionValue);
    run.failQuery = failureOption == kMemberFailureFails || failureOption == kMemberFailureFailsAll;
    auto* userManagement = static_cast<TQUserMgmtFed*>(def->datastoreAdmin()->userManagement());
    run.requestedAccounts = userManagement->isUserMappingEnable() == 0;
    return run;
}

bool TQDatastoreFed::_connectQueryMember(TQCQExpr* memberQuery, const MemberRun& run, tqDatastore*& current,
                                         QueryMember& member, const char* method, const char* prefix,
                                         const char* connectFailure) {
    const TQString serverType = memberQuery->getDatastoreType();
    TQString& serverName = member.serverName;
    TQString& user = member.user;
    serverName = memberQuery->getDatastoreName();
    if (run.templateName.length() != 0 && isServerExcluded(serverName, run.templateName) == 1) return false;
    const std::string& key = member.key = PMemberPoolFed::memberKey(serverType, serverName);
    int usable = 1;
    {
        long names = 0;
        long kinds = 0;
        std::unique_ptr<TQString[]> mappingNames(memberQuery->getMappingNames(names));
        std::unique_ptr<int[]> mappingTypes(memberQuery->getMappingTypes(kinds));
        current = _members->allocate(serverType, serverName);
        for (long j = 0; j < names; ++j)
            _registerQueryMapping(current, memberQuery, mappingNames[j], j < kinds ? mappingTypes[j] : 0, run.cache);
    }
    user = userName();
    TQString memberAddress = _addressOf(current);

    if (current->isConnected() != 1) {
        if (run.requestedAccounts) {
            TQUserMapDataFed* map = _members->requestedUserMap(serverName);
            if (map == nullptr)
                vloRaise<TQLogonFailure>(PClsEnv::gantryMsg(483), 483, PThrowSite{method});
            user = map->getMapUserName();
            TQString password = map->getMapPassword();
            TQString connectString = _members->serverConnectString(serverName);
            tqDatastore* requested = _takeRequestedMember(serverName, user, password, connectString);
            // The member it replaces waits in the pool for a later query.
            tqDatastore* replaced = current;
            current = requested;
            if (replaced != nullptr && replaced != requested) _members->pool(key, replaced);
            usable = current != nullptr && current->isConnected() == 1 ? 1 : 0;
        } else {
            try {
                TQString password = _password;
                if (TQUserMapDataFed* map = _members->userMapForServer(serverName)) {
                    user = map->getMapUserName();
                    password = map->getMapPassword();
                }
                TQString connectString = _members->serverConnectString(serverName);
                TQString pieces = TQString("dsName: ") + serverName + " userid: " + user + " ds: " + memberAddress;
                _debug(TQString(prefix) + "before BE ds.connect(): " + pieces);
                current->connect(serverName, user, password, connectString);
                _debug(TQString(prefix) + "after BE ds.connect(): " + pieces);
            } catch (const TQException& e) {
                _debug(TQString(prefix) + connectFailure + serverName + " username: " + user + " excName: " + e.name() +
                       " excText: " + e.text(0) + " ds: " + memberAddress);
                usable = 0;
                if (run.failQuery) {
                    TQString t = _memberText(e, serverName, user);
                    const PThrowSite site{method};
                    const auto& none = PCoreStatics::emptyInserts();
                    if (dynamic_cast<const TQLogonFailure*>(&e) != nullptr)
                        vloRaise<TQLogonFailure>(t, e.errorId(), site, none, e.errorCode(), serverName);
                    if (dynamic_cast<const TQDatastoreAccessError*>(&e) != nullptr)
                        vloRaise<TQServerNotAvailable>(t, e.errorId(), site, none, e.errorCode(), serverName);
                    vloRaise<TQException>(t, e.errorId(), site, none, e.errorCode(), serverName);
                }
            }
        }
    }

    if (usable == 0) {
        _discardMember(current);
        current = nullptr;
        return false;
    }
    member.traced = TQString("dsName: ") + current->datastoreName() + " dsType: " + current->datastoreType() +
                    " ds: " + _addressOf(current);
    return true;
}

tqResultSetCursor* TQDatastoreFed::execute(TQCQExpr* query) {
    _trace("Entry TQDatastoreFed::execute(TQCQExpr) ");
    _queryActive = 1;
    // A catalogue cache kept past its query would go stale: every way out
    // ends the query.
    struct EndQuery {
        int& flag;
        ~EndQuery() { flag = 0; }
    } endQuery{_queryActive};
    if (query == nullptr) throwUsageError(303, EXECUTE, "");
    if (_connected == 0) vloRaiseCore<TQDatastoreAccessError>(391, EXECUTE, "");

    auto cursor = std::make_unique<TQResultSetCursorFed>(this, nullptr);
    TQString cursorId = cursor->getCursorId();
    logCQExpr("Fed TQCQExpr: ", query);
    long count = 0;
    TQCQExpr** queries = _generateBackEndQueries(query, &count);
    if (queries == nullptr || count == 0) {
        delete[] queries;
        return cursor.release();
    }

    std::vector<std::pair<std::string, tqDatastore*>> members;
    bool haveMembers = false;
    tqDatastore* current = nullptr;
    try {
        const MemberRun run = _beginMemberRun(query);
        for (long i = 0; i < count; ++i) {
            QueryMember member;
            if (!_connectQueryMember(queries[i], run, current, member, EXECUTE, CQ, "*** execution failure, at = "))
                continue;
            std::unique_ptr<tqResultSetCursor> memberCursor;
            try {
                _debug(TQString(CQ) + "before BE ds.execute(): " + member.traced);
                logCQExpr("BE TQCQExpr: ", queries[i]);
                memberCursor.reset(current->execute(queries[i]));
                _debug(TQString(CQ) + "after BE ds.execute(): " + member.traced);
            } catch (const TQException& e) {
                _debug(TQString(CQ) + "*** execution failure, at = " + member.serverName + " username: " + member.user +
                       " excName: " + e.name() + " excText: " + e.text(0) + " ds: " + _addressOf(current));
                memberCursor.reset();
                if (run.failQuery)
                    vloRaise<TQDatastoreAccessError>(_memberText(e, member.serverName, member.user), 484,
                                                     PThrowSite{EXECUTE},
                                                     PCoreStatics::emptyInserts(), e.errorCode(), member.serverName);
            }
            if (memberCursor != nullptr && memberCursor->isValid() == 1 && memberCursor->isEnd() == 0) {
                members.emplace_back(member.key, current);
                haveMembers = true;
                current = nullptr;
                cursor->addRSCursor(memberCursor.release());
            } else {
                memberCursor.reset();
                _members->pool(member.key, current);
                current = nullptr;
            }
        }
    } catch (...) {
        _releaseQueryState(current, cursorId, haveMembers ? &members : nullptr, cursor.release(), count, queries);
        throw;
    }

    for (long i = count - 1; i >= 0; --i) delete queries[i];
    delete[] queries;
    _fileCursorDatastores(cursorId, std::move(members));
    _trace("Exit TQDatastoreFed::execute(TQCQExpr) ");
    return cursor.release();
}

tqResultSetCursor* TQDatastoreFed::execute(tqQuery* query) {
    if (query == nullptr || query->qlType() != 6) throwUsageError(303, EXECUTE, "");
    query->execute(nullptr);
    return query->resultSetCursor();
}

tqResultSetCursor* TQDatastoreFed::execute(const char* queryString, short qlType, const TQNVPair*) {
    _trace("Entry TQDatastoreFed::execute(char*,short,TQNVPair) ");
    _debug(TQString("TQDatastoreFed::execute(char*,short,TQNVPair) command: ") + (queryString != nullptr ? queryString : "") +
           " langType: " + TQString(static_cast<long>(qlType)));
    return execute(_textQuery(queryString, qlType, PThrowSite{EXECUTE}).get());
}

std::unique_ptr<TQCQExpr> TQDatastoreFed::_textQuery(const char* text, short qlType, const PThrowSite& site) {
    if (_connected == 0) vloRaiseCore<TQDatastoreError>(310, site, "");
    if (qlType != 6) throwUsageError(303, site, "");
    auto expression = std::make_unique<TQCQExpr>(PQueryStringFed::parse(text));
    expression->setQLType(6);
    expression->setDatastoreType(datastoreType());
    expression->setDatastoreName(datastoreName());
    return expression;
}

tqQuery* TQDatastoreFed::createQuery(const char* queryString, short qlType, const TQNVPair*) {
    if (qlType != 6) throwUsageError(303, "TQDatastoreFed::createQuery", "");
    return new TQFederatedQuery(this, queryString);
}

tqQuery* TQDatastoreFed::createQuery(TQCQExpr* expression) {
    if (expression == nullptr || expression->getQLType() != 6)
        throwUsageError(303, "TQDatastoreFed::createQuery", "");
    return new TQFederatedQuery(this, expression);
}
