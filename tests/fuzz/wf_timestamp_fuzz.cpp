// Feeds arbitrary catalogue time-stamp texts through the diagram listing's
// conversion and into TQTimestamp, as the listing does with the text of its
// time-stamp column (stripped, then converted). The conversion must keep the
// length and leave no ":" or " "; a text TQTimestamp cannot take must raise
// the system's exception, and one it takes must write itself out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQTimestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The column holds at most 26 characters; longer inputs still must not
    // break the conversion.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const TQString converted = PWFMgmtImpFed::convertTimestamp(text.c_str());
    const std::string out(static_cast<const char*>(converted));
    if (out.size() != text.size() || out.find_first_of(": ") != std::string::npos) std::abort();
    try {
        TQTimestamp stamp(out.c_str());
        const TQString written = stamp.asString(nullptr);
        if (written.length() == 0) std::abort();
    } catch (const TQExceptionBase&) {
        // Refused as the system refuses a bad time stamp.
    }
    return 0;
}
