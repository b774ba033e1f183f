// Where content is kept: the object data a client reports after it moved
// an item's content to another storage collection of its manager
// (KYTUPDATEOBJDATA). The item's new place is recorded at once, in LS_ITEM
// (which retrieval reads the content's place from) and in the content's
// system attributes of its rows, so the moved content reads back and
// queries see the new collection.
#include "AccessControl.h"
#include "ItemStream.h"
#include "ItemTypes.h"
#include "Items.h"

namespace libserver {

namespace {

struct ObjectData {
    std::string itemId;
    int16_t rmCode = 0;
    int16_t collCode = 0;
};

// Per item: 180 release, 209 replication flag, 53 item id, 107 and 107
// its version, 22 check-in, 69 the number of attributes, the attributes
// (16 id, 36 its item type, 18 length, 19 type, 20 value: 11 the manager,
// 12 the collection), then 100 the text-search flag and, when set, the
// text-search reference.
std::vector<ObjectData> decodeObjectData(Call& call) {
    const std::vector<Element> elements = requestElements(call, 12);
    std::string error, release;
    StreamReader r(elements, error);
    std::vector<ObjectData> out;
    auto bad = [&] { return tabracli::ProcedureError{-99999, "22000", "bad object-data request: " + error}; };
    while (!r.finished()) {
        ObjectData d;
        int16_t flag = 0, version = 0, count = 0;
        if (!r.t(element::kRelease, release) || !r.s(element::kReplicationFlag, flag) || !r.t(element::kItemId, d.itemId) ||
            !r.s(element::kVersion, version) || !r.s(element::kVersion, version) || !r.s(element::kCheckIn, flag) ||
            !r.s(element::kNumOfAttrs, count))
            throw bad();
        d.itemId = untilZero(d.itemId);
        for (int16_t i = 0; i < count; ++i) {
            int32_t attr = 0, composite = 0, length = 0;
            int16_t type = 0;
            if (!r.l(element::kAttributeId, attr) || !r.l(element::kCompositeAttrId, composite) ||
                !r.l(element::kAttributeLength, length) || !r.s(element::kAttributeType, type))
                throw bad();
            const Element* value = length == -1 ? nullptr : r.next(element::kAttributeValue);
            if (length != -1 && value == nullptr) throw bad();
            const int16_t code = value == nullptr ? 0 : (type == 496 ? static_cast<int16_t>(value->asLong()) : value->asShort());
            if (attr == 11) d.rmCode = code;
            else if (attr == 12) d.collCode = code;
        }
        if (!r.s(element::kNUVRefFlag, flag) || (flag > 0 && !readTextReference(r))) throw bad();
        out.push_back(d);
    }
    return out;
}

void updateObjectData(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const std::vector<ObjectData> moved = decodeObjectData(call);
    if (call.param(11).integer() != static_cast<long long>(moved.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 11 does not count the items"};
    // Everything is checked before anything changes.
    for (const ObjectData& d : moved) {
        const HeldItem held = holdItem(call, d.itemId);
        auto item = query(call, "SELECT RMCODE FROM LS_ITEM WHERE ITEMID = ?", {txt(d.itemId)});
        if (item.empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        // The new place is where retrieval looks for the content: only a
        // user who may write the item records it.
        if (!itemAllowed(call, d.itemId, kPrivItemWrite)) return;
        if (item[0][0].kind != Value::integer) {   // no content kept
            answerCodes(call, kNotFound);
            return;
        }
        if (query(call, "SELECT 1 FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(d.rmCode), num(d.collCode)}).empty()) {
            answerCodes(call, kNotFound);
            return;
        }
        if (held.byAnother) {
            answerCodes(call, kCheckedOutByAnother);
            return;
        }
    }
    for (const ObjectData& d : moved) {
        query(call, "UPDATE LS_ITEM SET RMCODE = ?, COLLCODE = ? WHERE ITEMID = ?",
              {num(d.rmCode), num(d.collCode), txt(d.itemId)});
        auto root = query(call, "SELECT COMPTYPEID FROM LS_ITEM WHERE ITEMID = ?", {txt(d.itemId)});
        const std::string table = tableOf(static_cast<long>(root[0][0].i));
        ensureItemTable(call, static_cast<long>(root[0][0].i));
        ensureColumn(call, table, attrColumn(11), "SMALLINT");
        ensureColumn(call, table, attrColumn(12), "SMALLINT");
        // Every version of the item shares its content.
        query(call, "UPDATE " + table + " SET " + quotedColumn(dialectOf(call), attrColumn(11)) + " = ?, " + quotedColumn(dialectOf(call), attrColumn(12)) +
                        " = ?, LASTCHANGEDTS = ?, LASTCHANGEDUSERID = ? WHERE ITEMID = ?",
              {num(d.rmCode), num(d.collCode), txt(timestampNow()), txt(sessionUser(call)), txt(d.itemId)});
    }
    answerCodes(call, kOk);
}

}  // namespace

void addStorage() { serveWrite("KYTUPDATEOBJDATA", updateObjectData); }

}  // namespace libserver
