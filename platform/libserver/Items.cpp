// Items: creation and update (with their prepare calls for resource items),
// retrieval with children, deletion, check-out and check-in. Each
// component is a row of its component type's table; LS_ITEM indexes the
// items with what the server keeps about them as a whole (type, version,
// check-out, the content's place on the resource manager).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>

#include <sqlite3.h>

#include "AccessControl.h"
#include "ItemStream.h"
#include "ItemTypes.h"
#include "Items.h"
#include "Kept.h"
#include "Outcomes.h"
#include "Replicas.h"
#include "ResourceManagers.h"
#include "TextSearch.h"
#include "Versions.h"
#include "Writers.h"

namespace libserver {

namespace {

// Written in place, in the room `id` holds: every new item and component
// takes one.
void padInto(std::string& id, char lead, long number, size_t width) {
    char digits[24];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    if (count + 1 > width) {
        id.assign(1, lead).append(digits, count);
        return;
    }
    id.assign(width, '0');
    id[0] = lead;
    std::memcpy(id.data() + width - count, digits, count);
}

std::string padded(char lead, long number, size_t width) {
    std::string id;
    padInto(id, lead, number, width);
    return id;
}

// The attribute's value written into `v`.
void putValue(Value& v, const WrittenAttr& a) {
    v.s.clear();
    if (a.isNull) {
        v.kind = Value::null;
        return;
    }
    switch (a.sqlType) {
        case 500: v.kind = Value::integer; v.i = a.value.asShort(); return;
        case 496: v.kind = Value::integer; v.i = a.value.asLong(); return;
        case 492: v.kind = Value::integer; v.i = a.value.asBigInt(); return;
        case 484:
        case 480: v.kind = Value::real; v.d = a.value.asDouble(); return;
        case 404: v.kind = Value::bytes; v.s = a.value.value; return;
        default: {
            const std::string& text = a.value.value;
            size_t length = text.size();
            while (length > 0 && text[length - 1] == '\0') --length;
            v.kind = Value::text;
            v.s.assign(text, 0, length);
        }
    }
}

bool decodeItems(Call& call, int clobParam, bool updateForm, std::vector<WrittenItem>& items, std::string& error) {
    const RequestParts block(call, clobParam);
    BlockStream r(block.clob, block.blob, error);
    bool ok = true;
    while (ok && !r.finished()) {
        WrittenItem item;
        ok = readHeader(r, item) && (!r.at(element::kRetObjToken) || readResource(r, item)) &&
             (!updateForm || readVersionTail(r, item));
        if (ok) items.push_back(std::move(item));
    }
    if (!r.holdsTogether()) refuseBlock(call, r.fault());
    return ok;
}


}  // namespace

void spellDateTime(char* text, const struct tm& t) {
    spellDigits(text, 4, t.tm_year + 1900);
    spellDigits(text + 5, 2, t.tm_mon + 1);
    spellDigits(text + 8, 2, t.tm_mday);
    spellDigits(text + 11, 2, t.tm_hour);
    spellDigits(text + 14, 2, t.tm_min);
    spellDigits(text + 17, 2, t.tm_sec);
}

std::string timestampNow() { return timestampNowKept(); }

const std::string& timestampNowKept() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Written digit by digit: a formatted print of it was a noticeable
    // part of every write. A write asks for the time a dozen times within
    // one second: the date and time of day are spelt out once a second.
    struct Spelt {
        time_t second = -1;
        std::string text = "0000-00-00-00.00.00.000000";
    };
    Spelt& spelt = threadRoom<Spelt, Spelt>();
    if (tv.tv_sec != spelt.second) {
        struct tm t;
        const time_t seconds = tv.tv_sec;
        gmtime_r(&seconds, &t);
        spellDateTime(spelt.text.data(), t);
        spelt.second = seconds;
    }
    spellDigits(spelt.text.data() + 20, 6, static_cast<long>(tv.tv_usec));
    return spelt.text;
}

std::string newItemId(Call& call) { return padded('A', nextNumber(call, "ITEM", 1), 26); }
std::string newCompId(Call& call) { return padded('C', nextNumber(call, "COMPONENT", 1), 18); }
void newItemIdInto(Call& call, std::string& id) { padInto(id, 'A', nextNumber(call, "ITEM", 1), 26); }
void newCompIdInto(Call& call, std::string& id) { padInto(id, 'C', nextNumber(call, "COMPONENT", 1), 18); }

namespace {

using ComponentWrite = Kept::ComponentWrite;

// Makes sure the table and the columns of the attributes are there, and
// spells out the write. A new component is one row written at once; one
// that is there keeps its creation and takes the rest: the values after
// its key and creation, in the same order (what the update sets is only
// spelt out for such a row). An attribute sent twice takes its last value,
// in both forms. A new row's last change is its creation: the two take
// the same values, bound once.
ComponentWrite planWrite(Call& call, long compTypeId, const std::string& table, bool isRoot, const WrittenComponent& c) {
    ensureItemTable(call, compTypeId);
    ComponentWrite w;
    std::string columns = "ITEMID, COMPONENTID, VERSIONID, CREATETS, CREATEUSERID, LASTCHANGEDTS, LASTCHANGEDUSERID";
    std::string places = "?, ?, ?, ?, ?, ?4, ?5";
    std::string set = "LASTCHANGEDTS = ?, LASTCHANGEDUSERID = ?";
    size_t count = 5;
    auto add = [&](const std::string& column, const char* place, const char* assignment) {
        columns += ", ";
        columns += column;
        places += ", ";
        places += place;
        set += ", ";
        set += column;
        set += " = ";
        set += assignment;
        ++count;
    };
    if (isRoot) {
        add("SEMANTICTYPE", "?", "?");
        add("ACLCODE", "COALESCE(?, 1)", "COALESCE(?, ACLCODE, 1)");
    } else {
        add("PARENTCOMPID", "?", "?");
    }
    std::map<long, size_t> placeOf;
    w.placeOf.reserve(c.attrs.size());
    for (const WrittenAttr& a : c.attrs) {
        ensureAttrColumn(call, table, a.attrId);
        const auto [at, first] = placeOf.emplace(a.attrId, count);
        if (first) add(quotedColumn(dialectOf(call), attrColumn(a.attrId)), "?", "?");
        w.placeOf.push_back(at->second);
    }
    w.values = count;
    w.insert = insertIgnoring(dialectOf(call), "INTO " + table + " (" + columns + ") VALUES (" + places + ")");
    w.update = "UPDATE " + table + " SET " + set + " WHERE ITEMID = ? AND COMPONENTID = ? AND VERSIONID = ?";
    return w;
}

// The connection's write of the component's table and attributes, planned
// on its first use: spelling it out and looking through the table's
// columns was half of what a component written cost. Kept by the
// component type (which names the table) and the attributes sent.
std::shared_ptr<const ComponentWrite> componentWrite(Call& call, long compTypeId, bool isRoot, const WrittenComponent& c) {
    Kept* k = kept(call);
    if (k == nullptr)
        return std::make_shared<const ComponentWrite>(planWrite(call, compTypeId, tableOf(compTypeId), isRoot, c));
    auto sameWrite = [&](const Kept::RecentWrite& r) {
        if (r.write == nullptr || r.compTypeId != compTypeId || r.isRoot != isRoot || r.attrIds.size() != c.attrs.size())
            return false;
        for (size_t i = 0; i < c.attrs.size(); ++i)
            if (r.attrIds[i] != c.attrs[i].attrId) return false;
        return true;
    };
    for (const Kept::RecentWrite& r : k->recentWrites)
        if (sameWrite(r)) return r.write;
    auto remember = [&](const std::shared_ptr<const ComponentWrite>& write) {
        Kept::RecentWrite& r = k->recentWrites[k->recentWriteNext++ % std::size(k->recentWrites)];
        r.compTypeId = compTypeId;
        r.isRoot = isRoot;
        r.attrIds.clear();
        for (const WrittenAttr& a : c.attrs) r.attrIds.push_back(a.attrId);
        r.write = write;
        return write;
    };
    struct Key;
    std::string& key = threadRoom<std::string, Key>();   // the look-up's, not one made each time
    key.clear();
    key.append(reinterpret_cast<const char*>(&compTypeId), sizeof compTypeId);
    key += isRoot ? 'R' : 'C';
    for (const WrittenAttr& a : c.attrs) key.append(reinterpret_cast<const char*>(&a.attrId), sizeof a.attrId);
    auto found = k->componentWrites.find(key);
    if (found != k->componentWrites.end()) return remember(found->second);
    // Planning may add a column, which forgets what the connection knew of
    // the schema, kept writes included: the plan is kept after it.
    std::string owned = key;
    auto planned = std::make_shared<const ComponentWrite>(planWrite(call, compTypeId, tableOf(compTypeId), isRoot, c));
    if (k->componentWrites.size() >= Kept::kComponentWritesKept) k->forgetComponentWrites();
    k->componentWrites.emplace(std::move(owned), planned);
    return remember(planned);
}

}  // namespace

void writeComponent(Call& call, long compTypeId, const std::string& itemId, int16_t version, const WrittenComponent& c,
                    const std::string& compId, const std::string& parentCompId, bool isRoot, int32_t semantic,
                    int32_t acl) {
    const std::shared_ptr<const ComponentWrite> w = componentWrite(call, compTypeId, isRoot, c);
    constexpr size_t insertedOnly = 3;   // the row's key
    struct Room;
    ValuesInPlace in(threadRoom<std::vector<Value>, Room>());
    in.text(itemId).text(compId).integer(version).text(timestampNowKept()).text(sessionUser(call));
    if (isRoot) {
        in.integer(semantic);
        if (acl == -1 || acl == 0) in.null();
        else in.integer(acl);
    } else {
        in.text(parentCompId);
    }
    in.nullsTo(w->values);
    for (size_t i = 0; i < c.attrs.size(); ++i) putValue(in[w->placeOf[i]], c.attrs[i]);
    query(call, w->insert, in.written());
    if (database(call).changes() != 0) return;
    std::vector<Value>& args = in.values();
    args.erase(args.begin(), args.begin() + insertedOnly);
    args.push_back(txt(itemId));
    args.push_back(txt(compId));
    args.push_back(num(version));
    query(call, w->update, args);
    if (database(call).changes() != 0) return;
    // Neither there nor made: a value another row holds under a unique
    // index of the table was refused with the row. Its key is made alone
    // and the values written to it, so that the refusal is raised.
    query(call,
          insertIgnoring(dialectOf(call), "INTO " + tableOf(compTypeId) +
                                              " (ITEMID, COMPONENTID, VERSIONID, CREATETS, CREATEUSERID)"
                                              " VALUES (?, ?, ?, ?, ?)"),
          {txt(itemId), txt(compId), num(version), args[0], args[1]});
    query(call, w->update, args);
}

void removeComponent(Call& call, long compTypeId, const std::string& itemId, const std::string& compId, int16_t version) {
    const std::string ofVersion = version == -1 ? "" : " AND VERSIONID = " + std::to_string(version);
    for (long child : childTypesOf(call, compTypeId).empty() ? std::vector<long>{}
                                                               : childTypesOf(call, compTypeId).front()) {
        ensureItemTable(call, child);
        for (auto& row : query(call, "SELECT DISTINCT COMPONENTID FROM " + tableOf(child) +
                                         " WHERE ITEMID = ? AND PARENTCOMPID = ?" + ofVersion,
                               {txt(itemId), txt(compId)}))
            removeComponent(call, child, itemId, row[0].s, version);
    }
    ensureItemTable(call, compTypeId);
    query(call, "DELETE FROM " + tableOf(compTypeId) + " WHERE ITEMID = ? AND COMPONENTID = ?" + ofVersion,
          {txt(itemId), txt(compId)});
}

void writeChildren(Call& call, BlockWriter& reply, const std::string& itemId, int16_t version, const WrittenComponent& c,
                   const std::string& compId) {
    reply.shortValue(element::kNumChildTypes, static_cast<int16_t>(c.childTypes.size()));
    for (const WrittenChildType& t : c.childTypes) {
        reply.longValue(element::kCompTypeId, t.compTypeId);
        reply.shortValue(element::kNumOfChildren, static_cast<int16_t>(t.children.size()));
        for (const WrittenComponent& child : t.children) {
            std::string id = child.compId;
            if (child.action == 3) {
                removeComponent(call, t.compTypeId, itemId, id, version);
                reply.shortValue(element::kAction, 3).text(element::kCompId, id).shortValue(element::kNumChildTypes, 0);
                continue;
            }
            if (child.action == 1 || id == "0") id = newCompId(call);
            if (child.action != 0) writeComponent(call, t.compTypeId, itemId, version, child, id, compId, false, 0, 0);
            reply.shortValue(element::kAction, child.action).text(element::kCompId, id);
            writeChildren(call, reply, itemId, version, child, id);
        }
    }
}

void removeItem(Call& call, const std::string& itemId) {
    auto found = query(call, "SELECT COMPTYPEID, COMPONENTID, RMCODE, COLLCODE FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)});
    if (found.empty()) return;
    // The content goes with its item, once the deleting transaction is
    // committed: a deletion rolled back keeps both.
    if (found[0][2].kind == Value::integer)
        deleteContentOnCommit(call, static_cast<long>(found[0][2].i), static_cast<long>(found[0][3].i), itemId);
    removeReplicas(call, itemId);
    removeComponent(call, static_cast<long>(found[0][0].i), itemId, found[0][1].s, -1);
    query(call, "DELETE FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)});
    query(call, itemRowsSql(call, ItemRowsWrite::dropVersions), {txt(itemId)});
    query(call, "DELETE FROM LS_LINK WHERE SOURCEITEMID = ? OR TARGETITEMID = ?", {txt(itemId), txt(itemId)});
}

namespace {

// Where a new item's content goes: where the request placed it, else the
// storage of its item type.
void contentPlace(Call& call, const WrittenItem& item, short& rm, short& coll) {
    rm = 0;
    coll = 0;
    if (!item.hasResource) return;
    rm = item.actualRM;
    coll = item.actualColl;
    if (rm <= 0 || coll <= 0) storageOf(call, item.itemTypeId, rm, coll);
}

// Refused at a row, the statement keeps the rows before it (OR FAIL): one
// that undid them itself would open a statement journal for every create,
// which costs more than the rare refusal's own undoing.
std::string itemRowsText(size_t count) {
    std::string text = "INSERT OR FAIL INTO LS_ITEM (ITEMID, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID,"
                       " SEMANTICTYPE, CREATETS, RMCODE, COLLCODE, ACLCODE) VALUES ";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    }
    return text;
}

}  // namespace

bool makeNewItemRows(Call& call, std::vector<NewItemRow>& rows) {
    struct Room;
    ValuesInPlace in(threadRoom<std::vector<Value>, Room>());
    for (NewItemRow& row : rows) {
        const WrittenItem& item = *row.item;
        contentPlace(call, item, row.rm, row.coll);
        in.text(row.itemId).integer(item.itemTypeId).integer(row.compTypeId).text(row.compId).integer(row.version);
        in.integer(item.semanticType).text(timestampNowKept());
        // A column left out of the row is NULL: so is one bound NULL.
        if (item.hasResource) in.integer(row.rm).integer(row.coll);
        else in.null().null();
        in.value(row.aclCode);
    }
    static const std::array<std::string, 5> texts = [] {
        std::array<std::string, 5> made;
        for (size_t n = 1; n < made.size(); ++n) made[n] = itemRowsText(n);
        return made;
    }();
    const std::string more = rows.size() < texts.size() ? std::string() : itemRowsText(rows.size());
    try {
        query(call, rows.size() < texts.size() ? texts[rows.size()] : more, in.written());
    } catch (const tabracli::ProcedureError&) {
        Connection& db = database(call);
        sqlite3* handle = db.sqliteHandle();
        const int code = handle != nullptr ? sqlite3_extended_errcode(handle) : SQLITE_OK;
        if ((code & 0xff) != SQLITE_CONSTRAINT) throw;
        // The rows made before the refused one are this write's own, in
        // the order given: they go again, and the write leaves nothing.
        const long long made = db.changes();
        for (long long i = 0; i < made && static_cast<size_t>(i) < rows.size(); ++i)
            query(call, "DELETE FROM LS_ITEM WHERE ITEMID = ?", {txt(rows[static_cast<size_t>(i)].itemId)});
        if (code == SQLITE_CONSTRAINT_PRIMARYKEY) return false;
        throw;
    }
    return true;
}

namespace {

// Makes the item's row, or leaves one that is there; true when made.
bool madeHere(Call& call, const WrittenItem& item, const std::string& itemId, const std::string& compId,
              long compTypeId, int16_t version, const Value& aclCode, const Value& rmValue, const Value& collValue) {
    // A new row names its ACL at once when the caller knows it, and its
    // content's place when it has content (else those are left NULL). The
    // values are made in their places (a list to copy them from made each
    // text twice).
    const bool named = aclCode.kind != Value::null;
    struct Room;
    ValuesInPlace in(threadRoom<std::vector<Value>, Room>());
    in.text(itemId).integer(item.itemTypeId).integer(compTypeId).text(compId).integer(version);
    in.integer(item.semanticType).text(timestampNowKept());
    if (item.hasResource) in.value(rmValue).value(collValue);
    if (named) in.value(aclCode);
    const std::span<const Value> values = in.written();
    // By dialect, content and ACL.
    static const std::array<std::string, 8> inserts = [] {
        std::array<std::string, 8> made;
        for (const Dialect d : {Dialect::sqlite, Dialect::postgres})
            for (int placed = 0; placed < 2; ++placed)
                for (int acl = 0; acl < 2; ++acl)
                    made[static_cast<size_t>(static_cast<int>(d) * 4 + placed * 2 + acl)] = insertIgnoring(
                        d, std::string("INTO LS_ITEM (ITEMID, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID,"
                                       " SEMANTICTYPE, CREATETS") +
                               (placed ? ", RMCODE, COLLCODE" : "") + (acl ? ", ACLCODE" : "") +
                               ") VALUES (?, ?, ?, ?, ?, ?, ?" + (placed ? ", ?, ?" : "") + (acl ? ", ?" : "") + ")");
        return made;
    }();
    query(call,
          inserts[static_cast<size_t>(static_cast<int>(dialectOf(call)) * 4 + (item.hasResource ? 2 : 0) +
                                      (named ? 1 : 0))],
          values);
    return database(call).changes() != 0;
}

}  // namespace

// The item's row in LS_ITEM, made or brought up to date.
IndexedItem indexItem(Call& call, const WrittenItem& item, const std::string& itemId, const std::string& compId,
                      long compTypeId, int16_t version, const Value& aclCode, const NewItemRow* madeRow) {
    short rm = 0, coll = 0;
    if (madeRow != nullptr) {
        rm = madeRow->rm;
        coll = madeRow->coll;
    } else {
        contentPlace(call, item, rm, coll);
    }
    const Value rmValue = item.hasResource ? num(rm) : nul(), collValue = item.hasResource ? num(coll) : nul();
    const bool made = madeRow != nullptr || madeHere(call, item, itemId, compId, compTypeId, version, aclCode, rmValue,
                                                     collValue);
    // A row made just now holds the version, the semantic type and the
    // content's place already.
    if (!made && item.hasResource)
        query(call, "UPDATE LS_ITEM SET VERSIONID = ?, SEMANTICTYPE = ?, RMCODE = ?, COLLCODE = ? WHERE ITEMID = ?",
              {num(version), num(item.semanticType), rmValue, collValue, txt(itemId)});
    else if (!made)
        query(call, "UPDATE LS_ITEM SET VERSIONID = ?, SEMANTICTYPE = ? WHERE ITEMID = ?",
              {num(version), num(item.semanticType), txt(itemId)});
    if (item.hasResource) {
        makeReplicas(call, itemId, version, rm, coll);
        indexContentText(call, compTypeId, itemId, compId, version, rm, coll);
    }
    // A row made just now is checked out by no one.
    if (item.checkInOut == 1 && !made)
        query(call, "UPDATE LS_ITEM SET CHECKOUTUSER = NULL, CHECKOUTTS = NULL WHERE ITEMID = ?", {txt(itemId)});
    const int16_t latest = madeRow != nullptr && madeRow->versionLater
                               ? version
                               : keepVersion(call, item.itemTypeId, itemId, compTypeId, version, made);
    return IndexedItem{made, item.hasResource, rm, coll, latest};
}

HeldItem holdItem(Call& call, const std::string& itemId) {
    // Every writer of an item asks this first, and decides on the item's
    // existence by this read: one read before it would not see a deletion
    // committed while the writer waited here, and the writer would change
    // nothing and answer a success, or write the deleted item's row again.
    static const std::string read = "SELECT CHECKOUTUSER FROM LS_ITEM WHERE ITEMID = ?";
    static const std::string held = read + " FOR UPDATE";
    auto rows = query(call, dialectOf(call) == Dialect::postgres ? held : read, {txt(itemId)});
    HeldItem item;
    item.found = !rows.empty();
    item.byAnother = item.found && rows[0][0].kind == Value::text && !rows[0][0].s.empty() &&
                     rows[0][0].s != sessionUser(call);
    return item;
}

// An update of an item that another user holds checked out is refused.
bool heldByAnother(Call& call, const std::string& itemId) { return holdItem(call, itemId).byAnother; }

void answerTokenGroup(Call& call, BlockWriter& reply, const WrittenItem& item, const std::string& itemId, bool create) {
    short rm = item.actualRM, coll = item.actualColl;
    if (rm <= 0 || coll <= 0) storageOf(call, item.itemTypeId, rm, coll);
    // The time read before the token is made, into room the thread keeps.
    struct NowRoom;
    std::string& now = threadRoom<std::string, NowRoom>();
    now.assign(timestampNowKept());
    reply.text(element::kSecurityToken, objectToken(call, itemId, rm, "RW")).shortValue(element::kNumOfURLs, 1);
    reply.shortValue(element::kRMCode, rm)
        .shortValue(element::kCollCode, coll)
        .shortValue(element::kResourceFlag, create ? 0 : 1)
        .shortValue(element::kRMFlags, 0);
    reply.text(element::kCreated, now).text(element::kUpdated, now);
    reply.shortValue(element::kNumOfReplicas, 0);
}

std::string objectToken(Call& call, const std::string& itemId, long rmCode, const std::string& access) {
    return contentToken(call, rmCode, itemId, access);
}

namespace {

// The id one microsecond after `id` (the same form); "" when `id` is not
// of the form.
std::string microsecondAfter(const std::string& id) {
    struct tm t {};
    long micros = 0;
    char tail = 0;
    if (id.size() != 26 || std::sscanf(id.c_str(), "%4d-%2d-%2d-%2d.%2d.%2d.%6ld%c", &t.tm_year, &t.tm_mon,
                                       &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec, &micros, &tail) != 7)
        return "";
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    time_t seconds = timegm(&t);
    if (++micros == 1000000) {
        micros = 0;
        ++seconds;
    }
    gmtime_r(&seconds, &t);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d.%02d.%02d.%06ld", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, micros);
    return text;
}

}  // namespace

namespace {

// The file beside a database that holds its last transaction id, kept open
// by the process that opened it; opened again when it has been deleted
// since, and by a child process: its lock is taken on an open file of its
// own, since a lock on one shared with its parent would not keep the two
// apart. Its 26 bytes are read and written through a shared mapping, which
// every process's reads and writes of the file see at once: a call takes
// no read or write of the file, only its lock.
constexpr size_t kTxIdLength = 26;

struct TxIdFile {
    int fd = -1;
    pid_t owner = 0;
    char* mapped = nullptr;   // the file's first kTxIdLength bytes, once it holds them
    std::string last;         // the last id given out here
};

void closeTxIdFile(TxIdFile& held) {
    if (held.mapped != nullptr) munmap(held.mapped, kTxIdLength);
    held.mapped = nullptr;
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
}

int openTxIdFile(const std::string& file, TxIdFile& held) {
    const pid_t self = thisProcess();
    if (held.fd >= 0) {
        struct stat info {};
        if (held.owner == self && fstat(held.fd, &info) == 0 && info.st_nlink > 0 &&
            (held.mapped == nullptr || static_cast<size_t>(info.st_size) >= kTxIdLength))
            return held.fd;
        closeTxIdFile(held);
    }
    held.fd = ::open((file + ".txid").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held.owner = self;
    return held.fd;
}

// Maps the file's id, under its lock; a file that holds no whole id is
// given 26 zero bytes first, which read as no id, as a short file did.
// nullptr when it cannot be mapped: the file is then read and written as
// it is.
char* mappedTxId(TxIdFile& held) {
    if (held.mapped != nullptr) return held.mapped;
    struct stat info {};
    if (fstat(held.fd, &info) != 0) return nullptr;
    if (static_cast<size_t>(info.st_size) < kTxIdLength) {
        const char none[kTxIdLength] = {};
        if (pwrite(held.fd, none, sizeof none, 0) != static_cast<ssize_t>(sizeof none)) return nullptr;
    }
    void* at = mmap(nullptr, kTxIdLength, PROT_READ | PROT_WRITE, MAP_SHARED, held.fd, 0);
    if (at == MAP_FAILED) return nullptr;
    held.mapped = static_cast<char*>(at);
    return held.mapped;
}

}  // namespace

std::string transactionIdFor(std::string_view fileName) {
    // The time to the microsecond, later than the last id given out for
    // the database, by this process or any other: the last one is kept in
    // a file beside the database, read and written under an exclusive
    // lock. A number from the database itself would come again after a
    // rollback, and the manager may still hold the rolled-back transaction
    // open. The file needs no sync: after a crash the clock has passed
    // every id a lost write held.
    static std::mutex lock;
    static std::map<std::string, TxIdFile, std::less<>> heldOf;   // by file ("" for a database in memory)
    std::lock_guard<std::mutex> guard(lock);
    auto at = heldOf.find(fileName);
    if (at == heldOf.end()) at = heldOf.emplace(std::string(fileName), TxIdFile{}).first;
    const std::string& file = at->first;
    TxIdFile& held = at->second;
    std::string& last = held.last;
    int fd = -1;
    char* mapped = nullptr;
    if (!file.empty()) {
        fd = openTxIdFile(file, held);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) {
            const std::string reason = std::strerror(errno);
            throw tabracli::ProcedureError{-902, "58004", "no transaction id can be given out: " + file + ".txid: " + reason};
        }
        mapped = mappedTxId(held);
        char kept[kTxIdLength];
        bool read = false;
        if (mapped != nullptr) {
            std::memcpy(kept, mapped, sizeof kept);
            read = kept[0] != '\0';
        } else {
            read = pread(fd, kept, sizeof kept, 0) == static_cast<ssize_t>(sizeof kept);
        }
        if (read) {
            const std::string_view other(kept, sizeof kept);
            if (other > last) last.assign(other);
        }
    }
    std::string id = timestampNow();
    if (id <= last) {
        const std::string next = microsecondAfter(last);
        id = next.empty() ? id : next;
    }
    bool written = true;
    if (mapped != nullptr && id.size() == kTxIdLength) std::memcpy(mapped, id.data(), kTxIdLength);
    else if (fd >= 0) written = pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    if (fd >= 0) flock(fd, LOCK_UN);
    if (!written)
        throw tabracli::ProcedureError{-902, "58004", "no transaction id can be given out: " + file + ".txid not written"};
    last = id;
    return id;
}

std::string newTransaction(Call& call) {
    // The id sent read where the caller's buffer holds it: a prepare call
    // mostly sends none, and three copies of its bytes were made to tell.
    std::string scratch;
    std::string_view id = call.param(16).bytesIn(scratch);
    id = id.substr(0, id.find('\0')).substr(0, 26);
    if (!id.empty() && id != "0000-00-00-00.00.00.000000") return std::string(id);
    // A SQLite file's name read where its connection holds it: every add's
    // prepare call comes here, and a copy of it was made and freed.
    Connection& db = database(call);
    if (sqlite3* handle = db.sqliteHandle()) {
        const char* file = sqlite3_db_filename(handle, "main");
        return transactionIdFor(file != nullptr ? file : "");
    }
    return transactionIdFor(db.identity());
}

namespace {

void writeItems(Call& call, int operation) {
    const CatalogueReads reads(call);
    if (!allowed(call, kPrivItemWrite)) return;
    const bool updateForm = operation == kOpUpdateItems || operation == kOpPrepareUpdateResourceItem ||
                            operation == kOpPrepareSMSToken;
    std::vector<WrittenItem> items;
    std::string error;
    if (!decodeItems(call, 12, updateForm, items, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad item request: " + error};
    if (call.param(11).integer() != static_cast<long long>(items.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 11 does not count the items"};
    for (const WrittenItem& item : items) {
        // A create keeps the id its prepare call gave, which no item has
        // yet: one naming an item that is there would rewrite it under the
        // ACL a new item gets instead of its own.
        if (operation == kOpCreateItems && !item.itemId.empty() && item.itemId != "0" &&
            !query(call, "SELECT 1 FROM LS_ITEM WHERE ITEMID = ?", {txt(item.itemId)}).empty()) {
            answerCodes(call, kAlreadyExists);
            return;
        }
        if (operation != kOpCreateItems && operation != kOpPrepareCreateResourceItem && heldByAnother(call, item.itemId)) {
            answerCodes(call, kCheckedOutByAnother);
            return;
        }
        const bool allowedHere = operation == kOpCreateItems || operation == kOpPrepareCreateResourceItem
                                     ? newItemAllowed(call, item.itemTypeId, item.aclCode, kPrivItemWrite)
                                     : itemAllowed(call, item.itemId, kPrivItemWrite);
        if (!allowedHere) return;
    }
    BlockWriter reply;
    for (const WrittenItem& item : items) {
        if (isPrepare(operation)) {
            const bool created = operation == kOpPrepareCreateResourceItem;
            const std::string itemId = created ? newItemId(call) : item.itemId;
            const std::string compId = created ? newCompId(call) : item.compId;
            reply.text(element::kItemId, itemId)
                .text(element::kCompId, compId)
                .shortValue(element::kVersion, created ? 1 : item.version);
            reply.longValue(element::kItemTypeViewId, item.itemTypeViewId);
            answerTokenGroup(call, reply, item, itemId, created);
            continue;
        }
        const bool create = operation == kOpCreateItems;
        // A prepared item keeps the ids its prepare call gave.
        const std::string itemId = create && (item.itemId.empty() || item.itemId == "0") ? newItemId(call) : item.itemId;
        const std::string compId = create && (item.compId.empty() || item.compId == "0") ? newCompId(call) : item.compId;
        if (!create && query(call, "SELECT 1 FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)}).empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        const long compType = compTypeOfView(call, item.compViewId);
        const int16_t version = create ? 1 : versionToUpdate(call, item, itemId, compType);
        if (item.componentFlag == 1)
            writeComponent(call, compType, itemId, version, item.root, compId, "", true, item.semanticType, item.aclCode);
        indexItem(call, item, itemId, compId, compType, version);
        keepItemACL(call, itemId, item.itemTypeId, item.aclCode, create);
        reply.text(element::kItemId, itemId)
            .shortValue(element::kVersion, version)
            .text(element::kCompId, compId)
            .longValue(element::kItemTypeViewId, item.itemTypeViewId);
        if (item.componentFlag == 1) writeChildren(call, reply, itemId, version, item.root, compId);
        else reply.shortValue(element::kNumChildTypes, 0);
        reply.shortValue(element::kRetObjToken, 0);
    }
    answerBlock(call, 12, reply);
    if (operation == kOpCreateItems || operation == kOpUpdateItems) recordManagerTransactions(call);
    if (isPrepare(operation)) {
        const std::string txId = newTransaction(call);
        noteManagerTransaction(call, txId);
        call.param(16).setBytes(txId);
        call.param(17).setBytes(transactionToken(call));
    }
    answerCodes(call, kOk);
}

// One item of a get-item request.
struct Requested {
    std::string itemId;
};

struct RequestedView {
    int32_t itemTypeViewId = 0;
    int32_t compViewId = 0;
    std::vector<std::string> itemIds;
    std::vector<int16_t> versions;   // as sent: 0 for the latest
};

// The views of the thread's last get-item, taken whole by the next and
// given back with the room of their ids' texts; a request of some
// thousands of items is not kept.
struct KeptGetItemViews;
struct KeptViews {
    KeptViews() { swap(); }
    ~KeptViews() {
        size_t items = 0;
        for (const RequestedView& v : views) items += v.itemIds.size();
        if (items <= 1024) swap();
    }
    KeptViews(const KeptViews&) = delete;
    KeptViews& operator=(const KeptViews&) = delete;
    void swap() {
        auto& room = threadRoom<std::pair<std::vector<RequestedView>, std::string>, KeptGetItemViews>();
        views.swap(room.first);
        compId.swap(room.second);
    }
    std::vector<RequestedView> views;
    std::string compId;   // read and let go: one room serves every item's
};

// The views of the request, written over `held`'s.
void decodeGetItem(Call& call, KeptViews& held) {
    // Read where the call holds it, each id copied once, into its place in
    // the view, over the text the thread's last request had there: a list
    // of the elements made a text of each id and compared each element's
    // header apart.
    const RequestParts block(call, 10);
    std::string error;
    BlockStream r(block.clob, block.blob, error);
    std::vector<RequestedView>& views = held.views;
    std::string release;
    int16_t rm = 0, coll = 0;
    // A block that does not hold together is refused as such, whatever
    // the reading found before the fault.
    auto bad = [&] {
        if (!r.holdsTogether()) refuseBlock(call, r.fault());
        return tabracli::ProcedureError{-99999, "22000", "bad get-item request: " + error};
    };
    if (!r.t(element::kRelease, release) || !r.s(element::kRMCode, rm) || !r.s(element::kCollCode, coll)) throw bad();
    int32_t flags = 0;
    if (r.at(element::kRetrievalFlags) && !r.l(element::kRetrievalFlags, flags)) throw bad();
    size_t used = 0;
    while (!r.finished()) {
        if (used == views.size()) views.emplace_back();
        RequestedView& v = views[used++];
        v.itemTypeViewId = 0;
        v.compViewId = 0;
        v.versions.clear();
        int32_t again = 0;
        int16_t child = 0, projections = 0, count = 0;
        if (!r.l(element::kViewItemTypeViewId, v.itemTypeViewId) || !r.l(element::kComponentTypeId, v.compViewId) || !r.l(element::kCompViewId, again) || !r.s(element::kNotRootView, child) ||
            !r.s(element::kNumOfProjections, projections))
            throw bad();
        for (int16_t p = 0; p < projections; ++p) {
            int32_t view = 0, attr = 0, group = 0;
            int16_t attrs = 0;
            if (!r.l(element::kCompViewId, view) || !r.s(element::kNumOfAttrs, attrs)) throw bad();
            for (int16_t a = 0; a < attrs; ++a)
                if (!r.l(element::kAttributeId, attr) || !r.l(element::kCompositeAttrId, group)) throw bad();
        }
        if (!r.s(element::kNumOfItems, count)) throw bad();
        const size_t items = count > 0 ? static_cast<size_t>(count) : 0;
        v.itemIds.resize(items);
        v.versions.reserve(items);
        for (size_t i = 0; i < items; ++i) {
            int32_t marker = 0;
            int16_t version = 0, levelTwo = 0, request = 0;
            std::string& itemId = v.itemIds[i];
            if (!r.l(element::kRequestStructure, marker) || !r.s(element::kVersion, version) || !r.t(element::kItemId, itemId) ||
                !r.t(element::kCompId, held.compId) || !r.s(element::kLevelTwoCount, levelTwo) || !r.s(element::kItemRequest, request))
                throw bad();
            const size_t zero = itemId.find('\0');
            if (zero != std::string::npos) itemId.resize(zero);
            v.versions.push_back(version);
        }
    }
    views.resize(used);
    if (!r.holdsTogether()) refuseBlock(call, r.fault());
}

// SQL/CLI type of a declared column type.
tabracli::ResultColumn columnOf(const std::string& name, std::string type) {
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto sizeIn = [&](SQLULEN fallback) -> SQLULEN {
        const size_t open = type.find('(');
        return open == std::string::npos ? fallback : static_cast<SQLULEN>(std::stoul(type.substr(open + 1)));
    };
    if (type.rfind("CHAR", 0) == 0) return {name, SQL_CHAR, sizeIn(1), 0, SQL_NULLABLE};
    if (type.rfind("VARCHAR", 0) == 0) return {name, SQL_VARCHAR, sizeIn(254), 0, SQL_NULLABLE};
    if (type == "SMALLINT") return {name, SQL_SMALLINT, 5, 0, SQL_NULLABLE};
    if (type == "INTEGER") return {name, SQL_INTEGER, 10, 0, SQL_NULLABLE};
    if (type == "BIGINT") return {name, SQL_BIGINT, 19, 0, SQL_NULLABLE};
    if (type.rfind("DECIMAL", 0) == 0) {
        const size_t comma = type.find(',');
        const SQLSMALLINT scale = comma == std::string::npos ? 0 : static_cast<SQLSMALLINT>(std::stoi(type.substr(comma + 1)));
        return {name, SQL_DECIMAL, sizeIn(15), scale, SQL_NULLABLE};
    }
    if (type == "DOUBLE") return {name, SQL_DOUBLE, 15, 0, SQL_NULLABLE};
    if (type == "DATE") return {name, SQL_TYPE_DATE, 10, 0, SQL_NULLABLE};
    if (type == "TIME") return {name, SQL_TYPE_TIME, 8, 0, SQL_NULLABLE};
    if (type == "TIMESTAMP") return {name, SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE};
    if (type == "BLOB") return {name, SQL_BLOB, 1 << 20, 0, SQL_NULLABLE};
    if (type == "CLOB") return {name, SQL_CLOB, 1 << 20, 0, SQL_NULLABLE};
    return {name, SQL_VARCHAR, 254, 0, SQL_NULLABLE};
}

struct KeptShapeKey;

// The rows of the items in a component type's table, each in the version
// of `versions` beside it, with the columns the view shows (all for a base
// view).
tabracli::ResultRows rowsOfItems(Call& call, long compTypeId, const std::vector<std::string>& itemIds,
                                 const std::vector<int16_t>& versions, long viewId) {
    ensureItemTable(call, compTypeId);
    const std::string table = tableOf(compTypeId);
    std::vector<std::string> hidden = hiddenColumns(call, viewId);
    // The text-search reference is the server's own: the text its index
    // reads, never a value of the item.
    hidden.push_back("NUVREF");
    // A document's parts component holds the text index of its text parts
    // alone; the parts themselves come with the table of contents.
    const bool partsIndex =
        itemIds.empty() || !catalogueQuery(call, "SELECT 1 FROM LS_ITSET WHERE SETNO = 1 AND C3 = ? AND upper(C1) LIKE 'KYTPARTS%'",
                                           {num(compTypeId)}).empty();
    tabracli::ResultRows out;
    // The columns answered and their list in the statement follow from the
    // table's columns and the ones hidden alone: a connection that keeps
    // the table's columns keeps them too, and forgets them with those.
    Kept* keptHere = kept(call);
    // The key is written where the thread wrote its last.
    std::string& shapeKey = threadRoom<std::string, KeptShapeKey>();
    shapeKey.clear();
    Kept::ItemReadShape* shape = nullptr;
    if (keptHere != nullptr) {
        shapeKey = table;
        for (const std::string& h : hidden) (shapeKey += '\0') += h;
        const auto known = keptHere->itemReadShapes.find(shapeKey);
        if (known != keptHere->itemReadShapes.end()) shape = &known->second;
    }
    Kept::ItemReadShape made;
    if (shape == nullptr) {
        const auto read = tableColumns(call, table);
        for (const auto& [name, type] : read) {
            if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) continue;
            made.columns.push_back(columnOf(name, type));
            made.list += (made.list.empty() ? "" : ", ") + quotedColumn(dialectOf(call), name);
        }
        shape = &made;
        // Nothing is learnt of a table that is not there.
        if (keptHere != nullptr && !read.empty()) {
            if (keptHere->itemReadShapes.size() >= Kept::kItemReadShapesKept) keptHere->itemReadShapes.clear();
            shape = &keptHere->itemReadShapes.emplace(shapeKey, std::move(made)).first->second;
        }
    }
    out.columns = shape->columns;
    if (partsIndex) return out;
    // Read before anything else runs: a read may forget what the
    // connection keeps.
    const std::string& columns = shape->list;
    // Each item in the version asked for.
    std::string text;
    const std::string* statement = &text;
    // The values are the thread's from its last read: each id is assigned
    // where the last one was.
    thread_local std::vector<Value> kept;
    size_t used = 0;
    auto put = [&used](Value::Kind kind) -> Value& {
        if (used == kept.size()) kept.emplace_back();
        Value& v = kept[used++];
        v.kind = kind;
        v.i = 0;
        v.d = 0;
        return v;
    };
    if (dialectOf(call) == Dialect::postgres) {
        // The pairs as two arrays: one text, and one plan, for any number
        // of items, each pair looked up through the table's key on its own
        // (the subquery kept apart, OFFSET 0). Written out one by one, the
        // server weighs every row of the table against every pair; joined
        // as a set, it reads the whole of a small table. The order's
        // columns come last, and are dropped (the view may hide them).
        std::vector<std::string> numbers;
        numbers.reserve(versions.size());
        for (const int16_t v : versions) numbers.push_back(std::to_string(v));
        text = "SELECT found.* FROM (SELECT DISTINCT * FROM unnest(CAST(? AS bpchar[]), CAST(? AS integer[])))"
               " AS asked(id, version) CROSS JOIN LATERAL (SELECT " + columns + (columns.empty() ? "" : ", ") +
               "ITEMID, COMPONENTID FROM " + table +
               " WHERE ITEMID = asked.id AND VERSIONID = asked.version OFFSET 0) AS found ORDER BY " +
               std::to_string(out.columns.size() + 1) + ", " + std::to_string(out.columns.size() + 2);
        put(Value::text).s = arrayValue(itemIds);
        put(Value::text).s = arrayValue(numbers);
    } else {
        // SQLite finds each pair by the table's key, the pairs a list of
        // values walked first (CROSS JOIN keeps that order): written as one
        // OR of every pair, each row found went through a set of the rows
        // already found, which cost more than finding it. A pair asked
        // twice is asked once, so that no row comes twice. The pairs go in
        // the order of their ids: when no id comes twice, each item's rows
        // follow in the key's order (ITEMID, COMPONENTID, VERSIONID), so
        // the rows come as ordered and no sort copies them again.
        std::vector<size_t> order(itemIds.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        const auto pairOf = [&](size_t i) { return std::pair<std::string_view, int16_t>(itemIds[i], versions[i]); };
        // A block's ids mostly come in their order already.
        const auto before = [&](size_t a, size_t b) { return pairOf(a) < pairOf(b); };
        if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
        bool idsDistinct = true;
        size_t pairCount = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0 && itemIds[order[k]] == itemIds[order[k - 1]]) {
                idsDistinct = false;
                if (versions[order[k]] == versions[order[k - 1]]) continue;
            }
            ++pairCount;
            put(Value::text).s.assign(itemIds[order[k]]);
            Value& version = put(Value::integer);
            version.i = versions[order[k]];
        }
        // The text follows from the columns, the count of pairs and whether
        // an id came twice: the shape keeps the one it made last.
        if (shape->statement.empty() || shape->pairs != pairCount || shape->idsDistinct != idsDistinct) {
            std::string pairs;
            for (size_t n = 0; n < pairCount; ++n) pairs += pairs.empty() ? "(?, ?)" : ", (?, ?)";
            shape->statement = "SELECT " + columns + " FROM (VALUES " + pairs + ") AS asked CROSS JOIN " + table +
                               " ON ITEMID = asked.column1 AND VERSIONID = asked.column2" +
                               (idsDistinct ? "" : " ORDER BY ITEMID, COMPONENTID");
            shape->pairs = pairCount;
            shape->idsDistinct = idsDistinct;
        }
        statement = &shape->statement;
    }
    // Run from the thread's own copy: the read may forget the shape.
    thread_local std::string running;
    if (statement != &text) {
        running.assign(*statement);
        statement = &running;
    }
    // Written over the rows of a result set the thread has done with, about
    // one an item.
    out.rows = tabracli::takeKeptRows(itemIds.size());
    size_t rowsUsed = 0;
    queryInto(call, *statement, std::span<const Value>(kept.data(), used), out.rows, rowsUsed);
    out.rows.resize(rowsUsed);
    for (auto& row : out.rows) row.resize(out.columns.size());
    // Dates and times as the database shows them.
    for (auto& row : out.rows)
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i].kind == Value::real && out.columns[i].sqlType != SQL_DOUBLE && out.columns[i].sqlType != SQL_DECIMAL)
                row[i] = txt(std::to_string(row[i].d));
    return out;
}

// The rows of the items asked for: ITEMID, ACL, COMPONENTID, VERSIONID,
// RMCODE, COLLCODE, RESOURCELENGTH. On SQLite the item type's half of the
// ACL (itemACLRead's) is asked once for each type, not joined to every
// row: a block's items share a type or two.
// Written over `rows`, the room of the thread's last.
void readItemRows(Call& call, const std::vector<std::string>& asked, std::vector<std::vector<Value>>& rows) {
    if (dialectOf(call) != Dialect::sqlite) {
        static const std::string kRead = itemACLRead(
            Dialect::postgres, ", item.COMPONENTID, item.VERSIONID, item.RMCODE, item.COLLCODE, item.RESOURCELENGTH");
        queryItemsInto(call, kRead, asked, "", rows);
        return;
    }
    static const std::string kRead =
        "SELECT item.ITEMID, item.ACLCODE, item.COMPONENTID, item.VERSIONID, item.RMCODE, item.COLLCODE,"
        " item.RESOURCELENGTH, item.ITEMTYPEID FROM LS_ITEM item WHERE item.ITEMID IN (";
    queryItemsInto(call, kRead, asked, "", rows);
    struct TypeACL {
        Value type;
        bool perItem = false;   // (C5 & 1) = 1: the item's own ACL, when it has one
        Value acl;              // else C6, 1 without one
    };
    std::vector<TypeACL> types;
    for (std::vector<Value>& row : rows) {
        const Value& type = row[7];
        auto known = std::find_if(types.begin(), types.end(), [&](const TypeACL& t) {
            return type.kind == Value::integer && t.type.kind == Value::integer && t.type.i == type.i;
        });
        if (known == types.end()) {
            TypeACL made{type, false, num(1)};
            const auto& held = catalogueQuery(
                call, "SELECT (COALESCE(type.C5, 0) & 1) = 1, COALESCE(type.C6, 1) FROM LS_ITSET type WHERE type.SETNO = 0 AND type.OWNER = ?",
                {type});
            if (!held.empty()) {
                made.perItem = held[0][0].i == 1;
                made.acl = held[0][1];
            }
            types.push_back(std::move(made));
            known = types.end() - 1;
        }
        if (!(known->perItem && row[1].kind != Value::null)) row[1] = known->acl;
        row.pop_back();
    }
}

void getItem(Call& call) {
    // The reads of a found block (its items, their tables of contents,
    // their parts) ask the same of the catalogue, call after call.
    const CatalogueReads reads(call);
    if (!allowed(call, kPrivItemRead)) return;
    KeptViews request;
    decodeGetItem(call, request);
    const std::vector<RequestedView>& views = request.views;
    const long level = static_cast<long>(call.param(13).integer());
    if (call.param(12).integer() != static_cast<long long>(views.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 12 does not count the views"};
    // The ids of all the views; those of the one view a call mostly asks
    // for where they are.
    std::vector<std::string> allAsked;
    if (views.size() != 1)
        for (const RequestedView& v : views) allAsked.insert(allAsked.end(), v.itemIds.begin(), v.itemIds.end());
    const std::vector<std::string>& asked = views.size() == 1 ? views[0].itemIds : allAsked;
    // One read of the items' rows serves the access check, the versions
    // asked for as the latest and the content's places.
    // Read into the rows of the thread's last get-item, their room kept.
    KeptRows<struct KeptItemRows> held;
    readItemRows(call, asked, held.rows);
    const std::vector<std::vector<Value>>& itemRows = held.rows;
    std::vector<long> acls;
    acls.reserve(itemRows.size());
    // By the rows' own ids, which outlive the list, in their order: the
    // first row of an id is the one found.
    using RowOf = std::pair<std::string_view, const std::vector<Value>*>;
    std::vector<RowOf> rowOf;
    rowOf.reserve(itemRows.size());
    for (const std::vector<Value>& row : itemRows) {
        acls.push_back(static_cast<long>(row[1].i));
        rowOf.emplace_back(row[0].s, &row);
    }
    const auto byId = [](const RowOf& a, const RowOf& b) { return a.first < b.first; };
    if (!std::is_sorted(rowOf.begin(), rowOf.end(), byId)) std::stable_sort(rowOf.begin(), rowOf.end(), byId);
    // A view's ids mostly come in the rows' order: the row after the last
    // one found is tried first, unless its id is that one's (the first row
    // of an id is the one found).
    size_t after = 0;
    const auto rowFor = [&rowOf, &after](const std::string& id) -> const std::vector<Value>* {
        if (after < rowOf.size() && rowOf[after].first == id && (after == 0 || rowOf[after - 1].first != id))
            return rowOf[after++].second;
        const auto found = std::lower_bound(rowOf.begin(), rowOf.end(), std::string_view(id),
                                            [](const RowOf& r, std::string_view key) { return r.first < key; });
        if (found == rowOf.end() || found->first != id) return nullptr;
        after = static_cast<size_t>(found - rowOf.begin()) + 1;
        return found->second;
    };
    if (!aclsAllowed(call, asked, acls, kPrivItemRead)) return;
    BlockWriter reply;
    // The copy a user reads is the replica on his own default manager and
    // collection when there is one, else the primary copy.
    long userRM = 1, userColl = 1;
    const auto& user = catalogueQuery(call, "SELECT COALESCE(RMCODE, 1), COALESCE(COLLCODE, 1) FROM LS_USER WHERE USERID = ?",
                                      {txt(sessionUser(call))});
    if (!user.empty()) {
        userRM = static_cast<long>(user[0][0].i);
        userColl = static_cast<long>(user[0][1].i);
    }
    // The LAN-cache flags are those of the user's default manager: the
    // connector reads another manager's object through it only when its
    // definition says it serves as a LAN cache. A manager that does not
    // would be asked for an object it does not hold.
    const auto& flags = catalogueQuery(call, "SELECT COALESCE(FLAGS, 0) FROM RMDEF WHERE CODE = ?", {num(userRM)});
    reply.shortValue(element::kRMFlags, flags.empty() ? 0 : static_cast<int16_t>(flags[0][0].i));
    // The content's place for every requested resource item. Its token
    // gives the right to write as well to a user who may change the item
    // (a delivery of the content to a file writes), else only to read; the
    // answer for each ACL is asked once.
    ContentTokens tokens(call);
    std::map<long, const char*> accessOf;
    auto access = [&](long acl) {
        auto found = accessOf.find(acl);
        if (found == accessOf.end())
            found = accessOf.emplace(acl, aclHolds(call, acl, kPrivItemWrite) ? "RW" : "R").first;
        return found->second;
    };
    for (const RequestedView& v : views) {
        std::vector<const std::vector<Value>*> resources;
        resources.reserve(v.itemIds.size());
        after = 0;
        for (const std::string& id : v.itemIds) {
            const std::vector<Value>* found = rowFor(id);
            if (found != nullptr && (*found)[4].kind != Value::null) resources.push_back(found);
        }
        reply.shortValue(element::kNumOfResources, static_cast<int16_t>(resources.size()));
        for (const std::vector<Value>* held : resources) {
            const std::vector<Value>& r = *held;   // ITEMID, ACL, COMPONENTID, VERSIONID, RMCODE, COLLCODE, RESOURCELENGTH
            long rm = static_cast<long>(r[4].i), coll = static_cast<long>(r[5].i);
            double length = r[6].kind == Value::null ? 0.0 : static_cast<double>(r[6].i);
            // Both times are now's, the thread's own text of it, unless a
            // replica tells them.
            std::string created, updated;
            const std::string* createdText = &timestampNowKept();
            const std::string* updatedText = createdText;
            if (rm != userRM || coll != userColl) {
                auto replica = replicaOf(call, r[0].s, userRM, userColl);
                if (!replica.empty()) {
                    rm = userRM;
                    coll = userColl;
                    if (replica[0].kind != Value::null) length = static_cast<double>(replica[0].i);
                    created = replica[1].s;
                    updated = replica[2].s;
                    createdText = &created;
                    updatedText = &updated;
                }
            }
            reply.text(element::kItemId, r[0].s)
                .text(element::kCompId, r[2].s)
                .shortValue(element::kVersion, static_cast<int16_t>(r[3].i))
                .text(element::kSecurityToken, tokens.make(rm, r[0].s, access(static_cast<long>(r[1].i))));
            reply.shortValue(element::kRMFlags, 1)
                .shortValue(element::kReplRM, static_cast<int16_t>(rm))
                .shortValue(element::kReplColl, static_cast<int16_t>(coll));
            reply.shortValue(element::kResourceFlag, 1).doubleValue(element::kResourceLength, length);
            reply.text(element::kCreated, *createdText).text(element::kReplicaUpdated, *updatedText).shortValue(element::kRMFlags, 0);
        }
    }
    // Each item in the version asked for, the latest for none.
    auto versionsOf = [&rowFor, &after](const RequestedView& v) {
        std::vector<int16_t> versions;
        versions.reserve(v.itemIds.size());
        after = 0;
        for (size_t i = 0; i < v.itemIds.size(); ++i) {
            const int16_t sent = i < v.versions.size() ? v.versions[i] : 0;
            if (sent > 0) {
                versions.push_back(sent);
                continue;
            }
            const std::vector<Value>* found = rowFor(v.itemIds[i]);
            const bool known = found != nullptr && (*found)[3].kind == Value::integer;
            versions.push_back(known ? static_cast<int16_t>((*found)[3].i) : 0);
        }
        return versions;
    };
    std::vector<tabracli::ResultRows> sets;
    for (const RequestedView& v : views) {
        reply.longValue(element::kViewItemTypeViewId, v.itemTypeViewId);
        const long root = compTypeOfView(call, v.compViewId);
        std::vector<std::vector<long>> groups{{root}};
        for (auto& g : childTypesOf(call, root)) groups.push_back(std::move(g));
        std::vector<long> ids;
        // The root's rows are answered as the view asked for (a view of the
        // type shows some of its attributes).
        auto viewOf = [&](long id) { return static_cast<int32_t>(id == root ? v.compViewId : id); };
        if (level == 3) {
            reply.shortValue(element::kNumOfDepthGroups, static_cast<int16_t>(groups.size()));
            for (const auto& g : groups) {
                reply.shortValue(element::kNumOfProjections, static_cast<int16_t>(g.size()));
                for (long id : g) {
                    reply.longValue(element::kCompViewId, viewOf(id));
                    ids.push_back(id);
                }
            }
        } else if (level >= 1 && level <= 4) {
            if (level == 1) ids = {root};
            else {
                if (level == 4) ids.push_back(root);
                for (size_t g = 1; g < groups.size(); ++g) ids.insert(ids.end(), groups[g].begin(), groups[g].end());
            }
            reply.shortValue(element::kNumOfProjections, static_cast<int16_t>(ids.size()));
            for (long id : ids) reply.longValue(element::kCompViewId, viewOf(id));
        }
        const std::vector<int16_t> versions = versionsOf(v);
        for (long id : ids) sets.push_back(rowsOfItems(call, id, v.itemIds, versions, viewOf(id)));
    }
    answerBlock(call, 14, reply);
    answerCodes(call, kOk);
    for (auto& s : sets) call.addResultSet(std::move(s));
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

void deleteItems(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const std::vector<Element> elements = requestElements(call, 11);
    std::string error;
    StreamReader r(elements, error);
    std::vector<std::string> ids;
    while (!r.finished()) {
        std::string release, itemId;
        int32_t marker = 0;
        int16_t version = 0, flag = 0;
        if (r.at(element::kRelease) && !r.t(element::kRelease, release)) break;
        if (!r.l(element::kRequestStructure, marker) || !r.t(element::kItemId, itemId) || !r.s(element::kVersion, version)) break;
        for (int16_t id : {41, 81, 40, 25, 45})
            if (!r.s(id, flag)) break;
        if (r.at(element::kDestroy) && !r.s(element::kDestroy, flag)) break;
        ids.push_back(trimmed(itemId));
    }
    if (!error.empty()) throw tabracli::ProcedureError{-99999, "22000", "bad delete request: " + error};
    // A part deleted on its own leaves its document's list of parts too: an
    // update of the document would write it again.
    std::vector<std::string> documents;
    if (!deletable(call, ids, &documents)) return;
    for (size_t n = 0; n < ids.size(); ++n) {
        removeItem(call, ids[n]);
        if (!documents[n].empty())
            query(call, itemRowsSql(call, ItemRowsWrite::dropPart), {txt(documents[n]), txt(ids[n])});
    }
    answerCodes(call, kOk);
}

void checkIn(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const std::vector<Element> elements = requestElements(call, 12);
    std::string error, release, itemId;
    StreamReader r(elements, error);
    int16_t force = 0;
    int32_t view = 0;
    if (!r.t(element::kRelease, release) || !r.s(element::kForceCheckIn, force) || !r.l(element::kItemTypeViewId, view) ||
        !r.t(element::kCheckInItemId, itemId))
        throw tabracli::ProcedureError{-99999, "22000", "bad check-in request: " + error};
    itemId = trimmed(itemId);
    call.param(11).setInteger(1);
    if (!itemAllowed(call, itemId, kPrivItemWrite)) return;
    const HeldItem item = holdItem(call, itemId);
    if (!item.found) return answerCodes(call, kNotFound);
    // The client always asks to force; another user's check-out is
    // released only for a user who holds, on the item, the privilege to
    // release it.
    if (item.byAnother && (force == 0 || !itemHolds(call, itemId, kPrivReleaseCheckOut))) {
        answerCodes(call, kCheckedOutByAnother);
        return;
    }
    query(call, "UPDATE LS_ITEM SET CHECKOUTUSER = NULL, CHECKOUTTS = NULL WHERE ITEMID = ?", {txt(itemId)});
    answerCodes(call, kOk);
}

void checkOut(Call& call) {
    const long queryOnly = static_cast<long>(call.param(10).integer());
    if (queryOnly == 0 && !allowed(call, kPrivItemWrite)) return;
    const std::vector<Element> elements = requestElements(call, 13);
    std::string error, release, itemId;
    StreamReader r(elements, error);
    int32_t view = 0;
    int16_t tokenOption = 0, version = 0;
    if (!r.t(element::kRelease, release) || !r.l(element::kItemTypeViewId, view) || !r.t(element::kCheckOutItemId, itemId) ||
        !r.s(element::kItemRequest, tokenOption) || !r.s(element::kVersion, version))
        throw tabracli::ProcedureError{-99999, "22000", "bad check-out request: " + error};
    itemId = trimmed(itemId);
    long rc = kOk;
    if (!itemAllowed(call, itemId, queryOnly == 0 ? kPrivItemWrite : kPrivItemRead)) return;
    if (queryOnly == 0) {
        const HeldItem item = holdItem(call, itemId);
        if (!item.found) rc = kNotFound;
        else if (item.byAnother) rc = kCheckedOutByAnother;
        else {
            query(call, "UPDATE LS_ITEM SET CHECKOUTUSER = ?, CHECKOUTTS = ? WHERE ITEMID = ?",
                  {txt(sessionUser(call)), txt(timestampNow()), txt(itemId)});
            call.param(16).setBytes(newTransaction(call));
        }
    }
    auto held = query(call, "SELECT CHECKOUTUSER, CHECKOUTTS FROM LS_ITEM WHERE ITEMID = ? AND CHECKOUTUSER IS NOT NULL",
                      {txt(itemId)});
    if (std::getenv("VLOLIBSERVER_TRACE") != nullptr)
        std::fprintf(stderr, "[vlolibserver] check-out of [%s] query %ld: %s\n", itemId.c_str(), queryOnly,
                     held.empty() ? "not held" : held[0][0].s.c_str());
    BlockWriter reply;
    reply.text(element::kCheckOutItemId, itemId);
    reply.text(element::kUserId, held.empty() ? "" : held[0][0].s);
    reply.text(element::kCheckOutStamp, held.empty() ? "" : held[0][1].s);
    reply.shortValue(element::kCheckedOut, held.empty() ? 0 : 1);
    answerBlock(call, 13, reply);
    answerCodes(call, rc);
}

}  // namespace

std::string transactionToken(Call& call) { return "VLOTX" + sessionUser(call); }

namespace {

// The document `itemId` is a part of ("" when it is none), read before
// the part is held.
std::string documentOfPart(Call& call, const std::string& itemId) {
    constexpr short kPartClassification = 3;
    auto type = query(call, "SELECT ITEMTYPEID FROM LS_ITEM WHERE ITEMID = ?", {txt(itemId)});
    if (type.empty() || classificationOf(call, static_cast<long>(type[0][0].i)) != kPartClassification) return "";
    auto document = query(call, "SELECT DOCITEMID FROM LS_PART WHERE PARTITEMID = ?", {txt(itemId)});
    return document.empty() ? "" : document[0][0].s;
}

}  // namespace

bool deletable(Call& call, const std::vector<std::string>& ids, std::vector<std::string>* documents) {
    for (const std::string& id : ids) {
        if (documents != nullptr) {
            documents->push_back(documentOfPart(call, id));
            if (!documents->back().empty()) holdItem(call, documents->back());
        }
        const HeldItem item = holdItem(call, id);
        if (!item.found) {
            answerCodes(call, kNotFound);
            return false;
        }
        if (item.byAnother) {
            answerCodes(call, kCheckedOutByAnother);
            return false;
        }
        if (!itemAllowed(call, id, kPrivItemWrite)) return false;
    }
    return true;
}

void serveItemOps(std::initializer_list<std::pair<const char*, ItemOp>> procedures, void (*run)(Call&, int)) {
    for (const auto& [name, operation] : procedures) {
        const int op = operation;
        if (isPrepare(op)) servePrepare(name, [op, run](Call& call) { run(call, op); });
        else serveWrite(name, [op, run](Call& call) { run(call, op); });
    }
}

void addItems() {
    serveItemOps({{"KYTCREATEITEMS", kOpCreateItems},
                  {"KYTUPDATEITEMS", kOpUpdateItems},
                  {"KYTPREPCRTRSITEM", kOpPrepareCreateResourceItem},
                  {"KYTPREPUPDRSITEM", kOpPrepareUpdateResourceItem},
                  {"KYTPREPSMSTOKEN", kOpPrepareSMSToken}},
                 writeItems);
    serve("KYTGETITEM", getItem);
    serveWrite("KYTDELETEITEM", deleteItems);
    serveWrite("KYTCHECKINITEM", checkIn);
    serveWrite("KYTCHECKOUTITEM", checkOut);
}

}  // namespace libserver
