#pragma once
// Deleting items and documents, checking items in and out, as the library
// server answers them: "KYTDELETEITEM", "KYTDELETEDOC", "KYTCHECKINITEM" and
// "KYTCHECKOUTITEM" over a check-out table. Requests are decoded with the
// double's own block reader and kept; the next calls' return codes can be
// scripted. With an item store attached, a deletion takes the deleted
// items' rows out of it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ItemDouble.h"

namespace lsdouble {

// One item or document of a deletion request, as sent.
struct DeletedEntry {
    bool hasRelease = false;
    std::string release;
    int32_t marker = 0;          // element 96
    std::string itemId;
    int16_t version = 0;
    // Items only: 41, 81, 40, 25, 45.
    int16_t deleteParent = -9, parentLinkType = -9, deleteChild = -9, childLinkType = -9, forceDelete = -9;
    bool hasDestroy = false;
    int16_t destroy = 0;
};

struct DeleteCall {
    std::string procedure;       // "KYTDELETEITEM" or "KYTDELETEDOC"
    long count = 0;              // parameter 10 (items) or 11 (documents)
    long flag = 0;               // parameter 13 (items) or 10 (documents)
    long txState = -1;           // documents: parameter 14
    std::string txId;            // documents: parameter 15
    std::vector<int16_t> order;  // element ids as sent
    std::vector<DeletedEntry> entries;
};

struct CheckInCall {
    long items = 0;              // parameter 10
    long txState = -1;           // parameter 14
    std::string txId;            // parameter 15
    std::vector<int16_t> order;
    std::string release;
    int16_t force = 0;           // element 211
    int32_t viewId = 0;          // element 138
    std::string itemId;          // element 22
};

struct CheckOutCall {
    long query = 0;              // parameter 10
    long force = 0;              // parameter 11
    long items = 0;              // parameter 12
    long txState = -1;           // parameter 15
    std::string txId;            // parameter 16
    std::vector<int16_t> order;
    std::string release;
    int32_t viewId = 0;          // element 138
    std::string itemId;          // element 23
    int16_t tokenOption = -9;    // element 155
    int16_t version = 0;         // element 107
};

struct ScriptedCodes {
    long returnCode = 0;
    long reasonCode = 0;
    long sqlCode = 0;
    long sqlState = 0;
};

struct ItemStateServer {
    // Codes of the next calls of each procedure, oldest first; a call with
    // a non-zero code changes nothing (a check-out still answers who holds
    // the item).
    std::vector<ScriptedCodes> deleteItemCodes, deleteDocCodes, checkInCodes, checkOutCodes;
    std::vector<DeleteCall> deletes;   // both procedures, in call order
    std::vector<CheckInCall> checkIns;
    std::vector<CheckOutCall> checkOuts;
    // Item id -> the user who holds the check-out.
    std::map<std::string, std::string> checkedOut;
    // Whom this session's check-outs are recorded for.
    std::string sessionUser = "BOB";
    std::string checkOutStamp = "2026-04-05-06.07.08.000009";
    // The transaction id a successful check-out leaves in parameter 16.
    std::string txId = "2026-05-06-07.08.09.000010";
    // Deleted items leave these tables; may be null.
    std::shared_ptr<ItemStore> items;
    std::vector<std::string> deletedIds;
};

// Registers the four procedures over `server`, which must outlive them.
void addItemStateProcedures(ItemStateServer& server);

}  // namespace lsdouble
