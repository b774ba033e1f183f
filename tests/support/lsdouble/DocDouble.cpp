/*
 * Answers the document-part calls by decoding the sent element block strictly in order, recording
 * the request, and writing back a reply block that echoes the ids or makes new ones.
 * decodeDocRequest fills a DocRequest, answerDoc decides between scripted failure and success, and
 * answerGroup with answerChildren builds the reply. The DocWrites object is shared by the five
 * registered procedures: it holds the recorded requests, the scripted codes and the id counter, so
 * ids keep rising from call to call. The object-data call runs on the same state but answers with
 * return codes alone.
 */
#include "DocDouble.h"

#include <cstdio>

#include "ItemDouble.h"
#include "ItemStreamReader.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using stream::StreamReader;

// The version tail of an update form: the new version, then the flag.
bool readVersionTail(StreamReader& r, WrittenItem& item) {
    // Each flag is set before its element is read, so after a failed decode the item still shows
    // how far the tail got.
    item.hasVersionTail = true;
    if (!r.s(107, item.newVersion)) return false;
    item.hasVersionFlag = true;
    return r.s(106, item.versionFlag);
}

// The resource part of a part item; replicas and text-search references
// do not occur in the documents these tests send.
bool readResource(StreamReader& r, WrittenItem& item) {
    item.hasResource = true;
    int16_t replicas = 0;
    if (!r.s(173, item.retObjToken) || !r.s(174, item.actualRM) || !r.s(175, item.actualColl) || !r.s(181, replicas))
        return false;
    // A replica is a triple of elements 161, 162 and 182. A count of zero or below reads none, and
    // the next element must then be 100.
    for (int16_t i = 0; i < replicas; ++i) {
        int16_t rm = 0, coll = 0, priority = 0;
        if (!r.s(161, rm) || !r.s(162, coll) || !r.s(182, priority)) return false;
        item.replicas.push_back({rm, coll, priority});
    }
    if (!r.s(100, item.nuvRefFlag)) return false;
    // The layout of these groups is not known here, so reading on would take their elements for
    // the next part; the decode stops with a message of its own instead.
    if (item.nuvRefFlag > 0) {
        r.error() = "text-search reference groups are not read by this double";
        return false;
    }
    return true;
}

// Writes the component tree depth first: the number of child types, then for each type its id and
// child count, then each child followed by its own subtree. The reply has to nest just as the
// request did, because the counts are the only thing that marks where a level ends.
void answerChildren(BlockWriter& reply, const WrittenComponent& c, long& next) {
    reply.shortValue(68, static_cast<int16_t>(c.childTypes.size()));
    for (const WrittenChildType& t : c.childTypes) {
        reply.longValue(38, t.compTypeId).shortValue(70, static_cast<int16_t>(t.children.size()));
        for (const WrittenComponent& child : t.children) {
            std::string id = child.compId;
            // Added children and those sent with id "0" get a new id of 18 characters; with `next`
            // at 4 the child becomes D00000000000000005 and the counter stays at 5 for its own
            // children.
            if (child.action == 1 || id == "0") {
                char made[24];
                std::snprintf(made, sizeof made, "D%017ld", ++next);
                id = made;
            }
            reply.shortValue(15, child.action).text(33, id);
            // A deleted child still gets a child-type count of 0, so that every child in the reply
            // has the same shape.
            if (child.action != 3) answerChildren(reply, child, next);
            else reply.shortValue(68, 0);
        }
    }
}

// Pads the raised counter with zeros to `width` characters, prefix included: from 0, prefix C and
// width 18 give C, sixteen zeros and 1. The digits must fit in width - 1, since the subtraction is
// unsigned.
std::string newId(long& next, char prefix, size_t width) {
    std::string id = std::to_string(++next);
    return std::string(1, prefix) + std::string(width - 1 - id.size(), '0') + id;
}

// Writes one item's common group. The item id is made before the component id and both draw on the
// same counter, so a fresh item at counter 0 gets numbers 1 and 2, and its new children go on from
// 3.
void answerGroup(BlockWriter& reply, const WrittenItem& item, long& next, bool create, const DocWrites* token = nullptr) {
    const std::string itemId = create || item.itemId == "0" ? newId(next, 'D', 26) : item.itemId;
    const std::string compId = create || item.compId == "0" ? newId(next, 'C', 18) : item.compId;
    const int16_t version = item.version > 0 ? item.version : 1;
    reply.text(53, itemId).shortValue(107, version).text(33, compId).longValue(138, item.itemTypeViewId);
    if (item.componentFlag == 1) answerChildren(reply, item.root, next);
    else reply.shortValue(68, 0);
    // Element 173 counts the object tokens. Without a token source, or with resource manager code
    // 0, it is 0 and the group ends here; otherwise one token follows with all its fields.
    if (token == nullptr || token->partRMCode == 0) {
        reply.shortValue(173, 0);
        return;
    }
    reply.shortValue(173, 1).text(92, "objtoken-" + itemId).shortValue(76, 1);
    reply.shortValue(88, token->partRMCode).shortValue(27, token->partCollCode).shortValue(146, 0).shortValue(158, 0);
    reply.text(207, "2026-12-18-00.00.00.000001").text(183, "2026-12-18-00.00.00.000002");
    reply.shortValue(181, 0);
}

void answerDoc(ItemStore& store, DocWrites& docs, tabracli::ProcedureCall& call, int operation) {
    DocRequest request;
    request.procedure = call.name;
    request.itemCount = static_cast<long>(call.param(11).integer());
    request.tranFlag = static_cast<long>(call.param(15).integer());
    std::string error;
    // A block that does not decode is thrown before it is recorded, so it takes no number among
    // the requests that failingCall counts.
    if (!decodeDocRequest(receivedBlock(call, 12), operation, request, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad document request: " + error};
    docs.requests.push_back(request);
    // The request is already in the list, so its 0-based number is size - 1: with failingCall at
    // 1, the second recorded request fails and the first succeeds.
    const bool thisOne = docs.failingCall < 0 || docs.failingCall == static_cast<long>(docs.requests.size()) - 1;
    if (docs.returnCode != 0 && thisOne) {
        // A scripted failure leaves before any id is taken or the store is touched, but the
        // request stays recorded.
        answerCodes(call, docs.returnCode, 0, docs.sqlCode, docs.sqlState);
        return;
    }
    answerCodes(call, 0);
    const bool create = operation == 5 || operation == 7;
    BlockWriter reply;
    // A create that already names its item id keeps it; only "0" asks for a new one. No token
    // source is passed, so the document itself never gets an object token.
    answerGroup(reply, request.document, docs.nextItem, create && request.document.itemId == "0");
    // The document's root row, so that the item can be read back.
    tabracli::ResultRows& table = store.tables[request.document.compViewId];
    if (table.columns.empty())
        table.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE}, {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                         {"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NULLABLE}};
    // This is the count the request carried, deleted parts included, though those get no group: an
    // add, a delete and an update answer 3 followed by two groups.
    reply.shortValue(150, request.partCount);
    for (const DocPartGroup& part : request.parts) {
        if (part.action == 3) continue;
        reply.shortValue(15, part.action).longValue(149, part.partNumber);
        answerGroup(reply, part.item, docs.nextItem, part.action == 1 && part.item.itemId == "0",
                    operation == 7 || operation == 8 ? &docs : nullptr);
    }
    // The reply goes back through the parameter the request came in, so the request must be fully
    // decoded by now.
    answerBlock(call, 12, reply.parts());
    if (operation == 7 || operation == 8) {
        call.param(16).setBytes(docs.tranId);
        call.param(17).setBytes(docs.txToken);
    }
}

void answerObjData(DocWrites& docs, tabracli::ProcedureCall& call) {
    std::vector<ObjDataGroup> groups;
    std::string error;
    if (!decodeObjDataRequest(receivedBlock(call, 12), static_cast<long>(call.param(11).integer()), groups, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad object-data request: " + error};
    docs.objDataRequests.push_back(groups);
    // Unlike the document calls, this one ignores failingCall: any non-zero returnCode fails it.
    // The groups are recorded either way.
    if (docs.returnCode != 0) {
        answerCodes(call, docs.returnCode, 0, docs.sqlCode, docs.sqlState);
        return;
    }
    answerCodes(call, 0);
}

}  // namespace

// Decodes exactly `items` groups, a number that comes from a parameter and not from the block.
// Groups are appended as they complete, so a failure further on leaves the earlier ones in
// `groups`.
bool decodeObjDataRequest(const Parts& block, long items, std::vector<ObjDataGroup>& groups, std::string& error) {
    std::vector<Element> elements;
    if (!readBlock(block.clob, block.blob, elements, error)) return false;
    StreamReader r(elements, error);
    for (long i = 0; i < items; ++i) {
        ObjDataGroup g;
        int16_t attrs = 0;
        if (!r.t(180, g.release) || !r.s(209, g.replicationFlag) || !r.t(53, g.itemId) || !r.s(107, g.version) ||
            !r.s(107, g.versionAgain) || !r.s(22, g.checkIn) || !r.s(69, attrs))
            return false;
        for (int16_t a = 0; a < attrs; ++a) {
            WrittenAttr attr;
            if (!r.l(16, attr.attrId) || !r.l(36, attr.compositeId) || !r.l(18, attr.length) || !r.s(19, attr.sqlType))
                return false;
            // The value is kept as a whole element, not converted, so its own type stays available
            // to the test.
            const Element* value = r.next(20);
            if (value == nullptr) return false;
            attr.value = *value;
            g.systemAttrs.push_back(attr);
        }
        if (!r.s(100, g.nuvRefFlag)) return false;
        if (g.nuvRefFlag > 0) {
            error = "text-search reference groups are not read by this double";
            return false;
        }
        groups.push_back(std::move(g));
    }
    // Leftover elements mean that the count and the block disagree, for example two groups sent
    // with a count of 1.
    if (!r.finished()) {
        error = "elements after the last object-data group";
        return false;
    }
    return true;
}

bool decodeDocRequest(const Parts& block, int operation, DocRequest& request, std::string& error) {
    std::vector<Element> elements;
    if (!readBlock(block.clob, block.blob, elements, error)) return false;
    // The ids are noted before parsing starts, so `order` covers the whole block even when the
    // decode fails halfway.
    for (const Element& el : elements) request.order.push_back(el.id);
    StreamReader r(elements, error);
    const bool update = operation == 6 || operation == 8;
    if (!stream::readHeader(r, request.document)) return false;
    // For the document the version tail directly follows the header; for an updated part it comes
    // after the resource part.
    if (update && !readVersionTail(r, request.document)) return false;
    if (!r.s(150, request.partCount)) return false;
    for (int16_t i = 0; i < request.partCount; ++i) {
        DocPartGroup part;
        if (!r.s(15, part.action) || !r.l(149, part.partNumber) || !stream::readHeader(r, part.item)) return false;
        // A deleted part consists of action, number and header only; reading a resource part here
        // would run into the next part.
        if (part.action != 3) {
            part.hasResource = true;
            if (!readResource(r, part.item)) return false;
            if (part.action == 2 && !readVersionTail(r, part.item)) return false;
        }
        request.parts.push_back(std::move(part));
    }
    if (!r.finished()) {
        error = "elements after the last part";
        return false;
    }
    return true;
}

void addDocProcedures(std::shared_ptr<ItemStore> store, std::shared_ptr<DocWrites> docs) {
    const std::pair<const char*, int> procedures[] = {
        {"KYTCREATEDOCPART", 5}, {"KYTUPDATEDOCPART", 6}, {"KYTPREPCRTDOCPART", 7}, {"KYTPREPUPDDOCPART", 8}};
    for (const auto& [name, operation] : procedures) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // The captured shared pointers keep the store and the records alive as long as the
        // procedures are registered.
        const int op = operation;
        tabracli::Procedures::add(name, [store, docs, op](tabracli::ProcedureCall& call) { answerDoc(*store, *docs, call, op); });
    }
    tabracli::Procedures::add("KYTUPDATEOBJDATA", [docs](tabracli::ProcedureCall& call) { answerObjData(*docs, call); });
}

}  // namespace lsdouble
