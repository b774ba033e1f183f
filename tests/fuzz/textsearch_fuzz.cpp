// The basic text-search generator on arbitrary search text for both
// database kinds (first byte), with and without the phrase form (second
// bit). Only its syntax error may leave it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PQuerySyntaxExceptionKYT.h"
#include "PSimpleTextGenerateKYT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    KYTDBType kind(static_cast<short>(data[0] & 1));
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.c_str();
    PSimpleTextGenerateKYT generator(&kind);
    try {
        generator.Generate(TQString(text.c_str()), (data[0] >> 1) & 1);
    } catch (PQuerySyntaxExceptionKYT&) {
    }
    return 0;
}
