#include "Versions.h"

#include <array>

#include "ItemTypes.h"
#include "Items.h"
#include "Kept.h"

namespace libserver {

namespace {

// The item type's version control (0 never, 1 always, 2 on request) and
// the most versions it keeps (0: no limit).
void versionPolicy(Call& call, long itemTypeId, long& control, long& maximum) {
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT " + catalogueNumber(d, "C19") + ", " + catalogueNumber(d, "C20") +
                                                 " FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?";
                                      }),
                                      {num(itemTypeId)});
    control = rows.empty() || rows[0][0].kind != Value::integer ? 0 : static_cast<long>(rows[0][0].i);
    maximum = rows.empty() || rows[0][1].kind != Value::integer ? 0 : static_cast<long>(rows[0][1].i);
}

// The component types of an item: its root's and every one below it.
std::vector<long> compTypesOf(Call& call, long rootCompType) {
    std::vector<long> all{rootCompType};
    for (const auto& level : childTypesOf(call, rootCompType)) all.insert(all.end(), level.begin(), level.end());
    return all;
}

void copyVersion(Call& call, long rootCompType, const std::string& itemId, int16_t from, int16_t to) {
    for (long type : compTypesOf(call, rootCompType)) {
        ensureItemTable(call, type);
        const std::string table = tableOf(type);
        std::string columns, values;
        for (auto& c : query(call, sql(call, Sql::tableColumns), {txt(table)})) {
            columns += (columns.empty() ? "" : ", ") + quotedColumn(dialectOf(call), c[0].s);
            values += (values.empty() ? "" : ", ") + (c[0].s == "VERSIONID" ? std::string("?") : quotedColumn(dialectOf(call), c[0].s));
        }
        query(call, "INSERT INTO " + table + " (" + columns + ") SELECT " + values + " FROM " + table +
                        " WHERE ITEMID = ? AND VERSIONID = ?",
              {num(to), txt(itemId), num(from)});
    }
}

void dropVersion(Call& call, long rootCompType, const std::string& itemId, int16_t version) {
    for (long type : compTypesOf(call, rootCompType)) {
        ensureItemTable(call, type);
        query(call, "DELETE FROM " + tableOf(type) + " WHERE ITEMID = ? AND VERSIONID = ?", {txt(itemId), num(version)});
    }
    query(call, itemRowsSql(call, ItemRowsWrite::dropVersion), {txt(itemId), num(version)});
}

// Under its item, a version's row is keyed by its number, a part's by the
// part's item id (the key's last column takes either as it is, without a
// conversion).
constexpr int kVersionRow = 0, kPartRow = 1;

}  // namespace

std::string versionRowsSelect(const std::string& table) {
    return "SELECT ITEMID, VERSIONID, CREATETS, CREATEUSERID FROM " + table + " WHERE KIND = " +
           std::to_string(kVersionRow);
}

std::string partRowsSelect(const std::string& table) {
    return "SELECT ITEMID AS DOCITEMID, SUBID AS PARTITEMID, PARTNUMBER, ITEMTYPEID, COMPTYPEID, COMPONENTID,"
           " VERSIONID FROM " + table + " WHERE KIND = " + std::to_string(kPartRow);
}

void makeItemRows(Connection& db) {
    makeTables(db,
               "CREATE TABLE IF NOT EXISTS LS_ITEMROWS(ITEMID TEXT NOT NULL, KIND INTEGER NOT NULL, SUBID NOT NULL,"
               " VERSIONID INTEGER, CREATETS TEXT, CREATEUSERID TEXT, PARTNUMBER INTEGER, ITEMTYPEID INTEGER,"
               " COMPTYPEID INTEGER, COMPONENTID TEXT, PRIMARY KEY (ITEMID, KIND, SUBID)) WITHOUT ROWID;"
               "CREATE VIEW IF NOT EXISTS LS_VERSION AS " + versionRowsSelect("LS_ITEMROWS") + ";"
               "CREATE VIEW IF NOT EXISTS LS_PART AS " + partRowsSelect("LS_ITEMROWS"),
               "the library server's tables");
}

bool rowsTogether(Call& call) {
    Connection& db = database(call);
    if (db.dialect() != Dialect::sqlite) return false;
    Kept* k = kept(call);
    if (k != nullptr && k->tablesVersion >= 0) return k->tablesVersion >= kRowsTogetherVersion;
    const auto rows = query(db, sql(db.dialect(), Sql::tablesVersion));
    const long long version = rows.empty() ? 0 : rows[0][0].i;
    if (k != nullptr) k->tablesVersion = version;
    return version >= kRowsTogetherVersion;
}

const std::string& itemRowsSql(Call& call, ItemRowsWrite write) {
    struct Forms {
        std::array<std::string, 2> apart;   // by dialect
        std::string together;
    };
    // In the order of ItemRowsWrite.
    static const std::vector<Forms> forms = [] {
        const std::string v = std::to_string(kVersionRow), p = std::to_string(kPartRow);
        const char* const versionRow = "INTO LS_VERSION (ITEMID, VERSIONID, CREATETS, CREATEUSERID) VALUES (?, ?, ?, ?)";
        const char* const partRow = "INTO LS_PART VALUES (?, ?, ?, ?, ?, ?, ?)";
        auto part = [partRow](Dialect d) {
            return insertReplacing(d, partRow, "DOCITEMID, PARTITEMID",
                                   "DOCITEMID, PARTITEMID, PARTNUMBER, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID");
        };
        // A text the same in both dialects.
        auto both = [](const char* text) { return std::array<std::string, 2>{text, text}; };
        return std::vector<Forms>{
            {{insertIgnoring(Dialect::sqlite, versionRow), insertIgnoring(Dialect::postgres, versionRow)},
             "INSERT OR IGNORE INTO LS_ITEMROWS (ITEMID, KIND, SUBID, VERSIONID, CREATETS, CREATEUSERID) VALUES (?1, " + v +
                 ", ?2, ?2, ?3, ?4)"},
            {both("DELETE FROM LS_VERSION WHERE ITEMID = ? AND VERSIONID = ?"),
             "DELETE FROM LS_ITEMROWS WHERE ITEMID = ? AND KIND = " + v + " AND SUBID = ?"},
            {both("DELETE FROM LS_VERSION WHERE ITEMID = ?"),
             "DELETE FROM LS_ITEMROWS WHERE ITEMID = ? AND KIND = " + v},
            {{part(Dialect::sqlite), part(Dialect::postgres)},
             "INSERT OR REPLACE INTO LS_ITEMROWS (ITEMID, KIND, SUBID, PARTNUMBER, ITEMTYPEID, COMPTYPEID, COMPONENTID,"
             " VERSIONID) VALUES (?1, " + p + ", ?2, ?3, ?4, ?5, ?6, ?7)"},
            {both("DELETE FROM LS_PART WHERE DOCITEMID = ? AND PARTITEMID = ?"),
             "DELETE FROM LS_ITEMROWS WHERE ITEMID = ? AND KIND = " + p + " AND SUBID = ?"},
            {both("DELETE FROM LS_PART WHERE DOCITEMID = ?"),
             "DELETE FROM LS_ITEMROWS WHERE ITEMID = ? AND KIND = " + p},
        };
    }();
    const Forms& f = forms[static_cast<size_t>(write)];
    if (rowsTogether(call)) return f.together;
    return f.apart[static_cast<int>(dialectOf(call))];
}

std::string itemRowsTogetherSql(size_t versions, size_t parts) {
    const std::string v = std::to_string(kVersionRow), p = std::to_string(kPartRow);
    // OR FAIL: no row of it is refused (every part of a key is bound, and
    // a key that is there takes the update below), and a statement that
    // could undo its first rows would open a statement journal for every
    // create.
    std::string text = "INSERT OR FAIL INTO LS_ITEMROWS (ITEMID, KIND, SUBID, VERSIONID, CREATETS, CREATEUSERID,"
                       " PARTNUMBER, ITEMTYPEID, COMPTYPEID, COMPONENTID) VALUES ";
    size_t at = 0;   // the values bound before the row's
    auto marker = [&at](size_t k) { return "?" + std::to_string(at + k); };
    for (size_t i = 0; i < versions + parts; ++i) {
        if (i > 0) text += ", ";
        if (i < versions) {
            text += "(" + marker(1) + ", " + v + ", " + marker(2) + ", " + marker(2) + ", " + marker(3) + ", " +
                    marker(4) + ", NULL, NULL, NULL, NULL)";
            at += 4;
        } else {
            text += "(" + marker(1) + ", " + p + ", " + marker(2) + ", " + marker(7) + ", NULL, NULL, " + marker(3) +
                    ", " + marker(4) + ", " + marker(5) + ", " + marker(6) + ")";
            at += 7;
        }
    }
    // A version row that is there is left as it is; a part row that is
    // there takes the new one's values, as its own write replaces it.
    return text + " ON CONFLICT (ITEMID, KIND, SUBID) DO UPDATE SET VERSIONID = excluded.VERSIONID,"
                  " CREATETS = excluded.CREATETS, CREATEUSERID = excluded.CREATEUSERID,"
                  " PARTNUMBER = excluded.PARTNUMBER, ITEMTYPEID = excluded.ITEMTYPEID,"
                  " COMPTYPEID = excluded.COMPTYPEID, COMPONENTID = excluded.COMPONENTID WHERE excluded.KIND = " + p;
}

const std::vector<SystemView>& systemViews() {
    static const std::vector<SystemView> views = {
        {"KYTSVALLITEM001001",
         "SELECT v.ITEMID AS ITEMID, i.COMPONENTID AS COMPONENTID, v.VERSIONID AS VERSIONID,"
         " i.COMPTYPEID AS COMPONENTTYPEID, i.ITEMTYPEID AS ITEMTYPEID, i.SEMANTICTYPE AS SEMANTICTYPE"
         " FROM LS_VERSION v JOIN LS_ITEM i ON i.ITEMID = v.ITEMID"},
        {"KYTSTITEMS001001",
         "SELECT ITEMID, COMPONENTID, VERSIONID, COMPTYPEID AS COMPONENTTYPEID, ITEMTYPEID, SEMANTICTYPE, CREATETS"
         " FROM LS_ITEM"},
        {"KYTSTLINKS001001", "SELECT SOURCEITEMID, TARGETITEMID, LINKTYPE, LINKITEMID FROM LS_LINK"},
        {"KYTSTCHECKEDOUT",
         "SELECT ITEMID, CHECKOUTUSER AS USERID, CHECKOUTTS AS CREATED FROM LS_ITEM WHERE CHECKOUTUSER IS NOT NULL"},
    };
    return views;
}

void ensureSystemViews(Connection& db) {
    // The table and every view there: nothing to do.
    const bool versionsKept = !query(db, sql(db.dialect(), Sql::objectExists), {txt("LS_VERSION")}).empty();
    bool present = versionsKept;
    for (const SystemView& v : systemViews())
        present = present && !query(db, sql(db.dialect(), Sql::objectExists), {txt(v.name)}).empty();
    if (present) return;
    query(db, std::string("CREATE TABLE IF NOT EXISTS LS_VERSION(ITEMID TEXT, VERSIONID INTEGER, CREATETS TEXT,"
                          " CREATEUSERID TEXT, PRIMARY KEY (ITEMID, VERSIONID))") +
                  withoutRowid(db.dialect()));
    for (const SystemView& v : systemViews())
        query(db, std::string(db.dialect() == Dialect::sqlite ? "CREATE VIEW IF NOT EXISTS " : "CREATE OR REPLACE VIEW ") +
                      v.name + " AS " + v.select);
    // Items written before versions were kept have their one version.
    if (!versionsKept)
        query(db, insertIgnoring(db.dialect(), "INTO LS_VERSION (ITEMID, VERSIONID, CREATETS) SELECT ITEMID, VERSIONID,"
                                               " CREATETS FROM LS_ITEM"));
}

int16_t latestVersion(Call& call, const std::string& itemId) {
    auto rows = query(call, "SELECT VERSIONID FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)});
    return rows.empty() || rows[0][0].kind != Value::integer ? 0 : static_cast<int16_t>(rows[0][0].i);
}

int16_t requestedVersion(Call& call, const std::string& itemId, int16_t sent) {
    return sent > 0 ? sent : latestVersion(call, itemId);
}

int16_t versionToUpdate(Call& call, const WrittenItem& item, const std::string& itemId, long rootCompType) {
    long control = 0, maximum = 0;
    versionPolicy(call, item.itemTypeId, control, maximum);
    const bool makeNew = control == 1 || (control == 2 && item.versionFlag == 1);
    // Two sessions making a version of one item at once would both take
    // the number after the highest: the item's row is locked first (until
    // this session's commit), so the second waits and numbers after the
    // first's version. A database that writes one transaction at a time
    // has nothing to wait for.
    if (makeNew) query(call, "UPDATE LS_ITEM SET VERSIONID = VERSIONID WHERE ITEMID = ?", {txt(itemId)});
    const int16_t latest = latestVersion(call, itemId);
    if (!makeNew || latest <= 0) return item.version > 0 ? item.version : (latest > 0 ? latest : 1);
    // The new version starts as a copy of the one the client read.
    auto known = query(call, "SELECT 1 FROM LS_VERSION WHERE ITEMID = ? AND VERSIONID = ?", {txt(itemId), num(item.version)});
    const int16_t base = item.version > 0 && !known.empty() ? item.version : latest;
    auto highest = query(call, "SELECT MAX(VERSIONID) FROM LS_VERSION WHERE ITEMID = ?", {txt(itemId)});
    int16_t next = static_cast<int16_t>(latest + 1);
    if (!highest.empty() && highest[0][0].kind == Value::integer && highest[0][0].i >= next)
        next = static_cast<int16_t>(highest[0][0].i + 1);
    copyVersion(call, rootCompType, itemId, base, next);
    return next;
}

int16_t keepVersion(Call& call, long itemTypeId, const std::string& itemId, long rootCompType, int16_t version,
                    bool newItem) {
    struct Room;
    ValuesInPlace in(threadRoom<std::vector<Value>, Room>());
    in.text(itemId).integer(version).text(timestampNowKept()).text(sessionUser(call));
    query(call, itemRowsSql(call, ItemRowsWrite::keepVersion), in.written());
    // A new item's row names the one version it has, which any maximum
    // keeps; another's takes its highest, which the update answers.
    if (newItem) return version;
    int16_t latest = version;
    const auto rows = query(call,
                            "UPDATE LS_ITEM SET VERSIONID = (SELECT MAX(VERSIONID) FROM LS_VERSION WHERE ITEMID = ?)"
                            " WHERE ITEMID = ? RETURNING VERSIONID",
                            {txt(itemId), txt(itemId)});
    if (!rows.empty()) latest = rows[0][0].kind == Value::integer ? static_cast<int16_t>(rows[0][0].i) : 0;
    long control = 0, maximum = 0;
    versionPolicy(call, itemTypeId, control, maximum);
    if (maximum <= 0) return latest;
    auto versions = query(call, "SELECT VERSIONID FROM LS_VERSION WHERE ITEMID = ? ORDER BY VERSIONID", {txt(itemId)});
    for (size_t i = 0; i + static_cast<size_t>(maximum) < versions.size(); ++i)
        dropVersion(call, rootCompType, itemId, static_cast<int16_t>(versions[i][0].i));
    return latest;
}

}  // namespace libserver
