// The MIME type a play reply names, kept apart so that it can be fuzzed on
// its own.
#include <cstring>
#include <string>

#include "TQStreamKYT.h"

TQString TQStreamKYT::extractMimeTypeForStreamInfo(const char* info) {
    if (info == nullptr) return TQString("0");
    static const char kKey[] = "Content-type";
    const char* key = std::strstr(info, kKey);
    if (key == nullptr) return TQString("0");
    // The value follows ": "; a key at the very end of the text has none,
    // and nothing is read past the text's end.
    const char* cursor = key + (sizeof kKey - 1);
    for (int skip = 0; skip < 2 && *cursor != '\0'; ++skip) ++cursor;
    const char* end = cursor;
    while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
    TQString value(std::string(cursor, static_cast<size_t>(end - cursor)).c_str());
    value.strip();
    return value;
}
