// Document routing at run time: processes and work lists are the items the
// connector's routing-definition management stores in the system item
// types ROUTINGPROCESS (with its ROUTINGSTEPS), WORKNODE and WORKLIST (with
// its WORKLISTNODES); the server follows a process's steps from its START
// to its END. Work packages, their resume lists and container data are
// tables of their own, written in the caller's transaction:
//
//   work packages:  LS_PACKAGE(ITEMID, COMPID, VERSION, PRIORITY, OWNER, USERMOVED, LASTMOVED,
//                   NOTIFYSTATE, NOTIFYTIME, SUSPENDSTATE, RESUMETIME, PROCESS, NODE,
//                   ROUTEDITEM, ROUTEDCOMP, ROUTEDTYPE, ROUTEDVERSION, CHECKEDOUT, SEQ)
//   resume lists:   LS_RESUME(COMPID, TYPEID, QUANTITY, POS)
//   container data: LS_CONTAINER(COMPID, NAME, VALUE, POS)
//
// Refusal codes: KYTSTARTPROCESS 7500 no such process, 7502 no such item;
// KYTITEMROUTE 7502 no such work package, 7508 no step of that selection,
// 7524 suspended; KYTENDPROCESS and KYTUPDATEWORKPKG 7503 no such work
// package; KYTGETWORK and KYTGETWORKLIST 7511 no such work list. A
// package is worked under the ACL of the item it routes: moving, ending or
// changing it needs the write privilege there, being handed or shown it the
// read privilege (the write privilege for a check-out with it), as does
// listing the packages that route an item.

#include <cstdio>
#include <ctime>

#include "AccessControl.h"
#include "ItemTypes.h"
#include "Items.h"
#include "LibraryServer.h"

namespace libserver {

namespace {

using Value = tabracli::ResultValue;
using Rows = std::vector<std::vector<Value>>;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
std::string textOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? std::string() : trimmed(untilZero(call.param(n).bytes()));
}
long numberOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? 0 : static_cast<long>(call.param(n).integer());
}
Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }

Rows run(Connection& db, const std::string& sql, const std::vector<Value>& args = {}) { return query(db, sql, args); }

// The work-package tables.
void ensure(Connection& db) {
    db.execute("CREATE TABLE IF NOT EXISTS LS_PACKAGE(ITEMID TEXT, COMPID TEXT, VERSION INTEGER, PRIORITY INTEGER,"
                 " OWNER TEXT, USERMOVED TEXT, LASTMOVED TEXT, NOTIFYSTATE INTEGER, NOTIFYTIME TEXT,"
                 " SUSPENDSTATE INTEGER, RESUMETIME TEXT, PROCESS TEXT, NODE TEXT, ROUTEDITEM TEXT, ROUTEDCOMP TEXT,"
                 " ROUTEDTYPE INTEGER, ROUTEDVERSION INTEGER, CHECKEDOUT TEXT, SEQ INTEGER);"
                 "CREATE TABLE IF NOT EXISTS LS_RESUME(COMPID TEXT, TYPEID INTEGER, QUANTITY INTEGER, POS INTEGER);"
                 "CREATE TABLE IF NOT EXISTS LS_CONTAINER(COMPID TEXT, NAME TEXT, VALUE TEXT, POS INTEGER);");
}

// The definitions, read from the routing item types' tables.
std::string column(long attrId) { return attrColumn(attrId); }

std::string nodeName(Connection& db, const Value& itemId, const char* end) {
    if (itemId.kind == Value::null || itemId.s.empty()) return end;
    auto rows = run(db, "SELECT TRIM(" + column(1601) + ") FROM " + tableOf(1600) + " WHERE ITEMID = ?", {itemId});
    return rows.empty() ? std::string("?") : rows[0][0].s;
}

struct Step {
    std::string from, to, selection;
};

// The steps of a process, each end by its node's name (START and END for none).
std::vector<Step> stepsOf(Connection& db, const std::string& process) {
    std::vector<Step> out;
    auto rows = run(db, "SELECT S." + column(1651) + ", S." + column(1652) + ", TRIM(S." + column(1653) + ") FROM " +
                            tableOf(1611) + " S JOIN " + tableOf(1610) + " P ON P.ITEMID = S.ITEMID WHERE TRIM(P." +
                            column(1641) + ") = ?",
                    {text(process)});
    for (auto& r : rows)
        out.push_back({nodeName(db, r[0], "START"), nodeName(db, r[1], "END"), r[2].kind == Value::null ? "" : r[2].s});
    return out;
}

// The names of the nodes of a work list; empty when there is no such list.
std::vector<std::string> nodesOf(Connection& db, const std::string& list, bool& exists) {
    exists = !run(db, "SELECT 1 FROM " + tableOf(1620) + " WHERE TRIM(" + column(1671) + ") = ?", {text(list)}).empty();
    std::vector<std::string> out;
    for (auto& r : run(db, "SELECT N." + column(1681) + " FROM " + tableOf(1621) + " N JOIN " + tableOf(1620) +
                               " W ON W.ITEMID = N.ITEMID WHERE TRIM(W." + column(1671) + ") = ? ORDER BY N." +
                               column(1682),
                       {text(list)}))
        out.push_back(nodeName(db, r[0], "?"));
    return out;
}


long nextPackage(Connection& db) {
    auto rows = run(db, "SELECT VALUE FROM LS_COUNTER WHERE NAME = 'PACKAGE'");
    const long next = rows.empty() ? 1 : static_cast<long>(rows[0][0].i) + 1;
    run(db, sql(db.dialect(), Sql::setCounter), {text("PACKAGE"), number(next)});
    return next;
}

std::string padded(const char* prefix, long n, size_t width) {
    std::string digits = std::to_string(n);
    std::string out = prefix;
    out += std::string(width - out.size() - digits.size(), '0') + digits;
    return out;
}

std::string stamp(long minutesAhead = 0) {
    std::time_t t = std::time(nullptr) + minutesAhead * 60;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d.%02d.%02d.000000", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// The block at `clobParam`, when one was sent.
std::vector<Element> readSent(tabracli::ProcedureCall& call, int clobParam) {
    if (call.param(clobParam + 1).isNull()) return {};
    return requestElements(call, clobParam);
}

void storeContainer(Connection& db, const std::string& compId, const std::vector<Element>& elements) {
    run(db, "DELETE FROM LS_CONTAINER WHERE COMPID = ?", {text(compId)});
    long pos = 0;
    for (size_t i = 0; i + 1 < elements.size(); i += 2)
        if (elements[i].id == element::kPairName && elements[i + 1].id == element::kPairValue)
            run(db, "INSERT INTO LS_CONTAINER VALUES(?, ?, ?, ?)",
                {text(compId), text(elements[i].value), text(elements[i + 1].value), number(pos++)});
}

tabracli::ResultColumn col(const char* name, SQLSMALLINT type, SQLULEN size, SQLSMALLINT scale = 0) {
    return {name, type, size, scale, SQL_NULLABLE};
}

// The 23 columns of the work-package row.
const char* PACKAGE_SELECT =
    "SELECT COMPID, ITEMID, PRIORITY, '', LASTMOVED, USERMOVED, LASTMOVED, NOTIFYSTATE, NOTIFYTIME, SUSPENDSTATE,"
    " RESUMETIME, OWNER, ROUTEDITEM, 0, ROUTEDCOMP, ROUTEDTYPE, ROUTEDVERSION, PROCESS, NODE, VERSION, 0, 0,"
    " NULL FROM LS_PACKAGE ";

tabracli::ResultRows packageRows(Connection& db, const std::string& where, const std::vector<Value>& args) {
    tabracli::ResultRows rows;
    rows.columns = {col("COMPID", SQL_CHAR, 18),          col("ITEMID", SQL_CHAR, 26),
                    col("PRIORITY", SQL_INTEGER, 10),     col("WNITEMID", SQL_CHAR, 26),
                    col("CREATED", SQL_TYPE_TIMESTAMP, 26, 6), col("USERMOVED", SQL_CHAR, 32),
                    col("LASTMOVED", SQL_TYPE_TIMESTAMP, 26, 6), col("NOTIFYSTATE", SQL_SMALLINT, 5),
                    col("NOTIFYTIME", SQL_TYPE_TIMESTAMP, 26, 6), col("SUSPENDSTATE", SQL_SMALLINT, 5),
                    col("RESUMETIME", SQL_TYPE_TIMESTAMP, 26, 6), col("OWNER", SQL_CHAR, 32),
                    col("ROUTEDITEM", SQL_CHAR, 26),      col("ROUTEDSEQ", SQL_INTEGER, 10),
                    col("ROUTEDCOMP", SQL_CHAR, 18),      col("ROUTEDTYPE", SQL_INTEGER, 10),
                    col("ROUTEDVERSION", SQL_SMALLINT, 5), col("PROCESS", SQL_CHAR, 32),
                    col("NODE", SQL_CHAR, 32),            col("VERSION", SQL_SMALLINT, 5),
                    col("SPARE1", SQL_INTEGER, 10),       col("SPARE2", SQL_INTEGER, 10),
                    col("COMPLETED", SQL_TYPE_TIMESTAMP, 26, 6)};
    rows.rows = run(db, PACKAGE_SELECT + where, args);
    return rows;
}

// Work at the nodes of a list, in the order work is handed out; the
// arguments: the nodes, then the owner twice.
std::string atList(const std::vector<std::string>& nodes, std::vector<Value>& args) {
    std::string marks;
    for (const std::string& n : nodes) {
        marks += marks.empty() ? "?" : ", ?";
        args.insert(args.end() - 2, text(n));
    }
    return "WHERE NODE IN (" + (marks.empty() ? std::string("NULL") : marks) +
           ") AND SUSPENDSTATE = 0 AND (? = '' OR OWNER = ? OR OWNER = '') ORDER BY PRIORITY DESC, SEQ";
}

// The routing level the server answers in: the one its version gives.
constexpr int kLevel = routingLevel();

void dropPackage(Connection& db, const std::string& compId) {
    run(db, "DELETE FROM LS_PACKAGE WHERE COMPID = ?", {text(compId)});
    run(db, "DELETE FROM LS_RESUME WHERE COMPID = ?", {text(compId)});
    run(db, "DELETE FROM LS_CONTAINER WHERE COMPID = ?", {text(compId)});
}

// A read of the package a call moves, ends, changes or checks out, holding
// its row to the end of the transaction. The caller decides by this read:
// a package another mover moved or ended while this one waited is not found
// and is answered as a missing package, never moved a second time. A
// SQLite writer already holds the whole database.
std::string held(Connection& db, const std::string& sql) {
    return db.dialect() == Dialect::postgres ? sql + " FOR UPDATE" : sql;
}

// The item a work package routes; "" for no such package.
std::string routedItem(Connection& db, const std::string& compId) {
    auto rows = run(db, "SELECT ROUTEDITEM FROM LS_PACKAGE WHERE COMPID = ?", {text(compId)});
    return rows.empty() || rows[0][0].kind == Value::null ? std::string() : rows[0][0].s;
}

// The rows of work the session's user may be handed: those whose routed
// item (column 13) grants him `privilege`.
void keepAllowed(tabracli::ProcedureCall& call, tabracli::ResultRows& rows, long privilege) {
    std::vector<std::vector<Value>> kept;
    for (auto& row : rows.rows)
        if (itemHolds(call, row[12].s, privilege)) kept.push_back(std::move(row));
    rows.rows = std::move(kept);
}

void addStart() {
    serveWrite("KYTSTARTPROCESS", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivItemWrite)) return;
        ensure(database(call));
        const std::vector<Element> sent = readSent(call, 19);
        const std::string process = textOf(call, 14);
        std::string node;
        for (const Step& step : stepsOf(database(call), process))
            if (step.from == "START" && node.empty()) node = step.to;
        if (node.empty()) return answerCodes(call, 7500);
        const std::string routed = textOf(call, 10);
        // Held first: a deletion of the item committed meanwhile leaves no
        // package routing it.
        if (!holdItem(call, routed).found) return answerCodes(call, 7502);
        auto item = run(database(call), "SELECT COMPTYPEID, VERSIONID FROM LS_ITEM WHERE ITEMID = ?", {text(routed)});
        if (item.empty()) return answerCodes(call, 7502);
        if (!itemAllowed(call, routed, kPrivItemWrite)) return;
        if (node == "END") {
            call.param(17).setBytes("-1");
            return answerCodes(call, 0);
        }
        const long n = nextPackage(database(call));
        const std::string itemId = padded("WPITEM", n, 26);
        const std::string compId = padded("WPC", n, 18);
        run(database(call),
            "INSERT INTO LS_PACKAGE VALUES(?, ?, 1, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?, ?, ?, '', ?)",
            {text(itemId), text(compId), number(numberOf(call, 15)), text(textOf(call, 16)), text(call.user),
             text(stamp()), text(stamp()), text(stamp()), text(process), text(node), text(routed),
             text(textOf(call, 12)), item[0][0], item[0][1], number(n)});
        storeContainer(database(call), compId, sent);
        call.param(17).setBytes(compId);
        call.param(18).setBytes(itemId);
        answerCodes(call, 0);
    });
}

void addRoute() {
    serveWrite("KYTITEMROUTE", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivItemWrite)) return;
        ensure(database(call));
        const std::vector<Element> sent = readSent(call, 15);
        const std::string compId = textOf(call, 10);
        auto found = run(database(call),
                         held(database(call), "SELECT PROCESS, NODE, SUSPENDSTATE, ITEMID FROM LS_PACKAGE WHERE COMPID = ?"),
                         {text(compId)});
        if (found.empty()) return answerCodes(call, 7502);
        if (!itemAllowed(call, routedItem(database(call), compId), kPrivItemWrite)) return;
        if (found[0][2].i != 0) return answerCodes(call, 7524);
        std::string to;
        const std::string selection = textOf(call, 12);
        for (const Step& step : stepsOf(database(call), found[0][0].s))
            if (step.from == found[0][1].s && step.selection == selection && to.empty()) to = step.to;
        if (to.empty()) return answerCodes(call, 7508);
        const bool level2 = kLevel == 2;
        if (to == "END") {
            dropPackage(database(call), compId);
            if (level2) call.param(10).setBytes("-1");
            return answerCodes(call, 0);
        }
        std::string newComp = compId;
        if (level2) {
            newComp = padded("WPC", nextPackage(database(call)), 18);
            run(database(call), "UPDATE LS_RESUME SET COMPID = ? WHERE COMPID = ?", {text(newComp), text(compId)});
            run(database(call), "UPDATE LS_CONTAINER SET COMPID = ? WHERE COMPID = ?", {text(newComp), text(compId)});
        }
        run(database(call), "UPDATE LS_PACKAGE SET NODE = ?, COMPID = ?, OWNER = ?, USERMOVED = ?, LASTMOVED = ? WHERE COMPID = ?",
            {text(to), text(newComp), text(textOf(call, 13)), text(call.user), text(stamp()), text(compId)});
        if (numberOf(call, 17) != 0) storeContainer(database(call), newComp, sent);
        if (level2) call.param(10).setBytes(newComp);
        call.param(14).setBytes(found[0][3].s);
        answerCodes(call, 0);
    });
    serveWrite("KYTENDPROCESS", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivItemWrite)) return;
        ensure(database(call));
        const std::string compId = textOf(call, 10);
        if (run(database(call), held(database(call), "SELECT 1 FROM LS_PACKAGE WHERE COMPID = ? AND ITEMID = ?"),
                {text(compId), text(textOf(call, 11))})
                .empty())
            return answerCodes(call, 7503);
        if (!itemAllowed(call, routedItem(database(call), compId), kPrivItemWrite)) return;
        dropPackage(database(call), compId);
        answerCodes(call, 0);
    });
}

void addGetWork() {
    serveWrite("KYTGETWORK", [](tabracli::ProcedureCall& call) {
        ensure(database(call));
        tabracli::ResultRows resume;
        resume.columns = {col("R1", SQL_INTEGER, 10),   col("R2", SQL_CHAR, 18),       col("R3", SQL_CHAR, 26),
                          col("R4", SQL_SMALLINT, 5),   col("R5", SQL_CHAR, 18),       col("R6", SQL_CHAR, 23),
                          col("R7", SQL_CHAR, 23),      col("R8", SQL_INTEGER, 10),
                          col("QUANTITY", kLevel == 2 ? SQL_INTEGER : SQL_SMALLINT, kLevel == 2 ? 10 : 5),
                          col("ITEMTYPE", SQL_CHAR, 32)};
        tabracli::ResultRows container;
        container.columns = {col("NAME", SQL_CHAR, 32), col("VALUE", SQL_VARCHAR, 254), col("C3", SQL_INTEGER, 10),
                             col("C4", SQL_INTEGER, 10), col("C5", SQL_INTEGER, 10)};
        tabracli::ResultRows work = packageRows(database(call), "WHERE 0 = 1", {});
        auto answer = [&](long rc, long reason = 0) {
            answerCodes(call, rc, reason);
            call.addResultSet(work);
            call.addResultSet(resume);
            call.addResultSet(container);
        };
        const long type = numberOf(call, 10);
        const std::string id = textOf(call, 11);
        const std::string owner = textOf(call, 13);
        const bool checkOut = numberOf(call, 14) == 1;
        const long needed = checkOut ? kPrivItemWrite : kPrivItemRead;
        if (type == 2) {
            bool exists = false;
            const std::vector<std::string> nodes = nodesOf(database(call), id, exists);
            if (!exists) return answer(7511);
            std::vector<Value> args = {text(owner), text(owner)};
            const std::string where = atList(nodes, args);
            // The first package of the list on an item the user may work on.
            work = packageRows(database(call), where, args);
            keepAllowed(call, work, needed);
            if (work.rows.size() > 1) work.rows.resize(1);
            // The package handed out is held before it is marked; one moved
            // or taken off the list while this call waited is not handed.
            if (checkOut && !work.rows.empty() &&
                run(database(call),
                    held(database(call), "SELECT 1 FROM LS_PACKAGE WHERE COMPID = ? AND NODE = ? AND SUSPENDSTATE = 0"),
                    {work.rows[0][0], work.rows[0][18]})
                    .empty())
                work.rows.clear();
        } else {
            const std::string where = "WHERE COMPID = ? AND ITEMID = ?";
            work = packageRows(database(call), checkOut ? held(database(call), where) : where,
                               {text(id), text(textOf(call, 12))});
            if (work.rows.empty()) return answer(7503);
            if (!itemHolds(call, work.rows[0][12].s, needed)) {
                work.rows.clear();
                return answer(kPrivilegeMissing, needed);
            }
        }
        if (!work.rows.empty()) {
            const std::string compId = work.rows[0][0].s;
            if (checkOut)
                run(database(call), "UPDATE LS_PACKAGE SET CHECKEDOUT = ? WHERE COMPID = ?", {text(call.user), text(compId)});
            for (auto& r : run(database(call), "SELECT TYPEID, QUANTITY FROM LS_RESUME WHERE COMPID = ? ORDER BY POS",
                               {text(compId)})) {
                auto name = run(database(call), "SELECT NAME FROM NLSKEYWORD WHERE KWCLASS = 2 AND CODE = ?", {number(r[0].i)});
                resume.rows.push_back({number(1061), text(compId), text(work.rows[0][1].s), number(0), text(""),
                                       text(""), text(""), number(r[0].i), number(r[1].i),
                                       text(name.empty() ? "" : name[0][0].s)});
            }
            container.rows = run(database(call), "SELECT NAME, VALUE, 0, 0, 0 FROM LS_CONTAINER WHERE COMPID = ? ORDER BY POS",
                                 {text(compId)});
        }
        answer(0);
    });
}

void addUpdate() {
    serveWrite("KYTUPDATEWORKPKG", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivItemWrite)) return;
        ensure(database(call));
        const std::vector<Element> resume = readSent(call, 17);
        const std::vector<Element> data = readSent(call, 19);
        const std::string compId = textOf(call, 11);
        auto found = run(database(call),
                         held(database(call), "SELECT SUSPENDSTATE FROM LS_PACKAGE WHERE COMPID = ? AND ITEMID = ?"),
                         {text(compId), text(textOf(call, 12))});
        if (found.empty()) return answerCodes(call, 7503);
        if (!itemAllowed(call, routedItem(database(call), compId), kPrivItemWrite)) return;
        const bool suspended = found[0][0].i != 0;
        switch (numberOf(call, 10)) {
        case 0: {
            if (suspended) return answerCodes(call, 7506);
            run(database(call), "UPDATE LS_PACKAGE SET SUSPENDSTATE = 1, RESUMETIME = ? WHERE COMPID = ?",
                {text(stamp(numberOf(call, 13))), text(compId)});
            run(database(call), "DELETE FROM LS_RESUME WHERE COMPID = ?", {text(compId)});
            long pos = 0;
            for (size_t i = 0; i + 2 < resume.size(); i += 3) {
                const long quantity = resume[i + 2].type == 2 ? resume[i + 2].asShort() : resume[i + 2].asLong();
                run(database(call), "INSERT INTO LS_RESUME VALUES(?, ?, ?, ?)",
                    {text(compId), number(resume[i + 1].asLong()), number(quantity), number(pos++)});
            }
            break;
        }
        case 1:
            if (!suspended) return answerCodes(call, 7509);
            run(database(call), "UPDATE LS_PACKAGE SET SUSPENDSTATE = 0 WHERE COMPID = ?", {text(compId)});
            break;
        case 2:
            run(database(call), "UPDATE LS_PACKAGE SET PRIORITY = ? WHERE COMPID = ?", {number(numberOf(call, 14)), text(compId)});
            break;
        case 3:
            run(database(call), "UPDATE LS_PACKAGE SET OWNER = ? WHERE COMPID = ?", {text(textOf(call, 15)), text(compId)});
            break;
        case 4: storeContainer(database(call), compId, data); break;
        default: return answerCodes(call, 7525);
        }
        answerCodes(call, 0);
    });
}

void addLists() {
    serve("KYTGETWORKLIST", [](tabracli::ProcedureCall& call) {
        ensure(database(call));
        tabracli::ResultRows rows = packageRows(database(call), "WHERE 0 = 1", {});
        const std::string name = textOf(call, 11);
        const std::string owner = textOf(call, 12);
        bool exists = false;
        const std::vector<std::string> nodes = nodesOf(database(call), name, exists);
        if (!exists) {
            answerCodes(call, 7511);
            return call.addResultSet(rows);
        }
        std::vector<Value> args = {text(owner), text(owner)};
        const std::string where = atList(nodes, args);
        rows = packageRows(database(call), where, args);
        keepAllowed(call, rows, kPrivItemRead);
        call.param(14).setInteger(static_cast<long long>(rows.rows.size()));
        if (numberOf(call, 13) == 1) rows.rows.clear();
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    serve("KYTGETITEMROUTING", [](tabracli::ProcedureCall& call) {
        ensure(database(call));
        const std::string routed = textOf(call, 10);
        // Where an item is routed tells of the item: only its readers learn it.
        if (!itemAllowed(call, routed, kPrivItemRead)) {
            call.addResultSet(packageRows(database(call), "WHERE 0 = 1", {}));
            return;
        }
        answerCodes(call, 0);
        call.addResultSet(packageRows(database(call), "WHERE ROUTEDITEM = ? ORDER BY SEQ", {text(routed)}));
    });
}

}  // namespace

void addRouting() {
    addStart();
    addRoute();
    addGetWork();
    addUpdate();
    addLists();
}

}  // namespace libserver
