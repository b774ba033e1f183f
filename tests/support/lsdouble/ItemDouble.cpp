/*
 * Answers the get-item, paged get-item and table-of-contents procedures from an in-memory
 * ItemStore that a test fills beforehand. A call's block is split into elements, checked against
 * an expected element order and appended to the store's request lists; a count that disagrees with
 * the block throws a ProcedureError before anything is recorded. Scripted return codes and
 * per-item refusals are looked at next, and after them the reply block and the result sets are
 * built from the store. On Oracle, sets after the tenth are parked in the store, so the paging
 * procedure depends on an earlier get-item run against the same store.
 */
#include "ItemDouble.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

// Walks the elements in order, checking each id.
struct Reader {
    const std::vector<Element>& e;
    size_t at = 0;
    std::string& error;
    // Returns the element under the cursor and steps past it, or returns null with `error` set and
    // the cursor unmoved. The pointer goes into the caller's vector, so that vector must stay
    // unchanged while the pointer is in use.
    const Element* take(int16_t id) {
        if (at >= e.size()) {
            error = "element " + std::to_string(id) + " missing";
            return nullptr;
        }
        if (e[at].id != id) {
            error = "element " + std::to_string(id) + " expected, " + std::to_string(e[at].id) + " found";
            return nullptr;
        }
        return &e[at++];
    }
};

}  // namespace

// Fills `request` as it goes, so after a false return it holds whatever was read before the bad
// element. The block opens with 180, 88, 27 and an optional 216, and the rest is view groups.
// `viewCount` and `level` come from call parameters and are not touched here.
bool decodeGetItem(const Parts& block, GetItemRequest& request, std::string& error) {
    std::vector<Element> elements;
    if (!readBlock(block.clob, block.blob, elements, error)) return false;
    for (const Element& el : elements) request.order.push_back(el.id);
    Reader r{elements, 0, error};
    const Element* el = r.take(180);
    if (el == nullptr) return false;
    request.release = el->value;
    if ((el = r.take(88)) == nullptr) return false;
    request.rmCode = el->asShort();
    if ((el = r.take(27)) == nullptr) return false;
    request.collCode = el->asShort();
    // 216 is optional, so it is peeked at instead of taken: `take` would report an error for a
    // request without it.
    if (r.at < elements.size() && elements[r.at].id == 216) {
        request.hasFlags = true;
        request.flags = elements[r.at++].asLong();
    }
    // No element says how many views follow, so groups are read until the elements run out. A
    // group that breaks off midway fails in `take`; a request with no group at all passes here.
    while (r.at < elements.size()) {
        RequestedView v;
        if ((el = r.take(126)) == nullptr) return false;
        v.itemTypeViewId = el->asLong();
        if ((el = r.take(37)) == nullptr) return false;
        v.compViewId = el->asLong();
        if ((el = r.take(38)) == nullptr) return false;
        v.compViewIdAgain = el->asLong();
        if ((el = r.take(164)) == nullptr) return false;
        v.child = el->asShort();
        if ((el = r.take(71)) == nullptr) return false;
        v.projections = el->asShort();
        // With projections 1 and attrCount 2 the ids read are 38, 69, 16, 36, 16, 36. A zero or
        // negative count reads nothing.
        for (int16_t p = 0; p < v.projections; ++p) {
            RequestedProjection projection;
            if ((el = r.take(38)) == nullptr) return false;
            projection.compViewId = el->asLong();
            if ((el = r.take(69)) == nullptr) return false;
            projection.attrCount = el->asShort();
            for (int16_t a = 0; a < projection.attrCount; ++a) {
                if ((el = r.take(16)) == nullptr) return false;
                const int32_t attrId = el->asLong();
                if ((el = r.take(36)) == nullptr) return false;
                projection.attrs.emplace_back(attrId, el->asLong());
            }
            v.projectionList.push_back(projection);
        }
        if ((el = r.take(72)) == nullptr) return false;
        const int16_t count = el->asShort();
        // Six elements per item. If the count is too high, `take` fails on the missing item; if it
        // is too low, the next item's 96 stands where the next view's 126 is expected, which fails
        // as well.
        for (int16_t i = 0; i < count; ++i) {
            RequestedItem item;
            if ((el = r.take(96)) == nullptr) return false;
            item.marker = el->asLong();
            if ((el = r.take(107)) == nullptr) return false;
            item.version = el->asShort();
            if ((el = r.take(53)) == nullptr) return false;
            item.itemId = el->value;
            if ((el = r.take(33)) == nullptr) return false;
            item.compId = el->value;
            if ((el = r.take(23)) == nullptr) return false;
            item.levelTwoCount = el->asShort();
            if ((el = r.take(155)) == nullptr) return false;
            item.itemRequest = el->asShort();
            v.items.push_back(item);
        }
        request.views.push_back(v);
    }
    return true;
}

namespace {

int itemIdColumn(const tabracli::ResultRows& rows) {
    for (size_t i = 0; i < rows.columns.size(); ++i)
        if (rows.columns[i].name == "ITEMID") return static_cast<int>(i);
    return -1;
}

// The rows of the table that belong to the requested items.
tabracli::ResultRows rowsFor(const ItemStore& store, long viewId, const std::unordered_set<std::string>& itemIds) {
    // A view without a table gives a set with no columns and no rows, not an error. A table
    // without an ITEMID column gives all its rows: `at < 0` is tested first, which also keeps -1
    // from being used as an index.
    tabracli::ResultRows out;
    auto found = store.tables.find(viewId);
    if (found == store.tables.end()) return out;
    out.columns = found->second.columns;
    const int at = itemIdColumn(found->second);
    for (const auto& row : found->second.rows)
        if (at < 0 || itemIds.count(row[static_cast<size_t>(at)].s) != 0) out.rows.push_back(row);
    return out;
}

void answerGetItem(ItemStore& store, tabracli::ProcedureCall& call) {
    GetItemRequest request;
    std::string error;
    request.viewCount = static_cast<long>(call.param(12).integer());
    request.level = static_cast<long>(call.param(13).integer());
    if (!decodeGetItem(receivedBlock(call, 10), request, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad get-item request: " + error};
    if (request.viewCount != static_cast<long>(request.views.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 12 does not count the views"};
    // Recorded before the scripted codes are applied, so a call that is made to fail can still be
    // inspected.
    store.requests.push_back(request);
    // The scripted code is not reset here, so it also meets later calls until the store is
    // changed. The SQL state is text and goes through atol: "02000" becomes 2000.
    if (store.returnCode != 0) {
        answerCodes(call, store.returnCode, 0, store.sqlCode, std::atol(store.sqlState.c_str()));
        return;
    }
    // One refused item refuses the whole call, and the first one in request order decides the
    // return code.
    for (const RequestedView& v : request.views)
        for (const RequestedItem& item : v.items)
            if (const auto refused = store.refusedItems.find(item.itemId); refused != store.refusedItems.end()) {
                answerCodes(call, refused->second, 0, 100, 2000);
                return;
            }
    answerCodes(call, 0);
    BlockWriter reply;
    reply.shortValue(158, store.lanCacheFlags);
    // Token lists belong to views by position, not by id. With two views and one list, the second
    // view gets a count of 0. The token lists of all views come before the first view group.
    for (size_t v = 0; v < request.views.size(); ++v) {
        const std::vector<TokenEntry> none;
        const std::vector<TokenEntry>& entries = v < store.tokens.size() ? store.tokens[v] : none;
        reply.shortValue(75, static_cast<int16_t>(entries.size()));
        for (const TokenEntry& t : entries) {
            reply.text(53, t.itemId).text(33, t.compId).shortValue(107, t.version).text(92, t.token);
            reply.shortValue(158, t.primaryFlag).shortValue(161, t.replicaRM).shortValue(162, t.replicaColl);
            reply.shortValue(146, t.replicaResourceFlag).doubleValue(87, t.replicaLength);
            reply.text(207, "2026-01-02-03.04.05.000006").text(208, "2026-01-02-03.04.05.000007");
            reply.shortValue(158, t.replicaFlag);
        }
    }
    std::vector<tabracli::ResultRows> sets;
    for (const RequestedView& v : request.views) {
        reply.longValue(126, v.itemTypeViewId);
        // Group 0 is the requested view itself and the later ones come from `below`, by depth.
        // View 10 with below {{11, 12}, {13}} gives {10}, {11, 12}, {13}.
        std::vector<std::vector<long>> groups{{v.compViewId}};
        auto below = store.below.find(v.compViewId);
        if (below != store.below.end())
            for (const auto& g : below->second) groups.push_back(g);
        std::vector<long> ids;
        // Level 3 keeps the depths apart: for views 10 to 13 above it writes 3 groups, then 1 view
        // (10), 2 views (11, 12) and 1 view (13). The ids are also gathered flat for the result
        // sets.
        if (request.level == 3) {
            reply.shortValue(116, static_cast<int16_t>(groups.size()));
            for (const auto& g : groups) {
                reply.shortValue(71, static_cast<int16_t>(g.size()));
                for (long id : g) {
                    reply.longValue(38, static_cast<int32_t>(id));
                    ids.push_back(id);
                }
            }
        } else if (request.level >= 1 && request.level <= 4) {
            // These levels write one flat list. In the same example level 1 gives 10, level 2
            // gives 11, 12, 13 and level 4 gives 10, 11, 12, 13. A level outside 1 to 4 writes no
            // list and adds no sets.
            if (request.level == 1) ids = {v.compViewId};
            else {
                if (request.level == 4) ids.push_back(v.compViewId);
                for (size_t g = 1; g < groups.size(); ++g) ids.insert(ids.end(), groups[g].begin(), groups[g].end());
            }
            reply.shortValue(71, static_cast<int16_t>(ids.size()));
            for (long id : ids) reply.longValue(38, static_cast<int32_t>(id));
        }
        // Rows are chosen by item id alone; the version and component id that were asked for do
        // not narrow them.
        std::unordered_set<std::string> itemIds;
        for (const RequestedItem& item : v.items) itemIds.insert(item.itemId);
        // One set per listed id, even an empty one, keeps the sets in step with the ids in the
        // reply block.
        for (long id : ids) sets.push_back(rowsFor(store, id, itemIds));
    }
    answerBlock(call, 14, reply.parts());
    if (call.kind == tabracli::DatabaseKind::oracle) {
        // An Oracle server opens ten cursors at most and says how many sets
        // there are; the rest are fetched page by page with KYTGETITEM2.
        call.param(23).setInteger(static_cast<long long>(sets.size()));
        // Drops what an earlier get-item left, so paging refers to the latest call that came this
        // far. Of 12 sets, 10 are attached here, and sets 11 and 12 become laterSets[0] and
        // laterSets[1].
        store.laterSets.clear();
        for (size_t i = 0; i < sets.size(); ++i) {
            if (i < 10) call.addResultSet(sets[i]);
            else store.laterSets.push_back(std::move(sets[i]));
        }
        return;
    }
    for (auto& s : sets) call.addResultSet(std::move(s));
}

// The follow-up of an Oracle KYTGETITEM: the first wanted set (1-based
// over all the sets) and the page's count, after the nine copied values.
void answerGetItemPage(ItemStore& store, tabracli::ProcedureCall& call) {
    const long first = static_cast<long>(call.param(10).integer());
    const long count = static_cast<long>(call.param(11).integer());
    // Set 11 is laterSets[0], hence the offset: first 11 with count 2 answers indexes 0 and 1. A
    // first below 11 gives a negative index and is refused. Nothing is removed from the store, so
    // a page can be fetched again.
    for (long i = first - 11; i < first - 11 + count; ++i) {
        if (i < 0 || static_cast<size_t>(i) >= store.laterSets.size())
            throw tabracli::ProcedureError{-99999, "22000", "no such result set " + std::to_string(i + 11)};
        call.addResultSet(store.laterSets[static_cast<size_t>(i)]);
    }
}

void answerDocToc(ItemStore& store, tabracli::ProcedureCall& call) {
    std::vector<Element> elements;
    std::string error;
    // Parameter 11 carries the request in and the reply out, so the request is decoded before the
    // answer goes into it.
    const Parts block = receivedBlock(call, 11);
    if (!readBlock(block.clob, block.blob, elements, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad table-of-contents request: " + error};
    std::vector<std::pair<int32_t, std::string>> docs;
    for (size_t i = 0; i + 4 < elements.size() + 1 && i < elements.size(); i += 5) {
        if (elements[i].id != 96 || i + 4 >= elements.size() || elements[i + 3].id != 53 || elements[i + 4].id != 107)
            throw tabracli::ProcedureError{-99999, "22000", "bad table-of-contents request layout"};
        // Within a document's five elements the item id is at offset 3 and the version at offset
        // 4; the pair puts the version first.
        docs.emplace_back(elements[i + 4].asShort(), elements[i + 3].value);
    }
    if (static_cast<long>(call.param(10).integer()) != static_cast<long>(docs.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 10 does not count the documents"};
    store.tocRequests.push_back(docs);
    if (store.returnCode != 0) {
        answerCodes(call, store.returnCode, 0, store.sqlCode, 0);
        return;
    }
    // The limit counts documents, not bytes: with tocLimit 2, three documents are refused. It is
    // tested ahead of the refusals by item id.
    if (store.tocLimit != 0 && docs.size() > store.tocLimit) {
        answerCodes(call, 7001, 0, -1, 0);
        return;
    }
    for (const auto& doc : docs)
        if (const auto refused = store.refusedTocs.find(doc.second); refused != store.refusedTocs.end()) {
            answerCodes(call, refused->second, 0, 100, 2000);
            return;
        }
    answerCodes(call, 0);
    BlockWriter reply;
    for (const auto& doc : docs) {
        // A document the store does not know is not refused but answered with a part count of 0.
        // Documents are answered in request order, and a repeated one is answered again.
        const auto found = store.parts.find(doc.second);
        const std::vector<StoredPart> none;
        const std::vector<StoredPart>& parts = found != store.parts.end() ? found->second : none;
        reply.longValue(96, 1051).text(53, doc.second).shortValue(107, static_cast<int16_t>(doc.first));
        reply.shortValue(74, static_cast<int16_t>(parts.size()));
        for (const StoredPart& p : parts) {
            reply.longValue(96, 1051).longValue(55, p.itemTypeId).longValue(129, p.compTypeId).text(53, p.itemId);
            reply.text(33, p.compId).shortValue(107, p.version).longValue(149, p.partNumber);
        }
    }
    answerBlock(call, 11, reply.parts());
}

}  // namespace

// The lambdas hold the shared pointer by value, so the store lives as long as they stay
// registered. They all work on that one store, so what a test changes in it shows in the next
// call.
void addItemProcedures(std::shared_ptr<ItemStore> store) {
    tabracli::Procedures::add("KYTGETITEM", [store](tabracli::ProcedureCall& call) { answerGetItem(*store, call); });
    tabracli::Procedures::add("KYTGETITEM2", [store](tabracli::ProcedureCall& call) { answerGetItemPage(*store, call); });
    tabracli::Procedures::add("KYTGETDOCTOC", [store](tabracli::ProcedureCall& call) { answerDocToc(*store, call); });
    addItemWriteProcedures(store);
}

}  // namespace lsdouble
