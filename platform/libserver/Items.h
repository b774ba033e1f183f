#pragma once
// What the item procedures share with documents, links and routing.
#include <ctime>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ItemStream.h"
#include "LibraryServer.h"

namespace libserver {

constexpr long kCheckedOutByAnother = 7400;

// The item operations as the connector numbers them, one stored procedure
// each.
enum ItemOp : int {
    kOpCreateItems = 1,
    kOpUpdateItems = 2,
    kOpPrepareCreateResourceItem = 3,
    kOpPrepareUpdateResourceItem = 4,
    kOpCreateDocPart = 5,
    kOpUpdateDocPart = 6,
    kOpPrepareCreateDocPart = 7,
    kOpPrepareUpdateDocPart = 8,
    kOpPrepareSMSToken = 11,
};

// The operations that only prepare a write: they answer the ids and tokens
// the content is then sent with.
constexpr bool isPrepare(int operation) {
    return operation == kOpPrepareCreateResourceItem || operation == kOpPrepareUpdateResourceItem ||
           operation == kOpPrepareCreateDocPart || operation == kOpPrepareUpdateDocPart ||
           operation == kOpPrepareSMSToken;
}

// Serves each item operation's procedure by `run`: the writes as writes, the
// prepare calls as prepares.
// True when every item of `ids` is there, not checked out by another user
// and the caller may write it; otherwise false with the answer given. Each
// item is held for the deletion first (holdItem()). With `documents`, an
// item that is a document's part has its document held before it, as an
// update of the document holds the two, and `documents` gets, for each of
// `ids`, the document it is a part of ("" for none).
bool deletable(Call& call, const std::vector<std::string>& ids, std::vector<std::string>* documents = nullptr);

void serveItemOps(std::initializer_list<std::pair<const char*, ItemOp>> procedures, void (*run)(Call&, int));

std::string timestampNow();   // "YYYY-MM-DD-HH.MM.SS.ffffff", UTC
// The same, in the thread's own text: good until the thread asks again.
const std::string& timestampNowKept();

// A statement's values written into room the thread keeps for that
// statement: an add binds the same rows each time, and a text assigned
// where the last one was keeps its storage instead of being made and freed
// again (ids and time stamps are longer than a string holds in itself).
class ValuesInPlace {
public:
    explicit ValuesInPlace(std::vector<Value>& room) : _room(room) {}
    // Each inlined where the value is written (a row's dozen were a call
    // each).
    [[gnu::always_inline]] ValuesInPlace& text(const std::string& s) {
        Value& v = _next(Value::text);
        v.s.assign(s);
        return *this;
    }
    [[gnu::always_inline]] ValuesInPlace& text(std::string_view s) {
        Value& v = _next(Value::text);
        v.s.assign(s.data(), s.size());
        return *this;
    }
    [[gnu::always_inline]] ValuesInPlace& integer(long long n) {
        _next(Value::integer).i = n;
        return *this;
    }
    [[gnu::always_inline]] ValuesInPlace& null() {
        _next(Value::null);
        return *this;
    }
    [[gnu::always_inline]] ValuesInPlace& value(const Value& from) {
        _next(from.kind) = from;
        return *this;
    }
    // The next value, to be written by the caller.
    Value& next() { return _next(Value::null); }
    // Nulls up to `count` values.
    void nullsTo(size_t count) {
        while (_count < count) null();
    }
    Value& operator[](size_t i) { return _room[i]; }
    // The values written, as the statement binds them.
    std::vector<Value>& values() {
        _room.resize(_count);
        return _room;
    }
    // The same, the room past them kept as it is: rows of different
    // lengths written in turn keep the room of their longer values.
    std::span<const Value> written() const { return {_room.data(), _count}; }

private:
    [[gnu::always_inline]] Value& _next(Value::Kind kind) {
        if (_count == _room.size()) _room.emplace_back();
        Value& v = _room[_count++];
        v.kind = kind;
        if (kind != Value::text) v.s.clear();
        return v;
    }

    std::vector<Value>& _room;
    size_t _count = 0;
};
// Writes the date and time of day of `t` as digits at places 0-3, 5-6,
// 8-9, 11-12, 14-15 and 17-18 of `text`, the places both of the stand-in's
// time stamp forms keep them; the separators are the caller's.
void spellDateTime(char* text, const struct tm& t);
// Writes `value` as `count` digits at `at`, the first ones zeros.
inline void spellDigits(char* at, size_t count, long value) {
    for (size_t i = count; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
}
std::string newItemId(Call& call);
std::string newCompId(Call& call);
// The same written into `id`, in the room it holds.
void newItemIdInto(Call& call, std::string& id);
void newCompIdInto(Call& call, std::string& id);
// The security token for an item's content on manager `rmCode`, for
// `access` ("R" read, "RW" read and write), and the transaction token of
// the session.
std::string objectToken(Call& call, const std::string& itemId, long rmCode, const std::string& access);
std::string transactionToken(Call& call);
// The transaction id sent in parameter 16, or a new one.
std::string newTransaction(Call& call);
// A new transaction id for the database in `file` ("" for one in memory):
// never one given out for that file before, by any process.
std::string transactionIdFor(std::string_view file);

void writeComponent(Call& call, long compTypeId, const std::string& itemId, int16_t version, const WrittenComponent& c,
                    const std::string& compId, const std::string& parentCompId, bool isRoot, int32_t semantic,
                    int32_t acl);
// A component with the ones below it, in one version of the item (every
// version for -1).
void removeComponent(Call& call, long compTypeId, const std::string& itemId, const std::string& compId, int16_t version);
void writeChildren(Call& call, BlockWriter& reply, const std::string& itemId, int16_t version, const WrittenComponent& c,
                   const std::string& compId);
// What a write left in the item's row of LS_ITEM, so that the caller need
// not read it back: whether the row was made by it, the version the row
// names (a new row's is the version written), and the content's place
// when the write named one.
struct IndexedItem {
    bool made = false;
    bool placed = false;
    long rm = 0, coll = 0;
    int16_t latest = 0;
};
// The row of LS_ITEM a new item's write makes, and the content's place it
// names (worked out as the row is made).
struct NewItemRow {
    const WrittenItem* item = nullptr;
    std::string itemId, compId;
    long compTypeId = 0;
    int16_t version = 1;
    Value aclCode;
    short rm = 0, coll = 0;
    bool versionLater = false;   // the row of its version is the caller's to write
};
// Makes the rows of LS_ITEM of new items `rows`, in one statement, before
// anything else of their writes: false, nothing of it written, when one of
// them names an id an item has (the table's key refuses its row, and the
// rows made before it are taken out again). On SQLite alone: inside PostgreSQL a refused statement ends the
// whole transaction.
bool makeNewItemRows(Call& call, std::vector<NewItemRow>& rows);
// `made` is the item's row as makeNewItemRows made it, nullptr for a row this
// write makes or brings up to date.
IndexedItem indexItem(Call& call, const WrittenItem& item, const std::string& itemId, const std::string& compId,
                      long compTypeId, int16_t version, const Value& aclCode = nul(),
                      const NewItemRow* made = nullptr);
void removeItem(Call& call, const std::string& itemId);
// What a writer of an item reads of it before anything else: whether it is
// there, and whether another user holds it checked out. Where writers run
// at once (PostgreSQL) the row is then held to the end of the writer's
// transaction, and what the writer reads of the item after this is what
// another writer it waited for left: a deletion among it.
struct HeldItem {
    bool found = false;
    bool byAnother = false;
};
HeldItem holdItem(Call& call, const std::string& itemId);
bool heldByAnother(Call& call, const std::string& itemId);   // holdItem(...).byAnother
void answerTokenGroup(Call& call, BlockWriter& reply, const WrittenItem& item, const std::string& itemId, bool create);

}  // namespace libserver
