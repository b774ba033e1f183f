#pragma once
// PLACEHOLDER until federated administration is built: the member servers
// of the catalogue (FASERVERS with their types and associated search
// servers) and the user management, as the datastore and its definitions
// need them.
#include "TQAny.h"
#include "TQString.h"
#include "tqDatastoreAdmin.h"
#include "vloexport.h"

class TQACLMgmtFed;
class TQServerMapDefFed;
class TQServerTypeDefFed;
class TQErrorLogMgmtFed;
class TQServerInventoryMgmtFed;
class TQHandle;
class TQNLSKeywordDefKYT;
class PConnectHandleFed;
class TQUserMgmtFed;
class tqCollection;

class VLO_EXPORT TQDatastoreAdminFed : public tqDatastoreAdmin {
public:
    explicit TQDatastoreAdminFed(tqDatastore* datastore);
    ~TQDatastoreAdminFed() override;

    // Names of the catalogued servers in server-id order; null and 0 for none.
    TQString* listServerNames(long& count);
    // A new filled definition the caller owns; null for an unknown name.
    TQServerMapDefFed* getServer(const char* serverName);
    // Names of the search servers associated with the server.
    TQString* listAssocSearchServers(const char* serverName, long& count);
    // Records the search server as one of the server's search servers;
    // 2434 when either name is not catalogued.
    void assocSearchServer(const char* serverName, const char* searchServerName);
    // Catalogues the server under a new id with its description word;
    // 2434 for a server type the catalogue does not know.
    void addServer(TQServerMapDefFed* server);
    // Removes the server row, its description word and its associations.
    void removeServer(const char* serverName);
    tqUserManagement* userManagement() override;
    // The access-control facade, made at the first call and owned here.
    TQACLMgmtFed* aclManagement();
    tqAuthorizationMgmt* authorizationMgmt() override;

    // The language the object writes its words in; "ENU" at first.
    void setDefLanguage(const char* languageCode) { _defLanguage = languageCode; }
    TQString getDefLanguage() const { return _defLanguage; }
    // 2402 unless the logged-on user holds privilege 800 or one of 900 to 908.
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
    void allocateStmtHandler();
    void closeStmtHandler();
    void freeStmtHandler();
    [[noreturn]] void raiseCli(const char* label, const char* extra, void* hstmt, const char* function);

    TQDatastoreAdminFed& operator=(const TQDatastoreAdminFed&) = delete;

    TQUserMgmtFed* _userMgmt = nullptr;
    TQString _defLanguage = "ENU";
    TQHandle* _stmtHandle = nullptr;
    int _stmtOpen = 0;
    PConnectHandleFed* _connectHandle = nullptr;
    long _sqlCode = 0;
    TQString _sqlState;
    TQACLMgmtFed* _aclMgmt = nullptr;
};
