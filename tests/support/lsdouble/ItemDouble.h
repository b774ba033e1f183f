#pragma once
// The library server's item store as the retrieval tests see it: one table
// of rows per component view (ITEMID, COMPONENTID, VERSIONID, PARENTCOMPID,
// system columns and "ATTR" columns), and the procedures "KYTGETITEM" and
// "KYTGETDOCTOC" that answer from it. Requests are decoded with the double's
// own block reader and kept for the tests to inspect.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ItemWriteDouble.h"
#include "LSBlock.h"
#include "TabraProcedures.h"

namespace lsdouble {

// One item of a get-item request, as sent.
struct RequestedItem {
    int32_t marker = 0;     // element 96
    int16_t version = 0;
    std::string itemId;
    std::string compId;
    int16_t levelTwoCount = 0;
    int16_t itemRequest = 0;
};

// One component projection of a get-item request: the view, then the
// (attribute id, group id) pairs.
struct RequestedProjection {
    int32_t compViewId = 0;
    int16_t attrCount = 0;
    std::vector<std::pair<int32_t, int32_t>> attrs;
};

// One component-view group of a get-item request.
struct RequestedView {
    int32_t itemTypeViewId = 0;
    int32_t compViewId = 0;
    int32_t compViewIdAgain = 0;
    int16_t child = 0;
    int16_t projections = 0;
    std::vector<RequestedProjection> projectionList;
    std::vector<RequestedItem> items;
};

struct GetItemRequest {
    std::string release;
    int16_t rmCode = 0;
    int16_t collCode = 0;
    bool hasFlags = false;
    int32_t flags = 0;
    long viewCount = 0;     // parameter 12
    long level = 0;         // parameter 13
    std::vector<int16_t> order;   // element ids as sent
    std::vector<RequestedView> views;
};

// A part of a document as "KYTGETDOCTOC" lists it.
struct StoredPart {
    int32_t itemTypeId = 0;
    int32_t compTypeId = 0;
    std::string itemId;
    std::string compId;
    int16_t version = 1;
    int32_t partNumber = 1;
};

// A security-token entry of the reply.
struct TokenEntry {
    std::string itemId;
    std::string compId;
    int16_t version = 1;
    std::string token;
    int16_t primaryFlag = 0;
    int16_t replicaRM = 0;
    int16_t replicaColl = 0;
    int16_t replicaResourceFlag = 0;
    double replicaLength = 0;
    int16_t replicaFlag = 0;
};

struct ItemStore {
    // Rows by component view id; the ITEMID column chooses the rows of the
    // requested items.
    std::map<long, tabracli::ResultRows> tables;
    // The component views below a view, by depth (1: children, 2: their
    // children ...), as the reply lists them.
    std::map<long, std::vector<std::vector<long>>> below;
    // Token entries per requested view (in request order).
    std::vector<std::vector<TokenEntry>> tokens;
    int16_t lanCacheFlags = 0;
    // Parts by document item id.
    std::map<std::string, std::vector<StoredPart>> parts;
    // Scripted failure codes of the next calls.
    long returnCode = 0;
    long sqlCode = 0;
    std::string sqlState = "00000";
    // Scripted refusals by item id: a get-item call naming one of
    // `refusedItems`, or a table-of-contents call naming one of
    // `refusedTocs`, answers its return code (SQL code 100); a
    // table-of-contents call for more documents than `tocLimit` (0: any
    // number) answers 7001, as a reply that would not fit its block.
    std::map<std::string, long> refusedItems;
    std::map<std::string, long> refusedTocs;
    size_t tocLimit = 0;
    // What was asked.
    std::vector<GetItemRequest> requests;
    std::vector<std::vector<std::pair<int32_t, std::string>>> tocRequests;   // (version, item id) per document
    ItemWrites writes;   // the item-writing procedures
    // An Oracle get-item's sets beyond its ten cursors, for KYTGETITEM2.
    std::vector<tabracli::ResultRows> laterSets;
    std::set<std::string> preparedItems;   // item ids handed out by a prepare call
};

// Registers "KYTGETITEM" (with its Oracle follow-up "KYTGETITEM2") and
// "KYTGETDOCTOC" answering from `store`, and
// the item-writing procedures over it.
void addItemProcedures(std::shared_ptr<ItemStore> store);

// Decodes a get-item request block; false with `error` when it does not
// follow the request layout.
bool decodeGetItem(const Parts& block, GetItemRequest& request, std::string& error);

}  // namespace lsdouble
