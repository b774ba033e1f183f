// Moving an item to another item type (KYTREINDEXITEM): the item keeps its
// id, its links, its folders and its content; its rows leave the old type's
// tables and it is written anew, with the values the client carried over,
// in the new type's, as one version: the one it had.
#include "AccessControl.h"
#include "ItemTypes.h"
#include "Items.h"
#include "Versions.h"

namespace libserver {

namespace {

// The element stream: the item as a create writes it (its id, the new type's
// view, its values), for a resource or part type the five resource flags,
// then 106 the version flag, 147 the automatic-folder flag, 62 the link
// option.
struct Reindex {
    WrittenItem item;
    int16_t versionFlag = 0;
};

Reindex decodeReindex(Call& call) {
    const std::vector<Element> elements = requestElements(call, 11);
    std::string error;
    StreamReader r(elements, error);
    Reindex d;
    int16_t flag = 0;
    bool ok = readHeader(r, d.item);
    if (ok && r.at(element::kRetObjToken))
        for (int16_t id : {173, 174, 175, 181, 100}) ok = ok && r.s(id, flag);
    ok = ok && r.s(element::kVersionFlag, d.versionFlag) && r.s(element::kRemoveFromFolder, flag) && r.s(element::kMoveOption, flag);
    if (ok && !r.finished()) {
        error = "elements after the link option";
        ok = false;
    }
    if (!ok) throw tabracli::ProcedureError{-99999, "22000", "bad reindex request: " + error};
    return d;
}

void reindexItem(Call& call) {
    if (!allowed(call, kPrivItemWrite)) return;
    const Reindex d = decodeReindex(call);
    const std::string itemId = untilZero(d.item.itemId);
    const HeldItem held = holdItem(call, itemId);
    auto found = query(call, "SELECT ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID FROM LS_ITEM WHERE ITEMID = ?",
                       {txt(itemId)});
    if (found.empty()) return answerCodes(call, kNotFound);
    // Moving an item rewrites it: only a user who may write it moves it.
    if (!itemAllowed(call, itemId, kPrivItemWrite)) return;
    if (held.byAnother) return answerCodes(call, kCheckedOutByAnother);
    const long fromType = static_cast<long>(found[0][0].i), toType = d.item.itemTypeId;
    const long toComp = compTypeOfView(call, d.item.compViewId);
    // Another item type of the same classification; its root component.
    if (classificationOf(call, toType) != classificationOf(call, fromType) || toType == fromType ||
        itemTypeOfCompType(call, toComp) != toType)
        return answerCodes(call, kBadRequest);
    const int16_t version = static_cast<int16_t>(found[0][3].i);
    removeComponent(call, static_cast<long>(found[0][1].i), itemId, found[0][2].s, -1);
    query(call, itemRowsSql(call, ItemRowsWrite::dropVersions), {txt(itemId)});
    const std::string compId = newCompId(call);
    query(call, "UPDATE LS_ITEM SET ITEMTYPEID = ?, COMPTYPEID = ?, COMPONENTID = ?, VERSIONID = ? WHERE ITEMID = ?",
          {num(toType), num(toComp), txt(compId), num(version), txt(itemId)});
    if (d.item.componentFlag == 1)
        writeComponent(call, toComp, itemId, version, d.item.root, compId, "", true, d.item.semanticType, d.item.aclCode);
    indexItem(call, d.item, itemId, compId, toComp, version);
    BlockWriter reply;
    reply.text(element::kItemId, itemId)
        .shortValue(element::kVersion, version)
        .text(element::kCompId, compId)
        .longValue(element::kItemTypeViewId, d.item.itemTypeViewId);
    if (d.item.componentFlag == 1) writeChildren(call, reply, itemId, version, d.item.root, compId);
    else reply.shortValue(element::kNumChildTypes, 0);
    reply.shortValue(element::kRetObjToken, 0);
    answerBlock(call, 11, reply);
    answerCodes(call, kOk);
}

}  // namespace

void addReindex() { serveWrite("KYTREINDEXITEM", reindexItem); }

}  // namespace libserver
