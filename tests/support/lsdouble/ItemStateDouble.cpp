/*
 * Plays the delete, check-in and check-out procedures over one shared ItemStateServer. Each
 * handler reads its parameters and block into a call record, keeps that record for the tests and
 * takes the next scripted answer from its procedure's own list. State changes need return code 0:
 * a delete drops rows from the item store, a check-out enters a holder and a check-in removes one.
 * A block that breaks the expected layout throws before the call is recorded or a scripted answer
 * is used up.
 */
#include "ItemStateDouble.h"

#include <algorithm>

#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw tabracli::ProcedureError{-99999, "22000", what}; }

// Appends the ids to `order` once the block has been decoded. Callers must keep the returned
// vector in a variable, because Walk holds just a reference to it.
std::vector<Element> elementsOf(tabracli::ProcedureCall& call, int clobParam, std::vector<int16_t>& order) {
    std::vector<Element> elements;
    std::string error;
    if (!readBlock(receivedBlock(call, clobParam).clob, receivedBlock(call, clobParam).blob, elements, error))
        refuse("bad block: " + error);
    for (const Element& e : elements) order.push_back(e.id);
    return elements;
}

// Walks the elements in order; an id out of place refuses the call.
struct Walk {
    const std::vector<Element>& e;
    size_t at = 0;
    bool more() const { return at < e.size(); }
    // Looks without moving and is false at the end of the block, so it can test for an optional
    // element even in last place.
    bool next(int16_t id) const { return at < e.size() && e[at].id == id; }
    // Returns a reference or throws, so the handlers chain calls without checking for null.
    const Element& take(int16_t id) {
        if (at >= e.size()) refuse("element " + std::to_string(id) + " missing");
        if (e[at].id != id) refuse("element " + std::to_string(id) + " expected, " + std::to_string(e[at].id) + " found");
        return e[at++];
    }
};

// Answers are used up front to back, one per call: two queued entries serve two calls, and after
// that a default ScriptedCodes is returned.
ScriptedCodes nextCodes(std::vector<ScriptedCodes>& codes) {
    if (codes.empty()) return {};
    ScriptedCodes c = codes.front();
    codes.erase(codes.begin());
    return c;
}

void answer(tabracli::ProcedureCall& call, const ScriptedCodes& c) {
    answerCodes(call, c.returnCode, c.reasonCode, c.sqlCode, c.sqlState);
}

// Strips blanks and NULs from the end in whatever mix, so a padded "T1  " becomes "T1"; those in
// front or inside stay.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The ids are noted even when no item store is attached or no row matches, and an id listed twice
// is noted twice.
void dropRows(ItemStateServer& server, const std::vector<DeletedEntry>& entries) {
    for (const DeletedEntry& d : entries) server.deletedIds.push_back(d.itemId);
    if (!server.items) return;
    for (auto& [view, rows] : server.items->tables) {
        auto column = std::find_if(rows.columns.begin(), rows.columns.end(),
                                   [](const tabracli::ResultColumn& c) { return c.name == "ITEMID"; });
        // A table without an ITEMID column is left as it is, since its rows cannot be tied to an
        // item.
        if (column == rows.columns.end()) continue;
        const size_t at = static_cast<size_t>(column - rows.columns.begin());
        // Compares the item id alone, so rows of other versions of the item go too.
        std::erase_if(rows.rows, [&](const std::vector<tabracli::ResultValue>& row) {
            return std::any_of(entries.begin(), entries.end(), [&](const DeletedEntry& d) { return row[at].s == d.itemId; });
        });
    }
}

void deleteItems(ItemStateServer& server, tabracli::ProcedureCall& call) {
    DeleteCall d;
    d.procedure = "KYTDELETEITEM";
    d.count = static_cast<long>(call.param(10).integer());
    d.flag = static_cast<long>(call.param(13).integer());
    const std::vector<Element> elements = elementsOf(call, 11, d.order);
    Walk w{elements};
    while (w.more()) {
        DeletedEntry e;
        // 180 may stand before any entry, not just the first, so it is tested on each round.
        if (w.next(180)) {
            e.hasRelease = true;
            e.release = w.take(180).value;
        }
        e.marker = w.take(96).asLong();
        e.itemId = w.take(53).value;
        e.version = w.take(107).asShort();
        e.deleteParent = w.take(41).asShort();
        e.parentLinkType = w.take(81).asShort();
        e.deleteChild = w.take(40).asShort();
        e.childLinkType = w.take(25).asShort();
        e.forceDelete = w.take(45).asShort();
        // An entry may or may not end in 212; without it the next element is the following entry's
        // 180 or 96.
        if (w.next(212)) {
            e.hasDestroy = true;
            e.destroy = w.take(212).asShort();
        }
        d.entries.push_back(e);
    }
    if (d.count != static_cast<long>(d.entries.size())) refuse("parameter 10 does not count the items");
    server.deletes.push_back(d);
    const ScriptedCodes codes = nextCodes(server.deleteItemCodes);
    answer(call, codes);
    // A scripted failure leaves the rows in place, though the call itself has been recorded.
    if (codes.returnCode == 0) dropRows(server, d.entries);
}

// Differs from deleteItems in its parameter positions (flag in 10, count in 11, block in 12), in
// reading a transaction state and id, and in its shorter entries without the parent and child
// elements.
void deleteDocs(ItemStateServer& server, tabracli::ProcedureCall& call) {
    DeleteCall d;
    d.procedure = "KYTDELETEDOC";
    d.flag = static_cast<long>(call.param(10).integer());
    d.count = static_cast<long>(call.param(11).integer());
    d.txState = static_cast<long>(call.param(14).integer());
    d.txId = trimmed(call.param(15).bytes());
    const std::vector<Element> elements = elementsOf(call, 12, d.order);
    Walk w{elements};
    while (w.more()) {
        DeletedEntry e;
        if (w.next(180)) {
            e.hasRelease = true;
            e.release = w.take(180).value;
        }
        e.marker = w.take(96).asLong();
        e.itemId = w.take(53).value;
        e.version = w.take(107).asShort();
        if (w.next(212)) {
            e.hasDestroy = true;
            e.destroy = w.take(212).asShort();
        }
        d.entries.push_back(e);
    }
    if (d.count != static_cast<long>(d.entries.size())) refuse("parameter 11 does not count the documents");
    server.deletes.push_back(d);
    const ScriptedCodes codes = nextCodes(server.deleteDocCodes);
    answer(call, codes);
    if (codes.returnCode == 0) dropRows(server, d.entries);
}

void checkIn(ItemStateServer& server, tabracli::ProcedureCall& call) {
    CheckInCall c;
    c.items = static_cast<long>(call.param(10).integer());
    c.txState = static_cast<long>(call.param(14).integer());
    c.txId = trimmed(call.param(15).bytes());
    const std::vector<Element> elements = elementsOf(call, 12, c.order);
    Walk w{elements};
    c.release = w.take(180).value;
    c.force = w.take(211).asShort();
    c.viewId = w.take(138).asLong();
    // The item id comes as element 22 here, while checkOut reads it from 23.
    c.itemId = w.take(22).value;
    if (w.more()) refuse("more than one item checked in");
    server.checkIns.push_back(c);
    // Set before the scripted codes are looked at, so a call scripted to fail also answers 1.
    call.param(11).setInteger(1);
    const ScriptedCodes codes = nextCodes(server.checkInCodes);
    answer(call, codes);
    // The forced check-in releases whoever holds the item.
    if (codes.returnCode == 0) server.checkedOut.erase(c.itemId);
}

void checkOut(ItemStateServer& server, tabracli::ProcedureCall& call) {
    CheckOutCall c;
    c.query = static_cast<long>(call.param(10).integer());
    c.force = static_cast<long>(call.param(11).integer());
    c.items = static_cast<long>(call.param(12).integer());
    c.txState = static_cast<long>(call.param(15).integer());
    // Parameter 16 is read here before a successful check-out overwrites it with the server's
    // transaction id.
    c.txId = trimmed(call.param(16).bytes());
    const std::vector<Element> elements = elementsOf(call, 13, c.order);
    Walk w{elements};
    c.release = w.take(180).value;
    c.viewId = w.take(138).asLong();
    c.itemId = w.take(23).value;
    c.tokenOption = w.take(155).asShort();
    c.version = w.take(107).asShort();
    if (w.more()) refuse("more than one item checked out");
    server.checkOuts.push_back(c);

    ScriptedCodes codes = nextCodes(server.checkOutCodes);
    auto held = server.checkedOut.find(c.itemId);
    // A scripted failure takes precedence over 7400. The holder's name is not compared, so a
    // second check-out by the same user is refused too; a nonzero query skips the test and changes
    // nothing.
    if (codes.returnCode == 0 && c.query == 0 && held != server.checkedOut.end()) codes.returnCode = 7400;
    if (codes.returnCode == 0 && c.query == 0) {
        server.checkedOut[c.itemId] = server.sessionUser;
        // Looked up again because `held` was the end iterator until the entry was made; the reply
        // below reads the new holder through it.
        held = server.checkedOut.find(c.itemId);
        call.param(16).setBytes(server.txId);
    }
    // The reply is written whatever the return code, so a call refused with 7400 still learns who
    // holds the item. An item nobody holds gives empty texts and 0.
    const bool isHeld = held != server.checkedOut.end();
    BlockWriter reply;
    reply.text(23, c.itemId);
    reply.text(105, isHeld ? held->second : "");
    reply.text(157, isHeld ? server.checkOutStamp : "");
    reply.shortValue(122, isHeld ? 1 : 0);
    answerBlock(call, 13, reply.parts());
    answer(call, codes);
}

}  // namespace

// The lambdas keep a plain reference, so `server` must outlive the registered procedures.
void addItemStateProcedures(ItemStateServer& server) {
    tabracli::Procedures::add("KYTDELETEITEM", [&server](tabracli::ProcedureCall& call) { deleteItems(server, call); });
    tabracli::Procedures::add("KYTDELETEDOC", [&server](tabracli::ProcedureCall& call) { deleteDocs(server, call); });
    tabracli::Procedures::add("KYTCHECKINITEM", [&server](tabracli::ProcedureCall& call) { checkIn(server, call); });
    tabracli::Procedures::add("KYTCHECKOUTITEM", [&server](tabracli::ProcedureCall& call) { checkOut(server, call); });
}

}  // namespace lsdouble
