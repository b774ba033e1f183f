#include "LibraryServer.h"

#include "OracleForms.h"

#include "AccessControl.h"
#include "Kept.h"
#include "Outcomes.h"
#include "Versions.h"
#include "Writers.h"
#include "Dialect.h"
#include "TabraCrypto.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace libserver {

void answerCodes(Call& call, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    call.param(1).setInteger(returnCode);
    call.param(2).setInteger(reasonCode);
    call.param(3).setInteger(sqlCode);
    call.param(4).setInteger(sqlState);
}

Parts receivedBlock(Call& call, int clobParam) {
    Parts p;
    p.clob = call.param(clobParam).bytes();
    p.blob = call.param(clobParam + 1).bytes();
    return p;
}

void answerBlock(Call& call, int clobParam, const Parts& parts) {
    call.param(clobParam).setBytes(parts.clob);
    call.param(clobParam + 1).setBytes(parts.blob);
}

void answerBlock(Call& call, int clobParam, BlockWriter& reply) {
    call.param(clobParam).setBytes(reply.clobPart());
    call.param(clobParam + 1).setBytes(reply.blobPart());
}

namespace {

// The room of the list last handed back on this thread. A request takes it
// whole, so one read while another's list is still out (a nested call)
// finds none and makes its own.
struct KeptElements;
std::vector<Element>& keptElements() { return threadRoom<std::vector<Element>, KeptElements>(); }
// Room beyond this many elements is let go rather than held for the
// thread's life.
constexpr size_t kKeptElementsAtMost = 4096;

std::vector<Element> readRequest(Call& call, int clobParam) {
    // Read where the caller's buffers hold the two parts: a request is read
    // once, and copying its parts first cost as much as a tenth of reading.
    std::string clobScratch, blobScratch;
    const std::string_view clob = call.param(clobParam).bytesIn(clobScratch);
    const std::string_view blob = call.param(clobParam + 1).bytesIn(blobScratch);
    // A list of a hundred elements and more is room the allocator serves
    // slowly; made once a thread, not once a call.
    std::vector<Element> elements;
    elements.swap(keptElements());
    std::string error;
    if (!readBlock(clob, blob, elements, error)) refuseBlock(call, error);
    return elements;
}

}  // namespace

std::vector<Element> requestElements(Call& call, int clobParam) { return readRequest(call, clobParam); }

RequestParts::RequestParts(Call& call, int clobParam)
    : clob(call.param(clobParam).bytesIn(_clobScratch)), blob(call.param(clobParam + 1).bytesIn(_blobScratch)) {}

void refuseBlock(Call& call, const std::string& error) {
    throw tabracli::ProcedureError{-99999, "22000", call.name + ": the request block does not hold together: " + error};
}

void keepElementRoom(std::vector<Element>&& elements) {
    std::vector<Element>& kept = keptElements();
    if (elements.capacity() <= kept.capacity() || elements.capacity() > kKeptElementsAtMost) return;
    elements.clear();
    kept.swap(elements);
}

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

namespace {

// A text parameter up to its first zero byte, trailing blanks cut, where
// the caller's buffer holds it (or in `scratch`).
std::string_view textParamIn(Call& call, int number, std::string& scratch) {
    std::string_view t = call.param(number).bytesIn(scratch);
    t = t.substr(0, t.find('\0'));
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

}  // namespace

std::string textParam(Call& call, int number) {
    // Cut where the caller's buffer holds it: only the answer is copied.
    std::string scratch;
    return std::string(textParamIn(call, number, scratch));
}

std::string encodeBase64(const std::string& bytes) { return tabracli::crypto::encodeBase64(bytes); }

std::string decodeBase64(const std::string& text) { return tabracli::crypto::decodeBase64(text); }

// Made where they are returned, as the client's own makers make them: a
// call's score of values each passed through a maker in the client's
// library and a string moved twice.
Value num(long long n) {
    Value v;
    v.kind = Value::integer;
    v.i = n;
    return v;
}
Value txt(const std::string& s) {
    Value v;
    v.kind = Value::text;
    v.s = s;
    return v;
}
Value txt(std::string&& s) {
    Value v;
    v.kind = Value::text;
    v.s = std::move(s);
    return v;
}
Value nul() { return Value{}; }

void wipe(std::string& s) {
    // Cleared in words, and never left out as a store nothing reads: a
    // byte at a time was most of what telling a manager a batch of
    // transactions cost (every order carries the credentials).
    if (!s.empty()) explicit_bzero(s.data(), s.size());
    s.clear();
}

std::string quoted(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

std::string quotedColumn(Dialect dialect, const std::string& name) {
    if (dialect == Dialect::sqlite) return quoted(name);
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return quoted(folded);
}

namespace {

[[noreturn]] void fail(Connection& db, const std::string& sql) {
    throw tabracli::ProcedureError{-104, "42601", db.lastError() + " in: " + sql};
}

}  // namespace

void exec(Call& call, const std::string& sql) {
    Connection& db = database(call);
    const bool ran = db.execute(sql);
    // What runs here makes, alters or drops tables, the statements before a
    // failing one included: what the connection knew of them is learnt
    // again if the schema moved.
    const std::string text = ran ? std::string() : db.lastError();
    noteDefinitions(call);
    if (!ran) throw tabracli::ProcedureError{-104, "42601", text + " in: " + sql};
}

namespace {

using Values = std::span<const Value>;

// Ends a statement's rows: it is reset, and a step that ended on an error
// throws it with the statement's text.
void endRows(Connection& db, Statement& st, const std::string& sql, Step step) {
    if (step != Step::done) {
        const std::string message = db.lastError();
        st.reset();
        throw tabracli::ProcedureError{-104, "42601", message + " in: " + sql};
    }
    st.reset();
}

std::vector<std::vector<Value>> rowsOf(Connection& db, Statement& st, const std::string& sql, Values args) {
    // The values outlive the steps, and the statement is unbound before
    // they go: the engine reads them in place, without a copy.
    for (size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i) + 1, args[i]);
    std::vector<std::vector<Value>> rows;
    Step step;
    const int columns = st.columnCount();
    // Each row's values are made where the row holds them, in one call of
    // the statement's: made apart and moved in, each cost a value's making,
    // moving and freeing more, and a call through the statement of its own.
    while ((step = st.step()) == Step::row) {
        std::vector<Value>& row = rows.emplace_back(static_cast<size_t>(columns));
        st.readRow(row.data(), columns);
    }
    endRows(db, st, sql, step);
    return rows;
}

}  // namespace

void rowsInto(Connection& db, Statement& st, const std::string& sql, Values args, std::vector<std::vector<Value>>& into,
              size_t& used) {
    for (size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i) + 1, args[i]);
    Step step;
    const int columns = st.columnCount();
    while ((step = st.step()) == Step::row) {
        if (used == into.size()) into.emplace_back();
        std::vector<Value>& row = into[used++];
        row.resize(static_cast<size_t>(columns));
        for (Value& v : row) {
            v.kind = Value::null;
            v.i = 0;
            v.d = 0;
            v.s.clear();
        }
        st.readRow(row.data(), columns);
    }
    endRows(db, st, sql, step);
}

void queryInto(Call& call, const std::string& sql, Values args, std::vector<std::vector<Value>>& into, size_t& used) {
    Kept* k = kept(call);
    if (k == nullptr) {
        Connection& db = database(call);
        std::unique_ptr<Statement> st = db.prepare(sql);
        if (st == nullptr) fail(db, sql);
        rowsInto(db, *st, sql, args, into, used);
        return;
    }
    Statement* st = k->statement(sql);
    if (st == nullptr) fail(*k->db, sql);
    rowsInto(*k->db, *st, sql, args, into, used);
}

namespace {

std::vector<std::vector<Value>> query(Connection& db, const std::string& sql, Values args) {
    std::unique_ptr<Statement> st = db.prepare(sql);
    if (st == nullptr) fail(db, sql);
    return rowsOf(db, *st, sql, args);
}

}  // namespace

std::vector<std::vector<Value>> query(Call& call, const std::string& sql, std::span<const Value> args) {
    Kept* k = kept(call);
    if (k == nullptr) return query(database(call), sql, args);
    Statement* st = k->statement(sql);
    if (st == nullptr) fail(*k->db, sql);
    return rowsOf(*k->db, *st, sql, args);
}

namespace {

const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, Values args) {
    Kept* k = kept(call);
    if (k == nullptr || !k->keepingReads) {
        // Answered from the thread's last rows: a caller reads them at once.
        thread_local std::vector<std::vector<Value>> last;
        last = libserver::query(call, sql, args);
        return last;
    }
    // The statement of the text, kept for as long as its key stands, then
    // each value's kind and its bytes (an integer's or a real's eight, a text's length
    // in eight and its characters), written in place: a procedure asks the
    // same reads a score of times, and the text, a few hundred characters,
    // was most of what building and hashing the key cost.
    // The connection's own buffer: asked a score of times a procedure, a
    // key of its own each time was most of what a read answered again cost.
    Statement* st = k->statement(sql);
    if (st == nullptr) fail(*k->db, sql);
    const uintptr_t statement = reinterpret_cast<uintptr_t>(st);
    // The slot of the statement and its values: one statement is asked
    // with several in turn (each view of a type).
    uint64_t place = (statement >> 4) ^ (statement >> 10);
    for (const Value& v : args) {
        uint64_t bytes = 0;
        if (v.kind != Value::integer) std::memcpy(&bytes, v.s.data(), std::min(v.s.size(), sizeof bytes));
        place = (place ^ static_cast<uint64_t>(v.kind == Value::integer ? v.i : v.s.size()) ^ (bytes << 7)) *
                0x9E3779B97F4A7C15ull;
        place ^= place >> 29;
    }
    // Two slots a place, the newer first: a procedure asks a score of
    // reads, and with one slot a place two of them that met in it took it
    // from each other at every turn, each read then found through its key.
    Kept::ReadHit* const slots = &k->readHits[(place % (std::size(k->readHits) / 2)) * 2];
    // Values the same as those of the key in every byte the key holds of
    // them, and more: a hit is the read the key would find.
    auto same = [](const Value& a, const Value& b) {
        return a.kind == b.kind && (a.kind == Value::integer ? a.i == b.i
                                                            : std::memcmp(&a.d, &b.d, sizeof a.d) == 0 && a.s == b.s);
    };
    auto stands = [&](const Kept::ReadHit& hit) {
        return hit.rows != nullptr && hit.forgotten == k->statementsForgotten && hit.dropped == k->readsDropped;
    };
    for (int i = 0; i < 2; ++i) {
        const Kept::ReadHit& hit = slots[i];
        if (hit.statement == st && stands(hit) &&
            std::equal(args.begin(), args.end(), hit.args.begin(), hit.args.end(), same))
            return *hit.rows;
    }
    auto remember = [&](const std::vector<std::vector<Value>>& rows) -> const std::vector<std::vector<Value>>& {
        // The one there moves to the second slot while it stands.
        if (stands(slots[0])) std::swap(slots[0], slots[1]);
        Kept::ReadHit& hit = slots[0];
        hit.statement = st;
        hit.forgotten = k->statementsForgotten;
        hit.dropped = k->readsDropped;
        hit.args.assign(args.begin(), args.end());
        hit.rows = &rows;
        return rows;
    };
    std::string& key = k->readKey;
    key.clear();
    auto raw = [&key](long long n) {
        char bytes[sizeof n];
        std::memcpy(bytes, &n, sizeof n);
        key.append(bytes, sizeof bytes);
    };
    raw(static_cast<long long>(statement));
    raw(static_cast<long long>(k->statementsForgotten));
    for (const Value& v : args) {
        key += '\0';
        key += static_cast<char>('0' + v.kind);
        if (v.kind == Value::integer) {
            raw(v.i);
            continue;
        }
        // A real as its bits: printed, values that differ past the sixth
        // decimal shared one key and the rows of the first asked.
        if (v.kind == Value::real) {
            long long bits;
            std::memcpy(&bits, &v.d, sizeof bits);
            raw(bits);
            continue;
        }
        raw(static_cast<long long>(v.s.size()));
        key += v.s;
    }
    // Handed out in place: the rows a read keeps were copied for every
    // caller, who only looks at them.
    auto found = k->reads.find(key);
    if (found != k->reads.end()) return remember(found->second);
    std::string owned = key;   // the buffer is the next read's once this one runs
    auto rows = rowsOf(*k->db, *st, sql, args);
    return remember(k->reads.insert_or_assign(std::move(owned), std::move(rows)).first->second);
}

}  // namespace

std::vector<std::vector<Value>> rowsOf(Connection& db, Statement& st, const std::string& sql,
                                       const std::vector<Value>& args) {
    return rowsOf(db, st, sql, Values(args));
}

std::vector<std::vector<Value>> query(Connection& db, const std::string& sql, const std::vector<Value>& args) {
    return query(db, sql, Values(args));
}

std::vector<std::vector<Value>> query(Call& call, const std::string& sql, const std::vector<Value>& args) {
    return query(call, sql, Values(args));
}

std::vector<std::vector<Value>> query(Call& call, const std::string& sql, std::initializer_list<Value> args) {
    return query(call, sql, Values(args.begin(), args.size()));
}

const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, std::initializer_list<Value> args) {
    return catalogueQuery(call, sql, Values(args.begin(), args.size()));
}

const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, const std::vector<Value>& args) {
    return catalogueQuery(call, sql, Values(args));
}

namespace {

// The working lists of a read over a list of ids, kept by the thread
// between its reads and taken whole by one, so that a read inside another
// would make its own.
struct ItemsRead {
    std::vector<uint32_t> byId;        // the namings, in the order of their ids (then of naming)
    std::vector<uint32_t> groupOf;     // of each naming: its id's place among the distinct ids so ordered
    std::vector<uint32_t> firstOf;     // of each distinct id: its first naming
    std::vector<uint32_t> namings;     // of each distinct id: the namings not yet answered
    std::vector<uint32_t> rowsFrom;    // of each distinct id: where its rows start in `placed`, one more at the end
    std::vector<uint32_t> placed;      // the rows read, by their id's place, each id's in the statement's order
    std::vector<uint32_t> rowGroup;    // of each row read: its id's place, or none
    std::vector<const std::string*> distinct;   // in the order of their first naming
    // The rows read, the first `readCount` of them this read's; those past
    // it keep their room for the next.
    std::vector<std::vector<Value>> read;
    size_t readCount = 0;
    void clear() {
        byId.clear();
        groupOf.clear();
        firstOf.clear();
        namings.clear();
        rowsFrom.clear();
        placed.clear();
        rowGroup.clear();
        distinct.clear();
        readCount = 0;
    }
};
struct KeptItemsRead;

// The text of `sql` for `places` ids on SQLite, then `tail`: the ids a
// list of values that the statement walks first, each looked up through
// the key on its own (CROSS JOIN keeps that order), the list's condition
// then an equality with the value. A list written in the IN made the engine
// build and sort a table of its own from the ids at every run, which cost
// a quarter of the read of each row. A text not of that shape (no FROM of
// its own) keeps the ids in its IN.
std::string walkedText(const std::string& sql, const std::string& tail, size_t places) {
    static const std::string kFrom = " FROM ", kList = " IN (";
    const size_t from = sql.find(kFrom);
    const bool listLast = sql.size() >= kList.size() && sql.compare(sql.size() - kList.size(), kList.size(), kList) == 0;
    std::string text;
    if (from == std::string::npos || !listLast || from + kFrom.size() > sql.size() - kList.size()) {
        text = sql + "?";
        for (size_t i = 1; i < places; ++i) text += ", ?";
        return text + ")" + tail;
    }
    text.assign(sql, 0, from + kFrom.size());
    text += "(VALUES (?)";
    for (size_t i = 1; i < places; ++i) text += ", (?)";
    text += ") AS asked CROSS JOIN ";
    text.append(sql, from + kFrom.size(), sql.size() - kList.size() - from - kFrom.size());
    return text + " = asked.column1" + tail;
}

// The text of `sql` with `places` places in its list, then `tail`, kept
// by the thread where it stays (a kept statement is found by where its
// text lies).
const std::string& listedText(const std::string& sql, const std::string& tail, size_t places) {
    struct Listed {
        std::string sql, tail, text;
        size_t places = 0;
    };
    thread_local std::vector<std::unique_ptr<Listed>> made;
    for (const auto& m : made)
        if (m->places == places && m->sql == sql && m->tail == tail) return m->text;
    // Texts that carry a table of their own would grow this without end.
    constexpr size_t kListedKept = 64;
    if (made.size() >= kListedKept) made.clear();
    auto m = std::make_unique<Listed>();
    m->sql = sql;
    m->tail = tail;
    m->places = places;
    m->text = walkedText(sql, tail, places);
    made.push_back(std::move(m));
    return made.back()->text;
}

}  // namespace

std::vector<std::vector<Value>> queryItems(Call& call, const std::string& sql, const std::vector<std::string>& itemIds,
                                           const std::string& tail) {
    std::vector<std::vector<Value>> rows;
    queryItemsInto(call, sql, itemIds, tail, rows);
    return rows;
}

void queryItemsInto(Call& call, const std::string& sql, const std::vector<std::string>& itemIds, const std::string& tail,
                    std::vector<std::vector<Value>>& rows) {
    // Each item's rows in the statement's order, with the times it is named:
    // its last naming takes them, the ones before take copies. Each item is
    // read once, in the order of its first naming: one named again in a
    // later group of places would otherwise bring its rows twice. The ids
    // are told apart by their order, not by a table of their own: a block
    // of fifty ids cost a table entry and a list of rows for each.
    ItemsRead w;
    std::swap(w, threadRoom<ItemsRead, KeptItemsRead>());
    w.clear();
    const uint32_t n = static_cast<uint32_t>(itemIds.size());
    for (uint32_t i = 0; i < n; ++i) w.byId.push_back(i);
    const auto before = [&itemIds](uint32_t a, uint32_t b) {
        const int c = itemIds[a].compare(itemIds[b]);
        return c < 0 || (c == 0 && a < b);
    };
    // A block's ids mostly come in their order already.
    if (!std::is_sorted(w.byId.begin(), w.byId.end(), before)) std::sort(w.byId.begin(), w.byId.end(), before);
    w.groupOf.resize(n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t i = w.byId[k];
        if (k == 0 || itemIds[i] != itemIds[w.byId[k - 1]]) {
            w.firstOf.push_back(i);
            w.namings.push_back(0);
        }
        w.groupOf[i] = static_cast<uint32_t>(w.firstOf.size() - 1);
        ++w.namings.back();
    }
    for (uint32_t i = 0; i < n; ++i)
        if (w.firstOf[w.groupOf[i]] == i) w.distinct.push_back(&itemIds[i]);
    static const std::string kList = "IN (";
    if (dialectOf(call) == Dialect::postgres && sql.size() >= kList.size() &&
        sql.compare(sql.size() - kList.size(), kList.size(), kList) == 0) {
        // Every item in one statement, their ids one array value: the text
        // is the same for any number of them, and its one plan, made for no
        // particular ids, serves every run (a list of values is planned anew
        // for its values every run). Each id is looked up through the key
        // on its own (the subquery kept apart, OFFSET 0): joined as a set,
        // the server would read the whole of a small table for fifty ids;
        // compared as a list, it would weigh each row read against every id.
        if (w.distinct.empty()) {
            rows.clear();
            std::swap(w, threadRoom<ItemsRead, KeptItemsRead>());
            return;
        }
        std::vector<std::string> ids;
        ids.reserve(w.distinct.size());
        for (const std::string* id : w.distinct) ids.push_back(*id);
        const Value array = txt(arrayValue(ids));
        queryInto(call,
                  "SELECT found.* FROM unnest(CAST(? AS text[])) AS asked(id) CROSS JOIN LATERAL (" + sql +
                      "asked.id) OFFSET 0) AS found" + tail,
                  Values(&array, 1), w.read, w.readCount);
    } else {
        // A group has a number of places of a few (a power of two, or the
        // whole group), those past its ids bound to NULL, which names no
        // item: the texts are few, and the engine does not carry forty
        // NULLs through a block's read of nine items.
        // The texts and the values are the thread's from its last calls: a
        // block's reads ask the same few texts, and each id is assigned
        // where the last one was.
        constexpr size_t kGroup = 50;
        thread_local std::vector<Value> args(kGroup);
        for (size_t from = 0; from < w.distinct.size(); from += kGroup) {
            const size_t ids = std::min(kGroup, w.distinct.size() - from);
            size_t places = 1;
            while (places < ids) places *= 2;
            if (places > kGroup) places = kGroup;
            for (size_t i = 0; i < places; ++i) {
                Value& v = args[i];
                if (i < ids) {
                    v.kind = Value::text;
                    v.s.assign(*w.distinct[from + i]);
                } else {
                    v.kind = Value::null;
                    v.s.clear();
                }
            }
            queryInto(call, listedText(sql, tail, places), Values(args.data(), places), w.read, w.readCount);
        }
    }
    // Each row to its id's place. The statements walk the ids in the order
    // they were bound, that of their first naming, and an id's rows come
    // together: a row's id is compared with the last row's and with the
    // next id bound before it is looked for among the ids in their order.
    const uint32_t groups = static_cast<uint32_t>(w.firstOf.size());
    constexpr uint32_t kNone = ~0u;
    w.rowsFrom.assign(groups + 1, 0);
    uint32_t lastGroup = kNone;
    size_t nextBound = 0;
    for (size_t r = 0; r < w.readCount; ++r) {
        const std::string_view id = w.read[r][0].s;
        uint32_t found = kNone;
        if (lastGroup != kNone && std::string_view(itemIds[w.firstOf[lastGroup]]) == id) {
            found = lastGroup;
        } else if (nextBound < w.distinct.size() && std::string_view(*w.distinct[nextBound]) == id) {
            found = w.groupOf[static_cast<size_t>(w.distinct[nextBound] - itemIds.data())];
            ++nextBound;
        } else {
            uint32_t low = 0, high = groups;
            while (low < high) {
                const uint32_t mid = low + (high - low) / 2;
                if (std::string_view(itemIds[w.firstOf[mid]]) < id) low = mid + 1;
                else high = mid;
            }
            if (low < groups && std::string_view(itemIds[w.firstOf[low]]) == id) found = low;
        }
        if (found != kNone) {
            lastGroup = found;
            ++w.rowsFrom[found + 1];
        }
        w.rowGroup.push_back(found);
    }
    for (uint32_t g = 0; g < groups; ++g) w.rowsFrom[g + 1] += w.rowsFrom[g];
    w.placed.resize(w.rowsFrom[groups]);
    {
        // Each place's next free slot, counted up from its start.
        std::vector<uint32_t>& next = w.byId;
        next.assign(w.rowsFrom.begin(), w.rowsFrom.end() - 1);
        for (uint32_t r = 0; r < static_cast<uint32_t>(w.rowGroup.size()); ++r)
            if (w.rowGroup[r] != kNone) w.placed[next[w.rowGroup[r]]++] = r;
    }
    // Each answered row changes places with the row of the caller's last
    // answer there, so that both keep their room; a row named again takes
    // a copy, written over the room of the one there.
    size_t answered = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t g = w.groupOf[i];
        const bool last = --w.namings[g] == 0;
        for (uint32_t at = w.rowsFrom[g]; at < w.rowsFrom[g + 1]; ++at) {
            std::vector<Value>& row = w.read[w.placed[at]];
            if (answered == rows.size()) rows.emplace_back();
            if (last) rows[answered].swap(row);
            else rows[answered] = row;
            ++answered;
        }
    }
    rows.resize(answered);
    // A read of some thousands of rows is not kept.
    if (w.read.size() > 1024) w.read = {};
    std::swap(w, threadRoom<ItemsRead, KeptItemsRead>());
}

namespace {
SharedState* shared = nullptr;
}  // namespace

SharedState::~SharedState() = default;
void useSharedState(SharedState* state) { shared = state; }
SharedState* sharedState() { return shared; }

long nextNumber(Call& call, const std::string& counter, long floor) {
    if (shared != nullptr) return shared->nextNumber(counter, floor);
    long reserved = 0;
    if (reservedNumber(call, counter, floor, reserved)) return reserved;
    auto rows = query(call, "SELECT VALUE FROM LS_COUNTER WHERE NAME = ?", {txt(counter)});
    long next = rows.empty() ? floor : static_cast<long>(rows[0][0].i) + 1;
    if (next < floor) next = floor;
    query(call, sql(call, Sql::setCounter), {txt(counter), num(next)});
    return next;
}

namespace {

// Sessions live in the process that logged on (every call of a session
// comes from there), not in the database, where a rollback of the
// session's work would take them along.
std::map<std::string, std::string, std::less<>>& sessions() {
    static std::map<std::string, std::string, std::less<>> open;
    return open;
}
std::mutex sessionLock;
// Moves whenever a session opens or closes: a user a procedure learnt
// before then is asked again.
std::atomic<unsigned long long> sessionsMoved{0};

}  // namespace

void openSession(const std::string& token, const std::string& user) {
    if (shared != nullptr) {
        shared->openSession(token, user);
        ++sessionsMoved;
        return;
    }
    std::lock_guard<std::mutex> guard(sessionLock);
    sessions()[token] = user;
    ++sessionsMoved;
}
void closeSession(const std::string& token) {
    if (shared != nullptr) {
        shared->closeSession(token);
        ++sessionsMoved;
    } else {
        std::lock_guard<std::mutex> guard(sessionLock);
        sessions().erase(token);
        ++sessionsMoved;
    }
    forgetOracleState(token);
}

bool sessionOpenFor(const std::string& user) {
    if (shared != nullptr) return shared->sessionOpenFor(user);
    std::lock_guard<std::mutex> guard(sessionLock);
    for (const auto& [token, holder] : sessions())
        if (holder == user) return true;
    return false;
}

std::string sessionUser(Call& call) {
    // A write asks for its user ten times and more; within one call the
    // answer stands while no session opened or closed.
    Kept* k = kept(call);
    const unsigned long long moved = sessionsMoved.load();
    if (k != nullptr && k->userCall == &call && k->userProcedure == k->procedures && k->userSessions == moved)
        return k->user;
    // The token read where the caller's buffer holds it: every procedure
    // asks once, and a copy of it was made and freed each time.
    std::string scratch;
    const std::string_view token = textParamIn(call, 8, scratch);
    // Learnt from this process's sessions, it stands for the connection's
    // next calls of the same token while none opened or closed: every
    // procedure asked the sessions for it anew.
    if (k != nullptr && shared == nullptr && k->userOwnSessions && k->userSessions == moved && k->userToken == token) {
        k->userCall = &call;
        k->userProcedure = k->procedures;
        return k->user;
    }
    // Inside PostgreSQL it stands for the connection's next calls too,
    // under the data version this procedure began with (Kept.h).
    const bool versioned = shared != nullptr && k != nullptr && k->db->dialect() == Dialect::postgres;
    const long long version = versioned ? k->procedureDataVersion : -1;
    if (versioned && version >= 0 && k->userDataVersion == version && k->userSessions == moved &&
        k->userToken == token) {
        k->userCall = &call;
        k->userProcedure = k->procedures;
        return k->user;
    }
    std::string user;
    if (shared != nullptr) {
        user = shared->sessionUser(std::string(token));
    } else {
        std::lock_guard<std::mutex> guard(sessionLock);
        auto found = sessions().find(token);
        if (found != sessions().end()) user = found->second;
    }
    if (k != nullptr) {
        k->user = user;
        k->userCall = &call;
        k->userProcedure = k->procedures;
        k->userSessions = moved;
        k->userOwnSessions = shared == nullptr;
        if (versioned || k->userOwnSessions) k->userToken.assign(token.data(), token.size());
        else k->userToken.clear();
        k->userDataVersion = version;
    }
    return user;
}

bool holds(Call& call, long privilege) {
    static const std::string kHolds =
        "SELECT 1 FROM LS_USER u JOIN LS_PRIVSETMEMBER m ON m.SETCODE = u.PRIVSETCODE"
        " WHERE u.USERID = ? AND m.PRIVCODE = ?";
    return !catalogueQuery(call, kHolds, {txt(sessionUser(call)), num(privilege)}).empty();
}

bool allowed(Call& call, long privilege) {
    if (holds(call, privilege)) return true;
    answerCodes(call, kPrivilegeMissing, privilege);
    return false;
}

namespace {

void finishSchema(Connection& db) {
    ensureSystemViews(db);
    // The layout of the tables that are there (a file whose making stopped
    // half way has those it had made).
    const bool together = !query(db, sql(db.dialect(), Sql::tableExists), {txt("LS_ITEMROWS")}).empty();
    if (!db.execute(setTablesVersion(db.dialect(), together ? kRowsTogetherVersion : 3)))
        throw tabracli::ProcedureError{-204, "42704", "the library server's tables cannot be brought up: " + db.lastError()};
}

}  // namespace

void ensureSchema(Connection& db) {
    auto version = query(db, sql(db.dialect(), Sql::tablesVersion));
    const long long have = version.empty() ? 0 : version[0][0].i;
    // 1: the first tables; 2: the outcome tables and the check-out privilege
    // (upgradeSchema); 3: the versions and the system views the query
    // compiler names (ensureSystemViews); 4 (a new SQLite file): versions
    // and parts in one table (rowsTogether). A file keeps the layout it was
    // made with.
    if (have >= 3) return;
    if (have == 1) upgradeSchema(db);
    if (have >= 1) return finishSchema(db);
    // The tables every item write touches are kept in their keys' order
    // alone (WITHOUT ROWID), so that a write changes one tree of each,
    // not a table and its key's index.
    if (db.dialect() == Dialect::sqlite) makeItemRows(db);
    makeTables(db, sql(db.dialect(), Sql::firstTables), "the library server's tables");
    if (!db.execute(setTablesVersion(db.dialect(), 1)))
        throw tabracli::ProcedureError{-204, "42704", "the library server's tables cannot be made: " + db.lastError()};
    ensureDefinitionTables(db);
    upgradeSchema(db);
    finishSchema(db);
}

void makeTables(Connection& db, const std::string& sql, const char* what) {
    if (!db.execute(sql))
        throw tabracli::ProcedureError{-204, "42704", std::string(what) + " cannot be made: " + db.lastError()};
}

namespace {

// A connection reads the database's pages through a mapping of the file:
// past the size of its own page cache, a read by id would otherwise copy
// each page it reaches from the file with a system call, so that a lookup
// costs more the larger the library grows. Writes go to the file as before.
constexpr const char* kMappedReads = "PRAGMA mmap_size = 1073741824";

void run(const std::string& name, Call& call, const tabracli::ProcedureHandler& handler, bool writes) {
    // A procedure that writes takes the database's write lock before it
    // reads anything: a transaction that read first could not write once
    // another session committed in between, and waiting for the lock must
    // not happen while holding anything of this process.
    const bool unwritten = transactionUnwritten(call);
    if (writes) takeWriteLock(call);
    // One that only reads answers from one state of the database, what it
    // keeps from earlier calls checked against that same state: read
    // statement by statement, an item's latest version could go (another
    // session's update passing the maximum) between the read of its number
    // and that of its rows.
    else database(call).readOneState();
    // The tables are made once per connection, unless what it knows of the
    // schema no longer holds.
    checkKept(call, unwritten);
    Kept* k = kept(call);
    if (k == nullptr || !k->schemaReady) {
        Connection& db = database(call);
        ensureSchema(db);
        ensureAccessSchema(db);
        if (db.sqliteHandle() != nullptr) db.execute(kMappedReads);
        if (k != nullptr) k->schemaReady = true;
    }
    static const bool tracing = std::getenv("VLOLIBSERVER_TRACE") != nullptr;
    if (tracing) std::fprintf(stderr, "[vlolibserver] %s\n", name.c_str());
    try {
        handler(call);
    } catch (const tabracli::ProcedureError& e) {
        if (tracing) std::fprintf(stderr, "[vlolibserver] %s failed: %s\n", name.c_str(), e.message.c_str());
        throw;
    }
    answerOracleForm(name, call);
    if (tracing) std::fprintf(stderr, "[vlolibserver] %s rc %lld\n", name.c_str(), call.param(1).integer());
}

}  // namespace

// The session token travels in parameter 8 of every call.
void serve(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::withhold(name, {8});
    tabracli::Procedures::add(name, [name, handler](Call& call) { run(name, call, handler, false); });
}

void serveWrite(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::withhold(name, {8});
    tabracli::Procedures::add(name, [name, handler](Call& call) { run(name, call, handler, true); });
}

void serveWithoutCommons(const std::string& name, tabracli::ProcedureHandler handler) {
    tabracli::Procedures::add(name, [name, handler](Call& call) {
        ensureSchema(database(call));
        static const bool tracing = std::getenv("VLOLIBSERVER_TRACE") != nullptr;
        if (tracing) std::fprintf(stderr, "[vlolibserver] %s\n", name.c_str());
        handler(call);
    });
}

}  // namespace libserver

extern "C" __attribute__((visibility("default"))) void tabracliRegisterProcedures() {
    libserver::addSession();
    libserver::addOracleForms();
    libserver::addDefinitions();
    libserver::addNLS();
    libserver::addMimeTypes();
    libserver::addItemTypes();
    libserver::addItems();
    libserver::addDocuments();
    libserver::addSearch();
    libserver::addLinks();
    libserver::addRouting();
    libserver::addAccessControl();
    libserver::addUsers();
    libserver::addDomains();
    libserver::addStorage();
    libserver::addViews();
    libserver::addReindex();
    libserver::addReplicas();
    libserver::addAttrGroups();
    libserver::addXdoObjects();
    libserver::addEvents();
    libserver::addCompIndexes();
    libserver::addAutoLinks();
    libserver::addWorkflowActions();
}
