#pragma once
// The library server's definition procedures for the main connector's
// tests, over small tables of the session's own database so that a define
// followed by a listing round-trips:
//
//   KYTGETATTRTYPE, KYTDEFINEATTRIBUTE over ATTRDEF(ID, SQLTYPE, LEN, SCALE,
//   STRTYPE, NAME, DESCRIPTION, USERFLAG); an added attribute gets the next
//   id from 1000 on, a name that exists answers 7123, an update or delete of
//   an id that does not exist 7010.
//
//   KYTLISTRESOURCEMGR, KYTDEFINERMS, KYTDEFINECOLL over RMDEF(CODE, NAME,
//   PLATFORM, INET, FLAGS, TOKENDUR, DOMAIN, RMUSER, PASSWORD, VERSION,
//   MAXSIZE), RMACCESS(CODE, TYPEID, NAME, PORT, DATA) and COLL(RMCODE,
//   CODE, NAME, DOMAIN, PREFETCH). The password is kept as the Base64 text
//   of element 188, zero bytes cut; a listing gives one row per access type
//   in code order, 18 columns, the password in column 12. A new manager gets
//   the next code from 1 on, a new collection the next code of its manager.
//   KYTLISTCOLL answers COLL by manager and code (-1: any); KYTDEFINEREPLRULES
//   keeps the block's pairs in REPL(RMCODE, CODE, TORM, TOCODE).
//
//   KYTDEFCNTRLPARMS, KYTLISTCNTRLPARM, KYTKEYMGMT over CNTRL(ID, NAME,
//   DESCR, LANG, ACLCODE, MAXUSERS, NUVUSER, PASSWORD, ENCKEY, TRACEUSER,
//   EXTFLAGS): a define replaces the one row with what the block carried
//   (the password as its Base64 text, the key as sent); a listing answers it
//   in `columns` columns (36, or 32 as a server before 8.3 does), the key in
//   column 24 as `keyBytes` bytes when that is not 0.
//
// Any procedure can be told to answer a return code once (nothing is
// changed then), and calls are counted from the stand-in's record.
#include <functional>
#include <string>
#include <vector>

#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace lsdouble {

struct AttrRow {
    long id = 0;
    short sqlType = 448;
    long length = 0;
    long scale = 0;
    long stringType = 0;
    std::string name;
    std::string description;
    long userFlag = 0;
};

// Registers the attribute procedures; `seed` rows are there before the
// first call of each session's database. Groups answered before are
// forgotten: register them again with addAttrGroups.
void addAttributes(const std::vector<AttrRow>& seed = {});

// The answer of KYTGETATTRTYPE to a group listing (attribute id 0);
// addAttrGroups (DataModelDouble.h) sets it.
void setGroupListing(std::function<void(tabracli::ProcedureCall&)> listing);

void addResourceManagers();
void addControlParameters(int columns = 36, int keyBytes = 0);

// The next call of `procedure` answers `returnCode` (and `callFails`: the
// driver call itself fails) and changes nothing.
void scriptReturnCode(const std::string& procedure, long returnCode, bool callFails = false);
void clearScripts();
// True (and the script used up) when the call was scripted.
bool scripted(tabracli::ProcedureCall& call);

// How many calls of `procedure` the stand-in recorded.
int callCount(const std::string& procedure);
// The last recorded call of `procedure` (empty record when none).
tabracli::CallRecord lastCall(const std::string& procedure);

// Runs one statement of the double's tables with text and integer values.
std::vector<std::vector<tabracli::ResultValue>> runSql(tabracli::ProcedureCall& call, const std::string& sql,
                                                       const std::vector<tabracli::ResultValue>& args = {});

}  // namespace lsdouble
