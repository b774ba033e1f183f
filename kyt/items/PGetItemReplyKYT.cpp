#include "PGetItemReplyKYT.h"

#include <memory>

#include "PUtilCRUDKYT.h"

namespace {

// A character element read into a zeroed buffer one byte longer than the
// length passed, so that a value of full length stays terminated.
TQString readText(PReplySourceKYT& source, short id, long maxLength) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(maxLength) + 1]());
    PUtilCRUDKYT::checkParseRC(source.extractString(id, maxLength, buffer.get()), id);
    return TQString(buffer.get());
}

short readShort(PReplySourceKYT& source, short id) {
    short value = 0;
    PUtilCRUDKYT::checkParseRC(source.extractShort(id, value), id);
    return value;
}

long readLong(PReplySourceKYT& source, short id) {
    long value = 0;
    PUtilCRUDKYT::checkParseRC(source.extractLong(id, value), id);
    return value;
}

}  // namespace

short PGetItemReplyKYT::readTokens(PReplySourceKYT& source, short viewCount,
                                   const std::function<void(const PTokenEntryKYT&)>& each) {
    const short lanCacheFlags = readShort(source, 158);
    for (short v = 0; v < viewCount; ++v) {
        const short entries = readShort(source, 75);
        for (short e = 0; e < entries; ++e) {
            PTokenEntryKYT t;
            t.itemId = readText(source, 53, 26);
            t.compId = readText(source, 33, 26);
            t.version = readShort(source, 107);
            t.token = readText(source, 92, 256);
            t.primaryFlag = readShort(source, 158);
            t.replicaRM = readShort(source, 161);
            t.replicaColl = readShort(source, 162);
            t.replicaResourceFlag = readShort(source, 146);
            PUtilCRUDKYT::checkParseRC(source.extractDouble(87, t.replicaLength), 87);
            t.created = readText(source, 207, 27);
            t.updated = readText(source, 208, 27);
            t.replicaFlag = readShort(source, 158);
            each(t);
        }
    }
    return lanCacheFlags;
}

void PGetItemReplyKYT::readSequence(PReplySourceKYT& source, short level, CompTypeIdRetSeq& seq) {
    seq.itemTypeViewId = readLong(source, 126);
    if (level < 1 || level > 4) return;
    auto add = [&](long id, long depth) {
        if (seq.compViewIds.empty()) seq.firstCompViewId = id;
        seq.compViewIds.push_back(id);
        seq.depths[id] = depth;
    };
    if (level == 3) {
        seq.depthGroups = readShort(source, 116);
        for (short g = 0; g < seq.depthGroups; ++g) {
            const short count = readShort(source, 71);
            for (short i = 0; i < count; ++i) add(readLong(source, 38), g);
        }
        return;
    }
    const short count = readShort(source, 71);
    seq.depthGroups = level == 4 ? 2 : 1;
    for (short i = 0; i < count; ++i) add(readLong(source, 38), level == 1 ? 0 : level == 2 ? 1 : (i == 0 ? 0 : 1));
}
