/*
 * Answers the routing procedures from SQLite tables kept in the caller's own connection, so what a
 * define writes, a later listing reads back. addRouting moves the server description into a shared
 * object that the handlers and the test then use together. A handler first makes sure the tables
 * exist, then gives a pending one-shot answer if there is one, and otherwise reads its parameters
 * by position, runs its SQL and sets the return codes. Listings add their result sets after the
 * codes, in a fixed order and with columns in the order of the SELECT.
 */
#include "RoutingDouble.h"

#include <sqlite3.h>

#include <vector>

#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;
using Server = std::shared_ptr<RoutingServer>;

// Cuts a parameter buffer at its first zero byte. Without one, find gives npos and substr keeps
// the whole string.
std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }
// A null parameter reads as an empty string, so the handlers that use this do not tell the two
// apart.
std::string textOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? std::string() : untilZero(call.param(n).bytes());
}
long numberOf(tabracli::ProcedureCall& call, int n) { return static_cast<long>(call.param(n).integer()); }
Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }

// Runs one statement with positional arguments and returns its rows. An INSERT, UPDATE or DELETE
// returns none, and neither does a statement that fails to prepare.
std::vector<std::vector<Value>> run(sqlite3* db, const std::string& sql, const std::vector<Value>& args = {}) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::vector<Value>> rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    // SQLite numbers its parameters from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy the
    // data at once. Bytes are bound with their full length, text up to its first zero, and a value
    // of any other kind, null included, as text.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == Value::integer) sqlite3_bind_int64(st, int(i + 1), args[i].i);
        else if (args[i].kind == Value::bytes)
            sqlite3_bind_blob(st, int(i + 1), args[i].s.data(), int(args[i].s.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_text(st, int(i + 1), args[i].s.c_str(), -1, SQLITE_TRANSIENT);
    }
    // A statement without a result set does its work in the first step and leaves the loop with no
    // row.
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The kind follows what the cell holds, not the declared column type. A floating-point
            // cell takes the default branch and comes back as text.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row.push_back(Value::ofInteger(sqlite3_column_int64(st, c))); break;
            case SQLITE_NULL: row.push_back(Value{}); break;
            case SQLITE_BLOB:
                row.push_back(Value::ofBytes(std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                                         size_t(sqlite3_column_bytes(st, c)))));
                break;
            default: {
                const unsigned char* t = sqlite3_column_text(st, c);
                row.push_back(Value::ofText(t ? reinterpret_cast<const char*>(t) : ""));
            }
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

bool exists(sqlite3* db, const char* table) {
    return !run(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {text(table)}).empty();
}

// The tables, made with the seed rows at the first call on a data source.
void ensureTables(const Server& s, sqlite3* db) {
    // One table stands for the whole set, because a single script makes them together. SQLite also
    // rolls back CREATE TABLE, so if the first call is undone, the next one makes and seeds the
    // tables again.
    if (exists(db, "RTWORKLIST")) return;
    sqlite3_exec(db,
                 "CREATE TABLE RTACL(CODE INTEGER, NAME TEXT);"
                 "CREATE TABLE RTWORKLIST(ID INTEGER, NAME TEXT, ACLCODE INTEGER, DESCRIPTION TEXT);"
                 "CREATE TABLE RTACTION(ID INTEGER, NAME TEXT, DESCRIPTION TEXT, PREDEFINED INTEGER, AUDIT TEXT,"
                 " PROMPT TEXT, SHORTCUT TEXT, UXFUNC TEXT, UXDLL TEXT, UXCLASS TEXT, COMMAND TEXT, URL TEXT,"
                 " ICON BLOB);"
                 "CREATE TABLE RTACTIONLIST(ID INTEGER, NAME TEXT, DESCRIPTION TEXT);"
                 "CREATE TABLE RTLISTMEMBER(LISTID INTEGER, ACTIONID INTEGER, POS INTEGER);"
                 "CREATE TABLE RTDIAGRAM(ID INTEGER, NAME TEXT, DESCRIPTION TEXT, ACTIONLISTID INTEGER,"
                 " ACLID INTEGER, NOTIFY INTEGER, SHOWDIALOG INTEGER, ICONSIZE INTEGER, ICONTYPE INTEGER,"
                 " DIRECTORY TEXT, STAMP TEXT, FONT TEXT, RELEASE TEXT, CODEPAGE TEXT, KELPA TEXT, GRP TEXT,"
                 " USR TEXT, NOTIFYTO TEXT, DATA TEXT, VXL TEXT, DETAILACL TEXT, NOTIFYAFTER TEXT,"
                 " CHECKOUTUSER TEXT);"
                 "CREATE TABLE RTPROMPT(DIAGRAMID INTEGER, NUM INTEGER, FLAG INTEGER, PROMPT TEXT, NAME TEXT,"
                 " VALUE TEXT);",
                 nullptr, nullptr, nullptr);
    // The seeds go in as given: the tables have no unique constraint, and names keep their
    // trailing blanks. A seeded work list has an empty description.
    for (auto& a : s->acls) run(db, "INSERT INTO RTACL VALUES(?, ?)", {number(a.code), text(a.name)});
    for (auto& w : s->workLists)
        run(db, "INSERT INTO RTWORKLIST VALUES(?, ?, ?, '')", {number(w.id), text(w.name), number(w.aclCode)});
}

// A pending one-shot answer of the procedure: true when it was answered.
bool oneShot(const Server& s, tabracli::ProcedureCall& call) {
    // The key is the name of the called procedure, so an answer waiting for one procedure does not
    // touch calls of another.
    auto found = s->oneShot.find(call.name);
    if (found == s->oneShot.end()) return false;
    answerCodes(call, found->second.returnCode, found->second.reasonCode, found->second.sqlCode, 0);
    // Erased only after its codes have been used, since the iterator is invalid from here on. The
    // next call of the procedure takes the normal path.
    s->oneShot.erase(found);
    return true;
}

// Gives the id for a new row: `from` while the highest id lies below it, otherwise the highest
// plus one. With from 5001, an empty table or a highest id of 12 gives 5001, and a highest id of
// 5001 gives 5002. Once the row with the highest id is deleted, that id can be given out again.
long nextId(sqlite3* db, const char* table, long from) {
    auto max = run(db, std::string("SELECT MAX(ID) FROM ") + table);
    // MAX over an empty table gives one row holding NULL, not zero rows, so the kind of the value
    // has to be tested as well. Both cases count as 0.
    const long top = max.empty() || max[0][0].kind != Value::integer ? 0 : static_cast<long>(max[0][0].i);
    return top < from ? from : top + 1;
}

tabracli::ResultColumn integer(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn chars(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

// Not found, for an update or a delete of an id the server does not hold.
constexpr long NOT_FOUND = 3657;

// The define takes its action from parameter 10: 1 adds, 2 updates, and any other value deletes.
// The handlers copy the shared pointer, so the server object lives at least as long as they do.
void addWorkLists(const Server& s) {
    tabracli::Procedures::add("KYTDEFINEWORKLIST", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long action = numberOf(call, 10);
        const long id = numberOf(call, 12);
        const long acl = numberOf(call, 13);
        const std::string name = textOf(call, 14);
        // Decides between NOT_FOUND and a change for update and delete; an add does not look at
        // it.
        const bool held = !run(call.db, "SELECT 1 FROM RTWORKLIST WHERE ID = ?", {number(id)}).empty();
        if (action == 1) {
            // Trailing blanks do not make a name different: "Inbox" is refused when "Inbox   " is
            // stored. The row itself keeps the name as it was sent.
            if (!run(call.db, "SELECT 1 FROM RTWORKLIST WHERE RTRIM(NAME) = RTRIM(?)", {text(name)}).empty())
                return answerCodes(call, 7027);
            const long newId = nextId(call.db, "RTWORKLIST", 5001);
            run(call.db, "INSERT INTO RTWORKLIST VALUES(?, ?, ?, ?)",
                {number(newId), text(name), number(acl), text(textOf(call, 15))});
            // Parameter 12 is in/out: the new id goes back through it, and the value sent in it
            // plays no part in an add.
            call.param(12).setInteger(newId);
        } else if (!held) {
            return answerCodes(call, NOT_FOUND);
        } else if (action == 2) {
            run(call.db, "UPDATE RTWORKLIST SET NAME = ?, ACLCODE = ? WHERE ID = ?",
                {text(name), number(acl), number(id)});
        } else {
            run(call.db, "DELETE FROM RTWORKLIST WHERE ID = ?", {number(id)});
        }
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTLISTWORKLIST", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        // The codes are set before the rows are looked up, so an id that is not held gives return
        // code 0 and an empty result set, not NOT_FOUND.
        answerCodes(call, 0);
        const long id = numberOf(call, 11);
        tabracli::ResultRows rows;
        rows.columns = {integer("ID"), integer("ACLCODE"), chars("NAME", 32), chars("DESCRIPTION", 254),
                        chars("ACLNAME", 32)};
        // The LEFT JOIN keeps a work list whose ACL code is not in RTACL; its ACLNAME is then
        // empty. The text ends in a blank so that either ending can be appended.
        const std::string select =
            "SELECT W.ID, W.ACLCODE, W.NAME, W.DESCRIPTION, COALESCE(A.NAME, '') FROM RTWORKLIST W"
            " LEFT JOIN RTACL A ON A.CODE = W.ACLCODE ";
        // An id of -1 asks for the whole table, in id order.
        rows.rows = id == -1 ? run(call.db, select + "ORDER BY W.ID")
                             : run(call.db, select + "WHERE W.ID = ?", {number(id)});
        call.addResultSet(rows);
    });
}

// Declared ahead because the handlers of addActions call it before its definition.
void addActionSets(tabracli::ProcedureCall& call, const std::string& from, const std::vector<Value>& args,
                   int unusedAfter);

// Actions follow the pattern of the work lists, with one more rule: an action that belongs to a
// list is locked against update and delete.
void addActions(const Server& s) {
    tabracli::Procedures::add("KYTDEFINEACTION", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long action = numberOf(call, 10);
        const long id = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        // Parameters 13 to 24 in the column order of RTACTION after ID. Insert and update both
        // bind this vector by position, so its order must change together with the table and both
        // statements. The icon is taken as raw bytes, because cutting it at the first zero would
        // truncate binary data.
        std::vector<Value> values = {text(name),           text(textOf(call, 14)), number(numberOf(call, 15)),
                                     text(textOf(call, 16)), text(textOf(call, 17)), text(textOf(call, 18)),
                                     text(textOf(call, 19)), text(textOf(call, 20)), text(textOf(call, 21)),
                                     text(textOf(call, 22)), text(textOf(call, 23)),
                                     Value::ofBytes(call.param(24).bytes())};
        const bool held = !run(call.db, "SELECT 1 FROM RTACTION WHERE ID = ?", {number(id)}).empty();
        // Membership in any one list is enough to lock the action.
        const bool listed = !run(call.db, "SELECT 1 FROM RTLISTMEMBER WHERE ACTIONID = ?", {number(id)}).empty();
        if (action == 1) {
            if (!run(call.db, "SELECT 1 FROM RTACTION WHERE RTRIM(NAME) = RTRIM(?)", {text(name)}).empty())
                return answerCodes(call, 7027);
            const long newId = nextId(call.db, "RTACTION", 6001);
            // ID is the first column, so the new id goes in front and makes 13 values for the 13
            // markers.
            values.insert(values.begin(), number(newId));
            run(call.db, "INSERT INTO RTACTION VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
            call.param(12).setInteger(newId);
        } else if (!held) {
            return answerCodes(call, NOT_FOUND);
        } else if (listed) {
            // An action in an action list is neither changed nor deleted.
            return answerCodes(call, NOT_FOUND, 0, -532);
        } else if (action == 2) {
            // In the UPDATE the id belongs to the last marker, in the WHERE clause, so here it
            // goes to the end.
            values.push_back(number(id));
            run(call.db,
                "UPDATE RTACTION SET NAME = ?, DESCRIPTION = ?, PREDEFINED = ?, AUDIT = ?, PROMPT = ?, SHORTCUT = ?,"
                " UXFUNC = ?, UXDLL = ?, UXCLASS = ?, COMMAND = ?, URL = ?, ICON = ? WHERE ID = ?",
                values);
        } else {
            run(call.db, "DELETE FROM RTACTION WHERE ID = ?", {number(id)});
        }
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTLISTACTION", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        answerCodes(call, 0);
        const long id = numberOf(call, 10);
        // The text passed is everything after FROM, with its own WHERE or ORDER BY. It has to name
        // RTACTION as A, because addActionSets selects its columns through that alias.
        if (id == -1) addActionSets(call, "RTACTION A ORDER BY A.ID", {}, 0);
        else addActionSets(call, "RTACTION A WHERE A.ID = ?", {number(id)}, 0);
    });
}

// The first result set of the action listings, then the three text sets,
// for the actions that `from` selects (a query giving action ids).
void addActionSets(tabracli::ProcedureCall& call, const std::string& from, const std::vector<Value>& args,
                   int unusedAfter) {
    // Adds four result sets in a fixed order: the actions, then audit comments, prompts and
    // shortcuts. A text row is tied to its action by the ID in its first column.
    tabracli::ResultRows first;
    first.columns = {chars("NAME", 32),       chars("DESCRIPTION", 254), integer("ID"),
                     {"PREDEFINED", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                     chars("UNUSED5", 8),     chars("UNUSED6", 8),      chars("UNUSED7", 8),
                     chars("UXFUNC", 200),    chars("UXDLL", 200),       chars("UXCLASS", 200),
                     chars("COMMAND", 200),   chars("URL", 1024),
                     {"ICON", SQL_VARBINARY, 4096, 0, SQL_NULLABLE}};
    std::string trailing;
    // Widens the columns and the SELECT together, so that both keep the same length. The fixed
    // part has 13 columns; unusedAfter 3 adds UNUSED14 to UNUSED16, each an empty string, for 16
    // in all.
    for (int i = 0; i < unusedAfter; ++i) {
        first.columns.push_back(chars(("UNUSED" + std::to_string(14 + i)).c_str(), 8));
        trailing += ", ''";
    }
    // The values stand in the order of first.columns, which differs from that of the table: ID
    // comes third, and three empty strings fill UNUSED5 to UNUSED7.
    first.rows = run(call.db,
                     "SELECT A.NAME, A.DESCRIPTION, A.ID, A.PREDEFINED, '', '', '', A.UXFUNC, A.UXDLL, A.UXCLASS,"
                     " A.COMMAND, A.URL, A.ICON" + trailing + " FROM " + from,
                     args);
    call.addResultSet(first);
    // The same `from` and arguments are used again, so these sets cover the same actions as the
    // first one.
    for (const char* column : {"AUDIT", "PROMPT", "SHORTCUT"}) {
        tabracli::ResultRows texts;
        texts.columns = {integer("ID"), chars(column, 254)};
        texts.rows = run(call.db, std::string("SELECT A.ID, A.") + column + " FROM " + from, args);
        call.addResultSet(texts);
    }
}

// Here action 1 adds a list and any other value deletes it; there is no update branch.
void addActionLists(const Server& s) {
    tabracli::Procedures::add("KYTDEFACTIONLIST", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long action = numberOf(call, 10);
        long id = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 16);
        // The block is read before the action is looked at, so a delete also has to send one that
        // can be read. The reason code tells the refusals apart: 1 for an unreadable block, 2 for
        // a member count that does not match.
        if (!readBlock(parts.clob, parts.blob, elements, error)) return answerCodes(call, NOT_FOUND, 1);
        std::vector<long> members;
        for (auto& e : elements)
            if (e.id == 117) members.push_back(e.asLong());
        // Parameter 15 announces the number of members. Three elements 117 with a count of 2 are
        // refused before anything is written.
        if (static_cast<long>(members.size()) != numberOf(call, 15)) return answerCodes(call, NOT_FOUND, 2);
        // Stored before the name and id checks, so a test sees the members even of a call that is
        // then answered 7010 or NOT_FOUND. A call refused above leaves the earlier value in place.
        s->lastMembers = members;
        const bool held = !run(call.db, "SELECT 1 FROM RTACTIONLIST WHERE ID = ?", {number(id)}).empty();
        if (action == 1) {
            if (!run(call.db, "SELECT 1 FROM RTACTIONLIST WHERE RTRIM(NAME) = RTRIM(?)", {text(name)}).empty())
                return answerCodes(call, 7010);
            // A positive id that is still free is kept. In an empty table 7050 stays 7050, while 0
            // becomes 7001; with 7050 held, sending 7050 again gives 7051.
            if (id <= 0 || held) id = nextId(call.db, "RTACTIONLIST", 7001);
            run(call.db, "INSERT INTO RTACTIONLIST VALUES(?, ?, ?)", {number(id), text(name), text(textOf(call, 14))});
            // The position in the block, counted from 0, is stored as POS, by which
            // KYTLSTACTNINACTN later orders the members.
            for (size_t i = 0; i < members.size(); ++i)
                run(call.db, "INSERT INTO RTLISTMEMBER VALUES(?, ?, ?)",
                    {number(id), number(members[i]), number(static_cast<long long>(i))});
            call.param(12).setInteger(id);
        } else if (!held) {
            return answerCodes(call, NOT_FOUND);
        } else {
            // The member rows go together with the list, which also unlocks their actions for
            // update and delete unless another list holds them.
            run(call.db, "DELETE FROM RTLISTMEMBER WHERE LISTID = ?", {number(id)});
            run(call.db, "DELETE FROM RTACTIONLIST WHERE ID = ?", {number(id)});
        }
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTLISTACTIONLIST", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        answerCodes(call, 0);
        const long id = numberOf(call, 10);
        tabracli::ResultRows rows;
        rows.columns = {integer("ID"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        rows.rows = id == -1 ? run(call.db, "SELECT ID, NAME, DESCRIPTION FROM RTACTIONLIST ORDER BY ID")
                             : run(call.db, "SELECT ID, NAME, DESCRIPTION FROM RTACTIONLIST WHERE ID = ?", {number(id)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLSTACTNINACTN", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        answerCodes(call, 0);
        // The inner join gives a row for each member that exists in RTACTION and leaves out ids
        // without an action. An unknown list gives four empty sets.
        addActionSets(call, "RTLISTMEMBER M JOIN RTACTION A ON A.ID = M.ACTIONID WHERE M.LISTID = ? ORDER BY M.POS",
                      {number(numberOf(call, 10))}, 3);
    });
}

// "2004-01-31-12.30.45.000000" as the catalogue keeps it:
// "2004-01-31 12:30:45.000000".
std::string catalogueStamp(std::string text) {
    // Positions 10, 13 and 16 hold the separators after the day, the hour and the minute; the dot
    // at 19 before the fraction stays. A shorter text, such as an empty one, is returned
    // unchanged, which also keeps the indexes in range.
    if (text.size() >= 19) {
        text[10] = ' ';
        text[13] = ':';
        text[16] = ':';
    }
    return text;
}

// Refused check-out (held by another user) and unlock (not checked out).
constexpr long CHECKOUT_HELD = 7211;
constexpr long NOT_CHECKED_OUT = 7212;

// A diagram added, updated, deleted, checked out or unlocked.
void addDiagramDefinition(const Server& s) {
    // Parameter 10 selects the work: 1 adds, 2 updates, 3 deletes, 5 unlocks and 6 checks out. For
    // a diagram that is held, any other value answers 0 and changes nothing.
    tabracli::Procedures::add("KYTDEFWFDIAGRAM", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long action = numberOf(call, 10);
        long id = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        // Parameters 13 to 33 as 21 values, in the order of RTDIAGRAM between ID and CHECKOUTUSER.
        // Insert and update share this order.
        std::vector<Value> values = {
            text(name),                 text(textOf(call, 14)), number(numberOf(call, 15)), number(numberOf(call, 16)),
            number(numberOf(call, 17)), number(numberOf(call, 18)), number(numberOf(call, 19)),
            number(numberOf(call, 20)), text(textOf(call, 21)), text(catalogueStamp(textOf(call, 22))),
            text(textOf(call, 23)),     text(textOf(call, 24)), text(textOf(call, 25)), text(textOf(call, 26)),
            text(textOf(call, 27)),     text(textOf(call, 28)), text(textOf(call, 29)), text(textOf(call, 30)),
            text(textOf(call, 31)),     text(textOf(call, 32)), text(textOf(call, 33))};
        // One query answers two questions: no row means that the id is not held, and an empty text
        // means that nobody has the diagram checked out. COALESCE turns a NULL user into that
        // empty text.
        auto holder = run(call.db, "SELECT COALESCE(CHECKOUTUSER, '') FROM RTDIAGRAM WHERE ID = ?", {number(id)});
        if (action == 1) {
            if (!run(call.db, "SELECT 1 FROM RTDIAGRAM WHERE RTRIM(NAME) = RTRIM(?)", {text(name)}).empty())
                return answerCodes(call, 7027);
            id = nextId(call.db, "RTDIAGRAM", 8001);
            // The id in front and an empty CHECKOUTUSER at the end bring the 21 values to the 23
            // columns of the table. A new diagram therefore starts out not checked out.
            values.insert(values.begin(), number(id));
            values.push_back(text(""));
            run(call.db,
                "INSERT INTO RTDIAGRAM VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                values);
            call.param(12).setInteger(id);
            return answerCodes(call, 0);
        }
        // The remaining actions need an existing diagram, and holder[0] below may be read only
        // after this test.
        if (holder.empty()) return answerCodes(call, NOT_FOUND);
        const std::string heldBy = holder[0][0].s;
        if (action == 2) {
            // CHECKOUTUSER is not among the columns set, so a check-out outlasts an update.
            values.push_back(number(id));
            run(call.db,
                "UPDATE RTDIAGRAM SET NAME = ?, DESCRIPTION = ?, ACTIONLISTID = ?, ACLID = ?, NOTIFY = ?,"
                " SHOWDIALOG = ?, ICONSIZE = ?, ICONTYPE = ?, DIRECTORY = ?, STAMP = ?, FONT = ?, RELEASE = ?,"
                " CODEPAGE = ?, KELPA = ?, GRP = ?, USR = ?, NOTIFYTO = ?, DATA = ?, VXL = ?, DETAILACL = ?,"
                " NOTIFYAFTER = ? WHERE ID = ?",
                values);
        } else if (action == 3) {
            // The prompts go with their diagram. nextId can give the id of a deleted diagram out
            // again, and rows left behind would then show up under the new one.
            run(call.db, "DELETE FROM RTPROMPT WHERE DIAGRAMID = ?", {number(id)});
            run(call.db, "DELETE FROM RTDIAGRAM WHERE ID = ?", {number(id)});
        } else if (action == 6) {
            // The user who already holds the diagram may check it out again; only a different
            // holder is refused.
            if (!heldBy.empty() && heldBy != call.user) return answerCodes(call, CHECKOUT_HELD);
            run(call.db, "UPDATE RTDIAGRAM SET CHECKOUTUSER = ? WHERE ID = ?", {text(call.user), number(id)});
        } else if (action == 5) {
            // Tested before the comparison of users, because an empty holder also differs from
            // call.user and would be answered as held by someone else.
            if (heldBy.empty()) return answerCodes(call, NOT_CHECKED_OUT);
            if (heldBy != call.user) return answerCodes(call, CHECKOUT_HELD);
            run(call.db, "UPDATE RTDIAGRAM SET CHECKOUTUSER = '' WHERE ID = ?", {number(id)});
        }
        answerCodes(call, 0);
    });
}

// The prompt variables of a diagram, replaced or deleted.
void addDiagramPrompts(const Server& s) {
    tabracli::Procedures::add("KYTDEFDIAGPROMPT", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long action = numberOf(call, 10);
        const long id = numberOf(call, 11);
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 13);
        // Read before the action is tested, so a delete too must carry a readable block.
        if (!readBlock(parts.clob, parts.blob, elements, error)) return answerCodes(call, NOT_FOUND, 1);
        if (action == 3) {
            // Asked before the DELETE, because run does not report how many rows a statement
            // removed.
            const bool any = !run(call.db, "SELECT 1 FROM RTPROMPT WHERE DIAGRAMID = ?", {number(id)}).empty();
            run(call.db, "DELETE FROM RTPROMPT WHERE DIAGRAMID = ?", {number(id)});
            return any ? answerCodes(call, 0) : answerCodes(call, NOT_FOUND, 0, 100);
        }
        // Five elements a variable: 118 flag, 119 number, 120 prompt,
        // 121 name, 122 value.
        long sent = 0;
        // Moves ahead one variable at a time and checks that its five elements are there and in
        // order. Ten elements give two variables; with seven, the second group starts at 5, would
        // need index 9, and is answered with reason code 3.
        for (size_t i = 0; i < elements.size(); i += 5) {
            if (i + 4 >= elements.size() || elements[i].id != 118 || elements[i + 1].id != 119 ||
                elements[i + 2].id != 120 || elements[i + 3].id != 121 || elements[i + 4].id != 122)
                return answerCodes(call, NOT_FOUND, 3);
            // The table has NUM before FLAG while the block sends the flag first, hence i + 1
            // ahead of i.
            run(call.db, "INSERT INTO RTPROMPT VALUES(?, ?, ?, ?, ?, ?)",
                {number(id), number(elements[i + 1].asLong()), number(elements[i].asShort()),
                 text(elements[i + 2].value), text(elements[i + 3].value), text(elements[i + 4].value)});
            ++sent;
        }
        // The count can be compared only after the loop, when the rows are already written; taking
        // them back is left to the caller's transaction.
        if (sent != numberOf(call, 12)) return answerCodes(call, NOT_FOUND, 2);
        answerCodes(call, 0);
    });
}

// One diagram or all, and their prompts in a second set.
void addDiagramList(const Server& s) {
    tabracli::Procedures::add("KYTLISTDIAGRAM", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        answerCodes(call, 0);
        const long id = numberOf(call, 10);
        // Shared by both queries, so each of them has to name RTDIAGRAM as D. The argument list is
        // empty exactly when the clause is, which keeps markers and values in step.
        const std::string where = id == -1 ? "" : " WHERE D.ID = ?";
        const std::vector<Value> args = id == -1 ? std::vector<Value>{} : std::vector<Value>{number(id)};
        tabracli::ResultRows first;
        auto smallint = [](const char* n) { return tabracli::ResultColumn{n, SQL_SMALLINT, 5, 0, SQL_NO_NULLS}; };
        // The 26 columns have their own order, not that of the table: DIRECTORY, for one, comes
        // near the end. The SELECT below must list its values in the same order.
        first.columns = {chars("NAME", 32),        chars("DESCRIPTION", 254), integer("ID"),
                         integer("ACTIONLISTID"),  integer("ACLID"),          smallint("NOTIFY"),
                         smallint("SHOWDIALOG"),   integer("ICONSIZE"),       smallint("ICONTYPE"),
                         integer("UNUSED10"),      chars("STAMP", 26),        chars("FONT", 32),
                         chars("RELEASE", 8),      chars("CODEPAGE", 8),      chars("KELPA", 8),
                         chars("GRP", 32),         chars("USR", 32),          chars("NOTIFYTO", 32),
                         chars("CHECKOUTUSER", 32), chars("DATA", 491520),    chars("VXL", 491520),
                         chars("ACLNAME", 32),     chars("LISTNAME", 32),     chars("DIRECTORY", 254),
                         chars("DETAILACL", 254),  chars("NOTIFYAFTER", 254)};
        // Both joins are outer joins, so a diagram without a matching ACL or action list is still
        // listed, with an empty name for it. The literal 0 fills UNUSED10.
        first.rows = run(call.db,
                         "SELECT D.NAME, D.DESCRIPTION, D.ID, D.ACTIONLISTID, D.ACLID, D.NOTIFY, D.SHOWDIALOG,"
                         " D.ICONSIZE, D.ICONTYPE, 0, D.STAMP, D.FONT, D.RELEASE, D.CODEPAGE, D.KELPA, D.GRP, D.USR,"
                         " D.NOTIFYTO, COALESCE(D.CHECKOUTUSER, ''), D.DATA, D.VXL, COALESCE(A.NAME, ''),"
                         " COALESCE(L.NAME, ''), D.DIRECTORY, D.DETAILACL, D.NOTIFYAFTER FROM RTDIAGRAM D"
                         " LEFT JOIN RTACL A ON A.CODE = D.ACLID LEFT JOIN RTACTIONLIST L ON L.ID = D.ACTIONLISTID" +
                             where + " ORDER BY D.ID",
                         args);
        call.addResultSet(first);
        // Read at the time of the call, so a test can switch it on the object from addRouting
        // between two listings.
        if (s->omitPromptSet) return;
        tabracli::ResultRows prompts;
        prompts.columns = {integer("DIAGRAMID"), smallint("FLAG"),   smallint("NUM"),
                           chars("PROMPT", 254), chars("VALUE", 254), chars("NAME", 254)};
        // The join supplies the alias D for the shared clause and also drops prompts whose diagram
        // is not held.
        prompts.rows = run(call.db,
                           "SELECT P.DIAGRAMID, P.FLAG, P.NUM, P.PROMPT, P.VALUE, P.NAME FROM RTPROMPT P"
                           " JOIN RTDIAGRAM D ON D.ID = P.DIAGRAMID" + where + " ORDER BY P.DIAGRAMID, P.NUM",
                           args);
        call.addResultSet(prompts);
    });
}

void addDiagrams(const Server& s) {
    addDiagramDefinition(s);
    addDiagramPrompts(s);
    addDiagramList(s);
}

void addKeywords(const Server& s) {
    tabracli::Procedures::add("KYTLISTNLSKEYWRD", [s](tabracli::ProcedureCall& call) {
        ensureTables(s, call.db);
        if (oneShot(s, call)) return;
        const long kwClass = numberOf(call, 10);
        const long code = numberOf(call, 11);
        const std::string lang = textOf(call, 12);
        std::string from;
        // Picks the table behind a keyword class. Each query gives the code first and the name
        // second, as the loop below expects. An unknown class leaves the text empty and is
        // answered with code 0 and no rows.
        switch (kwClass) {
        case 13: from = "SELECT CODE, NAME FROM RTACL"; break;
        case 23: from = "SELECT ID, NAME FROM RTWORKLIST"; break;
        case 24: from = "SELECT ID, NAME FROM RTACTION"; break;
        case 25: from = "SELECT ID, NAME FROM RTACTIONLIST"; break;
        case 21: from = "SELECT ID, NAME FROM RTDIAGRAM"; break;
        default: break;
        }
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        rows.columns = {{"LANG", SQL_CHAR, 3, 0, SQL_NO_NULLS}, {"KWCLASS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        if (!from.empty()) {
            // ORDER BY 1 sorts by the code, whatever that column is called in the table. A code of
            // -1 lets every row through. The language is returned as the caller sent it, since
            // these tables keep no names per language.
            for (auto& row : run(call.db, from + " ORDER BY 1")) {
                if (code != -1 && row[0].i != code) continue;
                rows.rows.push_back({text(lang), number(kwClass), row[0], row[1], text("")});
            }
        }
        call.addResultSet(rows);
    });
}

}  // namespace

// Registers the handlers and returns the object they share. A one-shot answer or flag set on it
// later takes effect at the next call, and lastMembers can be read from it.
std::shared_ptr<RoutingServer> addRouting(RoutingServer server) {
    auto s = std::make_shared<RoutingServer>(std::move(server));
    addWorkLists(s);
    addActions(s);
    addActionLists(s);
    addDiagrams(s);
    addKeywords(s);
    return s;
}

}  // namespace lsdouble
