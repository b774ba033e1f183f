// Feeds arbitrary bytes to the reading of a get-item reply as the library
// server's answer for a fixed batch: the token section of two component
// views, then one sequence per view at the content level the first byte
// chooses. The rest splits into the block's character and binary parts as
// in the block reader's fuzzer. A reply that does not read must end in the
// system's exception; any read past a buffer is an AddressSanitizer report.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KYTParm.h"
#include "PGetItemReplyKYT.h"
#include "TQException.h"

namespace {

struct BlockSource : PReplySourceKYT {
    _KYTPARMLOB_STRUCT* block;
    explicit BlockSource(_KYTPARMLOB_STRUCT* b) : block(b) {}
    long extractShort(short id, short& v) override { return KYTParmExtractNotNull(block, id, KYTPARM_SHORT, 2, &v); }
    long extractLong(short id, long& v) override {
        int32_t value = 0;
        const long rc = KYTParmExtractNotNull(block, id, KYTPARM_LONG, 4, &value);
        if (rc == KYTPARM_OK) v = value;
        return rc;
    }
    long extractDouble(short id, double& v) override { return KYTParmExtractNotNull(block, id, KYTPARM_DOUBLE, 64, &v); }
    long extractString(short id, long length, char* text) override {
        return KYTParmExtractNotNull(block, id, KYTPARM_CHAR, length, text);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const short level = static_cast<short>(data[0] % 5);
    const size_t split = (static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8)) % (size - 2);
    std::vector<char> clob(data + 3, data + 3 + (split < size - 3 ? split : size - 3));
    std::vector<char> blob(data + 3 + clob.size(), data + size);
    if (clob.empty()) clob.push_back(0);
    if (blob.empty()) return 0;
    _KYTPARMLOB_STRUCT block{};
    KYTParmInitForParseBounded(&block, clob.data(), static_cast<long>(clob.size()), blob.data(),
                               static_cast<long>(blob.size()), 0);
    BlockSource source(&block);
    const short views = 2;
    try {
        long entries = 0;
        PGetItemReplyKYT::readTokens(source, views, [&](const PTokenEntryKYT&) { ++entries; });
        for (short v = 0; v < views; ++v) {
            CompTypeIdRetSeq seq;
            PGetItemReplyKYT::readSequence(source, level, seq);
        }
    } catch (const TQException&) {
        // A reply that does not read is refused: the expected end.
    }
    return 0;
}
