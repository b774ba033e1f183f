#pragma once
// The library server's document procedures: "KYTPREPCRTDOCPART",
// "KYTCREATEDOCPART", "KYTPREPUPDDOCPART" and "KYTUPDATEDOCPART". Each
// decodes the document item and its part groups with the double's own
// reader, writes the document's root row into the item store, and answers
// the document's common group, the number of parts and one group per part
// that was added or updated. The preparing calls answer a transaction id in
// parameter 16 and a token in parameter 17. "KYTUPDATEOBJDATA" decodes one
// object-data group per item and answers its return codes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ItemWriteDouble.h"

namespace lsdouble {

struct ItemStore;

struct DocPartGroup {
    int16_t action = 0;       // 1 add, 2 update, 3 delete
    int32_t partNumber = 0;
    WrittenItem item;
    bool hasResource = false;
};

struct DocRequest {
    std::string procedure;
    long itemCount = 0;       // parameter 11
    long tranFlag = 0;        // parameter 15
    std::vector<int16_t> order;
    WrittenItem document;
    int16_t partCount = -1;   // element 150
    std::vector<DocPartGroup> parts;
};

// One object-data group of "KYTUPDATEOBJDATA".
struct ObjDataGroup {
    std::string release;
    int16_t replicationFlag = -1;
    std::string itemId;
    int16_t version = 0;
    int16_t versionAgain = 0;
    int16_t checkIn = 0;
    std::vector<WrittenAttr> systemAttrs;   // resource manager, collection
    int16_t nuvRefFlag = 0;
};

struct DocWrites {
    std::vector<std::vector<ObjDataGroup>> objDataRequests;
    std::vector<DocRequest> requests;
    // Scripted failure of the next calls (0: success), or of one call only
    // (its 0-based number among the requests; -1: every call).
    long returnCode = 0;
    long failingCall = -1;
    long sqlCode = 0;
    long sqlState = 0;
    std::string tranId = "2026-12-18-02.03.04.000005";
    std::string txToken = "doc-tok-0001";
    long nextItem = 0;
    // Non-zero: the preparing calls give each added or updated part an
    // object token on this resource manager and collection.
    int16_t partRMCode = 0;
    int16_t partCollCode = 0;
};

void addDocProcedures(std::shared_ptr<ItemStore> store, std::shared_ptr<DocWrites> docs);

bool decodeObjDataRequest(const Parts& block, long items, std::vector<ObjDataGroup>& groups, std::string& error);

// `operation` is 5 to 8 as the client numbers the four procedures.
bool decodeDocRequest(const Parts& block, int operation, DocRequest& request, std::string& error);

}  // namespace lsdouble
