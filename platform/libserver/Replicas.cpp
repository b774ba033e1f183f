#include "Kept.h"
#include "Replicas.h"

#include <cstdio>
#include <cstdlib>

#include "AccessControl.h"
#include "Items.h"
#include "Outcomes.h"
#include "ResourceManagers.h"

namespace libserver {

namespace {

void ensureReplicaTables(Call& call) {
    Kept* k = kept(call);
    if (k != nullptr && k->tables.count("LS_REPLICA") != 0) return;
    exec(call, "CREATE TABLE IF NOT EXISTS REPL(RMCODE INTEGER, CODE INTEGER, TORM INTEGER, TOCODE INTEGER);"
               "CREATE TABLE IF NOT EXISTS LS_REPLICA(ITEMID TEXT, VERSIONID INTEGER, RMCODE INTEGER, COLLCODE INTEGER,"
               " LENGTH INTEGER, CREATETS TEXT, UPDATETS TEXT, PRIORITY INTEGER,"
               " PRIMARY KEY (ITEMID, RMCODE, COLLCODE))");
    if (k != nullptr) k->tables.insert("LS_REPLICA");
}

void trace(const std::string& what) {
    if (std::getenv("VLOLIBSERVER_TRACE") != nullptr) std::fprintf(stderr, "[vlolibserver] %s\n", what.c_str());
}

// KYTGETREPLICAS: parameters 10 and 11 (1 and 1), the block at 12 with 53
// the item id, 107 its version, 138 the item-type view, 129 the component
// type. Answers the item id, version and security token in the block and
// one row a replica.
void getReplicas(Call& call) {
    if (!allowed(call, kPrivItemRead)) return;
    ensureReplicaTables(call);
    std::string itemId;
    int16_t version = 0;
    for (const Element& e : requestElements(call, 12)) {
        if (e.id == element::kItemId) itemId = untilZero(e.value);
        else if (e.id == element::kVersion) version = e.asShort();
    }
    auto item = query(call, "SELECT RMCODE FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)});
    if (item.empty()) return answerCodes(call, kNotFound);
    // The token answered lets its holder read the content: only a reader of
    // the item gets one.
    if (!itemAllowed(call, itemId, kPrivItemRead)) return;
    BlockWriter reply;
    reply.text(element::kItemId, itemId)
        .shortValue(element::kVersion, version)
        .text(element::kSecurityToken, objectToken(call, itemId, static_cast<long>(item[0][0].i), "R"));
    answerBlock(call, 12, reply);
    tabracli::ResultRows rows;
    rows.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS},          {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                    {"RMCODE", SQL_SMALLINT, 5, 0, SQL_NULLABLE},        {"COLLCODE", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                    {"RESOURCEFLAG", SQL_SMALLINT, 5, 0, SQL_NULLABLE},  {"RESOURCELENGTH", SQL_DOUBLE, 15, 0, SQL_NULLABLE},
                    {"CREATETS", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE}, {"UPDATETS", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                    {"PRIORITY", SQL_SMALLINT, 5, 0, SQL_NULLABLE}};
    rows.rows = query(call,
                      "SELECT ITEMID, VERSIONID, RMCODE, COLLCODE, 1, CAST(LENGTH AS REAL), CREATETS, UPDATETS, PRIORITY"
                      " FROM LS_REPLICA WHERE ITEMID = ? ORDER BY PRIORITY, RMCODE, COLLCODE",
                      {txt(itemId)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void makeReplicas(Call& call, const std::string& itemId, int16_t version, long rmCode, long collCode) {
    ensureReplicaTables(call);
    // In the order written on SQLite; by their targets where rows have no
    // number of their own. The text is spelt once: every item with
    // content asks.
    auto rules = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                    return std::string("SELECT TORM, TOCODE FROM REPL WHERE RMCODE = ? AND CODE = ? ORDER BY ") +
                                           (d == Dialect::sqlite ? "ROWID" : "TORM, TOCODE");
                                }),
                                {num(rmCode), num(collCode)});
    long priority = 0;
    for (auto& rule : rules) {
        const long toRM = static_cast<long>(rule[0].i), toColl = static_cast<long>(rule[1].i);
        if (toRM == rmCode && toColl == collCode) continue;
        std::string error;
        // A replica made before is made again from the stored content.
        deleteContent(database(call), call.alias, sessionUser(call), toRM, toColl, itemId, error);
        if (!copyContent(call, rmCode, collCode, toRM, toColl, itemId, error)) {
            trace("replica of " + itemId + " not made: " + error);
            continue;
        }
        const std::string now = timestampNow();
        query(call, formOnce(dialectOf(call), [](Dialect d) {
                  return insertReplacing(d,
                                         "INTO LS_REPLICA VALUES (?, ?, ?, ?, (SELECT RESOURCELENGTH FROM LS_ITEM WHERE"
                                         " ITEMID = ?), ?, ?, ?)",
                                         "ITEMID, RMCODE, COLLCODE",
                                         "ITEMID, VERSIONID, RMCODE, COLLCODE, LENGTH, CREATETS, UPDATETS, PRIORITY");
              }),
              {txt(itemId), num(version), num(toRM), num(toColl), txt(itemId), txt(now), txt(now), num(++priority)});
    }
}

std::vector<Value> replicaOf(Call& call, const std::string& itemId, long rmCode, long collCode) {
    // A read: a server that never made a replica has no table to read.
    if (query(call, sql(call, Sql::tableExists), {txt("LS_REPLICA")}).empty()) return {};
    auto rows = query(call, "SELECT LENGTH, CREATETS, UPDATETS FROM LS_REPLICA WHERE ITEMID = ? AND RMCODE = ? AND COLLCODE = ?",
                      {txt(itemId), num(rmCode), num(collCode)});
    return rows.empty() ? std::vector<Value>{} : rows[0];
}

void removeReplicas(Call& call, const std::string& itemId) {
    ensureReplicaTables(call);
    // Like the item's own object, once the deleting transaction is committed.
    for (auto& r : query(call, "SELECT RMCODE, COLLCODE FROM LS_REPLICA WHERE ITEMID = ?", {txt(itemId)}))
        deleteContentOnCommit(call, static_cast<long>(r[0].i), static_cast<long>(r[1].i), itemId);
    query(call, "DELETE FROM LS_REPLICA WHERE ITEMID = ?", {txt(itemId)});
}

void addReplicas() { serveWrite("KYTGETREPLICAS", getReplicas); }

}  // namespace libserver
