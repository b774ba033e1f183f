// Indexes on a component type's data table: KYTDEFINDEXONCOMP creates one
// in the database (unique or not, each column ascending or descending) and
// keeps its columns in LS_COMPINDEX, or drops it; KYTLISTINDEXONCOMP
// answers one row per index column. Index names are unique in the
// database, as the database's own index names are.
#include <set>

#include "ItemTypes.h"

namespace libserver {

namespace {

constexpr int16_t kAttrElement = 111;
constexpr int16_t kGroupElement = 112;
constexpr int16_t kOrderElement = 113;

void ensureTables(Call& call) {
    ensureItemTypeCatalog(call);
    ensureDefinitionTables(database(call));
}

// The indexes of component types deleted since went with their tables.
std::string liveIndex(Dialect dialect) {
    return "COMPTYPEID IN (SELECT " + catalogueNumber(dialect, "C3") + " FROM LS_ITSET WHERE SETNO = 1)";
}

// The database's own name of the index: the component type's table and
// the name given, so that no name a client chooses meets one of the
// server's own.
// Runs `sql`, which changes nothing when it fails. Where a statement that
// fails voids the rest of the call (inside PostgreSQL) it runs in a
// subtransaction of its own, rolled back when it fails, so that the call
// can answer the refusal.
bool madeAlone(Connection& db, const std::string& sql) {
    if (db.dialect() == Dialect::sqlite) return db.execute(sql);
    if (!db.begin()) return false;
    if (db.execute(sql)) return db.commit();
    db.rollback();
    return false;
}

std::string databaseIndex(long compType, const std::string& name) { return quoted(tableOf(compType) + "_" + name); }

struct Column {
    long attr = 0, group = 0;
    bool descending = false;
};

bool sentColumns(Call& call, long compType, std::vector<Column>& columns) {
    std::set<long> seen;
    for (const Element& e : requestElements(call, 15)) {
        if (e.id == kAttrElement) {
            columns.emplace_back();
            columns.back().attr = e.asLong();
        } else if (columns.empty()) {
            answerCodes(call, kBadRequest);
            return false;
        } else if (e.id == kGroupElement) {
            columns.back().group = e.asLong();
        } else if (e.id == kOrderElement) {
            columns.back().descending = e.asShort() != 0;
        }
    }
    if (columns.empty() || static_cast<long>(columns.size()) != static_cast<long>(call.param(14).integer())) {
        answerCodes(call, kBadRequest);
        return false;
    }
    for (const Column& c : columns) {
        // Each an attribute of the component type, and once.
        if (!seen.insert(c.attr).second ||
            query(call, "SELECT 1 FROM LS_ITSET WHERE SETNO = 2 AND C2 = ? AND C3 = ?", {num(compType), num(c.attr)})
                .empty()) {
            answerCodes(call, kBadRequest);
            return false;
        }
    }
    return true;
}

void defineIndex(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureTables(call);
    exec(call, "DELETE FROM LS_COMPINDEX WHERE NOT " + liveIndex(dialectOf(call)));
    const long action = static_cast<long>(call.param(10).integer());
    const std::string name = textParam(call, 11);
    const bool unique = call.param(12).integer() != 0;
    const long compType = static_cast<long>(call.param(13).integer());
    if ((action != 1 && action != 3) || name.empty() || name.size() > kNameLimit) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (query(call, "SELECT 1 FROM LS_ITSET WHERE SETNO = 1 AND C3 = ?", {num(compType)}).empty()) {
        answerCodes(call, kNotFound);
        return;
    }
    const bool held =
        !query(call, "SELECT 1 FROM LS_COMPINDEX WHERE NAME = ? AND COMPTYPEID = ?", {txt(name), num(compType)}).empty();
    if (action == 3) {
        if (!held) {
            answerCodes(call, kNotFound);
            return;
        }
        auto kept = query(call, "SELECT NAME FROM LS_COMPINDEX WHERE NAME = ? LIMIT 1", {txt(name)});
        exec(call, "DROP INDEX IF EXISTS " + databaseIndex(compType, kept[0][0].s));
        query(call, "DELETE FROM LS_COMPINDEX WHERE NAME = ?", {txt(name)});
        answerCodes(call, kOk);
        return;
    }
    if (!query(call, "SELECT 1 FROM LS_COMPINDEX WHERE NAME = ?", {txt(name)}).empty()) {
        answerCodes(call, kAlreadyExists);
        return;
    }
    std::vector<Column> columns;
    if (!sentColumns(call, compType, columns)) return;
    std::string list;
    for (const Column& c : columns)
        list += (list.empty() ? "" : ", ") + quotedColumn(dialectOf(call), attrColumn(c.attr)) + (c.descending ? " DESC" : " ASC");
    ensureItemTable(call, compType);
    const std::string create = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                               databaseIndex(compType, name) + " ON " + tableOf(compType) + " (" + list + ")";
    // A unique index over rows that repeat a value cannot be made.
    if (!madeAlone(database(call), create)) {
        answerCodes(call, kBadRequest, 0, -603);
        return;
    }
    long position = 0;
    for (const Column& c : columns)
        query(call, "INSERT INTO LS_COMPINDEX VALUES (?, ?, ?, ?, ?, ?, ?)",
              {txt(name), num(compType), num(unique ? 1 : 0), num(++position), num(c.group), num(c.attr),
               num(c.descending ? 1 : 0)});
    answerCodes(call, kOk);
}

void listIndexes(Call& call) {
    ensureTables(call);
    const long compType = static_cast<long>(call.param(10).integer());
    tabracli::ResultRows rows;
    rows.columns = {{"COMPTYPEID", SQL_INTEGER, 10, 0, SQL_NO_NULLS}, {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"SCHEMA", SQL_CHAR, 128, 0, SQL_NULLABLE},       {"RULE", SQL_CHAR, 10, 0, SQL_NO_NULLS},
                    {"COLCOUNT", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},   {"COLNAME", SQL_VARCHAR, 4001, 0, SQL_NO_NULLS},
                    {"COLSEQ", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},     {"COLORDER", SQL_CHAR, 5, 0, SQL_NO_NULLS}};
    for (auto& r : query(call,
                         std::string("SELECT i.COMPTYPEID, i.NAME, i.UNIQUEFLAG, (SELECT COUNT(*) FROM LS_COMPINDEX c"
                                     " WHERE c.NAME = i.NAME), i.GROUPID, i.ATTRID, i.POS, i.DESCENDING FROM"
                                     " LS_COMPINDEX i WHERE (? = -1 OR i.COMPTYPEID = ?) AND i.") +
                             liveIndex(dialectOf(call)) + " ORDER BY i.COMPTYPEID, i.NAME, i.POS",
                         {num(compType), num(compType)})) {
        char column[24];
        std::snprintf(column, sizeof column, "ATTR%05lld%05lld", r[4].i % 100000, r[5].i % 100000);
        rows.rows.push_back({r[0], r[1], txt(call.schema), txt(r[2].i != 0 ? "U" : "D"), r[3], txt(column), r[6],
                             txt(r[7].i != 0 ? "D" : "A")});
    }
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addCompIndexes() {
    serveWrite("KYTDEFINDEXONCOMP", defineIndex);
    serve("KYTLISTINDEXONCOMP", listIndexes);
}

}  // namespace libserver
