// Feeds arbitrary text to the federated query-string reader. A text that
// cannot be read must raise the system's exception and leave nothing
// behind; anything else (a standard exception, a crash, a leak or another
// sanitizer report) stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PQueryStringFed.h"
#include "TQException.h"
#include "TQQExpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        delete PQueryStringFed::parse(text.c_str());
    } catch (const TQException&) {
    }
    return 0;
}
