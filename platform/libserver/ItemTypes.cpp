// Item types, component types and their views. Defining a component type
// makes its base view (the view id is the type's id), its view of the item
// type, the keywords of its name and its data table; what KYTGETITEMTYPE
// reads back is what the defines wrote.
#include "ItemTypes.h"
#include "Kept.h"
#include "OracleForms.h"
#include "SearchAccess.h"
#include "TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace libserver {

namespace {

// Column kinds: i integer, s smallint, t<n> char of n, d timestamp.
struct Col {
    char kind;
    int size;
};

const std::vector<Col> kLayouts[10] = {
    {{'t', 32}, {'t', 254}, {'i', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0},
     {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0},
     {'s', 0}, {'s', 0}, {'s', 0}, {'t', 32}, {'i', 0}},
    {{'t', 32}, {'t', 254}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'i', 0}, {'t', 256}, {'s', 0}},
    {{'t', 32}, {'t', 254}, {'i', 0}, {'i', 0}, {'s', 0}, {'i', 0}, {'t', 32}, {'t', 8}, {'s', 0}, {'i', 0},
     {'s', 0}, {'t', 8}, {'t', 32}, {'d', 0}, {'i', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'t', 254}, {'s', 0}, {'i', 0}, {'i', 0},
     {'s', 0}, {'t', 256}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 32}, {'d', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 5}, {'t', 30}, {'t', 18}, {'t', 18},
     {'t', 18}, {'t', 300}, {'t', 254}, {'t', 254}, {'t', 254}, {'t', 254}, {'t', 18}, {'t', 18}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 18}, {'s', 0}, {'s', 0}, {'t', 18},
     {'t', 128}, {'t', 18}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'s', 0}, {'s', 0}},
};

// The option bit of each set; 0: only with option 1.
const int kBits[10] = {2, 4, 0, 16, 32, 64, 128, 256, 0, 0};

// Keyword classes of the names kept.
constexpr long kClassItemType = 2;
constexpr long kClassCompView = 3;
constexpr long kClassCompType = 5;
constexpr long kClassItemTypeView = 18;

tabracli::ResultRows emptySet(const std::vector<Col>& layout) {
    tabracli::ResultRows rows;
    int n = 0;
    for (const Col& c : layout) {
        const std::string name = "C" + std::to_string(++n);
        if (c.kind == 'i') rows.columns.push_back({name, SQL_INTEGER, 10, 0, SQL_NULLABLE});
        else if (c.kind == 's') rows.columns.push_back({name, SQL_SMALLINT, 5, 0, SQL_NULLABLE});
        else if (c.kind == 'd') rows.columns.push_back({name, SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE});
        else rows.columns.push_back({name, SQL_CHAR, static_cast<SQLULEN>(c.size), 0, SQL_NULLABLE});
    }
    return rows;
}

std::string columnList(size_t count) {
    std::string out;
    for (size_t i = 1; i <= count; ++i) out += (i > 1 ? ", C" : "C") + std::to_string(i);
    return out;
}

void addRow(Call& call, int set, long owner, const std::vector<Value>& values) {
    std::string marks = "?, ?";
    std::vector<Value> args = {num(set), num(owner)};
    for (const Value& v : values) {
        marks += ", ?";
        args.push_back(v);
    }
    query(call, "INSERT INTO LS_ITSET(SETNO, OWNER, " + columnList(values.size()) + ") VALUES (" + marks + ")", args);
}

std::vector<std::vector<Value>> rowsOf(Call& call, int set, const std::string& where = "",
                                       const std::vector<Value>& args = {}) {
    std::vector<Value> all = {num(set)};
    all.insert(all.end(), args.begin(), args.end());
    const Dialect dialect = dialectOf(call);
    std::string columns;
    if (dialect == Dialect::sqlite) {
        columns = columnList(kLayouts[set].size());
    } else {
        // The columns hold text there: each set's numbers read back as numbers.
        for (size_t i = 0; i < kLayouts[set].size(); ++i) {
            const std::string name = "C" + std::to_string(i + 1);
            const char kind = kLayouts[set][i].kind;
            columns += (i > 0 ? ", " : "") + (kind == 'i' || kind == 's' ? catalogueNumber(dialect, name) : name);
        }
    }
    return query(call,
                 "SELECT " + columns + " FROM LS_ITSET WHERE SETNO = ?" + (where.empty() ? "" : " AND " + where) +
                     " ORDER BY " + catalogueOrder(dialect),
                 all);
}

}  // namespace

// The catalogue's table with the indexes of its look-ups: by owner, by a
// component's or view's id, by a parent's id. Its columns take each set's
// values as they come on SQLite; PostgreSQL, whose columns have one type,
// keeps them as text, and the order the rows were written by a number of
// their own.
std::string catalogTable(Dialect dialect) {
    std::string columns;
    for (int i = 1; i <= 25; ++i) columns += ", C" + std::to_string(i) + (dialect == Dialect::sqlite ? "" : " text");
    return std::string("CREATE TABLE IF NOT EXISTS LS_ITSET(") +
           (dialect == Dialect::sqlite ? "SETNO INTEGER, OWNER INTEGER"
                                       : "ROWNO bigint GENERATED BY DEFAULT AS IDENTITY, SETNO bigint, OWNER bigint") +
           columns + ");"
           "CREATE INDEX IF NOT EXISTS LS_ITSET_OWNER ON LS_ITSET(SETNO, OWNER);"
           "CREATE INDEX IF NOT EXISTS LS_ITSET_C3 ON LS_ITSET(SETNO, C3);"
           "CREATE INDEX IF NOT EXISTS LS_ITSET_C5 ON LS_ITSET(SETNO, C5)";
}

namespace {

void ensureCatalog(Call& call) {
    Kept* k = kept(call);
    if (k != nullptr && k->catalogueThere) return;
    exec(call, catalogTable(dialectOf(call)));
    if (k == nullptr) return;
    k->tables.insert("LS_ITSET");
    k->catalogueThere = true;
}

std::string now() {
    // The stand-in stamps definitions with a fixed time: nothing reads it
    // back but the connector's display.
    return "2026-01-01-00.00.00.000000";
}

void defineItemType(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureCatalog(call);
    const long action = static_cast<long>(call.param(10).integer());
    const std::string name = textParam(call, 12);
    long id = static_cast<long>(call.param(29).integer());
    // Version control never (0), always (1) or on request (2), and a
    // maximum of versions kept that is not negative (0: no maximum).
    const long long control = call.param(27).integer(), maximum = call.param(28).integer();
    if ((action == 1 || action == 2) && (control < 0 || control > 2 || maximum < 0)) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action == 1) {
        if (!rowsOf(call, 0, "C1 = ?", {txt(name)}).empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        id = nextNumber(call, "COMPTYPE", 2000);
        long rm = static_cast<long>(call.param(17).integer()), coll = static_cast<long>(call.param(18).integer());
        if (rm <= 0) rm = 1;
        if (coll <= 0) coll = 1;
        std::vector<Value> v = {txt(name), txt(textParam(call, 13)), num(id), num(call.param(14).integer()),
                                num(call.param(15).integer()), num(call.param(16).integer()), num(rm), num(coll),
                                num(call.param(19).integer()), num(call.param(20).integer()),
                                num(call.param(21).integer()), num(call.param(22).integer()),
                                num(call.param(23).integer()), num(call.param(24).integer()), num(0), num(0), num(0),
                                num(0), num(call.param(27).integer()), num(call.param(28).integer()),
                                num(call.param(30).integer()), num(0), num(0), txt(textParam(call, 31)),
                                num(call.param(32).integer())};
        addRow(call, 0, id, v);
        keepName(call, kClassItemType, id, name);
        keepName(call, kClassItemTypeView, id, name);
    } else if (action == 2) {
        query(call, "UPDATE LS_ITSET SET C2 = ?, C5 = ?, C6 = ?, C19 = ?, C20 = ? WHERE SETNO = 0 AND OWNER = ?",
              {txt(textParam(call, 13)), num(call.param(15).integer()), num(call.param(16).integer()),
               num(call.param(27).integer()), num(call.param(28).integer()), num(id)});
    } else if (action == 3) {
        if (rowsOf(call, 0, "OWNER = ?", {num(id)}).empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        for (auto& comp : rowsOf(call, 1, "OWNER = ?", {num(id)})) {
            dropTextIndexes(call, tableOf(static_cast<long>(comp[2].i)));
            exec(call, "DROP TABLE IF EXISTS " + tableOf(static_cast<long>(comp[2].i)));
            dropName(call, kClassCompType, static_cast<long>(comp[2].i));
            dropName(call, kClassCompView, static_cast<long>(comp[2].i));
        }
        query(call, "DELETE FROM LS_ITSET WHERE OWNER = ?", {num(id)});
        dropName(call, kClassItemType, id);
        dropName(call, kClassItemTypeView, id);
    }
    call.param(29).setInteger(id);
    answerCodes(call, kOk);
}

// The attributes of a component-type define (block at parameter 24): each
// starts with element 16 (attribute id), then its group (36), sequence
// number (94) and flags (17), and ends with its reference's delete rule
// (131); a reference in between may carry ids of its own.
struct SentAttr {
    long attrId = 0, groupId = 0, sequence = 0, flags = 0, min = 0, max = 0;
    short defaultType = 0;
    std::string defaultValue;
    // The text-index settings the client writes after every attribute:
    // code pages, minimum changes and commit count, then language, format,
    // update frequency, folders, model and function names.
    long indexCCSID = -1, modelCCSID = -1, minChanges = -1, commitCount = -1;
    std::string indexTexts[9];
};

// The element ids of the text-index texts, in the order of the text-index
// rows' text columns from the language on (two unused columns between the
// format and the update frequency stay empty).
constexpr int16_t kIndexTextIds[9] = {57, 46, 103, 48, 108, 67, 66, 101, 102};

long numberOf(const Element& e) { return e.type == 2 || e.type == 502 ? e.asShort() : e.asLong(); }

std::vector<SentAttr> sentAttrs(Call& call, int clobParam) {
    std::vector<SentAttr> out;
    bool expectNew = true;
    std::set<int16_t> seen;   // an attribute's own elements come first; a reference repeats some
    for (const Element& e : requestElements(call, clobParam)) {
        if (e.id == element::kDeleteRule) expectNew = true;
        if (e.id == element::kAttributeId && expectNew) {
            expectNew = false;
            out.emplace_back();
            out.back().attrId = e.asLong();
            seen.clear();
            continue;
        }
        if (out.empty() || !seen.insert(e.id).second) continue;
        SentAttr& a = out.back();
        if (e.id == element::kCompositeAttrId) a.groupId = e.asLong();
        else if (e.id == element::kAttrSequenceNo) a.sequence = e.type == 2 || e.type == 502 ? e.asShort() : e.asLong();
        else if (e.id == element::kAttrFlag) a.flags = e.asShort();
        else if (e.id == element::kDefaultType) a.defaultType = e.asShort();
        else if (e.id == element::kMinValue) a.min = e.asLong();
        else if (e.id == element::kMaxValue) a.max = e.asLong();
        else if (e.id == element::kDefaultValue) a.defaultValue = untilZero(e.value);
        else if (e.id == element::kIndexCCSID) a.indexCCSID = numberOf(e);
        else if (e.id == element::kModelCCSID) a.modelCCSID = numberOf(e);
        else if (e.id == element::kMinChanges) a.minChanges = numberOf(e);
        else if (e.id == element::kCommitCount) a.commitCount = numberOf(e);
        else
            for (int t = 0; t < 9; ++t)
                if (e.id == kIndexTextIds[t]) a.indexTexts[t] = untilZero(e.value);
    }
    return out;
}

// The text index of a text-searchable attribute (of the application's, or
// the text-search reference of content): its FTS5 table, and its row in
// the text-index definitions (set 6) that an item-type read lists, keyed
// by the indexed column's name.
void defineTextIndex(Call& call, long owner, long comp, const SentAttr& a) {
    const std::string table = tableOf(comp), column = attrColumn(a.attrId);
    ensureTextIndex(call, table, column);
    query(call, "DELETE FROM LS_ITSET WHERE SETNO = 6 AND C2 = ? AND C9 = ?", {num(comp), txt(column)});
    addRow(call, 6, owner,
           {num(nextNumber(call, "TEXTINDEX", 1)), num(comp), num(a.indexCCSID), num(a.modelCCSID), num(a.minChanges),
            num(a.commitCount), txt(a.indexTexts[0]), txt(a.indexTexts[1]), txt(column), txt(""), txt(""),
            txt(a.indexTexts[2]), txt(a.indexTexts[3]), txt(a.indexTexts[4]), txt(a.indexTexts[5]),
            txt(a.indexTexts[6]), txt(a.indexTexts[7]), txt(a.indexTexts[8])});
}

bool textIndexed(const SentAttr& a) { return (a.flags & 0x10) != 0 && (a.attrId >= 1000 || a.attrId == kTextReferenceAttr); }

void addAttrRows(Call& call, long owner, long comp, const std::vector<SentAttr>& attrs) {
    const std::string table = tableOf(comp);
    for (const SentAttr& a : attrs) {
        addRow(call, 2, owner,
               {num(owner), num(comp), num(a.attrId), num(a.groupId), num(a.sequence), num(a.flags),
                num(a.defaultType), num(a.min), num(a.max), txt(a.defaultValue), num(3)});
        addRow(call, 4, owner,
               {num(owner), num(comp), num(a.attrId), num(a.groupId), num(0), num(a.sequence), num(0), txt(""),
                num(a.flags), num(a.min), num(a.max), num(a.defaultType), txt(a.defaultValue)});
        ensureAttrColumn(call, table, a.attrId);
        // A text-searchable attribute of the application's, or the
        // text-search reference of content, gets its text index.
        if (textIndexed(a)) defineTextIndex(call, owner, comp, a);
    }
}

// The content's system attributes the root of a resource item or part
// type carries (the ones the part types of the system have): where the
// content is, its size, type and name, and for text its code page,
// language and format. Nullable, kept by the resource manager's side.
std::vector<SentAttr> contentAttrs(Call& call, long itemTypeId, const std::vector<SentAttr>& sent) {
    std::vector<SentAttr> out;
    const short classification = classificationOf(call, itemTypeId);
    if (classification != 1 && classification != 3) return out;
    auto xdo = query(call, "SELECT " + catalogueNumber(dialectOf(call), "C12") + " FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?", {num(itemTypeId)});
    const long xdoClass = !xdo.empty() && xdo[0][0].kind == Value::integer ? static_cast<long>(xdo[0][0].i) : 1;
    // Text adds its code page, language and format; streams their group,
    // duration and bit rate.
    std::vector<long> ids;
    for (long id = 11; id <= 19; ++id) ids.push_back(id);
    if (xdoClass == 2) ids.insert(ids.end(), {26, 21, 22});
    if (xdoClass == 4 || xdoClass == 5) ids.insert(ids.end(), {23, 24, 25});
    long sequence = 0;
    for (const SentAttr& a : sent) sequence = std::max(sequence, a.sequence);
    for (long id : ids) {
        bool there = false;
        for (const SentAttr& a : sent) there = there || a.attrId == id;
        if (there) continue;
        SentAttr a;
        a.attrId = id;
        a.sequence = ++sequence;
        a.flags = 5;
        out.push_back(a);
    }
    return out;
}

void defineCompType(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureCatalog(call);
    const long action = static_cast<long>(call.param(10).integer());
    long id = static_cast<long>(call.param(26).integer());
    std::vector<SentAttr> attrs = sentAttrs(call, 24);
    requestElements(call, 21);   // the keys: read to check they hold together
    if (action == 1) {
        const long owner = static_cast<long>(call.param(14).integer());
        const long parent = static_cast<long>(call.param(15).integer());
        const std::string name = textParam(call, 12);
        // The root component type carries its item type's id.
        id = parent == 0 && rowsOf(call, 1, "C3 = ?", {num(owner)}).empty() ? owner : nextNumber(call, "COMPTYPE", 2000);
        addRow(call, 1, owner,
               {txt(name), txt(textParam(call, 13)), num(id), num(owner), num(parent),
                num(call.param(16).integer()), num(call.param(17).integer()), num(call.param(18).integer()),
                num(call.param(19).integer())});
        // Its base view, named as the type, under its parent's base view,
        // and the item type's view of it.
        addRow(call, 3, owner,
               {txt(name), txt(textParam(call, 13)), num(id), num(id), num(0), num(owner), txt(""), txt(""), num(1),
                num(0), num(1), txt(""), txt(sessionUser(call)), txt(now()), num(parent)});
        addRow(call, 5, owner, {num(owner), num(owner), num(id), num(1), txt(sessionUser(call)), txt(now())});
        keepName(call, kClassCompType, id, name);
        keepName(call, kClassCompView, id, name);
        ensureItemTable(call, id);
        if (id == owner)
            for (const SentAttr& a : contentAttrs(call, owner, attrs)) attrs.push_back(a);
        addAttrRows(call, owner, id, attrs);
    } else if (action == 2) {
        query(call, "UPDATE LS_ITSET SET C2 = ? WHERE SETNO IN (1, 3) AND C3 = ?", {txt(textParam(call, 13)), num(id)});
        const long owner = itemTypeOfCompType(call, id);
        for (const SentAttr& a : attrs)
            query(call, "DELETE FROM LS_ITSET WHERE SETNO IN (2, 4) AND C2 = ? AND C3 = ?", {num(id), num(a.attrId)});
        addAttrRows(call, owner, id, attrs);
    } else if (action == 3) {
        query(call, "DELETE FROM LS_ITSET WHERE (SETNO IN (1, 3) AND C3 = ?) OR (SETNO IN (2, 4, 6) AND C2 = ?)"
                    " OR (SETNO = 5 AND C3 = ?)",
              {num(id), num(id), num(id)});
        dropTextIndexes(call, tableOf(id));
        exec(call, "DROP TABLE IF EXISTS " + tableOf(id));
        dropName(call, kClassCompType, id);
        dropName(call, kClassCompView, id);
    }
    call.param(26).setInteger(id);
    answerCodes(call, kOk);
}

// KYTDEFINENUVINDEX: the text indexes of a component type (parameter 10)
// made again from its table (action 1, create: every text-searchable
// attribute gets its index and its listed definition), brought up to date
// with the table (2) or merged into one segment (8, reorganise).
void defineTextIndexes(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureCatalog(call);
    const long comp = static_cast<long>(call.param(10).integer());
    const long action = static_cast<long>(call.param(11).integer());
    const long owner = itemTypeOfCompType(call, comp);
    if (owner == 0) return answerCodes(call, kNotFound);
    if (action != 1 && action != 2 && action != 8) return answerCodes(call, kBadRequest);
    const std::string table = tableOf(comp);
    if (action == 1) {
        ensureItemTable(call, comp);
        for (auto& row : rowsOf(call, 2, "C2 = ?", {num(comp)})) {
            SentAttr a;
            a.attrId = static_cast<long>(row[2].i);
            a.flags = static_cast<long>(row[5].i);
            if (!textIndexed(a)) continue;
            // A definition listed before keeps its settings.
            auto listed = query(call, "SELECT " + catalogueNumber(dialectOf(call), "C3") + ", " + catalogueNumber(dialectOf(call), "C4") + ", " + catalogueNumber(dialectOf(call), "C5") + ", " + catalogueNumber(dialectOf(call), "C6") + ", C7, C8, C12, C13, C14, C15, C16, C17, C18 FROM LS_ITSET"
                                      " WHERE SETNO = 6 AND C2 = ? AND C9 = ?",
                                {num(comp), txt(attrColumn(a.attrId))});
            if (!listed.empty()) {
                long* numbers[] = {&a.indexCCSID, &a.modelCCSID, &a.minChanges, &a.commitCount};
                for (int n = 0; n < 4; ++n) *numbers[n] = static_cast<long>(listed[0][n].i);
                for (int t = 0; t < 9; ++t) a.indexTexts[t] = listed[0][4 + t].s;
            }
            ensureAttrColumn(call, table, a.attrId);
            defineTextIndex(call, owner, comp, a);
        }
    }
    refreshTextIndexes(call, table, action == 8);
    answerCodes(call, kOk);
}

void modifyCompAttrs(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureCatalog(call);
    const long comp = static_cast<long>(call.param(11).integer());
    const std::vector<SentAttr> attrs = sentAttrs(call, 13);
    if (static_cast<long>(attrs.size()) != static_cast<long>(call.param(12).integer())) {
        answerCodes(call, kBadRequest);
        return;
    }
    addAttrRows(call, itemTypeOfCompType(call, comp), comp, attrs);
    answerCodes(call, kOk);
}

constexpr int kTextIndexSet = 6;

// The text indexes as the Oracle kind lists them: one row an index (its
// key, component type, name and the attribute's column) and one a setting
// beside it (name, value and kind: 1 and 4 options, 2 synchronisation, 3
// optimisation). The indexes here have no settings of Oracle's; the name
// (OracleForms.h) is the one KYTCTXSYNC_WRAPPER is given.
tabracli::ResultRows oracleTextIndexRows(const tabracli::ResultRows& tabra) {
    tabracli::ResultRows out;
    out.columns = {{"C1", SQL_INTEGER, 10, 0, SQL_NULLABLE},  {"C2", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                   {"C3", SQL_INTEGER, 10, 0, SQL_NULLABLE},  {"C4", SQL_VARCHAR, 128, 0, SQL_NULLABLE},
                   {"C5", SQL_VARCHAR, 128, 0, SQL_NULLABLE}, {"C6", SQL_VARCHAR, 128, 0, SQL_NULLABLE},
                   {"C7", SQL_VARCHAR, 254, 0, SQL_NULLABLE}, {"C8", SQL_SMALLINT, 5, 0, SQL_NULLABLE}};
    for (const auto& r : tabra.rows) {
        if (r.size() < 9) continue;
        const long comp = static_cast<long>(r[1].i);
        out.rows.push_back({r[0], num(0), r[1], txt(oracleTextIndexName(comp, r[8].s)), r[8], nul(), nul(), nul()});
    }
    return out;
}

void getItemType(Call& call) {
    ensureCatalog(call);
    const short option = static_cast<short>(call.param(14).integer());
    long id = -1;
    if (call.param(11).integer() == 1)
        for (const Element& e : requestElements(call, 12))
            if (e.id == element::kItemTypeId) id = e.asLong();
    if (id != -1 && rowsOf(call, 0, "OWNER = ?", {num(id)}).empty()) {
        answerCodes(call, 7917);
        return;
    }
    answerCodes(call, kOk);
    for (int set = 0; set < 10; ++set) {
        if (option != 1 && (kBits[set] & option) == 0) continue;
        tabracli::ResultRows rows = emptySet(kLayouts[set]);
        rows.rows = id == -1 ? rowsOf(call, set) : rowsOf(call, set, "OWNER = ?", {num(id)});
        if (set == kTextIndexSet && call.kind == tabracli::DatabaseKind::oracle) rows = oracleTextIndexRows(rows);
        call.addResultSet(rows);
    }
}

long long number(const Element& e) { return e.type == 2 || e.type == 502 ? e.asShort() : e.asLong(); }

// Item-type relations (set 9): groups of element 96 (1055) and seven
// values, three for a delete.
void defineRelations(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureCatalog(call);
    const std::vector<Element> elements = requestElements(call, 12);
    const long action = static_cast<long>(call.param(10).integer());
    const size_t width = action == 3 ? 3 : 8;
    std::vector<std::vector<long long>> groups;
    for (size_t at = 0; at < elements.size(); at += width) {
        if (elements[at].id != element::kRequestStructure || number(elements[at]) != element::kRelationGroup || at + width > elements.size()) {
            answerCodes(call, kBadRequest);
            return;
        }
        std::vector<long long> g;
        for (size_t k = 1; k < width; ++k) g.push_back(number(elements[at + k]));
        groups.push_back(g);
    }
    if (static_cast<long long>(groups.size()) != call.param(11).integer()) {
        answerCodes(call, kBadRequest);
        return;
    }
    for (const auto& g : groups) {
        const bool exists = !rowsOf(call, 9, "C1 = ? AND C2 = ?", {num(g[0]), num(g[1])}).empty();
        if (action == 1 && (rowsOf(call, 0, "OWNER = ?", {num(g[0])}).empty() ||
                            rowsOf(call, 0, "OWNER = ?", {num(g[1])}).empty())) {
            answerCodes(call, 7913, 0, -530);
            return;
        }
        if ((action == 1 && exists) || (action != 1 && !exists)) {
            answerCodes(call, kNotFound);
            return;
        }
    }
    for (const auto& g : groups) {
        query(call, "DELETE FROM LS_ITSET WHERE SETNO = 9 AND C1 = ? AND C2 = ?", {num(g[0]), num(g[1])});
        if (action == 3) continue;
        std::vector<Value> v;
        for (long long n : g) v.push_back(num(n));
        addRow(call, 9, static_cast<long>(g[0]), v);
    }
    answerCodes(call, kOk);
}

void listRelations(Call& call) {
    ensureCatalog(call);
    tabracli::ResultRows out;
    const SQLSMALLINT types[7] = {SQL_INTEGER, SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT, SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT};
    for (int c = 0; c < 7; ++c)
        out.columns.push_back({"C" + std::to_string(c + 1), types[c], static_cast<SQLULEN>(types[c] == SQL_INTEGER ? 10 : 5),
                               0, SQL_NULLABLE});
    out.rows = rowsOf(call, 9);
    answerCodes(call, kOk);
    call.addResultSet(out);
}

}  // namespace

namespace {

struct SystemAttr {
    long id;
    const char* name;
    long sqlType;
    long length;
};

struct SystemComponent {
    long id;            // the root's is the item type's
    const char* name;
    long parent;        // 0 for the root
    std::vector<std::pair<long, short>> attrs;   // attribute id, flags
};

// A component type's data table with its system columns, then `columns`
// (", name type" each), kept in its key's order alone.
std::string dataTable(Dialect dialect, const std::string& table, const std::string& columns) {
    const std::string id = columnType(dialect, "CHAR(18)"), user = columnType(dialect, "CHAR(32)"),
                      stamp = columnType(dialect, "TIMESTAMP");
    return "CREATE TABLE IF NOT EXISTS " + table + " (ITEMID " + columnType(dialect, "CHAR(26)") +
           " NOT NULL, COMPONENTID " + id + " NOT NULL, VERSIONID SMALLINT NOT NULL, PARENTCOMPID " + id +
           ", SEMANTICTYPE INTEGER, ACLCODE INTEGER, CREATETS " + stamp + ", CREATEUSERID " + user +
           ", LASTCHANGEDTS " + stamp + ", LASTCHANGEDUSERID " + user + columns +
           ", PRIMARY KEY (ITEMID, COMPONENTID, VERSIONID))" + withoutRowid(dialect);
}

std::string declaredType(Call* call, Connection& db, long attrId) {
    (void)call;
    auto rows = query(db, "SELECT SQLTYPE, LEN FROM ATTRDEF WHERE ID = ?", {num(attrId)});
    const long type = rows.empty() ? 448 : static_cast<long>(rows[0][0].i);
    const long length = rows.empty() ? 254 : static_cast<long>(rows[0][1].i);
    switch (type) {
        case 500: return "SMALLINT";
        case 496: return "INTEGER";
        case 480: return "DOUBLE";
        case 392: return "TIMESTAMP";
        case 404: return "BLOB";
        default: return "VARCHAR(" + std::to_string(length > 0 ? length : 254) + ")";
    }
}

void defineSystemAttrs(Connection& db, const std::vector<SystemAttr>& attrs) {
    for (const SystemAttr& a : attrs) {
        query(db, "DELETE FROM ATTRDEF WHERE ID = ?", {num(a.id)});
        query(db, "INSERT INTO ATTRDEF VALUES (?, ?, ?, 0, 0, ?, ?, 0)",
              {num(a.id), num(a.sqlType), num(a.length), txt(a.name), txt(a.name)});
        query(db, "DELETE FROM NLSKEYWORD WHERE KWCLASS = 1 AND CODE = ?", {num(a.id)});
        query(db, "INSERT INTO NLSKEYWORD SELECT CODE, 1, ?, ?, ? FROM NLSLANG", {num(a.id), txt(a.name), txt(a.name)});
    }
}

// An item type of the system, written as KYTDEFINEITEMTYPE and
// KYTDEFINECOMPTYPE would write it: its rows of the catalogue, base views,
// keywords and tables.
void addSystemType(Connection& db, const std::string& user, long itemType, const char* name, short classification,
                   long xdo, const std::vector<SystemComponent>& components) {
    if (!query(db, "SELECT 1 FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?", {num(itemType)}).empty()) return;
    auto add = [&](int set, std::vector<Value> values) {
        std::string names, marks;
        std::vector<Value> args = {num(set), num(itemType)};
        for (size_t i = 0; i < values.size(); ++i) {
            names += ", C" + std::to_string(i + 1);
            marks += ", ?";
            args.push_back(values[i]);
        }
        query(db, "INSERT INTO LS_ITSET(SETNO, OWNER" + names + ") VALUES (?, ?" + marks + ")", args);
    };
    auto keep = [&](long kwClass, long code, const char* text) {
        query(db, "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {num(kwClass), num(code)});
        query(db, "INSERT INTO NLSKEYWORD SELECT CODE, ?, ?, ?, ? FROM NLSLANG", {num(kwClass), num(code), txt(text), txt(text)});
    };
    add(0, {txt(name), txt(name), num(itemType), num(classification), num(0), num(1), num(1), num(1), num(0), num(0),
            num(0), num(xdo), num(0), num(0), num(0), num(0), num(0), num(0), num(0), num(0), num(0), num(0), num(0),
            txt(""), num(0)});
    keep(kClassItemType, itemType, name);
    keep(kClassItemTypeView, itemType, name);
    for (const SystemComponent& c : components) {
        add(1, {txt(c.name), txt(c.name), num(c.id), num(itemType), num(c.parent), num(0), num(0), num(0), num(0)});
        add(3, {txt(c.name), txt(c.name), num(c.id), num(c.id), num(0), num(itemType), txt(""), txt(""), num(1), num(0),
                num(1), txt(""), txt(user), txt(now()), num(c.parent)});
        add(5, {num(itemType), num(itemType), num(c.id), num(1), txt(user), txt(now())});
        keep(kClassCompType, c.id, c.name);
        keep(kClassCompView, c.id, c.name);
        std::string columns;
        short sequence = 0;
        for (const auto& [attr, flags] : c.attrs) {
            ++sequence;
            add(2, {num(itemType), num(c.id), num(attr), num(0), num(sequence), num(flags), num(0), num(0), num(0), txt(""),
                    num(3)});
            add(4, {num(itemType), num(c.id), num(attr), num(0), num(0), num(sequence), num(0), txt(""), num(flags), num(0),
                    num(0), num(0), txt("")});
            columns += ", " + quotedColumn(db.dialect(), attrColumn(attr)) + " " + columnType(db.dialect(), declaredType(nullptr, db, attr));
        }
        query(db, dataTable(db.dialect(), tableOf(c.id), columns));
        letSearchReadTable(db, tableOf(c.id));
    }
}

}  // namespace

std::string catalogueNumber(Dialect dialect, const std::string& column) {
    return dialect == Dialect::sqlite ? column : "CAST(" + column + " AS bigint)";
}

const char* catalogueOrder(Dialect dialect) { return dialect == Dialect::sqlite ? "ROWID" : "ROWNO"; }

void addSystemItemTypes(Connection& db, const std::string& user) {
    makeTables(db, catalogTable(db.dialect()).c_str(), "the item-type catalogue");
    // The content classes the factory makes objects of, by the name of
    // their class.
    query(db, insertReplacing(db.dialect(),
                              "INTO LS_XDO VALUES (1, 0, '', 'TQLobKYT', 'content of any kind'),"
                              " (2, 0, '', 'TQTextKYT', 'text'), (3, 0, '', 'TQImageKYT', 'image'),"
                              " (4, 0, '', 'TQStreamKYT', 'stream'), (5, 0, '', 'TQVideoStreamKYT', 'video stream')",
                              "ID", "ID, GROUPID, GROUPNAME, NAME, DESCRIPTION"));
    // The link type of folder membership (link types are keywords of class 4).
    query(db, "DELETE FROM NLSKEYWORD WHERE KWCLASS = 4 AND CODE = 1");
    query(db, "INSERT INTO NLSKEYWORD SELECT CODE, 4, 1, 'TQFolder', 'folder membership' FROM NLSLANG");
    // The access-control list every item is written under when the client
    // names none (ACL code 1); ACL names are keywords of class 13.
    query(db, "DELETE FROM NLSKEYWORD WHERE KWCLASS = 13 AND CODE = 1");
    query(db, "INSERT INTO NLSKEYWORD SELECT CODE, 13, 1, 'VLOPUBLIC', 'every user with the privilege a call needs'"
              " FROM NLSLANG");

    // The system attributes every component's table has, which queries
    // name as they are.
    defineSystemAttrs(db, {{2, "SEMANTICTYPE", 496, 0},    {3, "VERSIONID", 500, 0},          {4, "CREATETS", 392, 0},
                           {5, "CREATEUSERID", 448, 32},   {6, "LASTCHANGEDTS", 392, 0},      {7, "LASTCHANGEDUSERID", 448, 32},
                           {8, "ACLCODE", 496, 0}});
    // The system attributes of a part's content, which the client reports
    // with every part it writes and reads back with it: nullable (1), kept
    // by the resource manager's side (4).
    defineSystemAttrs(db, {{11, "RMCODE", 500, 0},         {12, "SMSCOLLCODE", 500, 0},   {13, "RESOURCELENGTH", 480, 0},
                           {14, "MIMETYPEID", 496, 0},     {15, "OBJECTUPDATED", 392, 0}, {16, "RESOURCEFLAG", 500, 0},
                           {17, "XDOCLASSID", 496, 0},     {18, "EXTOBJECTNAME", 448, 254},
                           {19, "OBJECTCREATED", 392, 0},  {20, "NUVREF", 448, 254},      {21, "LANGUAGECODE", 448, 3},
                           {22, "FORMAT", 448, 254},      {23, "MEDIAASSETGRP", 448, 254},
                           {24, "MEDIADURSECONDS", 496, 0}, {25, "MEDIABITRATE", 496, 0}, {26, "CCSID", 496, 0}});
    // One part item type per content class: classification 3 (document
    // part), stored on resource manager 1, collection 1.
    const struct {
        long id;
        const char* name;
        long xdo;
    } parts[] = {{900, "VloPartLob", 1}, {901, "VloPartText", 2}, {902, "VloPartImage", 3}};
    for (const auto& p : parts) {
        std::vector<std::pair<long, short>> attrs;
        for (long a = 11; a <= 19; ++a) attrs.emplace_back(a, 5);
        if (p.xdo == 2)
            for (long a : {26, 21, 22}) attrs.emplace_back(a, 5);
        addSystemType(db, user, p.id, p.name, 3, p.xdo, {{p.id, p.name, 0, attrs}});
    }

    // The item types that hold routing definitions: work nodes, processes
    // with their steps, work lists with their nodes. Texts of up to 254
    // characters, diagrams of up to 1 MB.
    defineSystemAttrs(db, {{1601, "WORKNODENAME", 448, 254},     {1602, "WORKNODEDESC", 448, 254},
                           {1603, "WORKNODETYPE", 500, 0},       {1604, "MAXNODETIME", 496, 0},
                           {1605, "OVERLOADLIMIT", 496, 0},      {1606, "OVERLOADDLLPATH", 448, 254},
                           {1607, "OVERLOADFUNC", 448, 254},     {1608, "ENTERDLLPATH", 448, 254},
                           {1609, "ENTERFUNC", 448, 254},        {1610, "LEAVEDLLPATH", 448, 254},
                           {1611, "LEAVEFUNC", 448, 254},        {1612, "KYTACTIONLISTCODE", 496, 0},
                           {1613, "KYTWORKNODEDOC", 448, 254},   {1621, "FOLDERITID", 496, 0},
                           {1622, "REQUIREDITID", 496, 0},       {1623, "QUANTITYNEEDED", 496, 0},
                           {1631, "KYTREADONLY", 500, 0},        {1632, "KYTREQUIRED", 500, 0},
                           {1633, "KYTSHOWTOUSER", 500, 0},      {1634, "KYTCONTDATALENGTH", 500, 0},
                           {1635, "KYTCONTDATATYPE", 500, 0},    {1636, "KYTCONTDATANAME", 448, 254},
                           {1637, "KYTPROMPT", 448, 254},        {1638, "KYTCONTDATAVALUE", 448, 254},
                           {1641, "PROCESSNAME", 448, 254},      {1642, "PROCESSDESC", 448, 254},
                           {1643, "KYTPROCESSDOC", 448, 254},    {1644, "KYTPRSTATE", 500, 0},
                           {1645, "KYTMAXPROCESSTIME", 496, 0},  {1651, "FROMWNITEMID", 448, 254},
                           {1652, "TOWNITEMID", 448, 254},       {1653, "MENUNAME", 448, 254},
                           {1654, "KYTEXTERNALSQL", 448, 254},   {1655, "KYTINTERNALSQL", 448, 254},
                           {1656, "KYTPRECEDENCE", 500, 0},      {1661, "KYTPROCESSDIAG", 404, 1 << 20},
                           {1671, "WORKLISTNAME", 448, 254},     {1672, "WORKLISTDESC", 448, 254},
                           {1673, "RETURNSIZE", 496, 0},         {1674, "SELECTIONORDER", 500, 0},
                           {1675, "SUSPENDEDFILTER", 500, 0},    {1676, "NOTIFIEDFILTER", 500, 0},
                           {1677, "ASSIGNEDFILTER", 500, 0},     {1681, "WORKNODEITEMID", 448, 254},
                           {1682, "WORKNODEORDER", 500, 0}});
    auto range = [](long first, long last) {
        std::vector<std::pair<long, short>> out;
        for (long a = first; a <= last; ++a) out.emplace_back(a, 1);
        return out;
    };
    addSystemType(db, user, 1600, "WORKNODE", 0, 0,
                  {{1600, "WORKNODE", 0, range(1601, 1613)},
                   {1601, "COLLRESUMELIST", 1600, range(1621, 1623)},
                   {1602, "CONTDATADEF", 1600, range(1631, 1638)}});
    addSystemType(db, user, 1610, "ROUTINGPROCESS", 0, 0,
                  {{1610, "ROUTINGPROCESS", 0, range(1641, 1645)},
                   {1611, "ROUTINGSTEPS", 1610, range(1651, 1656)},
                   {1612, "PROCESSDIAG", 1610, range(1661, 1661)}});
    addSystemType(db, user, 1620, "WORKLIST", 0, 0,
                  {{1620, "WORKLIST", 0, range(1671, 1677)}, {1621, "WORKLISTNODES", 1620, range(1681, 1682)}});
}

void ensureItemTypeCatalog(Call& call) { ensureCatalog(call); }

// A component type's table is kept in its key's order alone (WITHOUT
// ROWID): a row written changes one tree, not the table and its key's
// index. A text index needs the rows' numbers; the table takes them when
// its first one is made (ensureTextIndex). Tables made with numbered rows,
// as every one was before, keep them.
void ensureItemTable(Call& call, long compTypeId) {
    Kept* k = kept(call);
    const std::string table = tableOf(compTypeId);
    if (k != nullptr && k->tables.count(table) != 0) return;
    exec(call, dataTable(dialectOf(call), table, ""));
    letSearchReadTable(database(call), table);
    if (k != nullptr) k->tables.insert(table);
}

namespace {

// Writes n (0 <= n < 100000) as five digits with leading zeros, as "%05ld"
// does: tables and columns are named so for every row a call writes, and
// a formatted print cost more than the rest of the naming.
void fiveDigits(char* at, long n) {
    for (int i = 4; i >= 0; --i) {
        at[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

// `pattern` with the id's last five digits written from `at`. A negative
// id has no such digits: it is written through `negative`, a print format
// with one %05ld, as every name was before.
std::string numberedName(std::string pattern, size_t at, long id, const char* negative) {
    const long number = id % 100000;
    if (number < 0) {
        char name[32];
        std::snprintf(name, sizeof name, negative, number);
        return name;
    }
    fiveDigits(&pattern[at], number);
    return pattern;
}

}  // namespace

std::string tableOf(long compTypeId) { return numberedName("KYTUT00000001", 5, compTypeId, "KYTUT%05ld001"); }

std::string attrColumn(long attrId) {
    // A system attribute's column has its name, as the query compiler
    // names it.
    static const char* const kContent[] = {"RMCODE",        "SMSCOLLCODE",     "RESOURCELENGTH", "MIMETYPEID",
                                           "OBJECTUPDATED", "RESOURCEFLAG",    "XDOCLASSID",     "EXTOBJECTNAME",
                                           "OBJECTCREATED", "NUVREF",          "LANGUAGECODE",   "FORMAT",
                                           "MEDIAASSETGRP", "MEDIADURSECONDS", "MEDIABITRATE",   "CCSID"};
    if (attrId >= 11 && attrId <= 26) return kContent[attrId - 11];
    return numberedName("ATTR0000000000", 9, attrId, "ATTR00000%05ld");
}

std::string attrType(Call& call, long attrId) {
    auto rows = query(call, "SELECT SQLTYPE, LEN, SCALE FROM ATTRDEF WHERE ID = ?", {num(attrId)});
    if (rows.empty()) return "VARCHAR(254)";
    const long len = static_cast<long>(rows[0][1].i), scale = static_cast<long>(rows[0][2].i);
    switch (rows[0][0].i) {
        case 452: case 453: return "CHAR(" + std::to_string(len > 0 ? len : 1) + ")";
        case 448: case 449: case 456: case 457: return "VARCHAR(" + std::to_string(len > 0 ? len : 254) + ")";
        case 500: case 501: return "SMALLINT";
        case 496: case 497: return "INTEGER";
        case 492: case 493: return "BIGINT";
        case 484: case 485: return "DECIMAL(" + std::to_string(len > 0 ? len : 15) + "," + std::to_string(scale) + ")";
        case 480: case 481: return "DOUBLE";
        case 384: case 385: return "DATE";
        case 388: case 389: return "TIME";
        case 392: case 393: return "TIMESTAMP";
        case 404: case 405: return "BLOB";
        case 408: case 409: return "CLOB";
        default: return "VARCHAR(254)";
    }
}

std::vector<std::pair<std::string, std::string>> tableColumns(Call& call, const std::string& table) {
    Kept* k = kept(call);
    if (k != nullptr) {
        auto known = k->columns.find(table);
        if (known != k->columns.end()) return known->second;
    }
    std::vector<std::pair<std::string, std::string>> columns;
    for (auto& row : query(call, sql(call, Sql::tableColumns), {txt(table)}))
        columns.emplace_back(row[0].s, row[1].s);
    // A table that is not there has no columns: nothing is learnt of it.
    if (k != nullptr && !columns.empty()) k->columns[table] = columns;
    return columns;
}

namespace {

bool hasColumn(Call& call, const std::string& table, const std::string& column) {
    // Asked for every attribute of every item written: the kept columns are
    // looked through where they are, not copied.
    auto among = [&column](const std::vector<std::pair<std::string, std::string>>& columns) {
        for (const auto& c : columns)
            if (c.first == column) return true;
        return false;
    };
    if (Kept* k = kept(call)) {
        auto known = k->columns.find(table);
        if (known != k->columns.end()) return among(known->second);
    }
    return among(tableColumns(call, table));
}

// The table changes, and with it the schema version: what the connection
// knew of the table is forgotten.
void addColumn(Call& call, const std::string& table, const std::string& column, const std::string& type) {
    exec(call, "ALTER TABLE " + table + " ADD COLUMN " + quotedColumn(dialectOf(call), column) + " " + columnType(dialectOf(call), type));
}

}  // namespace

void ensureColumn(Call& call, const std::string& table, const std::string& column, const std::string& type) {
    if (!hasColumn(call, table, column)) addColumn(call, table, column, type);
}

void ensureAttrColumn(Call& call, const std::string& table, long attrId) {
    const std::string column = attrColumn(attrId);
    if (!hasColumn(call, table, column)) addColumn(call, table, column, attrType(call, attrId));
}

void addCatalogRow(Call& call, int set, long owner, const std::vector<Value>& values) {
    ensureCatalog(call);
    addRow(call, set, owner, values);
}

std::vector<std::vector<Value>> catalogRows(Call& call, int set, const std::string& where,
                                            const std::vector<Value>& args) {
    ensureCatalog(call);
    return rowsOf(call, set, where, args);
}

std::vector<std::string> hiddenColumns(Call& call, long compViewId) {
    std::vector<std::string> hidden;
    const long type = compTypeOfView(call, compViewId);
    if (type == compViewId) return hidden;
    std::set<long> shown;
    for (auto& row : rowsOf(call, 4, "C2 = ?", {num(compViewId)})) shown.insert(static_cast<long>(row[2].i));
    for (auto& row : rowsOf(call, 4, "C2 = ?", {num(type)})) {
        const long attr = static_cast<long>(row[2].i);
        // The content's own attributes stay: the content is read through them.
        if (attr >= 1000 && shown.count(attr) == 0) hidden.push_back(attrColumn(attr));
    }
    return hidden;
}

namespace {
// The C4 of the catalogue row of set SetNo whose C3 is the key (a view's
// component type, a component type's item type), or `missing` where none is
// kept; the text is made once a set and dialect.
template <int SetNo>
long ownerInSet(Call& call, long key, long missing) {
    ensureCatalog(call);
    Kept* k = kept(call);
    Kept::OwnerHit* hit = nullptr;
    if (k != nullptr && k->keepingReads) {
        hit = &k->ownerHits[((static_cast<uint64_t>(key) + SetNo) * 0x9E3779B97F4A7C15ull) >> 61];
        if (hit->set == SetNo && hit->key == key && hit->dropped == k->readsDropped &&
            hit->forgotten == k->statementsForgotten)
            return hit->owner;
    }
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT " + catalogueNumber(d, "C4") + " FROM LS_ITSET WHERE SETNO = " +
                                                 std::to_string(SetNo) + " AND C3 = ?";
                                      }),
                                      {num(key)});
    const long owner = rows.empty() ? missing : static_cast<long>(rows[0][0].i);
    // Kept once the read was: it kept its rows under the counts it stands by.
    if (hit != nullptr && k->keepingReads) *hit = {SetNo, key, owner, k->readsDropped, k->statementsForgotten};
    return owner;
}
}  // namespace

long compTypeOfView(Call& call, long viewId) { return ownerInSet<3>(call, viewId, viewId); }

std::vector<std::vector<long>> childTypesOf(Call& call, long compTypeId) {
    std::vector<std::vector<long>> levels;
    std::vector<long> current{compTypeId};
    while (!current.empty() && levels.size() < 32) {
        std::vector<long> next;
        for (long parent : current)
            for (const auto& row : catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                                      return "SELECT " + catalogueNumber(d, "C3") +
                                                             " FROM LS_ITSET WHERE SETNO = 1 AND C5 = ? ORDER BY " +
                                                             catalogueOrder(d);
                                                  }),
                                                  {num(parent)}))
                next.push_back(static_cast<long>(row[0].i));
        if (!next.empty()) levels.push_back(next);
        current = next;
    }
    return levels;
}

long itemTypeOfCompType(Call& call, long compTypeId) { return ownerInSet<1>(call, compTypeId, 0); }

void storageOf(Call& call, long itemTypeId, short& rmCode, short& collCode) {
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT " + catalogueNumber(d, "C7") + ", " + catalogueNumber(d, "C8") +
                                                 " FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?";
                                      }),
                                      {num(itemTypeId)});
    rmCode = rows.empty() || rows[0][0].i <= 0 ? 1 : static_cast<short>(rows[0][0].i);
    collCode = rows.empty() || rows[0][1].i <= 0 ? 1 : static_cast<short>(rows[0][1].i);
}

short classificationOf(Call& call, long itemTypeId) {
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT " + catalogueNumber(d, "C4") + " FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?";
                                      }),
                                      {num(itemTypeId)});
    return rows.empty() ? 0 : static_cast<short>(rows[0][0].i);
}

void addItemTypes() {
    serveWrite("KYTDEFINEITEMTYPE", defineItemType);
    serveWrite("KYTDEFINECOMPTYPE", defineCompType);
    serveWrite("KYTMODIFYCOMPATTR", modifyCompAttrs);
    serve("KYTGETITEMTYPE", getItemType);
    serveWrite("KYTDEFITEMTYPEREL", defineRelations);
    serve("KYTLISTITEMTYPEREL", listRelations);
    serveWrite("KYTDEFINENUVINDEX", defineTextIndexes);
    // KYTBUILDCOMPVIEW builds the view's statement (Views.cpp).
    for (const char* name : {"KYTBUILDCOMPTYPE", "KYTGENACCESSMODULE"})
        serve(name, [](Call& call) {
            if (allowed(call, kPrivAdmin)) answerCodes(call, kOk);
        });
}

}  // namespace libserver
