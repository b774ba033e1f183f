#include "DataModelDouble.h"

#include <cstdio>
#include <map>

#include "DefinitionDouble.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }
Value textOrNull(const std::string& s) { return s.empty() ? Value{} : Value::ofText(s); }

// The elements of a block, numbers as longs.
bool elementsOf(const Parts& parts, std::vector<SentElement>& out) {
    std::vector<Element> elements;
    std::string error;
    if (!readBlock(parts.clob, parts.blob, elements, error)) return false;
    for (const Element& e : elements) {
        SentElement s{e.id, 0, ""};
        if (e.type == 2) s.number = e.asShort();
        else if (e.type == 3) s.number = e.asLong();
        else s.text = untilZero(e.value);
        out.push_back(s);
    }
    return true;
}

long nextId(tabracli::ProcedureCall& call, const std::string& table) {
    auto max = runSql(call, "SELECT MAX(ID) FROM " + table);
    return max.empty() || max[0][0].kind != Value::integer || max[0][0].i < 1000 ? 1000 : max[0][0].i + 1;
}

}  // namespace

std::vector<SentElement> sentBlock(const tabracli::CallRecord& call, int clobParam) {
    Parts parts;
    for (const auto& p : call.params) {
        if (p.number == clobParam) parts.clob = p.input;
        if (p.number == clobParam + 1) parts.blob = p.input;
    }
    std::vector<SentElement> out;
    elementsOf(parts, out);
    return out;
}

void addAttrGroups(const std::vector<GroupRow>& groups, const std::vector<MemberRow>& members) {
    auto ensure = [groups, members](tabracli::ProcedureCall& call) {
        if (!runSql(call, "SELECT name FROM sqlite_master WHERE name = 'ATTRGROUP'").empty()) return;
        runSql(call, "CREATE TABLE ATTRGROUP(ID INTEGER, NAME TEXT, DESCRIPTION TEXT)");
        runSql(call, "CREATE TABLE ATTRGROUPMEMBER(ROWNO INTEGER PRIMARY KEY, GROUPID INTEGER, ATTRID INTEGER,"
                     " SEQ INTEGER)");
        for (const GroupRow& g : groups)
            runSql(call, "INSERT INTO ATTRGROUP VALUES(?, ?, ?)", {number(g.id), text(g.name), text(g.description)});
        for (const MemberRow& m : members)
            runSql(call, "INSERT INTO ATTRGROUPMEMBER(GROUPID, ATTRID, SEQ) VALUES(?, ?, ?)",
                   {number(m.groupId), number(m.attrId), number(m.sequence)});
    };
    setGroupListing([ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        const long id = static_cast<long>(call.param(12).integer());
        tabracli::ResultRows rows;
        rows.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        tabracli::ResultRows memberRows;
        memberRows.columns = {{"GROUPID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                              {"ATTRID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                              {"SEQ", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}};
        if (id == -1) {
            rows.rows = runSql(call, "SELECT ID, NAME, DESCRIPTION FROM ATTRGROUP ORDER BY ID");
            memberRows.rows = runSql(call, "SELECT GROUPID, ATTRID, SEQ FROM ATTRGROUPMEMBER ORDER BY ROWNO");
        } else {
            rows.rows = runSql(call, "SELECT ID, NAME, DESCRIPTION FROM ATTRGROUP WHERE ID = ?", {number(id)});
            memberRows.rows = runSql(call, "SELECT GROUPID, ATTRID, SEQ FROM ATTRGROUPMEMBER WHERE GROUPID = ?"
                                           " ORDER BY ROWNO", {number(id)});
        }
        answerCodes(call, 0);
        call.addResultSet(rows);
        call.addResultSet(memberRows);
    });
    tabracli::Procedures::add("KYTDEFATTRGROUP", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        const std::string name = trimmed(untilZero(call.param(12).bytes()));
        const std::string description = untilZero(call.param(13).bytes());
        long id = static_cast<long>(call.param(14).integer());
        std::vector<SentElement> elements;
        if (!elementsOf(receivedBlock(call, 16), elements)) {
            answerCodes(call, 7015);
            return;
        }
        if (action == 1) {
            if (!runSql(call, "SELECT 1 FROM ATTRGROUP WHERE NAME = ?", {text(name)}).empty()) {
                answerCodes(call, 7010);
                return;
            }
            id = nextId(call, "ATTRGROUP");
            runSql(call, "INSERT INTO ATTRGROUP VALUES(?, ?, ?)", {number(id), text(name), text(description)});
        } else if (runSql(call, "SELECT 1 FROM ATTRGROUP WHERE ID = ?", {number(id)}).empty()) {
            answerCodes(call, 7015);
            return;
        }
        runSql(call, "DELETE FROM ATTRGROUPMEMBER WHERE GROUPID = ?", {number(id)});
        if (action == 3) {
            runSql(call, "DELETE FROM ATTRGROUP WHERE ID = ?", {number(id)});
        } else {
            runSql(call, "UPDATE ATTRGROUP SET DESCRIPTION = ? WHERE ID = ?", {text(description), number(id)});
            short seq = 0;
            for (const SentElement& e : elements)
                if (e.id == 16)
                    runSql(call, "INSERT INTO ATTRGROUPMEMBER(GROUPID, ATTRID, SEQ) VALUES(?, ?, ?)",
                           {number(id), number(e.number), number(++seq)});
        }
        call.param(14).setInteger(id);
        answerCodes(call, 0);
    });
}

void addEvents(const std::vector<EventRow>& seed) {
    auto ensure = [seed](tabracli::ProcedureCall& call) {
        if (!runSql(call, "SELECT name FROM sqlite_master WHERE name = 'EVENTLOG'").empty()) return;
        runSql(call, "CREATE TABLE EVENTLOG(ROWNO INTEGER PRIMARY KEY, CODE INTEGER, CREATED TEXT, USERID TEXT,"
                     " ITEMID TEXT, D1 TEXT, D2 TEXT, D3 TEXT, D4 TEXT, D5 TEXT)");
        for (const EventRow& e : seed) {
            std::vector<Value> args = {number(e.code), textOrNull(e.created), text(e.user), text(e.itemId)};
            for (size_t i = 0; i < 5; ++i) args.push_back(text(i < e.data.size() ? e.data[i] : ""));
            runSql(call, "INSERT INTO EVENTLOG(CODE, CREATED, USERID, ITEMID, D1, D2, D3, D4, D5)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)", args);
        }
    };
    tabracli::Procedures::add("KYTLISTEVENT", [ensure](tabracli::ProcedureCall& call) {
        const long code = static_cast<long>(call.param(10).integer());
        const bool withItem = code == 0 || code > 300;
        tabracli::ResultRows rows;
        rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS}};
        if (withItem) rows.columns.push_back({"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS});
        for (int i = 1; i <= 5; ++i) rows.columns.push_back({"D" + std::to_string(i), SQL_VARCHAR, 254, 0, SQL_NULLABLE});
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensure(call);
        rows.rows = runSql(call, withItem ? "SELECT CODE, CREATED, USERID, ITEMID, D1, D2, D3, D4, D5 FROM EVENTLOG ORDER BY ROWNO"
                                          : "SELECT CODE, CREATED, USERID, D1, D2, D3, D4, D5 FROM EVENTLOG ORDER BY ROWNO");
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTWRITEEVENT", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        std::vector<Value> args = {number(call.param(10).integer()), text(call.user),
                                   text(trimmed(untilZero(call.param(11).bytes())))};
        for (int p = 12; p <= 16; ++p) args.push_back(text(trimmed(untilZero(call.param(p).bytes()))));
        runSql(call, "INSERT INTO EVENTLOG(CODE, CREATED, USERID, ITEMID, D1, D2, D3, D4, D5)"
                     " VALUES(?, NULL, ?, ?, ?, ?, ?, ?, ?)", args);
        answerCodes(call, 0);
    });
}

void addIndexes(const std::vector<IndexColumnRow>& seed) {
    auto ensure = [seed](tabracli::ProcedureCall& call) {
        if (!runSql(call, "SELECT name FROM sqlite_master WHERE name = 'CTINDEX'").empty()) return;
        runSql(call, "CREATE TABLE CTINDEX(ROWNO INTEGER PRIMARY KEY, COMPTYPE INTEGER, NAME TEXT, SCHEMA TEXT,"
                     " RULE TEXT, COLS INTEGER, COL TEXT, POS INTEGER, ORD TEXT)");
        for (const IndexColumnRow& r : seed)
            runSql(call, "INSERT INTO CTINDEX(COMPTYPE, NAME, SCHEMA, RULE, COLS, COL, POS, ORD)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {number(r.compType), text(r.name), text(r.schema), text(r.rule), number(r.columns), text(r.column),
                    number(r.position), text(r.order)});
    };
    tabracli::Procedures::add("KYTLISTINDEXONCOMP", [ensure](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"COMPTYPE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}, {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"SCHEMA", SQL_CHAR, 128, 0, SQL_NO_NULLS},     {"RULE", SQL_CHAR, 10, 0, SQL_NO_NULLS},
                        {"COLS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},     {"COL", SQL_VARCHAR, 4000, 0, SQL_NO_NULLS},
                        {"POS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},      {"ORD", SQL_CHAR, 4, 0, SQL_NO_NULLS}};
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensure(call);
        const long compType = static_cast<long>(call.param(10).integer());
        rows.rows = runSql(call,
                           "SELECT COMPTYPE, NAME, SCHEMA, RULE, COLS, COL, POS, ORD FROM CTINDEX"
                           " WHERE ? = -1 OR COMPTYPE = ? ORDER BY ROWNO",
                           {number(compType), number(compType)});
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTDEFINDEXONCOMP", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        const std::string name = trimmed(untilZero(call.param(11).bytes()));
        const long unique = static_cast<long>(call.param(12).integer());
        const long compType = static_cast<long>(call.param(13).integer());
        std::vector<SentElement> elements;
        if (!elementsOf(receivedBlock(call, 15), elements)) {
            answerCodes(call, 7015);
            return;
        }
        if (action == 3) {
            runSql(call, "DELETE FROM CTINDEX WHERE NAME = ?", {text(name)});
            answerCodes(call, 0);
            return;
        }
        std::vector<std::pair<std::string, std::string>> columns;
        for (size_t i = 0; i + 2 < elements.size(); i += 3) {
            char column[32];
            std::snprintf(column, sizeof column, "ATTR%05ld%05ld", elements[i + 1].number, elements[i].number);
            columns.push_back({column, elements[i + 2].number == 0 ? "A" : "D"});
        }
        short position = 0;
        for (const auto& [column, order] : columns)
            runSql(call, "INSERT INTO CTINDEX(COMPTYPE, NAME, SCHEMA, RULE, COLS, COL, POS, ORD)"
                         " VALUES(?, ?, 'KYTADMIN', ?, ?, ?, ?, ?)",
                   {number(compType), text(name), text(unique ? "U" : "D"), number(static_cast<long>(columns.size())),
                    text(column), number(++position), text(order)});
        answerCodes(call, 0);
    });
}

void addXDOClasses(const std::vector<XDORow>& seed) {
    auto ensure = [seed](tabracli::ProcedureCall& call) {
        if (!runSql(call, "SELECT name FROM sqlite_master WHERE name = 'XDOCLASS'").empty()) return;
        runSql(call, "CREATE TABLE XDOCLASS(ROWNO INTEGER PRIMARY KEY, ID INTEGER, GROUPID INTEGER, GROUPNAME TEXT,"
                     " NAME TEXT, DESCRIPTION TEXT, SYSTYPE INTEGER, FACTORY INTEGER, OPT TEXT)");
        for (const XDORow& r : seed)
            runSql(call, "INSERT INTO XDOCLASS(ID, GROUPID, GROUPNAME, NAME, DESCRIPTION, SYSTYPE, FACTORY, OPT)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {number(r.id), number(r.groupId), text(r.groupName), text(r.name), textOrNull(r.description),
                    number(r.systemType), number(r.factory), text(r.option)});
    };
    tabracli::Procedures::add("KYTLISTXDOOBJECT", [ensure](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},          {"GROUPID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"GROUPNAME", SQL_CHAR, 254, 0, SQL_NO_NULLS},     {"NAME", SQL_CHAR, 254, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}, {"CLASS", SQL_CHAR, 254, 0, SQL_NULLABLE},
                        {"SYSTYPE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},      {"FACTORY", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"OPT", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensure(call);
        const long id = static_cast<long>(call.param(10).integer());
        rows.rows = runSql(call,
                           "SELECT ID, GROUPID, GROUPNAME, NAME, DESCRIPTION, NAME, SYSTYPE, FACTORY, OPT FROM XDOCLASS"
                           " WHERE ? = -1 OR ID = ? ORDER BY ID, ROWNO",
                           {number(id), number(id)});
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTDEFINEXDOOBJECT", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(11).integer());
        const long groupId = static_cast<long>(call.param(12).integer());
        const std::string name = trimmed(untilZero(call.param(13).bytes()));
        const std::string description = trimmed(untilZero(call.param(14).bytes()));
        std::vector<SentElement> elements;
        if (!elementsOf(receivedBlock(call, 17), elements)) {
            answerCodes(call, 7015);
            return;
        }
        if (action == 1) id = nextId(call, "XDOCLASS");
        else if (runSql(call, "SELECT 1 FROM XDOCLASS WHERE ID = ?", {number(id)}).empty()) {
            answerCodes(call, 7015);
            return;
        }
        runSql(call, "DELETE FROM XDOCLASS WHERE ID = ?", {number(id)});
        if (action != 3) {
            std::vector<std::vector<Value>> options;
            for (size_t i = 0; i + 2 < elements.size(); i += 3)
                options.push_back({number(elements[i].number), number(elements[i + 1].number), text(elements[i + 2].text)});
            if (options.empty()) options.push_back({number(0), number(0), text("")});
            for (const auto& o : options)
                runSql(call, "INSERT INTO XDOCLASS(ID, GROUPID, GROUPNAME, NAME, DESCRIPTION, SYSTYPE, FACTORY, OPT)"
                             " VALUES(?, ?, '', ?, ?, ?, ?, ?)",
                       {number(id), number(groupId), text(name), textOrNull(description), o[0], o[1], o[2]});
        }
        call.param(11).setInteger(id);
        answerCodes(call, 0);
    });
}

}  // namespace lsdouble
