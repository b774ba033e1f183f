/*
 * Plays a small workflow engine on SQLite tables in the calling session's own database: packages
 * are started, moved from node to node, suspended, handed out from work lists and ended. Each
 * handler first calls ensure, since the tables and seeds may not be there yet, then stores any
 * blocks and counts it was sent, and only then looks for a scripted answer, so a test can inspect
 * what was sent even when the call is made to fail. Package state lives in the database, while
 * seeds, scripts and received blocks live in the shared DocRoutingServer. A package's rows in the
 * different tables are tied together by its component id.
 */
#include "DocRoutingDouble.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>

#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;
using Server = std::shared_ptr<DocRoutingServer>;
using Rows = std::vector<std::vector<Value>>;

// With no zero byte, find gives npos and the whole string is kept.
std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }
// Drops the blanks that pad fixed-width character values, so that ids compare equal to the
// unpadded ones in the tables.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// Handlers read text parameters through this, so a null parameter and an empty or all-blank one
// look the same to them.
std::string textOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? std::string() : trimmed(untilZero(call.param(n).bytes()));
}
// Null counts as 0, which the handlers treat as an ordinary value, such as action 0 in
// KYTUPDATEWORKPKG.
long numberOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? 0 : static_cast<long>(call.param(n).integer());
}
Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }

// Runs one statement and collects its rows. A statement that does not compile gives no rows, just
// like a query without matches, so a misspelt column shows up as "not found" and not as an error.
Rows run(sqlite3* db, const std::string& sql, const std::vector<Value>& args = {}) {
    sqlite3_stmt* st = nullptr;
    Rows rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    // SQLite numbers its placeholders from 1, hence i + 1. SQLITE_TRANSIENT makes it take its own
    // copy of the bytes, and text bound with length -1 ends at the first zero byte.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == Value::integer) sqlite3_bind_int64(st, int(i + 1), args[i].i);
        else if (args[i].kind == Value::null) sqlite3_bind_null(st, int(i + 1));
        else if (args[i].kind == Value::bytes)
            sqlite3_bind_blob(st, int(i + 1), args[i].s.data(), int(args[i].s.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_text(st, int(i + 1), args[i].s.c_str(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The type is asked for each value, not for each column, because SQLite lets one
            // column hold integers in some rows and NULL or text in others.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row.push_back(number(sqlite3_column_int64(st, c))); break;
            case SQLITE_NULL: row.push_back(Value{}); break;
            case SQLITE_BLOB:
                row.push_back(Value::ofBytes(std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                                         static_cast<size_t>(sqlite3_column_bytes(st, c)))));
                break;
            default: {
                const unsigned char* t = sqlite3_column_text(st, c);
                row.push_back(text(t ? reinterpret_cast<const char*>(t) : ""));
            }
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// The tables, and the seeds that they do not hold yet (a rolled-back call
// takes its seeds with it; the next call writes them again).
void ensure(const Server& s, sqlite3* db) {
    // IF NOT EXISTS makes this cheap to repeat, which matters because it runs at the start of each
    // procedure call.
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS DRSTEP(PROCESS TEXT, FROMNODE TEXT, TONODE TEXT, SELECTION TEXT);"
                 "CREATE TABLE IF NOT EXISTS DRWORKLIST(NAME TEXT, NODE TEXT, POS INTEGER);"
                 "CREATE TABLE IF NOT EXISTS DRPACKAGE(ITEMID TEXT, COMPID TEXT, VERSION INTEGER, PRIORITY INTEGER,"
                 " OWNER TEXT, USERMOVED TEXT, LASTMOVED TEXT, NOTIFYSTATE INTEGER, NOTIFYTIME TEXT,"
                 " SUSPENDSTATE INTEGER, RESUMETIME TEXT, PROCESS TEXT, NODE TEXT, ROUTEDITEM TEXT, ROUTEDCOMP TEXT,"
                 " ROUTEDTYPE INTEGER, ROUTEDVERSION INTEGER, CHECKEDOUT TEXT, SEQ INTEGER);"
                 "CREATE TABLE IF NOT EXISTS DRRESUME(COMPID TEXT, TYPEID INTEGER, QUANTITY INTEGER, POS INTEGER);"
                 "CREATE TABLE IF NOT EXISTS DRCONTAINER(COMPID TEXT, NAME TEXT, VALUE TEXT, POS INTEGER);"
                 "CREATE TABLE IF NOT EXISTS DRCOUNTER(NEXT INTEGER);",
                 nullptr, nullptr, nullptr);
    // One existing step is enough to count a process as present, so its seeds are not written
    // twice and a changed definition is not overwritten.
    for (auto& [name, steps] : s->pendingProcesses) {
        if (!run(db, "SELECT 1 FROM DRSTEP WHERE PROCESS = ?", {text(name)}).empty()) continue;
        for (auto& step : steps)
            run(db, "INSERT INTO DRSTEP VALUES(?, ?, ?, ?)",
                {text(name), text(step.from), text(step.to), text(step.selection)});
    }
    // Work lists follow the same rule. A list without nodes leaves no row behind and is therefore
    // unknown to listExists.
    for (auto& [name, nodes] : s->pendingWorkLists) {
        if (!run(db, "SELECT 1 FROM DRWORKLIST WHERE NAME = ?", {text(name)}).empty()) continue;
        for (size_t i = 0; i < nodes.size(); ++i)
            run(db, "INSERT INTO DRWORKLIST VALUES(?, ?, ?)", {text(name), text(nodes[i]), number(long(i))});
    }
}

// Returns true when the call has been answered from a script, and the handler must then leave. The
// script is erased after use, so the next call of that procedure runs normally. Only the codes are
// set here; handlers with result sets still have to add theirs.
bool oneShot(const Server& s, tabracli::ProcedureCall& call) {
    auto found = s->oneShot.find(call.name);
    if (found == s->oneShot.end()) return false;
    answerCodes(call, found->second.returnCode, found->second.reasonCode, found->second.sqlCode, 0);
    s->oneShot.erase(found);
    return true;
}

// Gives 1 on an empty counter table and stores 2 for the next call. The counter is a database row,
// so a rollback also takes back the numbers drawn.
long nextNumber(sqlite3* db) {
    auto rows = run(db, "SELECT NEXT FROM DRCOUNTER");
    long next = rows.empty() ? 1 : static_cast<long>(rows[0][0].i);
    if (rows.empty()) run(db, "INSERT INTO DRCOUNTER VALUES(?)", {number(next + 1)});
    else run(db, "UPDATE DRCOUNTER SET NEXT = ?", {number(next + 1)});
    return next;
}

// Fills with zeros between prefix and digits up to `width`: prefix WPC, 12 and 18 give WPC,
// thirteen zeros and 12. Prefix and digits together must not exceed the width, since the
// subtraction is unsigned.
std::string padded(const char* prefix, long n, size_t width) {
    std::string digits = std::to_string(n);
    std::string out = prefix;
    out += std::string(width - out.size() - digits.size(), '0') + digits;
    return out;
}

// The current UTC time plus the given minutes, as 26 characters with a zero fraction. All fields
// have fixed width, so comparing two stamps as text also orders them in time.
std::string stamp(long minutesAhead = 0) {
    std::time_t t = std::time(nullptr) + minutesAhead * 60;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d.%02d.%02d.000000", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Reads the block at `clobParam` and keeps what it holds for the test.
std::vector<Element> readSent(const Server& s, tabracli::ProcedureCall& call, int clobParam) {
    std::vector<Element> elements;
    std::string error;
    const Parts parts = receivedBlock(call, clobParam);
    // The block is decoded only when the parameter after the clob is not null; otherwise the list
    // stays empty.
    if (!call.param(clobParam + 1).isNull()) readBlock(parts.clob, parts.blob, elements, error);
    // The key is the procedure name and parameter number, such as KYTSTARTPROCESS:19. An empty
    // list is stored too, so a block from an earlier call never lingers under the key.
    s->received[call.name + ":" + std::to_string(clobParam)] = elements;
    return elements;
}

// Keeps the element count the client declared, under the same style of key as the blocks, so that
// a test can set the two side by side.
void keepCount(const Server& s, tabracli::ProcedureCall& call, int param) {
    s->counts[call.name + ":" + std::to_string(param)] = numberOf(call, param);
}

// Replaces the whole container; it does not merge, so an empty list clears it. Names (178) and
// values (179) are taken in pairs, a pair with other ids is skipped, and an odd last element is
// ignored. `pos` rises only for stored pairs and keeps the order in which they were sent.
void storeContainer(sqlite3* db, const std::string& compId, const std::vector<Element>& elements) {
    run(db, "DELETE FROM DRCONTAINER WHERE COMPID = ?", {text(compId)});
    long pos = 0;
    for (size_t i = 0; i + 1 < elements.size(); i += 2)
        if (elements[i].id == 178 && elements[i + 1].id == 179)
            run(db, "INSERT INTO DRCONTAINER VALUES(?, ?, ?, ?)",
                {text(compId), text(elements[i].value), text(elements[i + 1].value), number(pos++)});
}

tabracli::ResultColumn col(const char* name, SQLSMALLINT type, SQLULEN size, SQLSMALLINT scale = 0) {
    return {name, type, size, scale, SQL_NULLABLE};
}

// The 23 columns of the work-package row.
const char* PACKAGE_SELECT =
    "SELECT COMPID, ITEMID, PRIORITY, '', LASTMOVED, USERMOVED, LASTMOVED, NOTIFYSTATE, NOTIFYTIME, SUSPENDSTATE,"
    " RESUMETIME, OWNER, ROUTEDITEM, 0, ROUTEDCOMP, ROUTEDTYPE, ROUTEDVERSION, PROCESS, NODE, VERSION, 0, 0,"
    " NULL FROM DRPACKAGE ";

// `where` is pasted behind the select, so it can also carry ORDER BY and LIMIT; "WHERE 0 = 1"
// gives the columns without rows. The column list and PACKAGE_SELECT match by position only and
// must change together. CREATED is filled from LASTMOVED because the table has no creation time.
tabracli::ResultRows packageRows(sqlite3* db, const std::string& where, const std::vector<Value>& args) {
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

// Work at the nodes of a list, in the order work is handed out.
const char* AT_LIST =
    "WHERE NODE IN (SELECT NODE FROM DRWORKLIST WHERE NAME = ?) AND SUSPENDSTATE = 0"
    " AND (? = '' OR OWNER = ? OR OWNER = '') ORDER BY PRIORITY DESC, SEQ";

bool listExists(sqlite3* db, const std::string& name) {
    return !run(db, "SELECT 1 FROM DRWORKLIST WHERE NAME = ?", {text(name)}).empty();
}

// All three tables must be cleared together, as nothing in the schema removes resume or container
// rows along with their package.
void dropPackage(sqlite3* db, const std::string& compId) {
    run(db, "DELETE FROM DRPACKAGE WHERE COMPID = ?", {text(compId)});
    run(db, "DELETE FROM DRRESUME WHERE COMPID = ?", {text(compId)});
    run(db, "DELETE FROM DRCONTAINER WHERE COMPID = ?", {text(compId)});
}

// Registers KYTSTARTPROCESS, which puts a registered item on the node that follows START. An
// unknown process answers 7500 and an unregistered item 7502, both before a number is drawn.
void addStart(const Server& s) {
    tabracli::Procedures::add("KYTSTARTPROCESS", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        readSent(s, call, 19);
        keepCount(s, call, 21);
        if (oneShot(s, call)) return;
        const std::string process = textOf(call, 14);
        auto first = run(call.db, "SELECT TONODE FROM DRSTEP WHERE PROCESS = ? AND FROMNODE = 'START'", {text(process)});
        if (first.empty()) return answerCodes(call, 7500);
        const std::string routed = textOf(call, 10);
        auto item = s->items.find(routed);
        if (item == s->items.end()) return answerCodes(call, 7502);
        const std::string node = first[0][0].s;
        // A process that leads straight from START to END is over at once: the component id is
        // answered as "-1" and no package is stored.
        if (node == "END") {
            call.param(17).setBytes("-1");
            return answerCodes(call, 0);
        }
        // One number serves both ids and the SEQ column, so packages of equal priority are later
        // handed out in the order they were started.
        const long n = nextNumber(call.db);
        const std::string itemId = padded("WPITEM", n, 26);
        const std::string compId = padded("WPC", n, 18);
        // The fixed values are version 1, the two states 0 and an empty CHECKEDOUT. The routed
        // component id comes from the caller, but its type and version come from the registered
        // item.
        run(call.db,
            "INSERT INTO DRPACKAGE VALUES(?, ?, 1, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?, ?, ?, '', ?)",
            {text(itemId), text(compId), number(numberOf(call, 15)), text(textOf(call, 16)), text(call.user),
             text(stamp()), text(stamp()), text(stamp()), text(process), text(node), text(routed),
             text(textOf(call, 12)), number(item->second.componentType), number(item->second.version), number(n)});
        // readSent has just stored this block, so the entry belongs to the present call.
        storeContainer(call.db, compId, s->received["KYTSTARTPROCESS:19"]);
        call.param(17).setBytes(compId);
        call.param(18).setBytes(itemId);
        answerCodes(call, 0);
    });
}

// Registers the move along a step and the early end of a process. A move looks up the step by
// process, current node and the selection the caller sent; the target node decides whether the
// package lives on.
void addRoute(const Server& s) {
    tabracli::Procedures::add("KYTITEMROUTE", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        readSent(s, call, 15);
        keepCount(s, call, 17);
        if (oneShot(s, call)) return;
        const std::string compId = textOf(call, 10);
        auto found = run(call.db, "SELECT PROCESS, NODE, SUSPENDSTATE, ITEMID FROM DRPACKAGE WHERE COMPID = ?",
                         {text(compId)});
        if (found.empty()) return answerCodes(call, 7502);
        // A suspended package has to be resumed before it can move.
        if (found[0][2].i != 0) return answerCodes(call, 7524);
        auto step = run(call.db, "SELECT TONODE FROM DRSTEP WHERE PROCESS = ? AND FROMNODE = ? AND SELECTION = ?",
                        {found[0][0], found[0][1], text(textOf(call, 12))});
        if (step.empty()) return answerCodes(call, 7508);
        const std::string to = step[0][0].s;
        const bool level2 = s->level == 2;
        // Reaching END deletes the package with its resume and container rows. Only level 2
        // reports this by answering "-1" as component id; otherwise parameter 10 is left as it
        // was.
        if (to == "END") {
            dropPackage(call.db, compId);
            if (level2) call.param(10).setBytes("-1");
            return answerCodes(call, 0);
        }
        std::string newComp = compId;
        // At level 2 each move gives the package a new component id. The dependent rows are moved
        // to the new id here and the package row itself below, still found by its old id; without
        // this the package would lose its container.
        if (level2) {
            newComp = padded("WPC", nextNumber(call.db), 18);
            run(call.db, "UPDATE DRRESUME SET COMPID = ? WHERE COMPID = ?", {text(newComp), text(compId)});
            run(call.db, "UPDATE DRCONTAINER SET COMPID = ? WHERE COMPID = ?", {text(newComp), text(compId)});
        }
        // The owner is overwritten with whatever parameter 13 holds, so an empty one leaves the
        // package unowned. SEQ is untouched, so the package keeps its place by age.
        run(call.db, "UPDATE DRPACKAGE SET NODE = ?, COMPID = ?, OWNER = ?, USERMOVED = ?, LASTMOVED = ? WHERE COMPID = ?",
            {text(to), text(newComp), text(textOf(call, 13)), text(call.user), text(stamp()), text(compId)});
        // A declared count of 0 means "leave the container alone", whereas starting a process
        // stores the block in any case.
        if (numberOf(call, 17) != 0) storeContainer(call.db, newComp, s->received["KYTITEMROUTE:15"]);
        if (level2) call.param(10).setBytes(newComp);
        // The item id stays the same through all moves, so it still identifies the package when
        // the component id changes.
        call.param(14).setBytes(found[0][3].s);
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTENDPROCESS", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        if (oneShot(s, call)) return;
        const std::string compId = textOf(call, 10);
        // Both ids must belong to the same package. The current node and the suspend state do not
        // matter here.
        if (run(call.db, "SELECT 1 FROM DRPACKAGE WHERE COMPID = ? AND ITEMID = ?", {text(compId), text(textOf(call, 11))})
                .empty())
            return answerCodes(call, 7503);
        dropPackage(call.db, compId);
        answerCodes(call, 0);
    });
}

// Registers KYTGETWORK, which answers three result sets in a fixed order: work, resume list,
// container. They are added even on failure, with columns but no rows, so a client can walk
// through them without first looking at the code.
void addGetWork(const Server& s) {
    tabracli::Procedures::add("KYTGETWORK", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        tabracli::ResultRows resume;
        // The type of QUANTITY depends on the level: a 10-digit integer at level 2, otherwise a
        // small integer of 5 digits.
        resume.columns = {col("R1", SQL_INTEGER, 10),   col("R2", SQL_CHAR, 18),       col("R3", SQL_CHAR, 26),
                          col("R4", SQL_SMALLINT, 5),   col("R5", SQL_CHAR, 18),       col("R6", SQL_CHAR, 23),
                          col("R7", SQL_CHAR, 23),      col("R8", SQL_INTEGER, 10),
                          col("QUANTITY", s->level == 2 ? SQL_INTEGER : SQL_SMALLINT, s->level == 2 ? 10 : 5),
                          col("ITEMTYPE", SQL_CHAR, 32)};
        tabracli::ResultRows container;
        container.columns = {col("NAME", SQL_CHAR, 32), col("VALUE", SQL_VARCHAR, 254), col("C3", SQL_INTEGER, 10),
                             col("C4", SQL_INTEGER, 10), col("C5", SQL_INTEGER, 10)};
        tabracli::ResultRows work = packageRows(call.db, "WHERE 0 = 1", {});
        auto answer = [&](long rc) {
            answerCodes(call, rc);
            call.addResultSet(work);
            call.addResultSet(resume);
            call.addResultSet(container);
        };
        // The script has already set the return codes, so the sets are added directly; calling
        // answer would overwrite those codes.
        if (oneShot(s, call)) {
            call.addResultSet(work);
            call.addResultSet(resume);
            call.addResultSet(container);
            return;
        }
        const long type = numberOf(call, 10);
        const std::string id = textOf(call, 11);
        const std::string owner = textOf(call, 13);
        // Type 2 takes the next package of a work list; any other type fetches one package by its
        // ids. A known list without waiting work answers 0 with an empty set, but a package that
        // is not found by id answers 7503.
        if (type == 2) {
            if (!listExists(call.db, id)) return answer(7511);
            // The highest priority wins, then the lowest SEQ: of priorities 1, 5 and 5 with SEQ 1,
            // 2 and 3, SEQ 2 is taken. The owner is bound twice, once for the "no owner asked"
            // test and once for the match, which also lets unowned work through.
            work = packageRows(call.db, std::string(AT_LIST) + " LIMIT 1", {text(id), text(owner), text(owner)});
        } else {
            work = packageRows(call.db, "WHERE COMPID = ? AND ITEMID = ?", {text(id), text(textOf(call, 12))});
            if (work.rows.empty()) return answer(7503);
        }
        if (!work.rows.empty()) {
            const std::string compId = work.rows[0][0].s;
            if (numberOf(call, 14) == 1)
                run(call.db, "UPDATE DRPACKAGE SET CHECKEDOUT = ? WHERE COMPID = ?", {text(call.user), text(compId)});
            for (auto& r : run(call.db, "SELECT TYPEID, QUANTITY FROM DRRESUME WHERE COMPID = ? ORDER BY POS",
                               {text(compId)})) {
                // An item type without a registered name gets an empty one, so its resume row is
                // still answered.
                auto name = s->itemTypeNames.find(static_cast<long>(r[0].i));
                resume.rows.push_back({number(1061), text(compId), text(work.rows[0][1].s), number(0), text(""),
                                       text(""), text(""), number(r[0].i), number(r[1].i),
                                       text(name != s->itemTypeNames.end() ? name->second : "")});
            }
            // The three zeros fill C3 to C5; the query must give as many values as the container
            // has columns.
            container.rows = run(call.db, "SELECT NAME, VALUE, 0, 0, 0 FROM DRCONTAINER WHERE COMPID = ? ORDER BY POS",
                                 {text(compId)});
        }
        answer(0);
    });
}

// Registers KYTUPDATEWORKPKG, one procedure for five changes, chosen by parameter 10: 0 suspends,
// 1 resumes, 2 sets the priority, 3 the owner and 4 the container. Any other number answers 7525
// and changes nothing.
void addUpdate(const Server& s) {
    tabracli::Procedures::add("KYTUPDATEWORKPKG", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        const std::vector<Element> resume = readSent(s, call, 17);
        const std::vector<Element> data = readSent(s, call, 19);
        keepCount(s, call, 16);
        keepCount(s, call, 21);
        if (oneShot(s, call)) return;
        const std::string compId = textOf(call, 11);
        auto found = run(call.db, "SELECT SUSPENDSTATE FROM DRPACKAGE WHERE COMPID = ? AND ITEMID = ?",
                         {text(compId), text(textOf(call, 12))});
        if (found.empty()) return answerCodes(call, 7503);
        const bool suspended = found[0][0].i != 0;
        switch (numberOf(call, 10)) {
        case 0: {
            // Suspending twice is refused with 7506, so the resume time and list of the first
            // suspension stay intact.
            if (suspended) return answerCodes(call, 7506);
            // Parameter 13 is in minutes from now: 90 gives a resume time an hour and a half
            // ahead.
            run(call.db, "UPDATE DRPACKAGE SET SUSPENDSTATE = 1, RESUMETIME = ? WHERE COMPID = ?",
                {text(stamp(numberOf(call, 13))), text(compId)});
            run(call.db, "DELETE FROM DRRESUME WHERE COMPID = ?", {text(compId)});
            long pos = 0;
            // The resume list comes in threes, of which the second element is the type id and the
            // third the quantity; the first is not used, and an incomplete group at the end is
            // dropped.
            for (size_t i = 0; i + 2 < resume.size(); i += 3) {
                // The quantity can arrive as a short or a long, so the element's own type decides
                // how it is read.
                const long quantity = resume[i + 2].type == 2 ? resume[i + 2].asShort() : resume[i + 2].asLong();
                run(call.db, "INSERT INTO DRRESUME VALUES(?, ?, ?, ?)",
                    {text(compId), number(resume[i + 1].asLong()), number(quantity), number(pos++)});
            }
            break;
        }
        case 1:
            if (!suspended) return answerCodes(call, 7509);
            // Only the state changes; RESUMETIME and the resume rows stay until the next
            // suspension replaces them.
            run(call.db, "UPDATE DRPACKAGE SET SUSPENDSTATE = 0 WHERE COMPID = ?", {text(compId)});
            break;
        case 2:
            run(call.db, "UPDATE DRPACKAGE SET PRIORITY = ? WHERE COMPID = ?", {number(numberOf(call, 14)), text(compId)});
            break;
        case 3:
            run(call.db, "UPDATE DRPACKAGE SET OWNER = ? WHERE COMPID = ?", {text(textOf(call, 15)), text(compId)});
            break;
        case 4: storeContainer(call.db, compId, data); break;
        default: return answerCodes(call, 7525);
        }
        answerCodes(call, 0);
    });
}

// Registers the two listings of packages, by work list and by routed item. Both add one result set
// of package rows on each path, failures included.
void addLists(const Server& s) {
    tabracli::Procedures::add("KYTGETWORKLIST", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        tabracli::ResultRows rows = packageRows(call.db, "WHERE 0 = 1", {});
        if (oneShot(s, call)) return call.addResultSet(rows);
        const std::string name = textOf(call, 11);
        const std::string owner = textOf(call, 12);
        if (!listExists(call.db, name)) {
            answerCodes(call, 7511);
            return call.addResultSet(rows);
        }
        rows = packageRows(call.db, AT_LIST, {text(name), text(owner), text(owner)});
        // The count is set before the rows may be cleared, so a caller that sends 1 in parameter
        // 13 gets the number alone: three waiting packages answer 3 and an empty set.
        call.param(14).setInteger(static_cast<long long>(rows.rows.size()));
        if (numberOf(call, 13) == 1) rows.rows.clear();
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTGETITEMROUTING", [s](tabracli::ProcedureCall& call) {
        ensure(s, call.db);
        tabracli::ResultRows rows = packageRows(call.db, "WHERE 0 = 1", {});
        if (oneShot(s, call)) return call.addResultSet(rows);
        // Finds the packages that carry this item in the order they were started, suspended ones
        // included, which the work list leaves out.
        rows = packageRows(call.db, "WHERE ROUTEDITEM = ? ORDER BY SEQ", {text(textOf(call, 10))});
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
}

#include "DocRoutingActions.inc"

}  // namespace

// Moves the settings into one shared object that the registered procedures and the caller both
// hold. A test can therefore add scripts or read received blocks through the returned pointer
// between calls.
std::shared_ptr<DocRoutingServer> addDocRouting(DocRoutingServer server) {
    auto s = std::make_shared<DocRoutingServer>(std::move(server));
    addStart(s);
    addRoute(s);
    addGetWork(s);
    addUpdate(s);
    addLists(s);
    addActions(s);
    return s;
}

}  // namespace lsdouble
