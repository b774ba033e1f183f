#include "SearchAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "AccessControl.h"
#include "ItemTypes.h"
#include "Kept.h"
#include "Versions.h"

namespace libserver {

namespace {

const std::string kShown = "LS_READ_";          // the views a statement reads
const std::string kSource = "LS_READ_SOURCE_";  // the views that read the tables

// The only table of the data source a search reads as it is: the one row
// the compiler selects constants from.
const char* const kFictitious = "KYTFICTITIOUS";

// What a table of item data holds, which decides the rows its view shows.
enum class Kind { items, versions, links, parts, component, text, system };

struct Table {
    Table(std::string tableName, Kind tableKind) : name(std::move(tableName)), kind(tableKind) {}
    std::string name;   // as the data source has it
    Kind kind;
    bool rowid = false;          // a component type's table with row numbers
    std::string content;         // a text index: the table it indexes
    const char* select = nullptr;   // a system view: the query it shows
    std::string rows;   // versions or parts kept in one table: the query that reads them there
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The search's views of one connection, for one user's read rights.
struct SearchViews : tabracli::ConnectionState {
    explicit SearchViews(sqlite3* database) : db(database), connection(database) {}

    sqlite3* const db;
    SqliteConnection connection;   // over db
    // The item data of the data source, by upper-case name, as its schema
    // version `schemaVersion` had it.
    std::unordered_map<std::string, Table> tables;
    long long schemaVersion = -1;
    // The views made (both kinds, as named), for the ACL codes `codes`,
    // while the temporary schema's version is `tempVersion`: a rollback
    // that undid them took the version back.
    std::unordered_set<std::string> made;
    std::string codes;
    long long tempVersion = -1;
};

const char kViewsKey = 0;

long long pragmaNumber(Call& call, const char* pragma) {
    auto rows = query(call, pragma);
    return rows.empty() || rows[0].empty() ? -1 : rows[0][0].i;
}

// Drops the views made; true when there were any.
bool dropAll(SearchViews& v) {
    const bool any = !v.made.empty();
    for (const std::string& name : v.made) {
        const std::string drop = "DROP VIEW IF EXISTS temp." + quoted(name);
        sqlite3_exec(v.db, drop.c_str(), nullptr, nullptr, nullptr);
    }
    v.made.clear();
    return any;
}

void learnTables(Call& call, SearchViews& v) {
    v.tables.clear();
    auto add = [&v](Table t) { v.tables.emplace(upper(t.name), std::move(t)); };
    add({"LS_ITEM", Kind::items});
    // Where versions and parts are rows of one table, their views read it
    // as the views of the file do (which the search's own reads bypass).
    const bool together = rowsTogether(call);
    Table versions{"LS_VERSION", Kind::versions}, parts{"LS_PART", Kind::parts};
    if (together) {
        versions.rows = versionRowsSelect("main.LS_ITEMROWS");
        parts.rows = partRowsSelect("main.LS_ITEMROWS");
    }
    add(std::move(versions));
    add({"LS_LINK", Kind::links});
    add(std::move(parts));
    for (const SystemView& s : systemViews()) {
        Table t{s.name, Kind::system};
        t.select = s.select;
        add(std::move(t));
    }
    std::vector<std::string> indexes;
    for (auto& row : query(call, "SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type = 'table' AND"
                                 " (name LIKE 'KYTUT%' OR (name LIKE 'LS\\_TEXT\\_%' ESCAPE '\\' AND"
                                 " sql LIKE 'CREATE VIRTUAL TABLE%'))")) {
        const std::string& name = row[0].s;
        if (upper(name).rfind("KYTUT", 0) != 0) {
            indexes.push_back(name);
            continue;
        }
        Table t{name, Kind::component};
        std::string made = upper(row[1].s);
        while (!made.empty() && std::isspace(static_cast<unsigned char>(made.back()))) made.pop_back();
        t.rowid = made.size() < 13 || made.compare(made.size() - 13, 13, "WITHOUT ROWID") != 0;
        add(std::move(t));
    }
    // A text index LS_TEXT_<table>_<column> indexes a table with row
    // numbers.
    for (const std::string& index : indexes)
        for (const auto& [key, t] : v.tables)
            if (t.kind == Kind::component && t.rowid && upper(index).rfind("LS_TEXT_" + key + "_", 0) == 0) {
                Table text{index, Kind::text};
                text.content = t.name;
                add(std::move(text));
                break;
            }
}

bool idStart(unsigned char c) { return std::isalpha(c) != 0 || c == '_' || c >= 0x80; }
bool idChar(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '$' || c >= 0x80; }

// Walks the statement's tokens: `name(text, from, to)` for each name (a
// word, or a name in double quotes, brackets or backquotes, given without
// its quotes), `other(from, to)` for each text in single quotes, comment,
// number, blank or other character.
template <typename Name, typename Other>
void eachToken(const std::string& sql, Name&& name, Other&& other) {
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        size_t j = i + 1;
        if (c == '\'') {
            for (; j < n; ++j)
                if (sql[j] == '\'') {
                    if (j + 1 < n && sql[j + 1] == '\'') ++j;
                    else break;
                }
            j = std::min(j + 1, n);
            other(i, j);
        } else if (c == '-' && j < n && sql[j] == '-') {
            j = sql.find('\n', j);
            j = j == std::string::npos ? n : j;
            other(i, j);
        } else if (c == '/' && j < n && sql[j] == '*') {
            j = sql.find("*/", j + 1);
            j = j == std::string::npos ? n : j + 2;
            other(i, j);
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string text;
            for (; j < n; ++j) {
                if (sql[j] != close) {
                    text += sql[j];
                    continue;
                }
                if (close != ']' && j + 1 < n && sql[j + 1] == close) {
                    text += close;
                    ++j;
                    continue;
                }
                break;
            }
            j = std::min(j + 1, n);
            name(text, i, j);
        } else if (idStart(static_cast<unsigned char>(c))) {
            while (j < n && idChar(static_cast<unsigned char>(sql[j]))) ++j;
            name(sql.substr(i, j - i), i, j);
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            // A number, with its exponent or hexadecimal digits.
            while (j < n && idChar(static_cast<unsigned char>(sql[j]))) ++j;
            other(i, j);
        } else {
            other(i, j);
        }
        i = j;
    }
}

// The statement with each name of item data in it (a word, or a name in
// double quotes, brackets or backquotes, in any case) replaced by its view;
// texts in single quotes and comments are copied unread, and so is a name
// after a schema's. `named` gets the tables named. A name this misses reaches the table itself, which the
// authorizer refuses: what it gets wrong fails, it never shows more.
std::string withViews(const std::string& sql, const SearchViews& v, std::vector<const Table*>& named) {
    std::string out;
    out.reserve(sql.size() + 64);
    auto put = [&](const std::string& name, size_t from, size_t to) {
        // A name after a schema's ("main.LS_ITEM") stays: the table itself,
        // which the authorizer refuses.
        const size_t last = out.find_last_not_of(" \t\r\n");
        const bool qualified = last != std::string::npos && out[last] == '.';
        auto found = qualified ? v.tables.end() : v.tables.find(upper(name));
        if (found == v.tables.end()) {
            out.append(sql, from, to - from);
            return;
        }
        named.push_back(&found->second);
        out += quoted(kShown + found->second.name);
    };
    eachToken(sql, put, [&](size_t from, size_t to) { out.append(sql, from, to - from); });
    return out;
}

// True when the view of the item data table `table` (upper case) shows only
// rows whose `column` (upper case) names an item the user may read.
bool viewChecks(const std::string& table, const std::string& column) {
    if (table.rfind("KYTUT", 0) == 0 || table == "LS_ITEM" || table == "LS_VERSION") return column == "ITEMID";
    if (table == "LS_LINK") return column == "SOURCEITEMID" || column == "TARGETITEMID";
    if (table == "LS_PART") return column == "DOCITEMID" || column == "PARTITEMID";
    return false;
}

// Makes the views of `t` (and of the tables its view reads) when missing.
void makeViews(SearchViews& v, const Table& t) {
    const std::string shown = kShown + t.name;
    if (v.made.count(shown) != 0) return;
    auto make = [&v](const std::string& name, const std::string& select) {
        query(v.connection, "CREATE TEMP VIEW " + quoted(name) + " AS " + select);
        v.made.insert(name);
    };
    if (t.kind == Kind::system) {
        std::vector<const Table*> under;
        const std::string select = withViews(t.select, v, under);
        for (const Table* u : under) makeViews(v, *u);
        make(shown, select);
        return;
    }
    auto readable = [&v](const std::string& itemId) { return readableItem(Dialect::sqlite, v.codes, itemId, "main."); };
    const std::string table = t.rows.empty() ? "main." + quoted(t.name) : "(" + t.rows + ")";
    std::string select;
    switch (t.kind) {
        case Kind::items: select = readableItemsSelect(Dialect::sqlite, v.codes, "main."); break;
        case Kind::versions: select = "SELECT v.* FROM " + table + " v WHERE " + readable("v.ITEMID"); break;
        case Kind::links:
            // A link shows both its ends, and the item it carries.
            select = "SELECT l.* FROM " + table + " l WHERE " + readable("l.SOURCEITEMID") + " AND " +
                     readable("l.TARGETITEMID") + " AND (l.LINKITEMID IS NULL OR " + readable("l.LINKITEMID") + ")";
            break;
        case Kind::parts:
            select = "SELECT p.* FROM " + table + " p WHERE " + readable("p.DOCITEMID") + " AND " +
                     readable("p.PARTITEMID");
            break;
        case Kind::component:
            // The row numbers, which a text search joins its index on, come
            // after the columns, so that "*" keeps its order.
            select = "SELECT t.*" + std::string(t.rowid ? ", t.rowid AS rowid" : "") + " FROM " + table + " t WHERE " +
                     readable("t.ITEMID");
            break;
        case Kind::text:
            // The rows of the index whose row in the table shows; the index
            // itself (for MATCH and its rank) under the view's name.
            select = "SELECT f.rowid AS rowid, f." + quoted(t.name) + " AS " + quoted(shown) + " FROM " + table +
                     " f WHERE EXISTS (SELECT 1 FROM main." + quoted(t.content) +
                     " t WHERE t.rowid = f.rowid AND " + readable("t.ITEMID") + ")";
            break;
        case Kind::system: break;
    }
    make(kSource + t.name, select);
    make(shown, "SELECT * FROM " + quoted(kSource + t.name));
}

// What the authorizer lets a search statement do: read the views and the
// fictitious table, call functions and ask the file's data version.
struct Guard {
    const SearchViews* views = nullptr;
    bool readRefused = false;
    bool actionRefused = false;
};

bool readable(const Guard& g, const char* table, const char* database, const char* view) {
    if (table == nullptr) return false;
    // A table read for no column of it ("SELECT COUNT(*) FROM ...") comes
    // without its database: the views' names are the search's alone.
    if (database == nullptr) return g.views->made.count(table) != 0 || sqlite3_stricmp(table, kFictitious) == 0;
    if (std::strcmp(database, "temp") == 0) return g.views->made.count(table) != 0;
    if (std::strcmp(database, "main") != 0) return false;
    if (view != nullptr && std::strncmp(view, kSource.c_str(), kSource.size()) == 0) return true;
    return sqlite3_stricmp(table, kFictitious) == 0;
}

int authorize(void* data, int action, const char* first, const char* second, const char* database, const char* view) {
    Guard& g = *static_cast<Guard*>(data);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_PRAGMA:
            // The text engine asks whether the file changed before it reads
            // its index; that question, without a value, changes nothing.
            if (first != nullptr && second == nullptr && sqlite3_stricmp(first, "data_version") == 0) return SQLITE_OK;
            break;
        case SQLITE_UPDATE:
            // A text index connected for the first time on this connection
            // reads its declaration through the schema table; a statement
            // that itself changes a table is refused as not a query.
            if (first != nullptr && sqlite3_stricmp(first, "sqlite_master") == 0) return SQLITE_OK;
            break;
        case SQLITE_READ:
            if (readable(g, first, database, view)) return SQLITE_OK;
            g.readRefused = true;
            return SQLITE_DENY;
        default:
            break;
    }
    g.actionRefused = true;
    return SQLITE_DENY;
}

// ---- The PostgreSQL kind: a reader role and row rules.

// The setting that names the role the search runs as (written at install).
const char* const kReaderSetting = "SEARCHREADER";
// The items the holder of the search's ACL codes may read, which every row
// rule asks; it reads the catalogue with its owner's rights (the reader
// reads no catalogue), and lets nothing of the client's statement look at
// the rows it leaves out.
const char* const kReadable = "LS_SEARCHABLE";
const char* const kRule = "ls_search_read";

std::string searchReader(Connection& db) {
    auto rows = query(db, "SELECT VALUE FROM LS_SETTING WHERE NAME = ?", {txt(kReaderSetting)});
    return rows.empty() || rows[0][0].kind != Value::text ? std::string() : rows[0][0].s;
}

// Whether the item `itemId` names is readable: asked of the module's
// function where the server has it, which looks the item up alone and
// answers the versions of one item once. A rule made as a subquery of the
// readable items had the server read all of them for every search.
std::string readableBy(const std::string& itemId, bool byFunction) {
    if (byFunction) return "vlols_readable(" + itemId + ")";
    return "EXISTS (SELECT 1 FROM " + std::string(kReadable) + " r WHERE r.ITEMID = " + itemId + ")";
}

bool readableFunction(Connection& db) {
    return !query(db,
                  "SELECT 1 FROM pg_proc WHERE proname = 'vlols_readable'"
                  " AND pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())")
                .empty();
}

// The rows of `table` the reader sees: a link shows both its ends and the
// item it carries, a part its document and itself, any other row its item.
std::string rowRule(const std::string& table, bool byFunction) {
    const std::string t = upper(table);
    auto column = [&t](const char* name) { return t + "." + name; };
    auto readableBy = [byFunction](const std::string& itemId) { return libserver::readableBy(itemId, byFunction); };
    if (t == "LS_LINK")
        return readableBy(column("SOURCEITEMID")) + " AND " + readableBy(column("TARGETITEMID")) + " AND (" +
               column("LINKITEMID") + " IS NULL OR " + readableBy(column("LINKITEMID")) + ")";
    if (t == "LS_PART") return readableBy(column("DOCITEMID")) + " AND " + readableBy(column("PARTITEMID"));
    return readableBy(column("ITEMID"));
}

bool ruled(Connection& db, const std::string& table) {
    return !query(db, "SELECT 1 FROM pg_policy WHERE polrelid = to_regclass(?) AND polname = ?", {txt(table), txt(kRule)})
                .empty();
}

// The row rule of `table` and the reader's right to read it, when it has none.
void ruleTable(Connection& db, const std::string& reader, const std::string& table) {
    if (ruled(db, table)) return;
    makeTables(db,
               "ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY; CREATE POLICY " + kRule + " ON " + table +
                   " FOR SELECT USING (" + rowRule(table, readableFunction(db)) + "); GRANT SELECT ON " + table + " TO " +
                   quoted(reader),
               "the search's row rules");
}

[[noreturn]] void refuse(const std::string& why) { throw tabracli::ProcedureError{-104, "42601", why}; }

// `sql` prepared under the authorizer: one query that reads only what the
// search shows.
sqlite3_stmt* guardedStatement(Call& call, const SearchViews& v, const std::string& sql) {
    Guard guard;
    guard.views = &v;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int prepared = judgedPrepare(call, v.db, sql, authorize, &guard, &st, &tail);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    if (guard.actionRefused) refuse("the search statement does more than read");
    if (guard.readRefused) refuse("the search statement reads what the search does not show");
    if (prepared != SQLITE_OK) refuse(std::string(sqlite3_errmsg(v.db)) + " in: " + sql);
    if (st == nullptr || sqlite3_stmt_readonly(st) == 0) refuse("the search statement is not a query");
    std::string rest = tail != nullptr ? std::string(tail) : std::string();
    rest.erase(0, rest.find_first_not_of(" \t\r\n;"));
    if (!rest.empty()) refuse("the search text holds more than one statement");
    return owned.release();
}

}  // namespace

bool namesSearchViews(const std::string& text) { return upper(text).find(kShown) != std::string::npos; }

bool viewShowsOnlyReadable(const std::string& sql, const std::string& alias, const std::string& column) {
    // The statement's names and characters other than blanks and comments,
    // names in upper case, others as written.
    struct Token {
        std::string text;
        bool name;
    };
    std::vector<Token> tokens;
    eachToken(
        sql, [&](const std::string& text, size_t, size_t) { tokens.push_back({upper(text), true}); },
        [&](size_t from, size_t to) {
            const char c = sql[from];
            if (std::isspace(static_cast<unsigned char>(c)) != 0) return;
            if (to - from >= 2 && (std::strncmp(sql.c_str() + from, "--", 2) == 0 ||
                                   std::strncmp(sql.c_str() + from, "/*", 2) == 0))
                return;
            tokens.push_back({sql.substr(from, to - from), false});
        });
    const std::string wanted = upper(alias);
    const std::string checked = upper(column);
    bool defined = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].name || tokens[i].text != wanted) continue;
        // A use ("alias.ITEMID") names a column of it.
        if (i + 1 < tokens.size() && !tokens[i + 1].name && tokens[i + 1].text == ".") continue;
        // Anything else must give the alias to a table named on its own
        // ("FROM table [AS] alias") whose view checks the column.
        size_t t = i;
        if (t > 0 && tokens[t - 1].name && tokens[t - 1].text == "AS") --t;
        if (t == 0 || !tokens[t - 1].name || !viewChecks(tokens[t - 1].text, checked)) return false;
        if (t >= 2 && !tokens[t - 2].name && tokens[t - 2].text == ".") return false;
        defined = true;
    }
    return defined;
}

std::vector<std::vector<Value>> runSearch(Call& call, const std::string& sql, const std::string& codes) {
    Connection& db = database(call);
    sqlite3* handle = db.sqliteHandle();
    if (handle == nullptr) {
        // Another engine has no authorizer: the statement runs as the
        // database's reader of searches, which reads only the item data,
        // under row rules that show it the rows the user may read. The
        // rules are made with the tables: a table without one is not
        // readable to the reader, and the search changes no table itself.
        const std::string reader = searchReader(db);
        if (reader.empty()) refuse("the library server has no reader of searches");
        std::vector<long long> held;
        for (size_t at = 0; at < codes.size();) {
            size_t end = codes.find(',', at);
            if (end == std::string::npos) end = codes.size();
            held.push_back(std::stoll(codes.substr(at, end - at)));
            at = end + 1;
        }
        return db.searchRows(reader, sql, held);
    }
    // A caller that keeps nothing for the connection gets views for this
    // search alone.
    std::unique_ptr<SearchViews> own;
    SearchViews* v = nullptr;
    if (call.states != nullptr) {
        auto& slot = (*call.states)[&kViewsKey];
        if (slot == nullptr || static_cast<SearchViews*>(slot.get())->db != handle)
            slot = std::make_unique<SearchViews>(handle);
        v = static_cast<SearchViews*>(slot.get());
    } else {
        own = std::make_unique<SearchViews>(handle);
        v = own.get();
    }
    struct Dropped {
        SearchViews* own;
        ~Dropped() {
            if (own != nullptr) dropAll(*own);
        }
    } dropped{own.get()};
    // A statement recompiled while it ran (the schema moved under it) was
    // recompiled without the authorizer: its rows are not answered, and the
    // search starts again.
    for (int attempt = 0;; ++attempt) {
        bool changed = false;
        const long long schema = pragmaNumber(call, "PRAGMA schema_version");
        if (schema != v->schemaVersion || v->tables.empty()) {
            changed = dropAll(*v);
            learnTables(call, *v);
            v->schemaVersion = schema;
        }
        if (codes != v->codes || pragmaNumber(call, "PRAGMA temp.schema_version") != v->tempVersion)
            changed = dropAll(*v) || changed;
        v->codes = codes;
        std::vector<const Table*> named;
        const std::string statement = withViews(sql, *v, named);
        const size_t before = v->made.size();
        for (const Table* t : named) makeViews(*v, *t);
        if (changed || v->made.size() != before) v->tempVersion = pragmaNumber(call, "PRAGMA temp.schema_version");
        sqlite3_stmt* guarded = guardedStatement(call, *v, statement);
        std::unique_ptr<Statement> st = v->connection.adopt(guarded);
        // Written over the largest set of rows the thread has done with:
        // a search answers many.
        std::vector<std::vector<Value>> rows = tabracli::takeKeptRows(SIZE_MAX);
        size_t used = 0;
        rowsInto(v->connection, *st, statement, {}, rows, used);
        rows.resize(used);
        if (sqlite3_stmt_status(guarded, SQLITE_STMTSTATUS_REPREPARE, 0) == 0) return rows;
        if (attempt == 2) refuse("the data source's schema kept changing under the search");
    }
}

void letSearchRead(Connection& db) {
    if (db.dialect() != Dialect::postgres) return;
    const std::string reader = searchReader(db);
    // Without a reader, a search reads nothing.
    if (reader.empty()) return;
    const std::string role = quoted(reader);
    if (!ruled(db, "LS_ITEM")) {
        makeTables(db, catalogTable(db.dialect()), "the item-type catalogue");
        makeTables(db,
                   "CREATE OR REPLACE VIEW " + std::string(kReadable) + " WITH (security_barrier) AS " +
                       readableItemsSelect(Dialect::postgres, "SELECT unnest(vlols_read_codes())") + "; GRANT SELECT ON " +
                       kReadable + " TO " + role,
                   "the search's readable items");
        for (const char* table : {"LS_ITEM", "LS_VERSION", "LS_LINK", "LS_PART"}) ruleTable(db, reader, table);
        std::string views = "GRANT SELECT ON " + std::string(kFictitious) + " TO " + role;
        for (const SystemView& v : systemViews())
            views += std::string("; ALTER VIEW ") + v.name + " SET (security_invoker = true); GRANT SELECT ON " +
                     v.name + " TO " + role;
        makeTables(db, views, "the search's system views");
    }
    // The component types' tables a server made before the rules has.
    for (auto& row : query(db,
                           "SELECT c.relname FROM pg_class c WHERE c.relkind = 'r' AND c.relname LIKE 'kytut%'"
                           " AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"
                           " AND NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND p.polname = ?)",
                           {txt(kRule)}))
        ruleTable(db, reader, row[0].s);
}

void letSearchReadTable(Connection& db, const std::string& table) {
    if (db.dialect() != Dialect::postgres) return;
    const std::string reader = searchReader(db);
    if (!reader.empty()) ruleTable(db, reader, table);
}

void dropSearchViews(Call& call) {
    if (call.states == nullptr) return;
    auto found = call.states->find(&kViewsKey);
    if (found == call.states->end() || found->second == nullptr) return;
    auto* v = static_cast<SearchViews*>(found->second.get());
    if (v->db == database(call).sqliteHandle()) dropAll(*v);
}

}  // namespace libserver
