/*
 * Turns a table of procedure names and parameter counts into ready-made call texts, and answers
 * look-ups by database kind and name. The registry's constructor walks kRows twice, once to fill
 * the Oracle table and once for the Tabra table; getInstance hands out the shared registry built
 * that way. getStatementCallSpec first tries the calling thread's short memo, then the table of
 * the kind asked for, and raises a usage error when neither has the name. A look-up writes only to
 * thread-local state, so no lock is taken here. Returned descriptions stay the registry's and must
 * not be deleted by callers.
 */
#include "PDBCallSpecKYT.h"

#include <cstring>
#include <string>

#include "PClsEnvKYT.h"
#include "PThrow.h"

namespace {

// One procedure with its count for each database kind. The counts go into both the call text and
// getParamCount, so a changed count alters the markers sent as well as what the caller is told to
// bind. A procedure with -1 in both columns, such as KYTDEFINERM, is listed by name but cannot be
// looked up.
struct Row {
    const char* name;
    int oracle;   // parameter count, -1: no description
    int tabra;
};

// Oracle and Tabra parameter counts of every procedure, in name-list order.
// The result cursors of KYTGETITEM, KYTGETITEMTYPE and KYTSEARCH are not
// counted here: their descriptions below add them after the parameters.
// KYTGETLINKEDITEMS and KYTGETREPLICAS bind their one result cursor as an
// ordinary last parameter, so on Oracle they count one more than on Tabra,
// where the rows come back as a result set instead.
const Row kRows[] = {
    {"KYTBUILDCOMPTYPE", 10, 10},    {"KYTBUILDCOMPVIEW", 10, 10},   {"KYTCHECKINITEM", 17, 15},
    {"KYTCHECKOUTITEM", 18, 16},     {"KYTCOMPILEACL", 9, 9},        {"KYTCREATEDOC", 16, 16},
    {"KYTCREATEDOCPART", 19, 17},    {"KYTCREATEITEM", 16, 16},      {"KYTCREATEITEMS", 19, 17},
    {"KYTDEFINEACL", 14, 14},        {"KYTDEFATTRGROUP", 17, 17},    {"KYTDEFINEATTRIBUTE", 18, 18},
    {"KYTDEFINEAUTOFLDR", 13, 13},   {"KYTDEFINECNTRLPARM", -1, -1}, {"KYTDEFCNTRLPARMS", 11, 11},
    {"KYTDEFINECOLL", 15, 15},       {"KYTDEFINECOMPTYPE", 26, 26},  {"KYTDEFINECOMPVIEW", 18, 18},
    {"KYTDEFINEDOMAIN", 14, 14},     {"KYTDEFINEDOMAINACL", 14, 14}, {"KYTDEFDOMPRIVSET", 14, 14},
    {"KYTDEFINEGROUP", 16, 16},      {"KYTDEFINDEXONCOMP", 16, 16},  {"KYTDEFINEITEMTYPE", 32, 32},
    {"KYTDEFITEMTYPEREL", 13, 13},   {"KYTDEFITEMTYPEVIEW", 19, 19}, {"KYTDEFMIMETYPE", 19, 19},
    {"KYTDEFINENLSKEYWRD", 15, 15},  {"KYTDEFINENLSLANG", 12, 12},   {"KYTDEFINEPRIVGROUP", 17, 17},
    {"KYTDEFINEPRIVILEGE", 14, 14},  {"KYTDEFINEPRIVSET", 17, 17},   {"KYTDEFINEREPLRULES", 15, 15},
    {"KYTDEFINERM", -1, -1},         {"KYTDEFINERMS", 12, 12},       {"KYTDEFINENUVINDEX", 11, 11},
    {"KYTDEFINEUSER", 21, 21},       {"KYTDEFINEUSERACL", 19, 19},   {"KYTDEFINEXDOOBJECT", 18, 18},
    {"KYTDELETEDOC", 17, 15},        {"KYTDELETEITEM", 15, 13},      {"KYTENDPROCESS", 11, 11},
    {"KYTGENACCESSMODULE", 10, 10},  {"KYTGETATTRTYPE", 14, 12},     {"KYTGETDOCTOC", 14, 12},
    {"KYTGETITEM", 22, 18},          {"KYTGETITEM2", 12, -1},        {"KYTGETITEMROUTING", 11, 10},
    {"KYTGETITEMTYPE", 21, 17},      {"KYTGETLINKEDITEMS", 14, 13},  {"KYTGETREPLICAS", 14, 13},
    {"KYTGETWORK", 18, 15},          {"KYTGETWORKLIST", 15, 14},     {"KYTITEMROUTE", 19, 17},
    {"KYTKEYMGMT", 10, 10},          {"KYTLINKITEMS", 14, 12},       {"KYTLISTACL", 13, 12},
    {"KYTLISTCNTRLPARM", 12, 11},    {"KYTLISTCOLL", 13, 12},        {"KYTLISTCOMPILEDACL", 14, 13},
    {"KYTLISTDOMAIN", 12, 11},       {"KYTLISTEVENT", 12, 11},       {"KYTLISTGROUP", 13, 12},
    {"KYTLISTGRPFORUSER", 11, 10},   {"KYTLISTINDEXONCOMP", 11, 10}, {"KYTLISTITEMTYPEREL", 12, 11},
    {"KYTLISTMIMETYPE", 12, 11},     {"KYTLISTNLSKEYWRD", 13, 12},   {"KYTLISTNLSKWNAME", 13, 12},
    {"KYTLISTNLSLANG", 10, 9},       {"KYTLISTPRIVGROUP", 12, 11},   {"KYTLISTPRIVILEGE", 13, 12},
    {"KYTLISTPRIVINGROUP", 11, 10},  {"KYTLISTPRIVINSET", 11, 10},   {"KYTLISTPRIVSET", 13, 12},
    {"KYTLISTREPLRULES", 12, 11},    {"KYTLISTRESOURCEMGR", 13, 12}, {"KYTLISTUPDITEMS", -1, -1},
    {"KYTLISTUSER", 14, 13},         {"KYTLISTUSERSINGRP", 11, 10},  {"KYTLISTUSERACL", 13, 13},
    {"KYTLISTXDOOBJECT", 12, 11},    {"KYTLOGOFF", 9, 9},            {"KYTLOGON", 31, 29},
    {"KYTMODIFYCOMPATTR", 14, 14},   {"KYTPREPCRTDOCPART", 19, 17},  {"KYTPREPCRTRSITEM", 19, 17},
    {"KYTPREPUPDDOCPART", 19, 17},   {"KYTPREPUPDRSITEM", 19, 17},   {"KYTPREPSMSTOKEN", 19, 17},
    {"KYTREINDEXITEM", 17, 15},      {"KYTSEARCH", 15, 13},          {"KYTSETACL", 14, 14},
    {"KYTSTARTPROCESS", 23, 21},     {"KYTUPDATEDOC", 16, 16},       {"KYTUPDATEDOCPART", 19, 17},
    {"KYTUPDATEITEM", 16, 16},       {"KYTUPDATEITEMS", 19, 17},     {"KYTUPDATERMOBJECT", 23, 23},
    {"KYTUPDATEOBJDATA", 19, 17},    {"KYTUPDATEWORKPKG", 25, 21},   {"KYTWRITEEVENT", 16, 16},
    {"KYTDEFINEACTIONLU", 24, 24},   {"KYTVALIDATESQL", 10, 10},     {"KYTLISTACTIONLU", 15, 11},
    {"KYTLISTACTNLISTLU", 12, 11},   {"KYTLSTACTNINACTNLU", 15, 11}, {"KYTDEFACTIONLISTLU", 17, 17},
    {"GETDEFINEDPREFS", 1, -1},      {"KYTCTXSYNC_WRAPPER", 3, -1},
};

constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// The Tabra parameter lists, one per length from 9 to 32 markers.
constexpr int kFirstList = 9, kLastList = 32;

// Returns the shared text of `count` question marks in parentheses: 9 gives "(?,?,?,?,?,?,?,?,?)"
// from index 0, 32 comes from index 23. The result belongs to this function and must not be freed.
// A row with a count beyond the range needs kFirstList or kLastList moved first, because null
// makes the caller write an empty list.
const char* tabraParameterList(int count) {
    // A function-local static is made at the first call, so the lists exist whenever the
    // registry's constructor asks, whatever the order of the file's other statics. The array is
    // never deleted, so its texts stay valid until the process ends.
    static const std::string* lists = [] {
        auto* made = new std::string[kLastList - kFirstList + 1];
        for (int n = kFirstList; n <= kLastList; ++n) {
            std::string& list = made[n - kFirstList];
            list = "(";
            for (int i = 0; i < n; ++i) list += i ? ",?" : "?";
            list += ")";
        }
        return made;
    }();
    // The range test must come before the index: a count of 8 would otherwise read element -1.
    if (count < kFirstList || count > kLastList) return nullptr;
    return lists[count - kFirstList].c_str();
}

// Gives a new[] copy including the terminating zero, which is the form the PStmtCallSpecKYT
// constructor takes over and its destructor releases with delete[].
char* copyText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Made while the connector loads, before any caller can run.
PDBCallSpecKYT g_registry;

}  // namespace

// Must list the same names in the same order as kRows; nothing here checks that the two agree, so
// a new procedure goes into both at the same position.
const char* const spNameTable[] = {
    "KYTBUILDCOMPTYPE",   "KYTBUILDCOMPVIEW",   "KYTCHECKINITEM",     "KYTCHECKOUTITEM",    "KYTCOMPILEACL",
    "KYTCREATEDOC",       "KYTCREATEDOCPART",   "KYTCREATEITEM",      "KYTCREATEITEMS",     "KYTDEFINEACL",
    "KYTDEFATTRGROUP",    "KYTDEFINEATTRIBUTE", "KYTDEFINEAUTOFLDR",  "KYTDEFINECNTRLPARM", "KYTDEFCNTRLPARMS",
    "KYTDEFINECOLL",      "KYTDEFINECOMPTYPE",  "KYTDEFINECOMPVIEW",  "KYTDEFINEDOMAIN",    "KYTDEFINEDOMAINACL",
    "KYTDEFDOMPRIVSET",   "KYTDEFINEGROUP",     "KYTDEFINDEXONCOMP",  "KYTDEFINEITEMTYPE",  "KYTDEFITEMTYPEREL",
    "KYTDEFITEMTYPEVIEW", "KYTDEFMIMETYPE",     "KYTDEFINENLSKEYWRD", "KYTDEFINENLSLANG",   "KYTDEFINEPRIVGROUP",
    "KYTDEFINEPRIVILEGE", "KYTDEFINEPRIVSET",   "KYTDEFINEREPLRULES", "KYTDEFINERM",        "KYTDEFINERMS",
    "KYTDEFINENUVINDEX",  "KYTDEFINEUSER",      "KYTDEFINEUSERACL",   "KYTDEFINEXDOOBJECT", "KYTDELETEDOC",
    "KYTDELETEITEM",      "KYTENDPROCESS",      "KYTGENACCESSMODULE", "KYTGETATTRTYPE",     "KYTGETDOCTOC",
    "KYTGETITEM",         "KYTGETITEM2",        "KYTGETITEMROUTING",  "KYTGETITEMTYPE",     "KYTGETLINKEDITEMS",
    "KYTGETREPLICAS",     "KYTGETWORK",         "KYTGETWORKLIST",     "KYTITEMROUTE",       "KYTKEYMGMT",
    "KYTLINKITEMS",       "KYTLISTACL",         "KYTLISTCNTRLPARM",   "KYTLISTCOLL",        "KYTLISTCOMPILEDACL",
    "KYTLISTDOMAIN",      "KYTLISTEVENT",       "KYTLISTGROUP",       "KYTLISTGRPFORUSER",  "KYTLISTINDEXONCOMP",
    "KYTLISTITEMTYPEREL", "KYTLISTMIMETYPE",    "KYTLISTNLSKEYWRD",   "KYTLISTNLSKWNAME",   "KYTLISTNLSLANG",
    "KYTLISTPRIVGROUP",   "KYTLISTPRIVILEGE",   "KYTLISTPRIVINGROUP", "KYTLISTPRIVINSET",   "KYTLISTPRIVSET",
    "KYTLISTREPLRULES",   "KYTLISTRESOURCEMGR", "KYTLISTUPDITEMS",    "KYTLISTUSER",        "KYTLISTUSERSINGRP",
    "KYTLISTUSERACL",     "KYTLISTXDOOBJECT",   "KYTLOGOFF",          "KYTLOGON",           "KYTMODIFYCOMPATTR",
    "KYTPREPCRTDOCPART",  "KYTPREPCRTRSITEM",   "KYTPREPUPDDOCPART",  "KYTPREPUPDRSITEM",   "KYTPREPSMSTOKEN",
    "KYTREINDEXITEM",     "KYTSEARCH",          "KYTSETACL",          "KYTSTARTPROCESS",    "KYTUPDATEDOC",
    "KYTUPDATEDOCPART",   "KYTUPDATEITEM",      "KYTUPDATEITEMS",     "KYTUPDATERMOBJECT",  "KYTUPDATEOBJDATA",
    "KYTUPDATEWORKPKG",   "KYTWRITEEVENT",      "KYTDEFINEACTIONLU",  "KYTVALIDATESQL",     "KYTLISTACTIONLU",
    "KYTLISTACTNLISTLU",  "KYTLSTACTNINACTNLU", "KYTDEFACTIONLISTLU", "GETDEFINEDPREFS",    "KYTCTXSYNC_WRAPPER",
};
// Other sources see the table only as an array of unknown length and cannot take its size
// themselves, so the count is worked out here.
const int spNameCount = int(sizeof spNameTable / sizeof spNameTable[0]);

// ---------------------------------------------------------------- descriptions

PStmtCallSpecKYT::PStmtCallSpecKYT(char* callText, int paramCount, bool returnsResult, bool extraParam,
                                   int cursorCount, const KYT::StatementCallSpec* next)
    : _callText(callText),
      _returnsResult(returnsResult),
      _paramCount(paramCount),
      _extraParam(extraParam),
      _cursorCount(cursorCount),
      _next(next) {}

// Frees the call text only. The next description is merely pointed to, so deleting KYTGETITEM's
// description leaves that of KYTGETITEM2 in place.
PStmtCallSpecKYT::~PStmtCallSpecKYT() { delete[] _callText; }
const char* PStmtCallSpecKYT::getCallText() const { return _callText; }
int PStmtCallSpecKYT::getParamCount() const { return _paramCount; }
int PStmtCallSpecKYT::hasExtraParam() const { return _extraParam ? 1 : 0; }
int PStmtCallSpecKYT::getCursorParamCount() const { return _cursorCount; }
bool PStmtCallSpecKYT::returnsResult() const { return _returnsResult; }
const KYT::StatementCallSpec* PStmtCallSpecKYT::getNextSpec() const { return _next; }

namespace {

// "CALL KYTLSPKG.<name>(:1,...,:n)", one marker per parameter, cursor and
// the extra parameter.
char* oracleCallText(const char* name, int markers) {
    // Markers are numbered from 1 with commas only between them: GETDEFINEDPREFS with one marker
    // becomes "CALL KYTLSPKG.GETDEFINEDPREFS(:1)".
    std::string text = std::string("CALL KYTLSPKG.") + name + "(";
    for (int i = 1; i <= markers; ++i) {
        if (i > 1) text += ",";
        text += ":" + std::to_string(i);
    }
    text += ")";
    return copyText(text);
}

}  // namespace

// The text has a marker for everything bound, while getParamCount keeps reporting the plain
// parameters alone. KYTGETITEM has 22 parameters, 10 cursors and the extra one, so its text runs
// to :33 but its parameter count stays 22. A caller has to add getCursorParamCount and
// hasExtraParam to reach the number of markers.
OraStmtCallSpec::OraStmtCallSpec(const char* name, int paramCount, bool returnsResult, bool extraParam,
                                 int cursorCount, OraStmtCallSpec* next)
    : PStmtCallSpecKYT(oracleCallText(name, paramCount + cursorCount + (extraParam ? 1 : 0)), paramCount,
                       returnsResult, extraParam, cursorCount, next) {}

// Unlike the Oracle text there is no package prefix and the markers are unnumbered, so KYTLOGOFF
// becomes "CALL KYTLOGOFF(" followed by nine question marks and ")". The parameter list is copied,
// so each description has its own text to free.
TabraStmtCallSpec::TabraStmtCallSpec(const char* name, const char* parameterList, int paramCount)
    : PStmtCallSpecKYT(copyText(std::string("CALL ") + name + (parameterList ? parameterList : "()")), paramCount,
                       false, false, 0, nullptr) {}

// ---------------------------------------------------------------- holder and registry

PCallSpecHandleKYT::PCallSpecHandleKYT() {
    // Both tables are told that they own their values, because the registry keeps no pointer of
    // its own to the descriptions it adds.
    _oracle.setOwnsValues(1);
    _oracle.setType(pHashTableKYT::ORACLE_CALL_SPEC);
    _tabra.setOwnsValues(1);
    _tabra.setType(pHashTableKYT::TABRA_CALL_SPEC);
}

// Members are destroyed in reverse order: the Tabra table, then the Oracle
// table.
PCallSpecHandleKYT::~PCallSpecHandleKYT() = default;

pHashTableKYT& PCallSpecHandleKYT::oracle() { return _oracle; }
pHashTableKYT& PCallSpecHandleKYT::tabra() { return _tabra; }

// The holder is made before the body runs and is never replaced, which lets the thread memos use
// its address to tell one registry from another.
PDBCallSpecKYT::PDBCallSpecKYT() : _holder(new PCallSpecHandleKYT()) {
    // The follow-up procedure of KYTGETITEM is reached only through it.
    OraStmtCallSpec* getItem2 = new OraStmtCallSpec("KYTGETITEM2", 12, true, false, 10, nullptr);
    // Only three names need cursors, and they are picked out by comparison; the other Oracle
    // procedures get plain parameters and no result. KYTSEARCH, for instance, has 15 parameters
    // and one cursor, hence 16 markers.
    for (const Row& row : kRows) {
        // KYTGETITEM2 is skipped although it has an Oracle count, since its description was
        // already made above. It therefore stands in neither table, and asking for it by name is a
        // usage error; callers get it from getNextSpec of KYTGETITEM.
        if (row.oracle < 0 || std::strcmp(row.name, "KYTGETITEM2") == 0) continue;
        OraStmtCallSpec* callSpec;
        if (std::strcmp(row.name, "KYTGETITEM") == 0)
            callSpec = new OraStmtCallSpec(row.name, row.oracle, true, true, 10, getItem2);
        else if (std::strcmp(row.name, "KYTGETITEMTYPE") == 0)
            callSpec = new OraStmtCallSpec(row.name, row.oracle, true, true, 10, nullptr);
        else if (std::strcmp(row.name, "KYTSEARCH") == 0)
            callSpec = new OraStmtCallSpec(row.name, row.oracle, true, false, 1, nullptr);
        else
            callSpec = new OraStmtCallSpec(row.name, row.oracle, false, false, 0, nullptr);
        _holder->oracle().add(callSpec, row.name);
    }
    // The Tabra pass needs no special names: KYTGETITEM gets its 18 markers, and its description
    // reports no result and no cursors like the rest.
    for (const Row& row : kRows) {
        if (row.tabra < 0) continue;
        _holder->tabra().add(new TabraStmtCallSpec(row.name, tabraParameterList(row.tabra), row.tabra), row.name);
    }
}

// The descriptions stay until the process ends: a statement may still hold
// one while the library's statics are being destroyed.
PDBCallSpecKYT::~PDBCallSpecKYT() = default;

// The answer is the static object itself, so the caller must not delete it.
KYT::CallSpec* PDBCallSpecKYT::getInstance() { return &g_registry; }

namespace {

// The descriptions a thread found last, by the registry's tables, kind and
// name: the connector asks for the same few procedures call after call, and
// the registry's table walks a chain of a dozen names for each. The tables
// never change once made and are never freed (a registry gone leaves them),
// so a description found once stays its answer, and no later registry's
// tables can take the address a memo names.
struct RecentSpec {
    // Null marks an unused entry. A registry's holder is never null, so an unused entry cannot
    // match and its null `found` is never returned.
    const PCallSpecHandleKYT* tables = nullptr;
    int kind = 0;
    // Room for 31 characters and the terminator; longer names are not remembered.
    char name[32] = {};
    const KYT::StatementCallSpec* found = nullptr;
};

constexpr int kRecentSpecs = 4;

// A small ring filled in turn: `next` is the entry to overwrite, so the fifth different
// description found replaces the first, however often that one was used.
struct RecentSpecs {
    RecentSpec at[kRecentSpecs];
    int next = 0;
};

// Each thread has its own ring, so entries are read and overwritten without a lock.
thread_local RecentSpecs t_recentSpecs;

}  // namespace

const KYT::StatementCallSpec* PDBCallSpecKYT::getStatementCallSpec(KYT::DBType kind, const char* name) const {
    RecentSpecs& recent = t_recentSpecs;
    // A null name must skip the comparison, as strcmp cannot take one. It then finds no
    // description and ends in the usage error below.
    if (name) {
        for (const RecentSpec& r : recent.at)
            if (r.tables == _holder && r.kind == static_cast<int>(kind) && std::strcmp(r.name, name) == 0)
                return r.found;
    }
    // A kind other than Tabra or Oracle searches no table and is reported just like an unknown
    // name.
    const KYT::StatementCallSpec* callSpec = nullptr;
    if (name) {
        if (kind == KYT::DB_TABRA) callSpec = static_cast<const KYT::StatementCallSpec*>(_holder->tabra().find(name));
        else if (kind == KYT::DB_ORACLE)
            callSpec = static_cast<const KYT::StatementCallSpec*>(_holder->oracle().find(name));
    }
    // A null name is shown as empty text in the message. Raising here also guards the strlen
    // below, which needs a real name, and keeps failed look-ups out of the memo.
    if (!callSpec) {
        TQString what = TQString(name ? name : "") + " (database type " + TQString(static_cast<long>(kind)) + ")";
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(303, what), 303,
                               PThrowSite{"PDBCallSpecKYT::getStatementCallSpec"});
    }
    const size_t length = std::strlen(name);
    // The strict comparison leaves space for the terminator, which the copy of length + 1 bytes
    // includes. A name too long for the entry is still answered, but goes through the table each
    // time.
    if (length < sizeof recent.at[0].name) {
        RecentSpec& r = recent.at[recent.next];
        recent.next = (recent.next + 1) % kRecentSpecs;
        r.tables = _holder;
        r.kind = static_cast<int>(kind);
        std::memcpy(r.name, name, length + 1);
        r.found = callSpec;
    }
    return callSpec;
}
