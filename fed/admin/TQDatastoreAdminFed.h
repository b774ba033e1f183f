#pragma once
// The administration object of a federated datastore: member servers and
// their search-server associations, server types and words of the
// federated catalogue, and the management objects of users, access
// control, routing definitions, the inventory and the error log. It is
// bound at construction to the federated datastore and to its two
// connections to the catalogue database.
#include "TQAny.h"
#include "TQString.h"
#include "TQUserMgmtFed.h"
#include "tqDatastoreAdmin.h"
#include "vloexport.h"

struct PCliFailureFed;
class TQACLMgmtFed;
class TQAdminDomainsMgmtFed;
class tqAdminDomainsMgmt;
class TQServerMapDefFed;
class TQServerTypeDefFed;
class TQErrorLogMgmtFed;
class TQServerInventoryMgmtFed;
class TQHandle;
class TQNLSKeywordDefKYT;
class PConnectHandleFed;
class tqCollection;
class tqSysAdminImpFed;
class tqAccessControl;
class tqAuthorizationMgmt;
class tqWorkFlowMgmt;
class TQWorkFlowMgmtFed;

class VLO_EXPORT TQDatastoreAdminFed : public tqDatastoreAdmin {
public:
    // 458 without a datastore, 310 when it is not connected.
    explicit TQDatastoreAdminFed(tqDatastore* datastore);
    ~TQDatastoreAdminFed() override;

    tqDatastore* datastore() { return getDatastore(); }
    // Not offered: TQDatastoreError 341.
    tqAccessControl* accessControl() override;
    int isServiceAvailable(int service);
    // Made at the first call and owned here; a failure to make it comes
    // out as a plain TQException, and the next call tries again.
    tqWorkFlowMgmt* workFlowManagement() override;
    // The catalogue helper for server types, words and plain SQL.
    tqSysAdminImpFed* sysAdmin() { return _sysAdmin; }
    // The diagnostic text of the last SQL/CLI failure on the handles; keeps
    // its native code and SQLSTATE.
    TQString cliErrorText(void* henv, void* hdbc, void* hstmt, const char* label, const char* extra);

    // Names of the catalogued servers in name order; null and 0 for none.
    TQString* listServerNames(long& count);
    // TQAny values holding new TQServerMapDefFed, in name order; the caller
    // owns the collection and the definitions.
    tqCollection* listServers();
    // A new filled definition the caller owns; null for an unknown name.
    // 303 for a name over 254 characters.
    TQServerMapDefFed* getServer(const char* serverName);
    // Names of the search servers associated with the server.
    TQString* listAssocSearchServers(const char* serverName, long& count);
    // Their definitions, as listServers gives them.
    tqCollection* listAssocSearchServers(const char* serverName);
    // The writers are for administrators only (2402 before any statement).
    // Records the search server as one of the server's search servers;
    // 2434 when either name is not catalogued.
    void assocSearchServer(const char* serverName, const char* searchServerName);
    void disassocSearchServer(const char* serverName, const char* searchServerName);
    // Catalogues the server under a new id with its description word (one
    // blank for none), in one unit of work; 2427 for a server the catalogue
    // holds already, 2434 for a server type it does not know; any other
    // failure passes on after the rollback.
    void addServer(TQServerMapDefFed* server);
    // Changes the server of that name, both rows or neither; an empty
    // description becomes one blank on the caller's definition.
    void updateServer(TQServerMapDefFed* server);
    // Removes the server row, its description word and its associations.
    void removeServer(const char* serverName);
    TQUserMgmtFed* userManagement() override;
    // The access-control facade, made at the first call and owned here.
    TQACLMgmtFed* aclManagement();
    tqAuthorizationMgmt* authorizationMgmt() override;
    // The domains management, made at the first call and owned here; a
    // failure to make it comes out as a plain TQException, and the next
    // call tries again.
    tqAdminDomainsMgmt* adminDomainsMgmt();

    // The language the object writes its words in; "ENU" at first.
    void setDefLanguage(const char* languageCode) { _defLanguage = languageCode; }
    TQString getDefLanguage() const { return _defLanguage; }
    // 2402 unless the connected user's privilege set on the library server
    // holds privilege 800 or one of 900 to 908 (TQUserMgmtFed::isAdminUser,
    // asked through the user management that userManagement() returns).
    void adminOnly();

    // A new error-log management the caller owns; 2402 for a user who is
    // not an administrator.
    TQErrorLogMgmtFed* logManagement();
    // A new inventory management the caller owns; 2402 as above.
    TQServerInventoryMgmtFed* inventoryManagement();

    // The library-server keyword of that language, class and name (case
    // counts); the caller deletes it. 3859 when there is none, 2572 when
    // the listing fails, 303 for a language over 3 or a name over 32
    // characters.
    TQNLSKeywordDefKYT* retrieveNLSKeyword(const char* languageCode, short keywordClass, const char* name);

    // Server types. Names are plain texts; the caller's definitions are
    // left as they are. Unknown names give 2414 after "server type not
    // found" on standard output. A failed write is rolled back whole.
    TQString* listServerTypeNames(long& count);
    TQServerTypeDefFed* getServerType(const char* typeName);
    void addServerType(TQServerTypeDefFed* def);
    void removeServerType(const char* typeName);
    void updateServerType(TQServerTypeDefFed* def);

private:
    TQDatastoreAdminFed(const TQDatastoreAdminFed&) = delete;
    // Keyword listings through the library server: a TQAny holding a new
    // collection of TQAny values holding new keywords.
    TQAny listNLSKWName(const char* languageCode, short keywordClass, const char* name);
    TQAny listNLSKeyword(const char* languageCode, short keywordClass, long code);
    TQAny listKeywords(const char* procedure, const char* languageCode, short keywordClass, const char* name,
                       long code, const char* function);
    TQAny runListing(const char* procedure, const char* languageCode, short keywordClass, const char* name,
                     long code, const char* function);
    // The statement kept for the stored-procedure calls.
    PConnectHandleFed* connectHandle(const char* function);
    // New definitions of the named servers, unknown names left out.
    tqCollection* definitions(const TQString* names, long count);
    void allocateStmtHandler();
    void closeStmtHandler();
    void freeStmtHandler();
    PCliFailureFed cliFailure(const char* label, const char* extra, void* hstmt);

    TQDatastoreAdminFed& operator=(const TQDatastoreAdminFed&) = delete;

    TQUserMgmtFed* _userMgmt = nullptr;
    TQString _defLanguage = "ENU";
    TQHandle* _stmtHandle = nullptr;
    int _stmtOpen = 0;
    PConnectHandleFed* _connectHandle = nullptr;
    long _sqlCode = 0;
    TQString _sqlState;
    tqAuthorizationMgmt* _aclMgmt = nullptr;  // a TQACLMgmtFed
    tqSysAdminImpFed* _sysAdmin = nullptr;
    TQWorkFlowMgmtFed* _workFlowMgmt = nullptr;
    TQAdminDomainsMgmtFed* _domainsMgmt = nullptr;
};
