// Workflow actions (LS_ACTION) and action lists (LS_ACTIONLIST with their
// members in order in LS_ACTIONLISTMEMBER); their names are keywords of
// classes 33 and 34, by which the connector finds them. And the check of a
// decision point's condition (KYTVALIDATESQL), which changes nothing.
#include <sqlite3.h>

#include "LibraryServer.h"

namespace libserver {

namespace {

constexpr long kClassAction = 33;
constexpr long kClassActionList = 34;
constexpr int16_t kMemberElement = 117;
constexpr long kInvalidCondition = 7015;

// Parameters the connector sends as SQL NULL when empty read as "".
std::string optionalText(Call& call, int number) { return call.param(number).isNull() ? "" : textParam(call, number); }

// What the define procedures check of every action: a known action (1
// add, 2 update, 3 delete), a name of 1 to 32 characters, and for update
// and delete a definition of the code.
long judged(Call& call, const char* table, long action, const std::string& name, long code) {
    if (action < 1 || action > 3 || (action != 3 && (name.empty() || name.size() > kNameLimit))) return kBadRequest;
    const bool held = !query(call, std::string("SELECT 1 FROM ") + table + " WHERE CODE = ?", {num(code)}).empty();
    if (action != 1 && !held) return kNotFound;
    if (action != 3 && !query(call, std::string("SELECT 1 FROM ") + table + " WHERE NAME = ? AND CODE <> ?",
                              {txt(name), num(action == 1 ? -1 : code)})
                           .empty())
        return kAlreadyExists;
    return kOk;
}

// The action (parameter 10), code (12) and name (13) of a define request,
// judged against `table`: false, with the answer given, when the caller may
// not define or the request is refused.
bool sentDefinition(Call& call, const char* table, long& action, long& code, std::string& name) {
    if (!allowed(call, kPrivAdmin)) return false;
    ensureDefinitionTables(database(call));
    action = static_cast<long>(call.param(10).integer());
    code = static_cast<long>(call.param(12).integer());
    name = textParam(call, 13);
    if (const long rc = judged(call, table, action, name, code); rc != kOk) {
        answerCodes(call, rc);
        return false;
    }
    return true;
}

void defineAction(Call& call) {
    long action = 0, code = 0;
    std::string name;
    if (!sentDefinition(call, "LS_ACTION", action, code, name)) return;
    if (action == 3) {
        if (!query(call, "SELECT 1 FROM LS_ACTIONLISTMEMBER WHERE ACTIONCODE = ?", {num(code)}).empty()) {
            answerCodes(call, kInUse);   // an action list holds it
            return;
        }
        query(call, "DELETE FROM LS_ACTION WHERE CODE = ?", {num(code)});
        dropName(call, kClassAction, code);
        answerCodes(call, kOk);
        return;
    }
    if (action == 1) code = nextNumber(call, "ACTION", 1);
    const Value icon = call.param(24).isNull() ? nul() : Value::ofBytes(call.param(24).bytes());
    query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d, "INTO LS_ACTION VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", "CODE", "CODE, NAME, DESCRIPTION, PREDEFINED, AUDIT, PROMPT, SHORTCUT, FUNCTION, LIBRARY, CLASSNAME, COMMAND, URL, ICON");
              }),
          {num(code), txt(name), txt(optionalText(call, 14)), num(call.param(15).integer() != 0 ? 1 : 0),
           txt(optionalText(call, 16)), txt(optionalText(call, 17)), txt(optionalText(call, 18)),
           txt(optionalText(call, 19)), txt(optionalText(call, 20)), txt(optionalText(call, 21)),
           txt(optionalText(call, 22)), txt(optionalText(call, 23)), icon});
    keepName(call, kClassAction, code, name);
    call.param(12).setInteger(code);
    answerCodes(call, kOk);
}

void defineActionList(Call& call) {
    long action = 0, code = 0;
    std::string name;
    if (!sentDefinition(call, "LS_ACTIONLIST", action, code, name)) return;
    if (action == 3) {
        query(call, "DELETE FROM LS_ACTIONLISTMEMBER WHERE LISTCODE = ?", {num(code)});
        query(call, "DELETE FROM LS_ACTIONLIST WHERE CODE = ?", {num(code)});
        dropName(call, kClassActionList, code);
        answerCodes(call, kOk);
        return;
    }
    std::vector<long> members;
    for (const Element& e : requestElements(call, 16)) {
        if (e.id != kMemberElement) continue;
        const long member = e.asLong();
        if (query(call, "SELECT 1 FROM LS_ACTION WHERE CODE = ?", {num(member)}).empty()) {
            answerCodes(call, kNotFound);   // no such action
            return;
        }
        members.push_back(member);
    }
    if (static_cast<long>(members.size()) != static_cast<long>(call.param(15).integer())) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action == 1) code = nextNumber(call, "ACTIONLIST", 1);
    query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d, "INTO LS_ACTIONLIST VALUES (?, ?, ?)", "CODE", "CODE, NAME, DESCRIPTION");
              }), {num(code), txt(name), txt(optionalText(call, 14))});
    // An update that sends no actions leaves the list's actions as they are.
    if (action == 1 || !members.empty()) {
        query(call, "DELETE FROM LS_ACTIONLISTMEMBER WHERE LISTCODE = ?", {num(code)});
        long sequence = 0;
        for (long member : members)
            query(call, "INSERT INTO LS_ACTIONLISTMEMBER VALUES (?, ?, ?)", {num(code), num(++sequence), num(member)});
    }
    keepName(call, kClassActionList, code, name);
    call.param(12).setInteger(code);
    answerCodes(call, kOk);
}

// The four result sets of an action reading: the actions, then their audit
// comments, prompts and shortcuts by action code.
void answerActions(Call& call, const std::string& from, const std::vector<Value>& args) {
    tabracli::ResultRows actions;
    actions.columns = {{"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE},
                       {"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},      {"PREDEFINED", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                       {"C5", SQL_INTEGER, 10, 0, SQL_NULLABLE},        {"C6", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                       {"C7", SQL_INTEGER, 10, 0, SQL_NULLABLE},        {"FUNCTION", SQL_VARCHAR, 200, 0, SQL_NULLABLE},
                       {"LIBRARY", SQL_VARCHAR, 200, 0, SQL_NULLABLE},  {"CLASSNAME", SQL_VARCHAR, 200, 0, SQL_NULLABLE},
                       {"COMMAND", SQL_VARCHAR, 200, 0, SQL_NULLABLE},  {"URL", SQL_VARCHAR, 1024, 0, SQL_NULLABLE},
                       {"ICON", SQL_VARBINARY, 4096, 0, SQL_NULLABLE}};
    const std::string select = "SELECT a.NAME, a.DESCRIPTION, a.CODE, a.PREDEFINED, NULL, NULL, NULL, a.FUNCTION,"
                               " a.LIBRARY, a.CLASSNAME, a.COMMAND, a.URL, a.ICON " + from;
    actions.rows = query(call, select, args);
    for (auto& row : actions.rows)
        if (row[12].kind != Value::null) row[12] = Value::ofBytes(row[12].s);
    answerCodes(call, kOk);
    call.addResultSet(actions);
    for (const char* column : {"AUDIT", "PROMPT", "SHORTCUT"}) {
        tabracli::ResultRows texts;
        texts.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}, {column, SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        texts.rows = query(call, std::string("SELECT a.CODE, a.") + column + " " + from, args);
        call.addResultSet(texts);
    }
}

void listActions(Call& call) {
    ensureDefinitionTables(database(call));
    const long code = static_cast<long>(call.param(10).integer());
    answerActions(call, "FROM LS_ACTION a WHERE ? = -1 OR a.CODE = ? ORDER BY a.CODE", {num(code), num(code)});
}

void listActionsInList(Call& call) {
    ensureDefinitionTables(database(call));
    const long code = static_cast<long>(call.param(10).integer());
    if (query(call, "SELECT 1 FROM LS_ACTIONLIST WHERE CODE = ?", {num(code)}).empty()) {
        answerCodes(call, kNotFound);
        return;
    }
    answerActions(call,
                  "FROM LS_ACTIONLISTMEMBER m JOIN LS_ACTION a ON a.CODE = m.ACTIONCODE WHERE m.LISTCODE = ?"
                  " ORDER BY m.SEQ",
                  {num(code)});
}

void listActionLists(Call& call) {
    ensureDefinitionTables(database(call));
    const long code = static_cast<long>(call.param(10).integer());
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    rows.rows = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_ACTIONLIST WHERE ? = -1 OR CODE = ? ORDER BY CODE",
                      {num(code), num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// Why a condition is not one expression: a parenthesis it closes that it
// did not open, one it leaves open, or a statement separator, outside its
// quoted texts and comments. "" when it is one.
std::string unbalanced(const std::string& condition) {
    int depth = 0;
    for (size_t i = 0; i < condition.size(); ++i) {
        const char c = condition[i];
        if (c == '\'' || c == '"') {
            const size_t end = condition.find(c, i + 1);
            if (end == std::string::npos) return "a quoted text without its end";
            i = end;   // a doubled quote opens the next text at once
        } else if (c == '-' && i + 1 < condition.size() && condition[i + 1] == '-') {
            i = condition.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < condition.size() && condition[i + 1] == '*') {
            const size_t end = condition.find("*/", i + 2);
            if (end == std::string::npos) return "a comment without its end";
            i = end + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return "a parenthesis closed that was not opened";
        } else if (c == ';') {
            return "more than one statement";
        }
    }
    return depth == 0 ? "" : "a parenthesis left open";
}

// A decision point's condition is an SQL condition over the work package's
// variables. It is compiled, never run, in a database of its own that holds
// nothing: a condition that does not parse as one expression is refused
// with the database's diagnosis in the exchange buffer. Names the empty
// database cannot resolve are the variables, known only when the package
// is routed.
void validateCondition(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const std::string condition = untilZero(call.param(10).bytes());
    if (const std::string why = unbalanced(condition); !why.empty()) {
        call.param(10).setBytes(why);
        answerCodes(call, kInvalidCondition);
        return;
    }
    sqlite3* scratch = nullptr;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(scratch);
        throw tabracli::ProcedureError{-904, "57011", "KYTVALIDATESQL: no database to compile the condition in"};
    }
    const std::string statement = "SELECT 1 WHERE (" + condition + "\n)";
    sqlite3_stmt* compiled = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(scratch, statement.c_str(), static_cast<int>(statement.size()), &compiled, &tail);
    std::string diagnosis;
    if (rc != SQLITE_OK) {
        diagnosis = sqlite3_errmsg(scratch);
        const bool unresolvedName = diagnosis.rfind("no such column", 0) == 0 || diagnosis.rfind("no such table", 0) == 0;
        if (unresolvedName) diagnosis.clear();
    } else if (tail != nullptr && std::string(tail).find_first_not_of(" \t\r\n") != std::string::npos) {
        diagnosis = "more than one condition";
    }
    sqlite3_finalize(compiled);
    sqlite3_close(scratch);
    if (!diagnosis.empty()) {
        call.param(10).setBytes(diagnosis);
        answerCodes(call, kInvalidCondition);
        return;
    }
    answerCodes(call, kOk);
}

}  // namespace

void addWorkflowActions() {
    serveWrite("KYTDEFINEACTIONLU", defineAction);
    serveWrite("KYTDEFACTIONLISTLU", defineActionList);
    serve("KYTLISTACTIONLU", listActions);
    serve("KYTLSTACTNINACTNLU", listActionsInList);
    serve("KYTLISTACTNLISTLU", listActionLists);
    serve("KYTVALIDATESQL", validateCondition);
}

}  // namespace libserver
