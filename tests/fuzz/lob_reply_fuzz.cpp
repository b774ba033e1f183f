// Arbitrary bytes as the reply document of a resource-manager order, copied
// into a content object's metadata, and as time stamps through both
// conversions. A refusal raises TQException; anything else the sanitizers
// see is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PResourceMetaKYT.h"
#include "TQException.h"
#include "TQLobKYT.h"
#include "pHTTPStreamKYT.h"
#include "pRMReplyKYT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TQLobKYT* lob = new TQLobKYT();
    const char* text = reinterpret_cast<const char*>(data);
    // The reply the last exchange left, as the transfer core would.
    auto& reply = const_cast<pRMReplyKYT&>(lob->_getHttpStream()->reply());
    reply.clear();
    try {
        reply.parseDocument(text, size);
        lob->_getResourceMeta()->setOrgFileName(size > 0 && (data[0] & 1) ? "#" : "");
        lob->_setResourceMeta();
    } catch (const TQExceptionBase&) {
    }
    const std::string stamp(text, size);
    try {
        TQString ls = lob->_convertToLSDate(stamp.c_str());
        TQString rm = lob->_convertToRMDate(stamp.c_str());
        if (ls.length() > 26 || rm.length() > stamp.size()) __builtin_trap();
        (void)lob->_convertToLSDate(rm);
    } catch (const TQExceptionBase&) {
    }
    return 0;
}
