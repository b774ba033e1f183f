#pragma once
// The item-writing procedures of the library server: "KYTCREATEITEMS",
// "KYTUPDATEITEMS", "KYTPREPCRTRSITEM", "KYTPREPUPDRSITEM" and
// "KYTPREPSMSTOKEN". Each decodes every element of its request with the
// double's own reader, writes the item store (rows per component view, so
// that "KYTGETITEM" reads the items back), gives new items 26-character and
// new components 18-character ids, and answers one group per item in the
// order of the request. The preparing calls answer a transaction id in
// parameter 16 and a token in parameter 17.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "../../../platform/libserver/ItemStream.h"

namespace lsdouble {

struct ItemStore;

// One attribute group as sent.
// The component records of an item request, as the stand-in's stream
// reader gives them.
using libserver::WrittenAttr;
using libserver::WrittenChildType;
using libserver::WrittenComponent;

struct WrittenItem {
    std::string release;
    int32_t semanticType = 0;
    int32_t itemTypeId = 0;
    int32_t itemTypeViewId = 0;
    int32_t compViewId = 0;
    int16_t checkInOut = 0;
    int32_t aclCode = 0;
    bool hasDestroy = false;   // element 212
    int16_t destroy = 0;
    std::string itemId;
    std::string compId;
    int16_t version = 0;
    int16_t componentFlag = 0;
    WrittenComponent root;     // when componentFlag is 1
    bool hasResource = false;  // the resource part follows
    int16_t retObjToken = 0;
    int16_t actualRM = 0;
    int16_t actualColl = 0;
    std::vector<std::vector<int16_t>> replicas;   // rm, collection, priority
    int16_t nuvRefFlag = 0;
    // The text-search reference, when nuvRefFlag is above 0: item id,
    // user, network address, collection, object name, token, access data,
    // key, prefetch collection as texts; version, token type; length; port.
    std::vector<std::string> nuvTexts;
    int16_t nuvVersion = 0;
    int16_t nuvTokenType = 0;
    double nuvLength = 0;
    int32_t nuvPort = 0;
    bool hasVersionTail = false;
    int16_t newVersion = 0;
    bool hasVersionFlag = false;
    int16_t versionFlag = 0;
};

struct WriteRequest {
    std::string procedure;
    long itemCount = 0;        // parameter 11
    long tranFlag = 0;         // parameter 15
    std::string tranId;        // parameter 16 as sent
    std::vector<int16_t> order;   // element ids as sent
    std::vector<WrittenItem> items;
};

// What the writing procedures were asked, and how they answer.
struct ItemWrites {
    std::vector<WriteRequest> requests;
    // Scripted failure of the next calls (0: success).
    long returnCode = 0;
    long sqlCode = 0;
    long sqlState = 0;
    // Reply groups for this many items only (-1: all), so that reading the
    // next one fails after the first ones were read.
    int replyItems = -1;
    // Answers of the preparing calls.
    std::string tranId;        // empty: a new one per call
    std::string txToken = "tok-0001";
    int16_t rmCode = 1;
    int16_t collCode = 1;
    // The resource-manager groups of a prepare reply with their replicas
    // (rm, collection, priority); none: one group of rmCode and collCode.
    struct TokenGroup {
        int16_t rm = 1;
        int16_t coll = 1;
        std::vector<std::vector<int16_t>> replicas;
    };
    std::vector<TokenGroup> tokenGroups;
    // The component view whose table holds a component type's rows (by
    // component type id); a type not listed is its own view.
    std::map<int32_t, long> viewOfCompType;
    // Column names of attributes (by attribute id; an empty name keeps the
    // value out of the store); others are named "ATTR00000" and the five
    // digits of the id.
    std::map<int32_t, std::string> columnOfAttr;
    // Told the id of each item a create or update checks in (element 177),
    // so that a check-out table can let the item go.
    std::function<void(const std::string&)> checkedIn;
    // Root rows get a LASTCHANGEDTS column stamped at each write.
    bool stampChanges = false;
    long changes = 0;
    long nextItem = 0;
    long nextComponent = 0;
};

// Registers the five procedures over `store` (its `writes`).
void addItemWriteProcedures(std::shared_ptr<ItemStore> store);

// Decodes a request block; false with `error` when it does not follow the
// request layout. Update and preparing-update requests carry a version tail.
bool decodeWriteRequest(const Parts& block, bool updateForm, WriteRequest& request, std::string& error);

}  // namespace lsdouble
