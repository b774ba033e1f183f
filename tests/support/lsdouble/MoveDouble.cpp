#include "MoveDouble.h"

#include <cstdio>

#include "ItemDouble.h"
#include "ItemStreamReader.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using stream::StreamReader;
using stream::readComponent;
using stream::readHeader;

int columnOf(const tabracli::ResultRows& rows, const char* name) {
    for (size_t i = 0; i < rows.columns.size(); ++i)
        if (rows.columns[i].name == name) return static_cast<int>(i);
    return -1;
}

// The item's rows leave every other table; the destination's gets the
// identifying columns of its root row.
void moveInStore(ItemStore& store, const MoveRequest& request, const std::string& compId) {
    const std::string& itemId = request.item.itemId;
    for (auto& [viewId, table] : store.tables) {
        if (viewId == request.item.compViewId) continue;
        const int itemCol = columnOf(table, "ITEMID");
        if (itemCol < 0) continue;
        auto& rows = table.rows;
        for (size_t i = 0; i < rows.size();) {
            if (rows[i][static_cast<size_t>(itemCol)].s == itemId) rows.erase(rows.begin() + static_cast<long>(i));
            else ++i;
        }
    }
    tabracli::ResultRows& dest = store.tables[request.item.compViewId];
    if (dest.columns.empty())
        dest.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                        {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                        {"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NULLABLE}};
    std::vector<tabracli::ResultValue> row(dest.columns.size());
    const int itemCol = columnOf(dest, "ITEMID"), compCol = columnOf(dest, "COMPONENTID"),
              versionCol = columnOf(dest, "VERSIONID");
    if (itemCol >= 0) row[static_cast<size_t>(itemCol)] = tabracli::ResultValue::ofText(itemId);
    if (compCol >= 0) row[static_cast<size_t>(compCol)] = tabracli::ResultValue::ofText(compId);
    if (versionCol >= 0) row[static_cast<size_t>(versionCol)] = tabracli::ResultValue::ofInteger(request.item.version);
    dest.rows.push_back(row);
}

void answerMove(ItemStore& store, ItemMoves& moves, tabracli::ProcedureCall& call) {
    MoveRequest request;
    request.libraryId = static_cast<long>(call.param(10).integer());
    request.tranFlag = static_cast<long>(call.param(13).integer());
    request.tranId = call.param(14).bytes();
    std::string error;
    if (!decodeMoveRequest(receivedBlock(call, 11), request, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad reindex request: " + error};
    moves.requests.push_back(request);
    if (moves.returnCode != 0) {
        answerCodes(call, moves.returnCode, 0, moves.sqlCode, moves.sqlState);
        return;
    }
    answerCodes(call, 0);
    char compId[24];
    std::snprintf(compId, sizeof compId, "M%017ld", ++moves.nextComponent);
    moveInStore(store, request, compId);
    const int16_t version = request.item.version > 0 ? request.item.version : 1;
    BlockWriter reply;
    reply.text(53, request.item.itemId).shortValue(107, version).text(33, compId);
    reply.longValue(138, request.item.itemTypeViewId).shortValue(68, 0).shortValue(173, 0);
    answerBlock(call, 11, reply.parts());
    call.param(14).setBytes(moves.tranId);
}

}  // namespace

bool decodeMoveRequest(const Parts& block, MoveRequest& request, std::string& error) {
    std::vector<Element> elements;
    if (!readBlock(block.clob, block.blob, elements, error)) return false;
    for (const Element& el : elements) request.order.push_back(el.id);
    StreamReader r(elements, error);
    WrittenItem& item = request.item;
    if (!readHeader(r, item)) return false;
    if (r.at(173)) {
        request.hasResourceShorts = true;
        for (int16_t id : {173, 174, 175, 181, 100}) {
            int16_t value = 0;
            if (!r.s(id, value)) return false;
            request.resourceShorts.push_back(value);
        }
    }
    if (!r.s(106, request.versionFlag) || !r.s(147, request.removeFromFolder) || !r.s(62, request.linkOption))
        return false;
    if (!r.finished()) {
        error = "elements after the link option";
        return false;
    }
    return true;
}

void addMoveProcedure(std::shared_ptr<ItemStore> store, std::shared_ptr<ItemMoves> moves) {
    tabracli::Procedures::add("KYTREINDEXITEM",
                              [store, moves](tabracli::ProcedureCall& call) { answerMove(*store, *moves, call); });
}

}  // namespace lsdouble
