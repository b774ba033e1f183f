#pragma once
// Access control of the federated connector: the calls of the federated
// library server's access-control procedures on the catalogue connection,
// in the same call frame as the user management (PSpCallFed). Results are
// new objects that the caller owns.
#include <cstdint>
#include <vector>

#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleFed;
class TQHandle;
class tqCollection;
class tqDatastore;
class tqLog;

// One row of a privilege or privilege-group listing. Names of 32
// characters fit whole: a cut name would answer "data truncated" and could
// end a listing early.
struct PrivilegeRow {
    long code = 0;
    TQString name;      // stripped where the listing strips
    TQString rawName;   // as read
    TQString description;
};

class VLO_EXPORT PACLMgmtImpFed {
public:
    // 310 when `datastore` is not connected.
    explicit PACLMgmtImpFed(tqDatastore* datastore);
    virtual ~PACLMgmtImpFed();

    // Releases one statement; the two handles are not used. 394 when the
    // client refuses.
    void freeHandle(void* hstmt, PConnectHandleFed* handle, TQHandle* dsfed);
    TQString getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* cliFunction, const char* procedure);
    long lastSQLCode() const { return _lastSQLCode; }

    // KYTLISTPRIVILEGE. Action 1 the privileges (code 0 left out), 2 their
    // names, 6 the one of `name`, 7 the one of `code`, 9 the code of
    // `name` (-1 when none), 10 the name of `code` (empty when none); any
    // other action an empty value. Names of up to 32 characters come whole.
    // Action 8 (keyword objects) is not provided by this library: 482.
    TQAny listOrRetrievePrivileges(const char* name, short action, long code, long domainCode);
    // KYTLISTPRIVSET; `domainCode` -1 reads the sets of all domains with
    // their domains, a code those of one domain, 0 no domains. Action 1
    // gives each set once with all its domains, in code order; action 2
    // each name once.
    TQAny listOrRetrievePrivilegeSets(const char* name, short action, long code, long domainCode);
    // Every privilege set with its domains and privileges, marked read.
    tqCollection* listPrivilegeSetsWithPrivileges();
    // KYTLISTPRIVGROUP, the actions as for privileges; names are compared
    // and kept as read.
    TQAny listOrRetrievePrivilegeGroups(const char* name, short action, long code);
    // Every privilege group with its privileges, marked read.
    tqCollection* listPrivilegeGroupsWithPrivileges();
    // The names of all privilege groups; null and 0 for none.
    TQString* listPrivilegeGroupNames(long& count);
    // The privileges of one privilege set or group, never null.
    tqCollection* listPrivInSet(long setCode);
    tqCollection* listPrivInGroup(long groupCode);

private:
    PACLMgmtImpFed(const PACLMgmtImpFed&) = delete;
    PACLMgmtImpFed& operator=(const PACLMgmtImpFed&) = delete;

    std::vector<PrivilegeRow> _readDefinitions(const char* function, const char* procedure, int count, int message,
                                               short action, long code, long domainCode, const TQString& wanted,
                                               bool strip);
    tqCollection* _listPrivIn(const char* procedure, long code, bool ofSet, const char* function);

    tqDatastore* _datastore = nullptr;
    tqDatastore* _catalogDatastore = nullptr;
    PConnectHandleFed* _connectHandle = nullptr;
    TQHandle* _dsfedHandle = nullptr;
    TQString _lastSQLState;
    int32_t _lastSQLCode = 0;
    tqLog* _logger = nullptr;
};
