#pragma once
// Questions the administration classes ask of the federated catalogue:
// server types by name and number, the words of FANLSWORD, and plain SQL.
// Names are given as plain texts and quoted here, through the SQL-text
// module; checkServerType too (it once took a name its caller had quoted).
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;
class tqResultSetCursor;

class VLO_EXPORT tqSysAdminImpFed {
public:
    // `catalogueDatastore` is the relational datastore on the catalogue
    // database; not owned.
    explicit tqSysAdminImpFed(tqDatastore* catalogueDatastore);
    virtual ~tqSysAdminImpFed();

    // The statement's cursor, owned by the caller; null for a statement
    // without result columns. Failures come out as a plain TQException.
    tqResultSetCursor* execSQL(TQString statement);
    // The greatest word id, 0 for an empty table.
    int getMaxNLSID();
    // 2414 after "server type not found" on standard output.
    void checkServerType(const char* typeName);
    // The number of the named type; 2414 as above.
    int convertServerType(const char* typeName);
    // The name of the numbered type, whole; "" for a number the catalogue
    // does not hold or a type without a name. Other failures give
    // TQDatastoreAccessError 394.
    TQString convertServerType(int typeId);
    // The word's text in that language; "" when there is none.
    TQString getNLSString(int nlsId, const char* languageCode);
    // The diagnostic text of the last SQL/CLI failure on the handles, which
    // also keeps its native code and SQLSTATE.
    TQString cliErrorText(void* henv, void* hdbc, void* hstmt, const char* label, const char* extra);

private:
    tqSysAdminImpFed(const tqSysAdminImpFed&) = delete;
    tqSysAdminImpFed& operator=(const tqSysAdminImpFed&) = delete;

    tqDatastore* _catalogueDatastore;
    void* _catalogueHDBC = nullptr;
    long _sqlCode = 0;
    TQString _sqlState;
};
