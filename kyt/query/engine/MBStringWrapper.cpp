#include "MBStringWrapper.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "os/OsDBCS.h"
#include "PLogManagerKYT.h"
#include "PTraceScopeKYT.h"
#include "TQString.h"

namespace {
PLogManagerKYT* walkerLog() {
    static PLogManagerKYT* const log = PLogManagerKYT::getDefaultLogManager();
    return log;
}

// The walker runs once per character of a search text: its scope lines are
// made only when someone reads them.
struct Scope {
    std::optional<PTraceScopeKYT> lines;
    explicit Scope(const char* name) {
        if (walkerLog() && walkerLog()->isEnabled_trace()) lines.emplace(walkerLog(), name);
    }
};

void debugLine(const char* scope, const char* pattern, long value) {
    PLogManagerKYT* log = walkerLog();
    if (!log || !log->isEnabled_debug()) return;
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    log->debug(TQString("  ") + scope + "=> " + text);
}
}  // namespace

MBStringWrapper::MBStringWrapper(char* s) : str(s), len(0), pos(-1), charLen(0) {
    static constexpr const char* SCOPE = "MBSTRINGWRAPPER::MBSTRINGWRAPPER(-)";
    Scope trace(SCOPE);
    len = s ? static_cast<int>(std::strlen(s)) : 0;
    debugLine(SCOPE, "current locale: %d", os::ansiDoubleByteCodePage());
    if (s && walkerLog() && walkerLog()->isEnabled_debug())
        walkerLog()->debug(TQString("  ") + SCOPE + "=> parm str: <<" + s + ">>");
    debugLine(SCOPE, "len: %d", len);
}

int MBStringWrapper::containsMoreChars() {
    Scope trace("MBSTRINGWRAPPER::CONTAINSMORECHARS()");
    if (len == 0) return 0;
    if (pos < 0) return 1;
    return pos + charLen < len ? 1 : 0;
}

void MBStringWrapper::setToNextChar() {
    static constexpr const char* SCOPE = "MBSTRINGWRAPPER::SETTONEXTCHAR()";
    Scope trace(SCOPE);
    if (!containsMoreChars()) {
        if (walkerLog() && walkerLog()->isEnabled_debug())
            walkerLog()->debug(TQString("  ") + SCOPE + "=> No more characters left.");
        return;
    }
    debugLine(SCOPE, "pos before: %d", pos);
    pos += charLen == 2 ? 2 : 1;
    charLen = os::isDBCSLeadByte(static_cast<unsigned char>(str[pos])) ? 2 : 1;
    debugLine(SCOPE, "pos after: %d", pos);
    debugLine(SCOPE, "charLen: %d", charLen);
}

int MBStringWrapper::currentIsSBChar() {
    Scope trace("MBSTRINGWRAPPER::CURRENTISSBCHAR()");
    return charLen == 1 ? 1 : 0;
}

int MBStringWrapper::getCurrentMBChar(char* buf, int bufLen) {
    static constexpr const char* SCOPE = "MBSTRINGWRAPPER::GETCURRENTMBCHAR(-)";
    Scope trace(SCOPE);
    if (!buf) return 0;
    if (bufLen > 0) std::memset(buf, 0, static_cast<size_t>(bufLen));
    int count = charLen < bufLen ? charLen : bufLen;
    if (pos < 0 || count < 0) count = 0;
    // A lone lead byte at the end counts two bytes: its second is the
    // terminating zero, which the text holds.
    for (int i = 0; i < count; ++i) buf[i] = pos + i <= len ? str[pos + i] : 0;
    debugLine(SCOPE, "result: %lu", count);
    return count;
}

char MBStringWrapper::getCurrentSBChar() {
    Scope trace("MBSTRINGWRAPPER::GETCURRENTSBCHAR()");
    if (!str || pos < 0 || pos >= len) return 0;
    return str[pos];
}
