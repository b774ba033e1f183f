// Documents and their parts: the prepare and final calls of creation and
// update, the parts' table of contents, deletion of a document with its
// parts, and the object data a client reports after moving content. A part
// is an item of its part item type, its content on the resource manager
// of that type; LS_PART lists each document's parts by number.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "AccessControl.h"
#include "ItemTypes.h"
#include "Kept.h"
#include "Items.h"
#include "Outcomes.h"
#include "TextSearch.h"
#include "Versions.h"
#include "Writers.h"

namespace libserver {

namespace {

struct PartGroup {
    int16_t action = 0;   // 1 add, 2 update, 3 delete
    int32_t partNumber = 0;
    WrittenItem item;
    // The item id sent, up to its first zero byte, where the item's read
    // id holds it; "" for none.
    std::string_view sent;
};

struct DocRequest {
    WrittenItem document;
    int16_t partCount = 0;
    std::vector<PartGroup> parts;
};

// The attributes are left for the reader, which reads the request's over
// them (readHeader): their values' texts keep their room. A root the
// request does not send (component flag other than 1) keeps the last
// one's, which nothing reads: only a root sent is written.
void emptyKeepingRoom(WrittenComponent& c) {
    c.action = 0;
    c.compId.clear();
    c.parentCompId.clear();
    c.childTypes.clear();
}

// Every field as a new item has it, the texts' and lists' room kept.
void emptyKeepingRoom(WrittenItem& item) {
    item.release.clear();
    item.semanticType = item.itemTypeId = item.itemTypeViewId = item.compViewId = item.aclCode = 0;
    item.checkInOut = item.destroy = item.version = item.componentFlag = 0;
    item.itemId.clear();
    item.compId.clear();
    emptyKeepingRoom(item.root);
    item.hasResource = false;
    item.retObjToken = item.actualRM = item.actualColl = item.nuvRefFlag = item.newVersion = item.versionFlag = 0;
}

// The request of the thread's last write, taken whole (a write run while
// another holds it finds none and makes its own) and given back when done:
// a write's request is read into the room of the last one's texts and
// lists, not into ones made and freed for it.
class TakenRequest {
public:
    TakenRequest() : _d(std::move(threadRoom<std::unique_ptr<DocRequest>, DocRequest>())) {
        if (_d == nullptr) _d = std::make_unique<DocRequest>();
        emptyKeepingRoom(_d->document);
        _d->partCount = 0;
    }
    ~TakenRequest() {
        // The room of a request past the usual size goes with it.
        bool usual = _d->parts.size() <= kPartsKept && _d->document.root.attrs.capacity() <= kAttrsKept;
        for (const PartGroup& part : _d->parts) usual = usual && part.item.root.attrs.capacity() <= kAttrsKept;
        if (usual) threadRoom<std::unique_ptr<DocRequest>, DocRequest>() = std::move(_d);
    }
    TakenRequest(const TakenRequest&) = delete;
    TakenRequest& operator=(const TakenRequest&) = delete;
    DocRequest& d() { return *_d; }

private:
    static constexpr size_t kPartsKept = 16;
    static constexpr size_t kAttrsKept = 256;
    std::unique_ptr<DocRequest> _d;
};

// Part `k` of the request, in the room of the last request's where it had
// one.
PartGroup& partAt(DocRequest& d, size_t k) {
    if (k == d.parts.size()) return d.parts.emplace_back();
    PartGroup& part = d.parts[k];
    part.action = 0;
    part.partNumber = 0;
    part.sent = {};
    emptyKeepingRoom(part.item);
    return part;
}

// Reads the request into `d`, whose document is empty and whose parts are
// the last request's.
void decodeDoc(Call& call, int operation, DocRequest& d) {
    const RequestParts block(call, 12);
    std::string error;
    BlockStream r(block.clob, block.blob, error);
    const bool update = operation == kOpUpdateDocPart || operation == kOpPrepareUpdateDocPart;
    bool ok = readHeader(r, d.document) && (!update || readVersionTail(r, d.document)) && r.s(element::kNumOfParts, d.partCount);
    // Each part is read into its place in the list (a request that fails
    // to read is refused whole).
    if (ok && d.partCount > 0) d.parts.reserve(std::min<size_t>(static_cast<size_t>(d.partCount), 64));
    const size_t count = ok && d.partCount > 0 ? static_cast<size_t>(d.partCount) : 0;
    if (d.parts.size() > count) d.parts.resize(count);
    for (int16_t i = 0; ok && i < d.partCount; ++i) {
        PartGroup& part = partAt(d, static_cast<size_t>(i));
        ok = r.s(element::kAction, part.action) && r.l(element::kPartNumber, part.partNumber) && readHeader(r, part.item);
        if (ok && part.action != 3)
            ok = readResource(r, part.item) && (part.action != 2 || readVersionTail(r, part.item));
    }
    if (!r.holdsTogether()) refuseBlock(call, r.fault());
    if (ok && !r.finished()) {
        error = "elements after the last part";
        ok = false;
    }
    if (!ok) throw tabracli::ProcedureError{-99999, "22000", "bad document request: " + error};
}

// The id sent in `id`, up to its first zero byte, where `id` holds it; ""
// for none ("0" is none).
std::string_view sentId(const std::string& id) {
    const std::string_view sent = std::string_view(id).substr(0, id.find('\0'));
    return sent == "0" ? std::string_view() : sent;
}

// Those of `ids` that name an item, in one statement: a look-up of the key
// for each (a list of values to match would be sorted into a table of its
// own first, which costs more than the look-ups).
// The statement for a few ids is spelt out once.
std::string itemsAmongText(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : " UNION ALL ";
        text += "SELECT ITEMID FROM LS_ITEM WHERE ITEMID = ?";
    }
    return text;
}

// Those of the ids sent for the document (`docSent`, "" for none) and its
// new parts that name an item (a request's new ids are few, and mostly
// none is taken). The ids are bound from room the thread keeps.
std::vector<std::string> itemsAmong(Call& call, std::string_view docSent, const std::vector<PartGroup>& parts) {
    std::vector<std::string> there;
    struct Room;
    ValuesInPlace in(threadRoom<std::vector<Value>, Room>());
    size_t count = 0;
    if (!docSent.empty()) {
        in.text(docSent);
        ++count;
    }
    for (const PartGroup& part : parts) {
        if (part.action != 1 || part.sent.empty()) continue;
        in.text(part.sent);
        ++count;
    }
    if (count == 0) return there;
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (size_t n = 0; n <= 8; ++n) made.push_back(itemsAmongText(n));
        return made;
    }();
    const std::string made = count < texts.size() ? std::string() : itemsAmongText(count);
    for (auto& row : query(call, count < texts.size() ? texts[count] : made, in.written()))
        there.push_back(std::move(row[0].s));
    return there;
}

bool among(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The rows of LS_ITEM of a new document (`docSent` its id, `docACL` its
// row's ACL) and its new parts, the document's first, to be made together
// before anything else of the write; nullptr where they are not: inside
// PostgreSQL (a statement refused there ends the whole transaction), and
// where an id or a root component's id is not sent (one made here would be
// made before those of the document's other components) or an id is sent
// twice. The rows are the thread's room.
std::vector<NewItemRow>* newItemRows(Call& call, const DocRequest& d, std::string_view docSent, const Value& docACL) {
    if (dialectOf(call) != Dialect::sqlite || docSent.empty()) return nullptr;
    for (size_t k = 0; k < d.parts.size(); ++k) {
        const PartGroup& part = d.parts[k];
        if (part.action != 1 || part.sent.empty() || part.sent == docSent) return nullptr;
        for (size_t j = 0; j < k; ++j)
            if (d.parts[j].sent == part.sent) return nullptr;
    }
    struct Room;
    std::vector<NewItemRow>& rows = threadRoom<std::vector<NewItemRow>, Room>();
    rows.resize(d.parts.size() + 1);
    auto plan = [&](NewItemRow& row, const WrittenItem& item, std::string_view itemId) {
        row.item = &item;
        row.itemId.assign(itemId);
        // Written where the last request's was.
        std::string_view compId(item.compId);
        compId = compId.substr(0, compId.find('\0'));
        if (compId.empty() || compId == "0") return false;
        row.compId.assign(compId);
        row.compTypeId = compTypeOfView(call, item.compViewId);
        row.version = item.version > 0 ? item.version : 1;
        return true;
    };
    if (!plan(rows[0], d.document, docSent)) return nullptr;
    rows[0].aclCode = docACL;
    for (size_t k = 0; k < d.parts.size(); ++k) {
        if (!plan(rows[k + 1], d.parts[k].item, d.parts[k].sent)) return nullptr;
        rows[k + 1].aclCode = nul();
    }
    // Where versions and parts are rows of one table, the write's are made
    // together at its end.
    const bool together = rowsTogether(call);
    for (NewItemRow& row : rows) row.versionLater = together;
    return &rows;
}

// The texts of a write's ids, taken whole from the room the thread's last
// write gave back (a write run while another holds it finds none and makes
// its own) and given back when done: each new id is written where the
// last write's was, not into a text made and freed for it.
struct IdTexts {
    std::string docId, docComp, partId, partComp;
};
class TakenIds {
public:
    TakenIds() : _t(std::move(threadRoom<std::unique_ptr<IdTexts>, IdTexts>())) {
        if (_t == nullptr) _t = std::make_unique<IdTexts>();
    }
    ~TakenIds() { threadRoom<std::unique_ptr<IdTexts>, IdTexts>() = std::move(_t); }
    TakenIds(const TakenIds&) = delete;
    TakenIds& operator=(const TakenIds&) = delete;
    IdTexts& texts() { return *_t; }

private:
    std::unique_ptr<IdTexts> _t;
};

// Writes one item (document or part) and answers its group; answers what
// the final call left in the item's row and the version it wrote.
// `compType` is the item's root component type. A new item's `itemId`
// comes in as the caller read it from the request (empty for none).
IndexedItem writeGroup(Call& call, BlockWriter& reply, const WrittenItem& item, bool final, bool create,
                       std::string& itemId, std::string& compId, int16_t& version, int32_t rootACL,
                       const Value& rowACL, long& compType, const NewItemRow* made = nullptr) {
    // The ids are written into the room the caller's texts hold.
    auto sent = [](const std::string& id) { return std::string_view(id).substr(0, id.find('\0')); };
    if (!create) itemId.assign(sent(item.itemId));
    if (itemId.empty()) newItemIdInto(call, itemId);
    if (made != nullptr) {
        compId = made->compId;
        compType = made->compTypeId;
        version = made->version;
    } else {
        // A new item's component id "0" is none.
        const std::string_view sentComp = sent(item.compId);
        if (create && sentComp == "0") compId.clear();
        else compId.assign(sentComp);
        if (compId.empty()) newCompIdInto(call, compId);
        compType = compTypeOfView(call, item.compViewId);
        version = create || !final ? (item.version > 0 ? item.version : 1)
                                   : versionToUpdate(call, item, itemId, compType);
    }
    IndexedItem indexed;
    reply.text(element::kItemId, itemId)
        .shortValue(element::kVersion, version)
        .text(element::kCompId, compId)
        .longValue(element::kItemTypeViewId, item.itemTypeViewId);
    if (final) {
        if (item.componentFlag == 1) {
            writeComponent(call, compType, itemId, version, item.root, compId, "", true, item.semanticType, rootACL);
            writeChildren(call, reply, itemId, version, item.root, compId);
        } else {
            reply.shortValue(element::kNumChildTypes, 0);
        }
        indexed = indexItem(call, item, itemId, compId, compType, version, rowACL, made);
    } else {
        reply.shortValue(element::kNumChildTypes, 0);
    }
    return indexed;
}

void writeDoc(Call& call, int operation) {
    const CatalogueReads reads(call);
    if (!allowed(call, kPrivItemWrite)) return;
    TakenRequest request;
    DocRequest& d = request.d();
    decodeDoc(call, operation, d);
    const bool create = operation == kOpCreateDocPart || operation == kOpPrepareCreateDocPart;
    const bool final = !isPrepare(operation);
    const bool prepare = !final;
    if (!create && heldByAnother(call, untilZero(d.document.itemId))) {
        answerCodes(call, kCheckedOutByAnother);
        return;
    }
    // A new document's ACL decides on the write and is what its rows take.
    NewItemACL acl;
    if (create) acl = newItemACL(call, d.document.itemTypeId, d.document.aclCode);
    if (!(create ? newItemAllowed(call, acl, kPrivItemWrite)
                 : itemAllowed(call, untilZero(d.document.itemId), kPrivItemWrite)))
        return;
    // The document's ACL is what the user was checked against, so the
    // request touches no other item: a part updated or deleted is one of
    // the document's own, and a new document or part (and the write token
    // a prepare call answers for it) takes no id an item has. The ids sent
    // for new items are looked up together, and the document's parts once.
    // An update's own document is looked up with them: one deleted meanwhile
    // is not found, and the update writes nothing (its row would be made
    // again).
    // Read where the request's items hold them: d stays as it is from here.
    const std::string_view docSent = sentId(d.document.itemId);
    bool partsNamed = false;
    for (PartGroup& part : d.parts) {
        part.sent = sentId(part.item.itemId);
        if (part.action != 1) partsNamed = true;
    }
    // A new document's ACL is known before it is written: its rows take it
    // at once, unless its row of LS_ITEM was there already.
    bool aclKnown = final && create && d.document.componentFlag == 1;
    aclKnown = aclKnown && acl.deciding != 0 && acl.deciding != -1;   // those two write the default
    const Value docACL = aclKnown && acl.named ? num(acl.rowACL) : nul();
    // A create's new rows of LS_ITEM, where they are made first: the
    // table's key refuses an id an item has, and the ids are not read.
    std::vector<NewItemRow>* made = final && create ? newItemRows(call, d, docSent, docACL) : nullptr;
    const std::vector<std::string> taken =
        made != nullptr ? std::vector<std::string>() : itemsAmong(call, docSent, d.parts);
    std::set<std::string, std::less<>> ownParts;
    if (partsNamed)
        for (auto& row : query(call, "SELECT PARTITEMID FROM LS_PART WHERE DOCITEMID = ?", {txt(untilZero(d.document.itemId))}))
            ownParts.insert(row[0].s);
    if (create && among(taken, docSent)) return answerCodes(call, kAlreadyExists);
    if (!create && !among(taken, docSent)) return answerCodes(call, kNotFound);
    for (size_t k = 0; k < d.parts.size(); ++k) {
        const PartGroup& part = d.parts[k];
        if (part.action == 1 ? among(taken, part.sent) : ownParts.count(part.sent) == 0)
            return answerCodes(call, part.action == 1 ? kAlreadyExists : kNotFound);
    }
    // Nor do two new items of one request take one id: the second would be
    // written over the first and answered as made.
    if (made == nullptr)
        for (size_t k = 0; k < d.parts.size(); ++k) {
            const PartGroup& part = d.parts[k];
            if (part.action != 1 || part.sent.empty()) continue;
            bool twice = create && part.sent == docSent;
            for (size_t j = 0; j < k && !twice; ++j) twice = d.parts[j].action == 1 && d.parts[j].sent == part.sent;
            if (twice) return answerCodes(call, kAlreadyExists);
        }
    if (made != nullptr && !makeNewItemRows(call, *made)) return answerCodes(call, kAlreadyExists);
    BlockWriter reply;
    // The ids sent for new items are taken over, into the room of the
    // thread's last write.
    TakenIds ids;
    std::string& docId = ids.texts().docId;
    std::string& docComp = ids.texts().docComp;
    if (create) docId.assign(docSent);
    else docId.clear();
    int16_t writtenVersion = 1;
    long docCompType = 0;
    const IndexedItem docRow =
        writeGroup(call, reply, d.document, final, create, docId, docComp, writtenVersion,
                   aclKnown ? static_cast<int32_t>(acl.deciding) : d.document.aclCode, docACL, docCompType,
                   made != nullptr ? &(*made)[0] : nullptr);
    if (final && !(aclKnown && docRow.made))
        keepItemACL(call, docId, d.document.itemTypeId, d.document.aclCode, create);
    reply.shortValue(element::kRetObjToken, 0);
    reply.shortValue(element::kNumOfParts, d.partCount);
    // A row made just now holds the version written; one that was there
    // holds its latest, which the write answered.
    const int16_t docVersion = docRow.made ? writtenVersion : final ? docRow.latest : 1;
    // The rows of the new items' versions and of the parts, where they are
    // written together: each version's values, then each part's.
    const bool rowsLater = made != nullptr && (*made)[0].versionLater;
    struct RowsRoom;
    ValuesInPlace later(threadRoom<std::vector<Value>, RowsRoom>());
    if (rowsLater)
        for (const NewItemRow& row : *made)
            later.text(row.itemId).integer(row.version).text(timestampNowKept()).text(sessionUser(call));
    for (size_t k = 0; k < d.parts.size(); ++k) {
        PartGroup& part = d.parts[k];
        if (part.action == 3) {
            if (final) {
                const std::string partId = untilZero(part.item.itemId);
                unindexPartText(call, docCompType, docId, untilZero(part.item.compId));
                removeItem(call, partId);
                query(call, itemRowsSql(call, ItemRowsWrite::dropPart), {txt(docId), txt(partId)});
            }
            continue;
        }
        reply.shortValue(element::kAction, part.action).longValue(element::kPartNumber, part.partNumber);
        std::string& partId = ids.texts().partId;
        std::string& partComp = ids.texts().partComp;
        if (part.action == 1) partId.assign(part.sent);
        else partId.clear();
        int16_t partVersion = 1;
        long partCompType = 0;
        const IndexedItem partRow = writeGroup(call, reply, part.item, final, part.action == 1, partId, partComp,
                                               partVersion, part.item.aclCode, nul(), partCompType,
                                               made != nullptr ? &(*made)[k + 1] : nullptr);
        if (final) {
            auto keptPart = [&](ValuesInPlace& in) {
                in.text(docId).text(partId).integer(part.partNumber).integer(part.item.itemTypeId);
                in.integer(partCompType).text(partComp).integer(part.item.version > 0 ? part.item.version : 1);
            };
            if (rowsLater) {
                keptPart(later);
            } else {
                struct PartRoom;
                ValuesInPlace in(threadRoom<std::vector<Value>, PartRoom>());
                keptPart(in);
                query(call, itemRowsSql(call, ItemRowsWrite::keepPart), in.written());
            }
            // The content's place is read back only from a row that was
            // there and whose place this write did not name.
            bool placed = partRow.placed;
            long rm = partRow.rm, coll = partRow.coll;
            if (!placed && !partRow.made) {
                auto place = query(call, "SELECT RMCODE, COLLCODE FROM LS_ITEM WHERE ITEMID = ? AND RMCODE IS NOT NULL",
                                   {txt(partId)});
                placed = !place.empty();
                if (placed) {
                    rm = static_cast<long>(place[0][0].i);
                    coll = static_cast<long>(place[0][1].i);
                }
            }
            if (placed)
                indexPartText(call, docCompType, docId, docComp, docVersion, part.item.itemTypeId, part.item.nuvRefFlag,
                              partId, partComp, rm, coll);
            reply.shortValue(element::kRetObjToken, 0);
        } else {
            reply.shortValue(element::kRetObjToken, 1);
            answerTokenGroup(call, reply, part.item, partId, part.action == 1);
        }
    }
    if (rowsLater) {
        static const std::string docAndPart = itemRowsTogetherSql(2, 1);
        const size_t versions = made->size(), parts = d.parts.size();
        query(call, versions == 2 && parts == 1 ? docAndPart : itemRowsTogetherSql(versions, parts), later.written());
    }
    answerBlock(call, 12, reply);
    if (final) recordManagerTransactions(call);
    if (prepare) {
        const std::string txId = newTransaction(call);
        noteManagerTransaction(call, txId);
        call.param(16).setBytes(txId);
        call.param(17).setBytes(transactionToken(call));
    }
    answerCodes(call, kOk);
}

// The ids of the thread's last table of contents, taken whole by the next
// and given back with the room of their texts; a list of some thousands
// is not kept.
struct KeptTocIds;
struct KeptIds {
    KeptIds() { ids.swap(threadRoom<std::vector<std::string>, KeptTocIds>()); }
    ~KeptIds() {
        if (ids.size() <= 1024) ids.swap(threadRoom<std::vector<std::string>, KeptTocIds>());
    }
    KeptIds(const KeptIds&) = delete;
    KeptIds& operator=(const KeptIds&) = delete;
    std::vector<std::string> ids;
};

void docToc(Call& call) {
    const CatalogueReads reads(call);
    if (!allowed(call, kPrivItemRead)) return;
    std::vector<Element> elements = requestElements(call, 11);
    // The documents asked for, each with its version beside it, their ids
    // where the request's elements hold them (up to the first zero byte):
    // a copy of each, and another of each for the ids in order, took two
    // blocks of the heap a document.
    std::vector<const std::string*> asked;
    std::vector<int32_t> versions;
    asked.reserve(elements.size() / 5);
    versions.reserve(elements.size() / 5);
    for (size_t i = 0; i + 4 < elements.size(); i += 5) {
        if (elements[i].id != element::kRequestStructure || elements[i + 3].id != element::kItemId || elements[i + 4].id != element::kVersion)
            throw tabracli::ProcedureError{-99999, "22000", "bad table-of-contents request layout"};
        versions.push_back(elements[i + 4].asShort());
        std::string& id = elements[i + 3].value;
        const size_t zero = id.find('\0');
        if (zero != std::string::npos) id.resize(zero);
        asked.push_back(&id);
    }
    // The documents asked, each once, in the order of their ids, written
    // over the texts of the thread's last listing: the parts come back in
    // runs, one a document in that order, and each document's run is found
    // by its place among them, not copied into a map of its own. The same
    // ids as asked, each once, answer the same access check.
    KeptIds distinct;
    std::vector<std::string>& ids = distinct.ids;
    ids.resize(asked.size());
    for (size_t n = 0; n < asked.size(); ++n) ids[n].assign(*asked[n]);
    // A block's ids mostly come in their order already.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (!itemsAllowed(call, ids, kPrivItemRead)) {
        keepElementRoom(std::move(elements));
        return;
    }
    // The parts of every document, each document's in the order of their
    // numbers. On SQLite each document's parts are put in that order here:
    // a sort of the whole statement copied every row of every document
    // once more (no number sorts first there, as SQLite sorts it).
    const bool sortedHere = dialectOf(call) != Dialect::postgres;
    // Read into the rows of the thread's last listing, their room kept.
    KeptRows<struct KeptTocRows> held;
    static const std::string kRead =
        "SELECT DOCITEMID, ITEMTYPEID, COMPTYPEID, PARTITEMID, COMPONENTID, VERSIONID, PARTNUMBER FROM LS_PART WHERE DOCITEMID IN (";
    static const std::string kNone, kByNumber = " ORDER BY PARTNUMBER";
    queryItemsInto(call, kRead, ids, sortedHere ? kNone : kByNumber, held.rows);
    std::vector<std::vector<Value>>& rows = held.rows;
    std::vector<std::pair<size_t, size_t>> runs(ids.size());
    for (size_t d = 0, at = 0; d < ids.size(); ++d) {
        const size_t from = at;
        while (at < rows.size() && rows[at][0].s == ids[d]) ++at;
        runs[d] = {from, at};
    }
    // A run mostly comes in its numbers' order already (a document of one
    // part always): sorted as it is, it is not sorted again, which took a
    // buffer of the heap for every document.
    const auto byNumber = [](const std::vector<Value>& a, const std::vector<Value>& b) {
        const bool aNull = a[6].kind == Value::null, bNull = b[6].kind == Value::null;
        if (aNull || bNull) return aNull && !bNull;
        return a[6].i < b[6].i;
    };
    if (sortedHere)
        for (const auto& [from, to] : runs) {
            const auto first = rows.begin() + static_cast<std::ptrdiff_t>(from), last = rows.begin() + static_cast<std::ptrdiff_t>(to);
            if (!std::is_sorted(first, last, byNumber)) std::stable_sort(first, last, byNumber);
        }
    BlockWriter reply;
    for (size_t n = 0; n < asked.size(); ++n) {
        const std::string& docId = *asked[n];
        const int32_t version = versions[n];
        const auto found = std::lower_bound(ids.begin(), ids.end(), docId);
        const auto [from, to] = found != ids.end() && *found == docId ? runs[static_cast<size_t>(found - ids.begin())]
                                                                     : std::pair<size_t, size_t>(0, 0);
        const std::span<const std::vector<Value>> parts(rows.data() + from, to - from);
        reply.longValue(element::kRequestStructure, element::kRetrieveStructure)
            .text(element::kItemId, docId)
            .shortValue(element::kVersion, static_cast<int16_t>(version));
        reply.shortValue(element::kNumOfDocParts, static_cast<int16_t>(parts.size()));
        for (auto& p : parts) {
            reply.longValue(element::kRequestStructure, element::kRetrieveStructure)
                .longValue(element::kItemTypeId, static_cast<int32_t>(p[1].i))
                .longValue(element::kTargetCompType, static_cast<int32_t>(p[2].i));
            reply.text(element::kItemId, p[3].s)
                .text(element::kCompId, p[4].s)
                .shortValue(element::kVersion, static_cast<int16_t>(p[5].i));
            reply.longValue(element::kPartNumber, static_cast<int32_t>(p[6].i));
        }
    }
    keepElementRoom(std::move(elements));
    answerBlock(call, 11, reply);
    answerCodes(call, kOk);
}

void deleteDocs(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const std::vector<Element> elements = requestElements(call, 12);
    std::vector<std::string> ids;
    for (const Element& e : elements)
        if (e.id == element::kItemId) ids.push_back(untilZero(e.value));
    if (!deletable(call, ids)) return;
    for (const std::string& id : ids) {
        for (auto& p : query(call, "SELECT PARTITEMID FROM LS_PART WHERE DOCITEMID = ?", {txt(id)}))
            removeItem(call, p[0].s);
        query(call, itemRowsSql(call, ItemRowsWrite::dropParts), {txt(id)});
        removeItem(call, id);
    }
    answerCodes(call, kOk);
}

}  // namespace

void addDocuments() {
    serveItemOps({{"KYTCREATEDOCPART", kOpCreateDocPart},
                  {"KYTUPDATEDOCPART", kOpUpdateDocPart},
                  {"KYTPREPCRTDOCPART", kOpPrepareCreateDocPart},
                  {"KYTPREPUPDDOCPART", kOpPrepareUpdateDocPart}},
                 writeDoc);
    serve("KYTGETDOCTOC", docToc);
    serveWrite("KYTDELETEDOC", deleteDocs);
}

}  // namespace libserver
