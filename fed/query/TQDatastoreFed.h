#pragma once
// The datastore of the federated connector. One object stands for one
// federation: it keeps a relational datastore on the federated catalogue
// database, its options, and the locations of its two configuration files,
// the server list vlods.ini and the environment file vlofedenv.ini, which
// the constructors find from ORVANELUROOT, vloluenv.properties and the
// configuration string.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TQAny.h"
#include "TQString.h"
#include "tqDatastore.h"
#include "vloexport.h"

struct PCliFailureFed;
class PVector;
class TQSchemaMappingFed;
class PCallbackThreadFed;
class PConnectHandleFed;
class TQDatastoreDefFed;
class PDatastoreCursorFed;
class TQResultSetCursorFed;
class PDatastoreFed_Extra;
class PMemberPoolFed;
struct PConnectStateFed;
struct PThrowSite;
struct PDataSourceEntryFed;
class TQException;
class TQHandle;
class TQDatastoreTabra;
class tqLog;
class TQCQExpr;
class TQQExpr;
class TQQSubExpr;
class TQQTerm;
class tqServerDef;
class TQUserMapDataFed;
class TQResultsFed;
class tqQuery;
class tqCallback;

class VLO_EXPORT TQDatastoreFed : public tqDatastore {
public:
    TQDatastoreFed();
    explicit TQDatastoreFed(const char* configuration);
    ~TQDatastoreFed() override;

    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;

    void connect(const char* datastoreName, const char* userId, const char* password,
                 const char* connectString) override;
    void disconnect() override;
    int isConnected() override;
    // The embedded relational datastore on the catalogue database ("DSTABRA").
    TQHandle* connection() override;
    // "DSTABRA": the handle connection() made (null before its first call);
    // "DSFED": the session of the federated library server; null otherwise.
    TQHandle* handle(const char* handleType) override;

    tqCollection* listDataSources() override;
    TQString* listDataSourceNames(long& arraySize) override;

    // The datastore's TQDatastoreDefFed, made on first use and kept.
    tqDatastoreDef* datastoreDef() override;
    // 1 while the catalogue-cache option (71) is 1 and a query is executing:
    // the definition keeps its catalogue cache only then.
    int _isQueryCacheActive() { return _cacheEnabled == 1 && _queryActive == 1 ? 1 : 0; }

    // No transaction of its own: 341.
    void commit() override;
    void rollback() override;
    tqCollection* listEntities() override;
    TQString* listEntityNames(long& count) override;
    tqCollection* listEntityAttrs(const char* entityName) override;
    TQString* listEntityAttrNames(const char* entityName, long& count) override;
    tqCollection* listSearchTemplates() override;
    TQString* listSearchTemplateNames(long& count) override;
    virtual tqSearchTemplate* getSearchTemplate(const char* name);
    // Mappings are taken only as a pair named "SCHEMA" holding one (303
    // otherwise), filed under that name and owned from then on.
    TQString registerMapping(TQNVPair* mapping) override;
    void unRegisterMapping(const char* name) override;
    TQString* listMappingNames(long& count) override;
    tqSchemaMapping* getMapping(const char* name) override;
    // "DATASTORE_EXTENSION" is made on first request; extensions are owned.
    tqExtension* getExtension(const char* name) override;
    void addExtension(const char* name, tqExtension* extension) override;
    void removeExtension(const char* name) override;
    TQString* listExtensionNames(long& count) override;
    // "first;server;rest": made by the member datastore of that server,
    // with the whole text (389 when empty, 400 without three parts).
    TQDDO* createDDO(const char* objectType, long flags) override;

    // Object operations: each object, or each element of a collection,
    // goes to the member datastore of the server its identifier names
    // ("entity;server;native entity"), with its schema mapping registered
    // there; a collection makes one member call per target datastore. A
    // TQDDO bound to another datastore goes through its own method.
    void addObject(tqDataObject* object, const TQNVPair* options, long count) override;
    void addObject(tqDataObject* object, long option) override;
    void addObject(tqDataObject* object) override;
    void addObjects(tqCollection* objects, const TQNVPair* options, long count) override;
    void addObjects(tqCollection* objects, long option) override;
    void addObjects(tqCollection* objects) override;
    // The single deletes find the member by the identifier's type and name
    // alone and register no mapping.
    void deleteObject(tqDataObject* object, const TQNVPair* options, long count) override;
    void deleteObject(tqDataObject* object, long option) override;
    void deleteObject(tqDataObject* object) override;
    void deleteObjects(tqCollection* objects, const TQNVPair* options, long count) override;
    void deleteObjects(tqCollection* objects, long option) override;
    void deleteObjects(tqCollection* objects) override;
    void retrieveObject(tqDataObject* object, const TQNVPair* options, long count) override;
    void retrieveObject(tqDataObject* object, long option) override;
    void retrieveObject(tqDataObject* object) override;
    void retrieveObjects(tqCollection* objects, const TQNVPair* options, long count) override;
    void retrieveObjects(tqCollection* objects, long option) override;
    void retrieveObjects(tqCollection* objects) override;
    void updateObject(tqDataObject* object, const TQNVPair* options, long count) override;
    void updateObject(tqDataObject* object, long option) override;
    void updateObject(tqDataObject* object) override;
    void updateObjects(tqCollection* objects, const TQNVPair* options, long count) override;
    void updateObjects(tqCollection* objects, long option) override;
    void updateObjects(tqCollection* objects) override;

    // Member datastores. The member of a catalogued server, made by the
    // factory plug-in of its type ("vlo" + type + "fac8171d", class
    // "TQDatastore" + type), connected with the user's account on that
    // server (the FAUSERMAP account while user mapping is on, else the
    // federated user's own) and with its schema mappings registered; kept
    // and handed out again while it stays connected. The type of a named
    // server must be its catalogued one: 2434 otherwise.
    tqDatastore* datastoreByServerName(const char* serverType, const char* serverName);
    // Connects a member under the account given; 2406 for a server the
    // catalogue does not list.
    void requestConnection(const char* serverName, const char* userId, const char* password,
                           const char* connectString);
    void excludeServer(const char* serverName, const char* key);
    TQString* listExcludedServers(const char* key, long& count);
    void clearExcludedServers(const char* key);
    int isServerExcluded(const char* serverName, const char* key);
    // Queries. A combined expression is split into one query per member
    // server, each run on a member connected with the user's account there;
    // the members' cursors come back as one TQResultSetCursorFed, which the
    // caller owns. Query strings and query objects take type 6 only (303).
    using tqDatastore::createQuery;
    using tqDatastore::evaluate;
    using tqDatastore::execute;
    tqResultSetCursor* execute(TQCQExpr* query) override;
    tqResultSetCursor* execute(tqQuery* query) override;
    tqResultSetCursor* execute(const char* queryString, short qlType, const TQNVPair* options) override;
    // Every result at once, grouped by member, as a TQResultsFed held in the
    // value (not owned by it: the caller deletes the results).
    TQAny evaluate(const char* queryString, short qlType, const TQNVPair* options) override;
    TQAny evaluate(tqQuery* query) override;
    TQAny evaluate(TQCQExpr* expression) override;
    // A TQFederatedQuery, owned by the caller; nothing is parsed or checked
    // here beyond the type.
    tqQuery* createQuery(const char* queryString, short qlType, const TQNVPair* options) override;
    tqQuery* createQuery(TQCQExpr* expression) override;
    // The callback forms: one member query per member server, each started
    // with one PCallbackThreadFed as its callback, which merges the members'
    // blocks into blocks of the caller's size; returns once every member is
    // started. The caller's callback hears exactly one isLast 1, and before
    // any exception this call throws once members were started.
    using tqDatastore::executeWithCallback;
    void executeWithCallback(TQCQExpr* query, tqCallback* callback) override;
    void executeWithCallback(tqQuery* query, tqCallback* callback) override;
    void executeWithCallback(const char* command, short qlType, const TQNVPair* options,
                             tqCallback* callback) override;
    // Drains a federated cursor (or null) into new results and deletes it;
    // a member collection is kept only for a member that delivered objects.
    TQResultsFed* toFedResults(tqResultSetCursor* cursor);
    TQString schemaName();
    // Connects a fresh member (never a pooled one) with the old password,
    // so that only its owner changes it.
    void changePassword(const char* serverName, const char* userId, const char* oldPassword,
                        const char* newPassword);

private:
    friend class TQDatastoreFedAccess;  // tests read the derived locations
    friend class TQResultSetCursorFed;  // cursors and callback workers join and leave the registries
    friend class PCallbackThreadFed;
    friend class TQDatastoreFedCallbackAccess;  // callback tests join the workers and count pooled members
    // A password check logs on a fresh datastore and wipes what it kept.
    friend bool fedFreshLogon(const char* datastoreName, const char* userId, const char* password);

    TQDatastoreFed(const TQDatastoreFed&) = delete;
    TQDatastoreFed& operator=(const TQDatastoreFed&) = delete;

    // The texts and calls of one object operation, and the routing they
    // share (ops/).
    struct ObjectOp;
    void _routeObject(tqDataObject* object, const ObjectOp& op);
    void _routeObjects(tqCollection* objects, const ObjectOp& op);
    // Steps from the identifier to a connected member with the mapping
    // registered; the member, and whether this call made it.
    // What one collection call has read once for all its elements: the
    // schema mapping of each object type, and the member of each server.
    struct MappingsRead;
    // `read` null: the object's mapping is read from the catalogue; else a
    // mapping read before for the same object type is copied.
    tqDatastore* _memberForObject(tqDataObject* object, const ObjectOp& op, MappingsRead* read);
    // The steps of _memberForObject.
    void _connectMember(tqDatastore* member, const TQString& server, const ObjectOp& op,
                        std::unique_ptr<tqDatastore>& made);
    void _registerMapping(tqDatastore* member, std::unique_ptr<TQSchemaMappingFed>& mapping, MappingsRead* read);

    // Construction.
    void _beginConstruction(const char* entryLine);
    void _readEnvironment(const char* function);
    void _createOwned();
    void _traceLocations(const char* prefix);
    void _release();
    // Drops the definition's catalogue cache: its kept statement belongs to
    // the catalogue connection that a disconnect closes.
    void _dropCatalogueCache();
    static TQString _parenthesised(const TQString& value, const char* function);

    // Configuration files.
    void processVLOLUENV();
    TQString _getConnectInfo(const char* name);
    // What a failed connect adds when _getConnectInfo found no account: the
    // environment file it looked in, or that the file has no entry.
    TQString _connectInfoMissing(const TQString& name) const;
    void _handleEnvLine(const TQString& text, const TQString& key, TQString& password);
    void _handleServerLine(const TQString& text, tqCollection* result);

    // Logon and logoff of the federated library server over the catalogue
    // connection, and the session handle they fill.
    // The accounts under which connect opens the catalogue connection.
    enum class CatalogAccount { client, explicitAccount, own, shared };
    void _lookUpDataSource(const TQString& name, PConnectStateFed& state);
    bool _openCatalogConnection(const char* datastoreName, const char* userId, const char* password,
                                const char* nativeConnectString, CatalogAccount account, PConnectStateFed& state);
    void _catalogDataSource(const PDataSourceEntryFed& entry);
    void _newConnectHandle();
    // The steps of connect.
    void _readConnectString(const char* connectString, PConnectStateFed& state);
    void _openCatalogForAccount(const TQString& name, const TQString& user, const TQString& pass,
                                const TQString& native, PConnectStateFed& state);
    TQString _mapUser(const TQString& userId);
    void* _newStatement(const char* procedure, const char* function);
    void _setSchemaPath();
    void _retryWithNewPassword(const char* userId, const char* password, const TQString& newPassword,
                               const TQString& remainingOptions, const char* datastoreName);
    // The widths that logon can send whole; connect refuses wider values
    // before it opens anything.
    static void _requireLogonWidths(const char* userId, const char* password, const char* newPassword);
    void logon(const char* userId, const char* password, const char* options, const char* datastoreName);
    // The steps of logon.
    void _logonRefused(long executed, const int32_t (&codes)[4], const char* userId, const char* password,
                       const TQString& newPassword, bool tabracon, const TQString& remaining,
                       const char* datastoreName);
    void _readLogonPrivileges(void* hstmt, PVector* privileges);
    void _readLogonSettings(void* hstmt);
    void logoff();
    TQString errorRtn(void* henv, void* hdbc, void* hstmt, const char* callName, const char* addition);
    PCliFailureFed _cliFailure(const TQString& text) const;

    // The registries of cursors and callback workers, by id text: the
    // decimal text of a counter that runs from 1 to 90000000 and starts
    // again at 1.
    TQString _addCursor(PDatastoreCursorFed* cursor);
    void _removeCursor(const TQString& cursorId);
    TQString _addCallback(PCallbackThreadFed* worker);
    void _removeCallback(const TQString& callbackId);
    // Takes the object out of the registry and destroys it.
    void _unregisterCallback(PCallbackThreadFed* worker);
    // Starts the object's worker as a joinable thread kept in the registry
    // (threads that have ended are joined first); std::system_error when
    // no thread can be made.
    void _startCallbackWorker(PCallbackThreadFed* worker);
    // Joins every worker thread, without touching the objects they free.
    void _joinCallbackWorkers();
    static TQString _nextId(long& counter);

    // The members a query holds (the lists live in _extra, under its mutex).
    // Files the members a query used under its cursor id; they return to
    // the pool when that cursor leaves the registry.
    void _fileCursorDatastores(const TQString& cursorId,
                               std::vector<std::pair<std::string, tqDatastore*>> members);
    void _returnCursorDatastores(const TQString& cursorId);
    // What a query holds when it fails: deletes the member and the member
    // queries, hands the members of `members` back to the pool, takes the
    // cursor out of the registry and deletes it.
    void _releaseQueryState(tqDatastore* member, const TQString& cursorId,
                            std::vector<std::pair<std::string, tqDatastore*>>* members,
                            TQResultSetCursorFed* cursor, long count, TQCQExpr** queries);
    // The member a recorded account connects, out of the pool and the
    // query's alone: one that another query's cursor reads from is not
    // shared, a fresh one is connected instead.
    tqDatastore* _takeRequestedMember(TQString serverName, TQString user, TQString password, TQString connectString);
    // Registers with `member` the schema mapping a member query names.
    void _registerQueryMapping(tqDatastore* member, TQCQExpr* query, const TQString& mappingName, int mappingType,
                               void* cache);
    // An object's address as trace lines show it.
    static TQString _addressOf(const void* object);
    // A member's failure as the federation passes it on: the member's text
    // naming server and account unless it does already.
    static TQString _memberText(const TQException& e, const TQString& server, const TQString& user);
    // Disconnects (when it still is) and deletes a member the query gives up.
    static void _discardMember(tqDatastore* member);
    // What every member of one query shares: the search template, the
    // catalogue cache, whether option 300 fails the query on a member's
    // failure, and whether accounts come from the recorded-account list.
    struct MemberRun {
        TQString templateName;
        void* cache = nullptr;
        bool failQuery = false;
        bool requestedAccounts = false;
    };
    MemberRun _beginMemberRun(TQCQExpr* query);
    // A federated query string as the query tree the query forms run, on
    // this datastore; 310 when it is not connected and 303 for a language
    // other than 6, raised at `site`.
    std::unique_ptr<TQCQExpr> _textQuery(const char* text, short qlType, const PThrowSite& site);
    // The member of one member query: its server, its key in the pool, the
    // account it is connected with, and how trace lines name it.
    struct QueryMember {
        TQString serverName;
        std::string key;
        TQString user;
        TQString traced;
    };
    // Sets `current` to the member for `memberQuery`, its mappings registered
    // and connected with the user's account on the server, and fills
    // `member`. False when the query goes on without it: the server is
    // excluded by the search template (`current` untouched), or the member
    // was deleted. `method` names the calling form in errors, `prefix` starts
    // its debug lines and `connectFailure` is its wording of a failed connect.
    bool _connectQueryMember(TQCQExpr* memberQuery, const MemberRun& run, tqDatastore*& current, QueryMember& member,
                             const char* method, const char* prefix, const char* connectFailure);

    // Trace and debug lines, each followed by the object's address.
    void _trace(const char* text);
    void _debug(const TQString& text);
    // A query tree at debug level, one line per node and list entry.
    void logCQExpr(const char* label, TQCQExpr* expression);
    void logQExpr(TQQExpr* expression);
    void logQSubExpr(TQQSubExpr* subExpression);
    void logQTerm(TQQTerm* term);
    // Back-end queries of a parametric expression, one per schema mapping
    // of its entity, each addressed to the mapping's member server; a new
    // array of new queries the caller owns, null and 0 for none.
    TQCQExpr** _generateBEQuery(TQCQExpr* expr, long* count);
    // A copy of the tree for the mapping name on top of `pending`.
    TQQExpr* _generateBEQ(TQQExpr* expr, std::vector<TQString>& pending);
    TQQExpr* _copyPQExprForMapping(TQQExpr* leaf, TQString mappingName);
    // Back-end queries of a text expression: one per text mapping of its
    // text entity, then one per text-searchable mapping of its associated
    // entity.
    TQCQExpr** _generateBETextQueries(TQCQExpr* expr, long* count);
    // Back-end queries joining a parametric and a text leaf: per member of
    // the parametric entity, through its associated text-search server or
    // on the member itself; with OR, parametric-only queries where no
    // text-search server serves the member.
    TQCQExpr** _generateBECombinedQueries(TQQExpr* parametricLeaf, short opCode, TQQExpr* textLeaf, long* count);
    // Checks the federated expression and hands it to the generator for its
    // shape; a null expression gives null and 0.
    TQCQExpr** _generateBackEndQueries(TQCQExpr* expr, long* count);
    TQQExpr* _copyTQExprForMapping(TQQExpr* leaf, TQString mappingName);
    // Queries built from a search template: IDONLY content becomes ATTRONLY
    // for members of any type but KYT.
    static void _adjustTemplateQueries(TQCQExpr* expr, TQCQExpr** queries, long count);

    int _connected;
    int _serverAuthentication;
    int _dbAuthFromConfig;
    TQString _serversFile;
    TQString _envFile;
    TQString _envPropertiesFile;
    TQString _cfgDir;
    TQString _commonURL;
    TQString _serversURL;
    TQString _envURL;
    TQString _connectInfoUserId;
    // The file or URL the last _getConnectInfo could open, empty when none.
    TQString _connectInfoRead;
    TQString _sqlUserId;
    TQString _sqlPassword;
    TQString _userId;
    int _loggedOn;
    std::map<long, TQAny>* _options;
    TQString _password;
    TQDatastoreTabra* _catalogDatastore;
    TQString _configString;
    long _nextCursorId;
    long _nextCallbackId;
    TQString _language;
    short _traceServerLevel;
    TQString _schema;
    TQString _applicationName;
    TQString _lugmtDir;
    int _cacheEnabled;
    int _queryActive;
    tqLog* _log;
    int _debugEnabled;
    int _traceEnabled;
    PDatastoreFed_Extra* _extra;
    // The member datastores and their connections, over the lists in _extra.
    PMemberPoolFed* _members = nullptr;
    PConnectHandleFed* _connectHandle = nullptr;
    TQHandle* _fedHandle = nullptr;
    TQHandle* _catalogHandle = nullptr;
    // Kept from the connect string into later connects.
    TQString _loadSM;
    TQString _reqMulConn;
    TQString _queryOnly;
    tqDatastoreDef* _datastoreDef = nullptr;  // a TQDatastoreDefFed
    std::map<std::string, PDatastoreCursorFed*> _cursors;     // not owned
    std::map<std::string, PCallbackThreadFed*> _callbacks;    // not owned
    long _lastSQLCode = 0;
    TQString _lastSQLState;
};
