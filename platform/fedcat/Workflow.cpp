// The routing definitions the federated connector's workflow administration
// keeps on its catalogue. Every name is also a keyword of its class, by
// which the connector turns names into ids (the library server's keyword
// listing answers them). Every call needs a session that logged on here;
// definitions need the definition privilege. A name is held once; an
// update or delete of an id not held, or naming an access-control list or
// action list the catalogue lacks, answers 3657; an action that a list
// holds is neither changed nor deleted (3657, SQL code -532). An action
// list is updated by its deletion and a new definition in one unit, so a
// diagram's list is not guarded. A diagram checked out by one user is
// changed, deleted, checked out or unlocked by nobody else (7211); an
// unlock of a diagram nobody holds answers 7212.
#include "Workflow.h"

#include <string>
#include <vector>

#include "LibraryServer.h"

namespace fedcat {

namespace {

using libserver::Call;
using libserver::num;
using libserver::query;
using libserver::txt;
using libserver::Value;

constexpr long kClassDiagram = 21;
constexpr long kClassWorkList = 23;
constexpr long kClassAction = 24;
constexpr long kClassActionList = 25;

constexpr long kNotHeld = 3657;
constexpr long kReferenced = -532;   // SQL code: another definition refers to it
constexpr long kHeldByAnother = 7211;
constexpr long kNotCheckedOut = 7212;
// A name held already: the action-list procedure answers it as 7010.
constexpr long kNameHeld = 7027;
constexpr long kListNameHeld = 7010;
constexpr size_t kNameLimit = 32;

constexpr int16_t kMemberElement = 117;
// Five elements a prompt variable, in this order.
constexpr int16_t kPromptFlag = 118, kPromptNumber = 119, kPromptText = 120, kPromptName = 121, kPromptValue = 122;

tabracli::ResultColumn integer(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn smallint(const char* name) { return {name, SQL_SMALLINT, 5, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn chars(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

long numberOf(Call& call, int number) {
    return call.param(number).isNull() ? 0 : static_cast<long>(call.param(number).integer());
}
// Texts keep what was sent up to the first zero byte; names are compared
// without their trailing blanks.
std::string textOf(Call& call, int number) {
    return call.param(number).isNull() ? std::string() : libserver::untilZero(call.param(number).bytes());
}
std::string nameOf(Call& call, int number) {
    return call.param(number).isNull() ? std::string() : libserver::textParam(call, number);
}

bool held(Call& call, const char* table, long id) {
    return !query(call, std::string("SELECT 1 FROM ") + table + " WHERE ID = ?", {num(id)}).empty();
}
bool nameHeld(Call& call, const char* table, const std::string& name, long other) {
    return !query(call, std::string("SELECT 1 FROM ") + table + " WHERE NAME = ? AND ID <> ?", {txt(name), num(other)})
                .empty();
}
bool aclKnown(Call& call, long code) {
    return !query(call, "SELECT 1 FROM LS_ACL WHERE CODE = ?", {num(code)}).empty();
}

// The session's user, and for a define the definition privilege: false
// once answered.
bool mayList(Call& call) {
    if (!libserver::sessionUser(call).empty()) return true;
    libserver::answerCodes(call, libserver::kLogonRefused);
    return false;
}
bool mayDefine(Call& call) {
    if (!mayList(call) || !libserver::allowed(call, libserver::kPrivAdmin)) return false;
    ensureWorkflowTables(libserver::database(call));
    return true;
}

// A define's action (1 add, 2 update, 3 delete) and name: 7015 for what no
// server takes.
bool judged(Call& call, long action, const std::string& name, long last = 3) {
    const bool unnamed = action != 1 && action != 2;
    if (action >= 1 && action <= last && (unnamed || (!name.empty() && name.size() <= kNameLimit))) return true;
    libserver::answerCodes(call, libserver::kBadRequest);
    return false;
}

void defineWorkList(Call& call) {
    if (!mayDefine(call)) return;
    const long action = numberOf(call, 10);
    long id = numberOf(call, 12);
    const long acl = numberOf(call, 13);
    const std::string name = nameOf(call, 14);
    if (!judged(call, action, name)) return;
    if (action != 1 && !held(call, "FC_WORKLIST", id)) return libserver::answerCodes(call, kNotHeld);
    if (action != 3) {
        if (nameHeld(call, "FC_WORKLIST", name, action == 1 ? -1 : id)) return libserver::answerCodes(call, kNameHeld);
        if (!aclKnown(call, acl)) return libserver::answerCodes(call, kNotHeld, acl);
    }
    if (action == 3) {
        query(call, "DELETE FROM FC_WORKLIST WHERE ID = ?", {num(id)});
        libserver::dropName(call, kClassWorkList, id);
        return libserver::answerCodes(call, libserver::kOk);
    }
    if (action == 1) id = libserver::nextNumber(call, "FCWORKLIST", 1);
    query(call, "INSERT OR REPLACE INTO FC_WORKLIST VALUES (?, ?, ?, ?)",
          {num(id), txt(name), num(acl), txt(textOf(call, 15))});
    libserver::keepName(call, kClassWorkList, id, name);
    call.param(12).setInteger(id);
    libserver::answerCodes(call, libserver::kOk);
}

void listWorkLists(Call& call) {
    if (!mayList(call)) return;
    ensureWorkflowTables(libserver::database(call));
    const long id = numberOf(call, 11);
    tabracli::ResultRows rows;
    rows.columns = {integer("ID"), integer("ACLCODE"), chars("NAME", 32), chars("DESCRIPTION", 254),
                    chars("ACLNAME", 32)};
    rows.rows = query(call,
                      "SELECT W.ID, W.ACLCODE, W.NAME, W.DESCRIPTION, COALESCE(A.NAME, '') FROM FC_WORKLIST W"
                      " LEFT JOIN LS_ACL A ON A.CODE = W.ACLCODE WHERE ? = -1 OR W.ID = ? ORDER BY W.ID",
                      {num(id), num(id)});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

void defineAction(Call& call) {
    if (!mayDefine(call)) return;
    const long action = numberOf(call, 10);
    long id = numberOf(call, 12);
    const std::string name = nameOf(call, 13);
    if (!judged(call, action, name)) return;
    if (action != 1 && !held(call, "FC_ACTION", id)) return libserver::answerCodes(call, kNotHeld);
    if (action != 1 && !query(call, "SELECT 1 FROM FC_ACTIONLISTMEMBER WHERE ACTIONID = ?", {num(id)}).empty())
        return libserver::answerCodes(call, kNotHeld, 0, kReferenced);
    if (action != 3 && nameHeld(call, "FC_ACTION", name, action == 1 ? -1 : id))
        return libserver::answerCodes(call, kNameHeld);
    if (action == 3) {
        query(call, "DELETE FROM FC_ACTION WHERE ID = ?", {num(id)});
        libserver::dropName(call, kClassAction, id);
        return libserver::answerCodes(call, libserver::kOk);
    }
    if (action == 1) id = libserver::nextNumber(call, "FCACTION", 1);
    std::vector<Value> values = {num(id), txt(name), txt(textOf(call, 14)), num(numberOf(call, 15) != 0 ? 1 : 0)};
    for (int number = 16; number <= 23; ++number) values.push_back(txt(textOf(call, number)));
    values.push_back(call.param(24).isNull() ? libserver::nul() : Value::ofBytes(call.param(24).bytes()));
    query(call, "INSERT OR REPLACE INTO FC_ACTION VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
    libserver::keepName(call, kClassAction, id, name);
    call.param(12).setInteger(id);
    libserver::answerCodes(call, libserver::kOk);
}

// The four result sets of an action listing for the actions `from` selects:
// the actions, then their audit comments, prompts and shortcuts. A listing
// of a list's members has three more columns, unused.
void answerActions(Call& call, const std::string& from, const std::vector<Value>& args, int unusedAfter) {
    tabracli::ResultRows first;
    first.columns = {chars("NAME", 32),    chars("DESCRIPTION", 254), integer("ID"),       smallint("PREDEFINED"),
                     chars("UNUSED5", 8),  chars("UNUSED6", 8),       chars("UNUSED7", 8), chars("UXFUNC", 200),
                     chars("UXDLL", 200),  chars("UXCLASS", 200),     chars("COMMAND", 200), chars("URL", 1024),
                     {"ICON", SQL_VARBINARY, 4096, 0, SQL_NULLABLE}};
    std::string trailing;
    for (int i = 0; i < unusedAfter; ++i) {
        first.columns.push_back(chars(("UNUSED" + std::to_string(14 + i)).c_str(), 8));
        trailing += ", ''";
    }
    first.rows = query(call,
                       "SELECT A.NAME, A.DESCRIPTION, A.ID, A.PREDEFINED, '', '', '', A.UXFUNC, A.UXDLL, A.UXCLASS,"
                       " A.COMMAND, A.URL, A.ICON" + trailing + " FROM " + from,
                       args);
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(first);
    for (const char* column : {"AUDIT", "PROMPT", "SHORTCUT"}) {
        tabracli::ResultRows texts;
        texts.columns = {integer("ID"), chars(column, 254)};
        texts.rows = query(call, std::string("SELECT A.ID, A.") + column + " FROM " + from, args);
        call.addResultSet(texts);
    }
}

void listActions(Call& call) {
    if (!mayList(call)) return;
    ensureWorkflowTables(libserver::database(call));
    const long id = numberOf(call, 10);
    answerActions(call, "FC_ACTION A WHERE ? = -1 OR A.ID = ? ORDER BY A.ID", {num(id), num(id)}, 0);
}

void listActionsInList(Call& call) {
    if (!mayList(call)) return;
    ensureWorkflowTables(libserver::database(call));
    answerActions(call,
                  "FC_ACTIONLISTMEMBER M JOIN FC_ACTION A ON A.ID = M.ACTIONID WHERE M.LISTID = ? ORDER BY M.POS",
                  {num(numberOf(call, 10))}, 3);
}

// Action 1 adds the list with the members of its request block (as many as
// parameter 15 says, each an action the catalogue holds), 3 deletes it.
void defineActionList(Call& call) {
    if (!mayDefine(call)) return;
    const long action = numberOf(call, 10);
    long id = numberOf(call, 12);
    const std::string name = nameOf(call, 13);
    if (!judged(call, action, name) || action == 2) {
        if (action == 2) libserver::answerCodes(call, libserver::kBadRequest);
        return;
    }
    if (action == 3) {
        if (!held(call, "FC_ACTIONLIST", id)) return libserver::answerCodes(call, kNotHeld);
        query(call, "DELETE FROM FC_ACTIONLISTMEMBER WHERE LISTID = ?", {num(id)});
        query(call, "DELETE FROM FC_ACTIONLIST WHERE ID = ?", {num(id)});
        libserver::dropName(call, kClassActionList, id);
        return libserver::answerCodes(call, libserver::kOk);
    }
    std::vector<long> members;
    for (const libserver::Element& e : libserver::requestElements(call, 16))
        if (e.id == kMemberElement) members.push_back(e.asLong());
    if (static_cast<long>(members.size()) != numberOf(call, 15))
        return libserver::answerCodes(call, libserver::kBadRequest);
    for (long member : members)
        if (!held(call, "FC_ACTION", member)) return libserver::answerCodes(call, kNotHeld, member);
    if (nameHeld(call, "FC_ACTIONLIST", name, -1)) return libserver::answerCodes(call, kListNameHeld);
    // An update sends the list's id after deleting it: the list keeps it.
    if (id <= 0 || held(call, "FC_ACTIONLIST", id)) id = libserver::nextNumber(call, "FCACTIONLIST", 1);
    query(call, "INSERT INTO FC_ACTIONLIST VALUES (?, ?, ?)", {num(id), txt(name), txt(textOf(call, 14))});
    for (size_t i = 0; i < members.size(); ++i)
        query(call, "INSERT INTO FC_ACTIONLISTMEMBER VALUES (?, ?, ?)",
              {num(id), num(members[i]), num(static_cast<long long>(i))});
    libserver::keepName(call, kClassActionList, id, name);
    call.param(12).setInteger(id);
    libserver::answerCodes(call, libserver::kOk);
}

void listActionLists(Call& call) {
    if (!mayList(call)) return;
    ensureWorkflowTables(libserver::database(call));
    const long id = numberOf(call, 10);
    tabracli::ResultRows rows;
    rows.columns = {integer("ID"), chars("NAME", 32), chars("DESCRIPTION", 254)};
    rows.rows = query(call, "SELECT ID, NAME, DESCRIPTION FROM FC_ACTIONLIST WHERE ? = -1 OR ID = ? ORDER BY ID",
                      {num(id), num(id)});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

// "2004-01-31-12.30.45.000000" as the catalogue keeps a time stamp:
// "2004-01-31 12:30:45.000000".
std::string catalogueStamp(std::string text) {
    if (text.size() >= 19) {
        text[10] = ' ';
        text[13] = ':';
        text[16] = ':';
    }
    return text;
}

// Actions 1 add, 2 update, 3 delete, 5 unlock, 6 check out.
void defineDiagram(Call& call) {
    if (!mayDefine(call)) return;
    const std::string user = libserver::sessionUser(call);
    const long action = numberOf(call, 10);
    long id = numberOf(call, 12);
    const std::string name = nameOf(call, 13);
    if (!judged(call, action, name, 6) || action == 4) {
        if (action == 4) libserver::answerCodes(call, libserver::kBadRequest);
        return;
    }
    std::string holder;
    if (action != 1) {
        const auto found = query(call, "SELECT COALESCE(CHECKOUTUSER, '') FROM FC_DIAGRAM WHERE ID = ?", {num(id)});
        if (found.empty()) return libserver::answerCodes(call, kNotHeld);
        holder = found[0][0].s;
        if (!holder.empty() && holder != user) return libserver::answerCodes(call, kHeldByAnother);
    }
    if (action == 5 || action == 6) {
        if (action == 5 && holder.empty()) return libserver::answerCodes(call, kNotCheckedOut);
        query(call, "UPDATE FC_DIAGRAM SET CHECKOUTUSER = ? WHERE ID = ?", {txt(action == 6 ? user : ""), num(id)});
        return libserver::answerCodes(call, libserver::kOk);
    }
    if (action == 3) {
        query(call, "DELETE FROM FC_PROMPT WHERE DIAGRAMID = ?", {num(id)});
        query(call, "DELETE FROM FC_DIAGRAM WHERE ID = ?", {num(id)});
        libserver::dropName(call, kClassDiagram, id);
        return libserver::answerCodes(call, libserver::kOk);
    }
    if (nameHeld(call, "FC_DIAGRAM", name, action == 1 ? -1 : id)) return libserver::answerCodes(call, kNameHeld);
    const long actionList = numberOf(call, 15);
    const long acl = numberOf(call, 16);
    if (!held(call, "FC_ACTIONLIST", actionList)) return libserver::answerCodes(call, kNotHeld, actionList);
    if (!aclKnown(call, acl)) return libserver::answerCodes(call, kNotHeld, acl);
    if (action == 1) id = libserver::nextNumber(call, "FCDIAGRAM", 1);
    std::vector<Value> values = {num(id), txt(name), txt(textOf(call, 14))};
    for (int number = 15; number <= 20; ++number) values.push_back(num(numberOf(call, number)));
    values.push_back(txt(textOf(call, 21)));
    values.push_back(txt(catalogueStamp(textOf(call, 22))));
    for (int number = 23; number <= 33; ++number) values.push_back(txt(textOf(call, number)));
    values.push_back(txt(holder));
    query(call,
          "INSERT OR REPLACE INTO FC_DIAGRAM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
          " ?)",
          values);
    libserver::keepName(call, kClassDiagram, id, name);
    call.param(12).setInteger(id);
    libserver::answerCodes(call, libserver::kOk);
}

// Action 1 adds the prompt variables of the request block (as many as
// parameter 12 says) to a diagram held; 3 removes them all (none there:
// 3657 with SQL code 100).
void defineDiagramPrompts(Call& call) {
    if (!mayDefine(call)) return;
    const long action = numberOf(call, 10);
    const long id = numberOf(call, 11);
    if (action != 1 && action != 3) return libserver::answerCodes(call, libserver::kBadRequest);
    if (!held(call, "FC_DIAGRAM", id)) return libserver::answerCodes(call, kNotHeld);
    if (action == 3) {
        const bool any = !query(call, "SELECT 1 FROM FC_PROMPT WHERE DIAGRAMID = ?", {num(id)}).empty();
        query(call, "DELETE FROM FC_PROMPT WHERE DIAGRAMID = ?", {num(id)});
        return any ? libserver::answerCodes(call, libserver::kOk) : libserver::answerCodes(call, kNotHeld, 0, 100);
    }
    const std::vector<libserver::Element> elements = libserver::requestElements(call, 13);
    const int16_t order[] = {kPromptFlag, kPromptNumber, kPromptText, kPromptName, kPromptValue};
    if (elements.size() % 5 != 0 || static_cast<long>(elements.size() / 5) != numberOf(call, 12))
        return libserver::answerCodes(call, libserver::kBadRequest);
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].id != order[i % 5]) return libserver::answerCodes(call, libserver::kBadRequest);
    for (size_t i = 0; i < elements.size(); i += 5)
        query(call, "INSERT OR REPLACE INTO FC_PROMPT VALUES (?, ?, ?, ?, ?, ?)",
              {num(id), num(elements[i + 1].asLong()), num(elements[i].asShort()), txt(elements[i + 2].value),
               txt(elements[i + 3].value), txt(elements[i + 4].value)});
    libserver::answerCodes(call, libserver::kOk);
}

// The diagrams (26 columns), then their prompt variables.
void listDiagrams(Call& call) {
    if (!mayList(call)) return;
    ensureWorkflowTables(libserver::database(call));
    const long id = numberOf(call, 10);
    tabracli::ResultRows first;
    first.columns = {chars("NAME", 32),         chars("DESCRIPTION", 254), integer("ID"),
                     integer("ACTIONLISTID"),   integer("ACLID"),          smallint("NOTIFY"),
                     smallint("SHOWDIALOG"),    integer("ICONSIZE"),       smallint("ICONTYPE"),
                     integer("UNUSED10"),       chars("STAMP", 26),        chars("FONT", 32),
                     chars("RELEASE", 8),       chars("CODEPAGE", 8),      chars("KELPA", 8),
                     chars("GRP", 32),          chars("USR", 32),          chars("NOTIFYTO", 32),
                     chars("CHECKOUTUSER", 32), chars("DATA", 491520),     chars("VXL", 491520),
                     chars("ACLNAME", 32),      chars("LISTNAME", 32),     chars("DIRECTORY", 254),
                     chars("DETAILACL", 254),   chars("NOTIFYAFTER", 254)};
    first.rows = query(call,
                       "SELECT D.NAME, D.DESCRIPTION, D.ID, D.ACTIONLISTID, D.ACLID, D.NOTIFY, D.SHOWDIALOG,"
                       " D.ICONSIZE, D.ICONTYPE, 0, D.STAMP, D.FONT, D.RELEASE, D.CODEPAGE, D.KELPA, D.GRP, D.USR,"
                       " D.NOTIFYTO, COALESCE(D.CHECKOUTUSER, ''), D.DATA, D.VXL, COALESCE(A.NAME, ''),"
                       " COALESCE(L.NAME, ''), D.DIRECTORY, D.DETAILACL, D.NOTIFYAFTER FROM FC_DIAGRAM D"
                       " LEFT JOIN LS_ACL A ON A.CODE = D.ACLID LEFT JOIN FC_ACTIONLIST L ON L.ID = D.ACTIONLISTID"
                       " WHERE ? = -1 OR D.ID = ? ORDER BY D.ID",
                       {num(id), num(id)});
    tabracli::ResultRows prompts;
    prompts.columns = {integer("DIAGRAMID"), smallint("FLAG"),    smallint("NUM"),
                       chars("PROMPT", 254), chars("VALUE", 254), chars("NAME", 254)};
    prompts.rows = query(call,
                         "SELECT DIAGRAMID, FLAG, NUM, PROMPT, VALUE, NAME FROM FC_PROMPT"
                         " WHERE ? = -1 OR DIAGRAMID = ? ORDER BY DIAGRAMID, NUM",
                         {num(id), num(id)});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(first);
    call.addResultSet(prompts);
}

}  // namespace

void ensureWorkflowTables(libserver::Connection& db) {
    libserver::makeTables(
        db,
        "CREATE TABLE IF NOT EXISTS FC_WORKLIST(ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, ACLCODE INTEGER,"
        " DESCRIPTION TEXT);"
        "CREATE TABLE IF NOT EXISTS FC_ACTION(ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT,"
        " PREDEFINED INTEGER, AUDIT TEXT, PROMPT TEXT, SHORTCUT TEXT, UXFUNC TEXT, UXDLL TEXT, UXCLASS TEXT,"
        " COMMAND TEXT, URL TEXT, ICON BLOB);"
        "CREATE TABLE IF NOT EXISTS FC_ACTIONLIST(ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
        "CREATE TABLE IF NOT EXISTS FC_ACTIONLISTMEMBER(LISTID INTEGER, ACTIONID INTEGER, POS INTEGER,"
        " PRIMARY KEY (LISTID, POS));"
        "CREATE TABLE IF NOT EXISTS FC_DIAGRAM(ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT,"
        " ACTIONLISTID INTEGER, ACLID INTEGER, NOTIFY INTEGER, SHOWDIALOG INTEGER, ICONSIZE INTEGER,"
        " ICONTYPE INTEGER, DIRECTORY TEXT, STAMP TEXT, FONT TEXT, RELEASE TEXT, CODEPAGE TEXT, KELPA TEXT,"
        " GRP TEXT, USR TEXT, NOTIFYTO TEXT, DATA TEXT, VXL TEXT, DETAILACL TEXT, NOTIFYAFTER TEXT,"
        " CHECKOUTUSER TEXT);"
        "CREATE TABLE IF NOT EXISTS FC_PROMPT(DIAGRAMID INTEGER, NUM INTEGER, FLAG INTEGER, PROMPT TEXT, NAME TEXT,"
        " VALUE TEXT, PRIMARY KEY (DIAGRAMID, NUM));",
        "the catalogue's routing definitions");
}

void addWorkflowProcedures(const std::function<void(const char*, tabracli::ProcedureHandler, bool)>& serve) {
    serve("KYTDEFINEWORKLIST", defineWorkList, true);
    serve("KYTLISTWORKLIST", listWorkLists, false);
    serve("KYTDEFINEACTION", defineAction, true);
    serve("KYTLISTACTION", listActions, false);
    serve("KYTDEFACTIONLIST", defineActionList, true);
    serve("KYTLISTACTIONLIST", listActionLists, false);
    serve("KYTLSTACTNINACTN", listActionsInList, false);
    serve("KYTDEFWFDIAGRAM", defineDiagram, true);
    serve("KYTDEFDIAGPROMPT", defineDiagramPrompts, true);
    serve("KYTLISTDIAGRAM", listDiagrams, false);
}

}  // namespace fedcat
