/*
 * Emulates a set of library server procedures by registering lambdas with tabracli::Procedures,
 * each answering from SQLite tables in the calling session's database. A handler asks scripted()
 * before it touches the database; a queued script replaces its regular work, otherwise it creates
 * its tables where it needs any, reads its parameters or block, runs SQL through runSql() and sets
 * its codes with answerCodes(). Definition handlers write rows that the listing handlers later
 * read back, so a test can define something and then list it. The scripts and the group listing
 * are process-wide and share one mutex, while the table contents belong to the database behind
 * call.db.
 */
#include "DefinitionDouble.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "RecordedCalls.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;

// One queued outcome for a procedure. With callFails set, the call ends in a thrown ProcedureError
// after returnCode has been answered.
struct Script {
    long returnCode;
    bool callFails;
};
// Guards both scripts and groupListing. It is not recursive, so it must be released before running
// anything that could lock it again, such as a listing that calls scripted().
std::mutex scriptLock;
// Queues by procedure name, consumed from the front. An entry whose queue has run empty stays in
// the map and counts as unscripted.
std::map<std::string, std::vector<Script>> scripts;
// Answers KYTGETATTRTYPE for attribute id 0 when set. While it is empty, id 0 is looked up in
// ATTRDEF like any other id.
std::function<void(tabracli::ProcedureCall&)> groupListing;

// Cuts a fixed-length parameter at its first zero byte: "ab\0\0" gives "ab". Without a zero byte,
// find() returns npos and substr() keeps the whole string.
std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

// Replaces the current listing; passing nullptr removes it.
void setGroupListing(std::function<void(tabracli::ProcedureCall&)> listing) {
    std::lock_guard<std::mutex> lock(scriptLock);
    groupListing = std::move(listing);
}

// Runs one statement with args bound to its ? marks in order and returns the rows as values. A
// statement that does not prepare gives an empty result, the same as one that finds nothing, so
// callers cannot tell the two apart here.
std::vector<std::vector<Value>> runSql(tabracli::ProcedureCall& call, const std::string& sql,
                                       const std::vector<Value>& args) {
    // Stays null when preparing fails, so the early return has nothing to finalize.
    sqlite3_stmt* st = nullptr;
    std::vector<std::vector<Value>> rows;
    if (sqlite3_prepare_v2(call.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    // SQLite numbers parameters from 1, hence i + 1. Any kind other than integer or null is bound
    // as text up to its first zero byte, and SQLITE_TRANSIENT makes SQLite take its own copy.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == Value::integer) sqlite3_bind_int64(st, int(i + 1), args[i].i);
        else if (args[i].kind == Value::null) sqlite3_bind_null(st, int(i + 1));
        else sqlite3_bind_text(st, int(i + 1), args[i].s.c_str(), -1, SQLITE_TRANSIENT);
    }
    // The first step is also what carries out an INSERT, UPDATE, DELETE or CREATE, which then
    // yields no row. The loop ends on completion and on an error alike, keeping the rows read so
    // far.
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The type is taken from the stored value of this row, not from the declared column.
            // Reals and blobs fall to the last branch and come back as text, so a caller that
            // needs another kind converts it afterwards.
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER) row.push_back(Value::ofInteger(sqlite3_column_int64(st, c)));
            else if (sqlite3_column_type(st, c) == SQLITE_NULL) row.push_back(Value{});
            else {
                // SQLite may return a null pointer here, and building a std::string from null is
                // undefined, so null becomes "".
                const unsigned char* t = sqlite3_column_text(st, c);
                row.push_back(Value::ofText(t ? reinterpret_cast<const char*>(t) : ""));
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// Appends to the procedure's queue, so two calls with 7010 and then 0 make the next call answer
// 7010 and the one after it 0. Later calls do their regular work again.
void scriptReturnCode(const std::string& procedure, long returnCode, bool callFails) {
    std::lock_guard<std::mutex> lock(scriptLock);
    scripts[procedure].push_back({returnCode, callFails});
}

// Drops the outcomes still queued for all procedures. The group listing is left in place;
// setGroupListing(nullptr) removes that.
void clearScripts() {
    std::lock_guard<std::mutex> lock(scriptLock);
    scripts.clear();
}

// Takes the next queued outcome for this call and applies it. True means the call is already
// answered and the handler must return without its regular work; false means nothing was queued.
bool scripted(tabracli::ProcedureCall& call) {
    Script s{};
    {
        // The lock covers only taking the script off the queue, so answering and throwing happen
        // with the mutex free.
        std::lock_guard<std::mutex> lock(scriptLock);
        auto found = scripts.find(call.name);
        if (found == scripts.end() || found->second.empty()) return false;
        s = found->second.front();
        found->second.erase(found->second.begin());
    }
    // The codes are set before the possible throw, so a failing call has them too. Since the throw
    // leaves the handler at once, a listing handler adds no result set in that case.
    answerCodes(call, s.returnCode);
    if (s.callFails) throw tabracli::ProcedureError{-438, "38000", "scripted failure"};
    return true;
}

// Counts over the whole record kept by Procedures::calls(), so scripted and regular calls are not
// told apart.
int callCount(const std::string& procedure) {
    int n = 0;
    for (const auto& c : tabracli::Procedures::calls())
        if (c.name == procedure) ++n;
    return n;
}

// Scans the complete record and keeps overwriting, so the latest match wins. A procedure that was
// never called gives a default-constructed record.
tabracli::CallRecord lastCall(const std::string& procedure) {
    tabracli::CallRecord last;
    for (const auto& c : tabracli::Procedures::calls())
        if (c.name == procedure) last = c;
    return last;
}

// Registers the attribute listing and definition over ATTRDEF. The seed is copied into the
// handlers because they run after this function has returned.
void addAttributes(const std::vector<AttrRow>& seed) {
    setGroupListing(nullptr);   // a test's groups are its own
    // Looks the table up first instead of using CREATE TABLE IF NOT EXISTS, because the seed may
    // go in only when the table is new. Otherwise each call would insert the seed rows again, and
    // deleted attributes would come back.
    auto ensure = [seed](tabracli::ProcedureCall& call) {
        if (!runSql(call, "SELECT name FROM sqlite_master WHERE name = 'ATTRDEF'").empty()) return;
        runSql(call,
               "CREATE TABLE ATTRDEF(ID INTEGER, SQLTYPE INTEGER, LEN INTEGER, SCALE INTEGER, STRTYPE INTEGER,"
               " NAME TEXT, DESCRIPTION TEXT, USERFLAG INTEGER)");
        for (const AttrRow& r : seed)
            runSql(call, "INSERT INTO ATTRDEF VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {Value::ofInteger(r.id), Value::ofInteger(r.sqlType), Value::ofInteger(r.length),
                    Value::ofInteger(r.scale), Value::ofInteger(r.stringType), Value::ofText(r.name),
                    Value::ofText(r.description), Value::ofInteger(r.userFlag)});
    };
    tabracli::Procedures::add("KYTGETATTRTYPE", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        // The id picks the answer: 0 goes to the group listing if one is set, -1 lists every
        // attribute by id, and another value returns the matching row or none.
        const long id = static_cast<long>(call.param(11).integer());
        if (id == 0) {
            std::function<void(tabracli::ProcedureCall&)> listing;
            {
                // Copies the listing under the lock and runs the copy after release. A listing may
                // itself call scripted(), which would deadlock on a mutex that is still held.
                std::lock_guard<std::mutex> lock(scriptLock);
                listing = groupListing;
            }
            if (listing) {
                listing(call);
                return;
            }
        }
        const char* columns = "SELECT ID, SQLTYPE, LEN, SCALE, STRTYPE, NAME, DESCRIPTION FROM ATTRDEF ";
        tabracli::ResultRows rows;
        // These descriptions must stay in the order of the SELECT list above, since rows are
        // matched to columns by position only.
        rows.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},          {"SQLTYPE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"LEN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},         {"SCALE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"STRTYPE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},     {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        rows.rows = id == -1 ? runSql(call, std::string(columns) + "ORDER BY ID")
                             : runSql(call, std::string(columns) + "WHERE ID = ?", {Value::ofInteger(id)});
        answerCodes(call, 0);
        call.addResultSet(rows);
        // The attribute answer always carries a second result set, here one without rows, so the
        // caller finds two sets even when no group exists.
        tabracli::ResultRows groups;
        groups.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        call.addResultSet(groups);
    });
    tabracli::Procedures::add("KYTDEFINEATTRIBUTE", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(11).integer());
        const std::string name = untilZero(call.param(13).bytes());
        const std::string description = untilZero(call.param(14).bytes());
        // Ordered as SQLTYPE, LEN, SCALE, NAME, DESCRIPTION, USERFLAG, to fit both statements
        // below. The insert puts the id in front and the update appends it for its WHERE, so a
        // change of order here has to be made in both.
        const std::vector<Value> values = {Value::ofInteger(call.param(15).integer()),
                                           Value::ofInteger(call.param(16).integer()),
                                           Value::ofInteger(call.param(17).integer()),
                                           Value::ofText(name),
                                           Value::ofText(description),
                                           Value::ofInteger(call.param(18).integer())};
        // Action 1 adds an attribute. The name must be new; a taken one answers 7123 and leaves
        // the table as it was.
        if (action == 1) {
            if (!runSql(call, "SELECT 1 FROM ATTRDEF WHERE NAME = ?", {Value::ofText(name)}).empty()) {
                answerCodes(call, 7123);
                return;
            }
            auto max = runSql(call, "SELECT MAX(ID) FROM ATTRDEF");
            // MAX over an empty table still returns one row, holding NULL, which the kind check
            // catches. New ids start at 1000: an empty table or a highest id of 12 gives 1000, and
            // a highest id of 1000 gives 1001.
            id = max.empty() || max[0][0].kind != Value::integer || max[0][0].i < 1000 ? 1000 : max[0][0].i + 1;
            std::vector<Value> args = {Value::ofInteger(id)};
            args.insert(args.end(), values.begin(), values.end());
            // The columns are named because the table keeps STRTYPE between SCALE and NAME, while
            // the arguments leave it out. A defined attribute gets 0 there; other values come only
            // from the seed.
            runSql(call, "INSERT INTO ATTRDEF(ID, SQLTYPE, LEN, SCALE, NAME, DESCRIPTION, USERFLAG, STRTYPE)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, 0)",
                   args);
        } else {
            // Every action but 1 needs an existing id and answers 7010 without one.
            if (runSql(call, "SELECT 1 FROM ATTRDEF WHERE ID = ?", {Value::ofInteger(id)}).empty()) {
                answerCodes(call, 7010);
                return;
            }
            // Action 2 rewrites all columns except ID and STRTYPE; any remaining action value
            // deletes the row.
            if (action == 2) {
                std::vector<Value> args = values;
                args.push_back(Value::ofInteger(id));
                runSql(call, "UPDATE ATTRDEF SET SQLTYPE = ?, LEN = ?, SCALE = ?, NAME = ?, DESCRIPTION = ?,"
                             " USERFLAG = ? WHERE ID = ?",
                       args);
            } else {
                runSql(call, "DELETE FROM ATTRDEF WHERE ID = ?", {Value::ofInteger(id)});
            }
        }
        // Parameter 11 carries the id back, which is how the caller learns the number given to a
        // new attribute. The error returns above leave it unchanged.
        call.param(11).setInteger(id);
        answerCodes(call, 0);
    });
}

namespace {

// The tables of managers, their access types and their collections, made on
// first use.
void ensureResourceManagerTables(tabracli::ProcedureCall& call) {
    // Safe to repeat on each call, as existing tables are kept. The inserts into these three
    // tables give values by position, so reordering or adding a column means changing those
    // inserts too.
    runSql(call, "CREATE TABLE IF NOT EXISTS RMDEF(CODE INTEGER, NAME TEXT, PLATFORM INTEGER, INET TEXT,"
                 " FLAGS INTEGER, TOKENDUR INTEGER, DOMAIN INTEGER, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT,"
                 " MAXSIZE INTEGER)");
    runSql(call, "CREATE TABLE IF NOT EXISTS RMACCESS(CODE INTEGER, TYPEID INTEGER, NAME TEXT, PORT INTEGER,"
                 " DATA TEXT)");
    runSql(call, "CREATE TABLE IF NOT EXISTS COLL(RMCODE INTEGER, CODE INTEGER, NAME TEXT, DOMAIN INTEGER,"
                 " PREFETCH INTEGER)");
}

// Lists one row per manager and access type. The inner join leaves out a manager that has no
// RMACCESS row, and repeats the manager's columns for one that has several.
void addResourceManagerList() {
    tabracli::Procedures::add("KYTLISTRESOURCEMGR", [](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"CODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},      {"PLATFORM", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"PORT", SQL_INTEGER, 10, 0, SQL_NO_NULLS},      {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"CHANGED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"FLAGS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},     {"NAME", SQL_CHAR, 128, 0, SQL_NO_NULLS},
                        {"INET", SQL_VARCHAR, 128, 0, SQL_NO_NULLS},     {"TOKENDUR", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"DOMAIN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},    {"RMUSER", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"PASSWORD", SQL_VARBINARY, 50, 0, SQL_NULLABLE}, {"TYPEID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"TYPENAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},     {"TYPEDESC", SQL_VARCHAR, 254, 0, SQL_NULLABLE},
                        {"DATA", SQL_VARCHAR, 128, 0, SQL_NULLABLE},     {"VERSION", SQL_VARCHAR, 128, 0, SQL_NULLABLE},
                        {"MAXSIZE", SQL_REAL, 24, 0, SQL_NULLABLE}};
        // The columns are described before this check so that a scripted return code still comes
        // with a result set, one without rows.
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensureResourceManagerTables(call);
        const long code = static_cast<long>(call.param(11).integer());
        const long domain = static_cast<long>(call.param(10).integer());
        // Its 18 expressions follow rows.columns one for one, with constants where no table holds
        // the value. The conversions further down rely on PASSWORD being at index 11 and MAXSIZE
        // at index 17.
        const std::string select =
            "SELECT R.CODE, R.PLATFORM, A.PORT, 'admin', NULL, R.FLAGS, R.NAME, R.INET, R.TOKENDUR, R.DOMAIN, R.RMUSER,"
            " R.PASSWORD, A.TYPEID, A.NAME, '', A.DATA, R.VERSION, R.MAXSIZE FROM RMDEF R JOIN RMACCESS A"
            " ON A.CODE = R.CODE ";
        // Domain -1 asks for every domain.
        const std::string inDomain = domain == -1 ? "" : " AND R.DOMAIN = " + std::to_string(domain);
        // WHERE 1=1 is there so that the domain condition, which starts with AND, can be appended
        // in both forms. Code -1 lists every manager.
        rows.rows = code == -1 ? runSql(call, select + "WHERE 1=1" + inDomain + " ORDER BY R.CODE, A.NAME, A.PORT")
                               : runSql(call, select + "WHERE R.CODE = ?" + inDomain + " ORDER BY A.NAME, A.PORT",
                                        {Value::ofInteger(code)});
        // runSql() yields only integers, nulls and text, so the password is turned into bytes and
        // the size into a real to agree with the SQL_VARBINARY and SQL_REAL columns.
        for (auto& r : rows.rows) {
            r[11] = Value::ofBytes(r[11].s);
            r[17] = Value::ofReal(static_cast<double>(r[17].i));
        }
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
}

void addResourceManagerDefinition() {
    tabracli::Procedures::add("KYTDEFINERMS", [](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensureResourceManagerTables(call);
        std::vector<Element> elements;
        std::string error;
        // The block is decoded before any row is changed, so an unreadable one answers 7015 and
        // leaves the stored managers alone.
        const Parts parts = receivedBlock(call, 11);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
        // Elements are sorted by type into texts and numbers, a real being cut to its whole part.
        // A repeated id keeps its last value, and operator[] gives "" or 0 for an id that was not
        // sent, so absent elements need no check below.
        std::map<int, std::string> text;
        std::map<int, long> number;
        for (const Element& e : elements) {
            if (e.type == 1 || e.type == 4) text[e.id] = e.value;
            else if (e.type == 2) number[e.id] = e.asShort();
            else if (e.type == 3) number[e.id] = e.asLong();
            else if (e.type == 5) number[e.id] = static_cast<long>(e.asDouble());
        }
        // Element 180 comes twice: the release first, the version last.
        std::string version;
        for (const Element& e : elements)
            if (e.id == 180) version = e.value;
        // The action comes from the block, while the manager's code comes from parameter 10 and is
        // used only when the action is not 1.
        const long action = number[15];
        long code = static_cast<long>(call.param(10).integer());
        const std::string password = untilZero(text[188]);
        if (action == 1) {
            auto max = runSql(call, "SELECT MAX(CODE) FROM RMDEF");
            // Codes count from 1: an empty table gives NULL and so 1, a highest code of 4 gives 5.
            code = max.empty() || max[0][0].kind != Value::integer ? 1 : max[0][0].i + 1;
            runSql(call, "INSERT INTO RMDEF VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {Value::ofInteger(code), Value::ofText(text[185]), Value::ofInteger(number[184]),
                    Value::ofText(text[51]), Value::ofInteger(number[158]), Value::ofInteger(number[186]),
                    Value::ofInteger(number[187]), Value::ofText(text[105]), Value::ofText(password),
                    Value::ofText(version), Value::ofInteger(number[87])});
        } else if (runSql(call, "SELECT 1 FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)}).empty()) {
            // Reached for every action other than 1 when the manager code is unknown; nothing has
            // been written at this point.
            answerCodes(call, 7010);
            return;
        }
        // Element 14 decides how much action 3 removes. With 0, or without the element, the
        // manager goes together with all its access rows; otherwise only the access row of that
        // type and port goes and the manager stays.
        if (action == 3 && number[14] == 0) {
            runSql(call, "DELETE FROM RMACCESS WHERE CODE = ?", {Value::ofInteger(code)});
            runSql(call, "DELETE FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)});
        } else if (action == 3) {
            runSql(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
        } else if (action == 2) {
            // Of the manager itself, only password and user change on action 2; name, flags,
            // version and the rest keep their values.
            runSql(call, "UPDATE RMDEF SET PASSWORD = ?, RMUSER = ? WHERE CODE = ?",
                   {Value::ofText(password), Value::ofText(text[105]), Value::ofInteger(code)});
            // Removes the access row of the same type and port so that the insert below replaces
            // it. An update naming another port finds nothing to delete and therefore adds a
            // second access row.
            runSql(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
        }
        // Adding and updating share this insert, which runs after the manager row is settled. The
        // type name is made up from the number: 1 is stored as "http", 3 as "type3".
        if (action == 1 || action == 2)
            runSql(call, "INSERT INTO RMACCESS VALUES(?, ?, ?, ?, ?)",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofText(number[14] == 1 ? "http" : "type" + std::to_string(number[14])),
                    Value::ofInteger(number[83]), Value::ofText(text[10])});
        // Hands the code back to the caller, newly assigned for action 1 and the received one
        // otherwise.
        call.param(10).setInteger(code);
        answerCodes(call, 0);
    });
}

void addCollectionList() {
    // Lists collections filtered by domain, manager and code, each of which is switched off by -1.
    tabracli::Procedures::add("KYTLISTCOLL", [](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"RMCODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},   {"CODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS},      {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"PREFETCH", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}, {"DOMAIN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"NAME", SQL_VARCHAR, 44, 0, SQL_NO_NULLS}};
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensureResourceManagerTables(call);
        // Each filter value is bound twice below, once for the test that switches the filter off
        // and once for the comparison. Domain -1, manager 0 and code 5 thus return the collections
        // with code 5 of every manager.
        const long domain = static_cast<long>(call.param(10).integer());
        const long rmCode = static_cast<long>(call.param(11).integer());
        const long code = static_cast<long>(call.param(12).integer());
        // A manager code of 0 asks for a collection by its code alone.
        rows.rows = runSql(call,
                           "SELECT RMCODE, CODE, 'admin', NULL, PREFETCH, DOMAIN, NAME FROM COLL"
                           " WHERE (? = -1 OR DOMAIN = ?) AND (? IN (-1, 0) OR RMCODE = ?) AND (? = -1 OR CODE = ?)"
                           " ORDER BY RMCODE, CODE",
                           {Value::ofInteger(domain), Value::ofInteger(domain), Value::ofInteger(rmCode),
                            Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofInteger(code)});
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
}

// The replication rules of a collection, and the collections themselves.
void addCollectionDefinitions() {
    tabracli::Procedures::add("KYTDEFINEREPLRULES", [](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensureResourceManagerTables(call);
        // Made here rather than with the shared tables, as this handler is the only one in the
        // file that uses it.
        runSql(call, "CREATE TABLE IF NOT EXISTS REPL(RMCODE INTEGER, CODE INTEGER, TORM INTEGER, TOCODE INTEGER)");
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 14);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
        const long rmCode = static_cast<long>(call.param(11).integer());
        const long code = static_cast<long>(call.param(12).integer());
        // Action 2 replaces the collection's rules by clearing them first; with another value the
        // new rules are added to those already stored. This comes after the block was read, so an
        // unreadable block loses no rules.
        if (call.param(10).integer() == 2)
            runSql(call, "DELETE FROM REPL WHERE RMCODE = ? AND CODE = ?", {Value::ofInteger(rmCode), Value::ofInteger(code)});
        // The elements are taken in pairs, target manager code and then target collection code, by
        // position and without looking at their ids. Testing i + 1 drops an unpaired last element,
        // so five elements store two rules, and an empty block stores none.
        for (size_t i = 0; i + 1 < elements.size(); i += 2)
            runSql(call, "INSERT INTO REPL VALUES(?, ?, ?, ?)",
                   {Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofInteger(elements[i].asShort()),
                    Value::ofInteger(elements[i + 1].asShort())});
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTDEFINECOLL", [](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensureResourceManagerTables(call);
        const long rmCode = static_cast<long>(call.param(11).integer());
        const long action = static_cast<long>(call.param(10).integer());
        // Deleting does not check that the collection exists, so an unknown code also answers 0.
        // Any other action value adds a collection.
        if (action == 3) {
            runSql(call, "DELETE FROM COLL WHERE RMCODE = ? AND CODE = ?",
                   {Value::ofInteger(rmCode), Value::ofInteger(call.param(12).integer())});
            answerCodes(call, 0);
            return;
        }
        // Codes are numbered per manager: the first collection of manager 2 gets 1 even when
        // manager 1 already has eight.
        auto max = runSql(call, "SELECT MAX(CODE) FROM COLL WHERE RMCODE = ?", {Value::ofInteger(rmCode)});
        const long code = max.empty() || max[0][0].kind != Value::integer ? 1 : max[0][0].i + 1;
        // The table holds DOMAIN before PREFETCH, the reverse of the parameters, which is why
        // parameter 14 is bound ahead of 13.
        runSql(call, "INSERT INTO COLL VALUES(?, ?, ?, ?, ?)",
               {Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofText(untilZero(call.param(15).bytes())),
                Value::ofInteger(call.param(14).integer()), Value::ofInteger(call.param(13).integer())});
        call.param(12).setInteger(code);
        answerCodes(call, 0);
    });
}

}  // namespace

// The order of these calls does not matter, since each handler makes sure of the tables itself
// when it runs.
void addResourceManagers() {
    addResourceManagerList();
    addResourceManagerDefinition();
    addCollectionList();
    addCollectionDefinitions();
}

// Registers the control parameter procedures. The listing answers with the given number of
// columns, which must be 24 to 32 or at least 36: the row is always filled up to index 23, and
// beyond 32 columns up to index 35 as well. A keyBytes above 0 replaces the stored key in the
// listing.
void addControlParameters(int columns, int keyBytes) {
    auto ensure = [](tabracli::ProcedureCall& call) {
        runSql(call, "CREATE TABLE IF NOT EXISTS CNTRL(ID INTEGER, NAME TEXT, DESCR TEXT, LANG TEXT, ACLCODE INTEGER,"
                     " MAXUSERS INTEGER, NUVUSER TEXT, PASSWORD TEXT, ENCKEY TEXT, TRACEUSER TEXT, EXTFLAGS INTEGER)");
    };
    tabracli::Procedures::add("KYTDEFCNTRLPARMS", [ensure](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        ensure(call);
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 10);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
        // Ids repeat (15, 197, 204): the first of each is kept.
        std::map<int, const Element*> first;
        // emplace() leaves an existing key alone, which is what keeps the first element of a
        // repeated id. The map points into elements, so that vector must not change while first is
        // in use.
        for (const Element& e : elements) first.emplace(e.id, &e);
        // Both helpers accept an id that was not sent and give "" or 0 for it.
        auto text = [&](int id) { return first.count(id) ? untilZero(first[id]->value) : std::string(); };
        auto number = [&](int id) -> long long { return first.count(id) ? first[id]->asLong() : 0; };
        // Clearing the table first keeps it at one row, so each definition replaces the previous
        // one as a whole. An unreadable block has returned by now and leaves the earlier row in
        // place.
        runSql(call, "DELETE FROM CNTRL");
        runSql(call, "INSERT INTO CNTRL VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {Value::ofInteger(number(59)), Value::ofText(text(189)), Value::ofText(text(190)), Value::ofText(text(57)),
                Value::ofInteger(number(136)), Value::ofInteger(number(197)), Value::ofText(text(105)),
                Value::ofText(text(188)), Value::ofText(text(43)), Value::ofText(text(214)),
                Value::ofInteger(first.count(223) ? number(223) : 0)});
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTLISTCNTRLPARM", [ensure, columns, keyBytes](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        for (int c = 1; c <= columns; ++c) {
            // c counts columns from 1 while the row below is indexed from 0, so column 24, the
            // binary one, is row[23]. A column in neither list is a SMALLINT.
            const bool text = c == 2 || c == 3 || c == 4 || c == 20 || c == 21 || c == 22 || c == 23 || c == 33;
            const bool isLong = c == 1 || c == 6 || c == 8 || c == 13 || c == 15 || c == 25 || c == 35 || c == 36;
            if (c == 24) rows.columns.push_back({"C24", SQL_VARBINARY, 257, 0, SQL_NULLABLE});
            else if (text) rows.columns.push_back({"C" + std::to_string(c), SQL_VARCHAR, 128, 0, SQL_NULLABLE});
            else rows.columns.push_back({"C" + std::to_string(c), static_cast<SQLSMALLINT>(isLong ? SQL_INTEGER : SQL_SMALLINT), 10, 0, SQL_NULLABLE});
        }
        if (scripted(call)) {
            call.addResultSet(rows);
            return;
        }
        ensure(call);
        // PASSWORD is not selected, so from ENCKEY on the indexes in r are one lower than in the
        // table: r[7] is ENCKEY and r[9] EXTFLAGS. Before anything has been defined the loop does
        // not run, and the answer is an empty result set with code 0.
        for (auto& r : runSql(call, "SELECT ID, NAME, DESCR, LANG, ACLCODE, MAXUSERS, NUVUSER, ENCKEY, TRACEUSER,"
                                    " EXTFLAGS FROM CNTRL")) {
            // Starts every position at 7 and then overwrites the known ones. All text columns and
            // the binary one are overwritten, so the 7 remains only in integer columns.
            std::vector<Value> row(static_cast<size_t>(columns), Value::ofInteger(7));
            row[0] = r[0];
            row[1] = r[1];
            row[2] = r[2];
            row[3] = r[3];
            row[7] = r[4];
            row[12] = r[5];
            row[19] = r[6];
            row[20] = Value::ofText("VLODB");
            row[21] = Value::ofText("VLOSCHEMA");
            row[22] = Value::ofText("trace.log");
            std::string key = r[7].s;
            // Makes the key length a matter of the test's choice: keyBytes of 300 gives 300 times
            // 'k', more than the 257 the column declares. With 0 the key from the last definition
            // is returned.
            if (keyBytes > 0) key = std::string(static_cast<size_t>(keyBytes), 'k');
            row[23] = Value::ofBytes(key);
            // Columns 33 and 36 exist only in the wider form of the answer; writing them to a
            // shorter row would go past its end.
            if (columns > 32) {
                row[32] = r[8];
                row[35] = r[9];
            }
            rows.rows.push_back(row);
        }
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    // Keeps no state: parameter 10 equal to 2 answers 0, and any other value answers 7015.
    tabracli::Procedures::add("KYTKEYMGMT", [](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        answerCodes(call, call.param(10).integer() == 2 ? 0 : 7015);
    });
}

}  // namespace lsdouble
