#include "PGetItemReplyKYT.h"

#include <cstring>
#include <memory>

#include "PParmElementsKYT.h"
#include "PUtilCRUDKYT.h"

using namespace parmelement;

namespace {

short readShort(PReplySourceKYT& source, short id) {
    short value = 0;
    PUtilCRUDKYT::checkParseRC(source.extractShort(id, value), id);
    return value;
}

double readDouble(PReplySourceKYT& source, short id) {
    double value = 0;
    PUtilCRUDKYT::checkParseRC(source.extractDouble(id, value), id);
    return value;
}

long readLong(PReplySourceKYT& source, short id) {
    long value = 0;
    PUtilCRUDKYT::checkParseRC(source.extractLong(id, value), id);
    return value;
}

}  // namespace

// A character element read into a zeroed buffer one byte longer than the
// length passed, so that a value of full length stays terminated. The
// reply's texts fit a buffer on the stack.
const char* PGetItemReplyKYT::readText(PReplySourceKYT& source, short id, long maxLength, char* buffer) {
    std::memset(buffer, 0, static_cast<size_t>(maxLength > 0 ? maxLength : 0) + 1);
    PUtilCRUDKYT::checkParseRC(source.extractString(id, maxLength, buffer), id);
    return buffer;
}

void PGetItemReplyKYT::readText(PReplySourceKYT& source, short id, long maxLength, TQString& text) {
    constexpr long kOnStack = 256;
    char onStack[kOnStack + 1];
    std::unique_ptr<char[]> onHeap(maxLength > kOnStack ? new char[static_cast<size_t>(maxLength) + 1] : nullptr);
    const char* read = readText(source, id, maxLength, onHeap != nullptr ? onHeap.get() : onStack);
    text.SetString(read, std::strlen(read));
}

TQString PGetItemReplyKYT::readText(PReplySourceKYT& source, short id, long maxLength) {
    TQString text;
    readText(source, id, maxLength, text);
    return text;
}

short PGetItemReplyKYT::readTokens(PReplySourceKYT& source, short viewCount,
                                   const std::function<void(const PTokenEntryKYT&)>& each) {
    const short lanCacheFlags = readShort(source, kRMFlags);
    // One entry serves them all: its texts keep their storage from one
    // entry to the next. Read in the reply's order.
    PTokenEntryKYT t;
    t.lanCacheFlags = lanCacheFlags;
    for (short v = 0; v < viewCount; ++v) {
        const short entries = readShort(source, kNumOfResources);
        for (short e = 0; e < entries; ++e) {
            readText(source, kItemId, 26, t.itemId);
            readText(source, kCompId, 26, t.compId);
            t.version = readShort(source, kVersion);
            readText(source, kSecurityToken, 256, t.token);
            t.primaryFlag = readShort(source, kRMFlags);
            t.replicaRM = readShort(source, kReplRM);
            t.replicaColl = readShort(source, kReplColl);
            t.replicaResourceFlag = readShort(source, kResourceFlag);
            t.replicaLength = readDouble(source, kResourceLength);
            readText(source, kCreated, 27, t.created);
            readText(source, kReplicaUpdated, 27, t.updated);
            t.replicaFlag = readShort(source, kRMFlags);
            each(t);
        }
    }
    return lanCacheFlags;
}

void PGetItemReplyKYT::readSequence(PReplySourceKYT& source, short level, CompTypeIdRetSeq& seq) {
    seq.itemTypeViewId = readLong(source, kViewItemTypeViewId);
    if (level < 1 || level > 4) return;
    auto add = [&](long id, long depth) {
        if (seq.compViewIds.empty()) seq.firstCompViewId = id;
        seq.compViewIds.push_back(id);
        seq.depths[id] = depth;
    };
    if (level == 3) {
        seq.depthGroups = readShort(source, kNumOfDepthGroups);
        for (short g = 0; g < seq.depthGroups; ++g) {
            const short count = readShort(source, kNumOfProjections);
            for (short i = 0; i < count; ++i) add(readLong(source, kCompViewId), g);
        }
        return;
    }
    const short count = readShort(source, kNumOfProjections);
    seq.depthGroups = level == 4 ? 2 : 1;
    for (short i = 0; i < count; ++i) add(readLong(source, kCompViewId), level == 1 ? 0 : level == 2 ? 1 : (i == 0 ? 0 : 1));
}
