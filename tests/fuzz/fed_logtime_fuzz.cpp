// Feeds arbitrary catalogue time-stamp texts through the error log's
// conversion and into TQTimestamp::fromString, as the log listing does with
// a text log time. The conversion keeps the length and changes only the
// three separators; a text TQTimestamp cannot take must raise the system's
// exception, and one it takes must write itself out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TQErrorLogMgmtFed.h"
#include "TQException.h"
#include "TQTimestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const TQString converted = TQErrorLogMgmtFed::_convertTimestampText(text.c_str());
    const std::string out(static_cast<const char*>(converted));
    if (out.size() != text.size()) std::abort();
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != text[i] && !(i == 10 || i == 13 || i == 16)) std::abort();
    try {
        const TQTimestamp stamp = TQTimestamp::fromString(out.c_str());
        if (stamp.asString(nullptr).length() == 0) std::abort();
    } catch (const TQExceptionBase&) {
        // Refused as the system refuses a bad time stamp.
    }
    return 0;
}
