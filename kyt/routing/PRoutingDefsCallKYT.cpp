#include "PRoutingDefsCallKYT.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "PRoutingCheckKYT.h"
#include "PTxManagerKYT.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"

namespace routing {

void fillField(char* buffer, unsigned size, const char* value, const char* label, const PThrowSite& site) {
    std::memset(buffer, 0, size);
    if (value == nullptr) return;
    checkText(value, label, 0, size - 1, false, site);
    std::memcpy(buffer, value, std::strlen(value));
}

void raiseServer(unsigned long message, const TQString& text, const char* insert, long returnCode,
                 const TQString& state, const PThrowSite& site) {
    TQLogMessageInserts inserts;
    if (insert != nullptr) inserts.insert(insert);
    TQException failure(text, message, static_cast<TQExceptionBase::TQSeverity>(1), returnCode, state, inserts);
    vloPrepareThrow(failure, site);
    throw failure;
}

TQString defsFormat(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0) std::vsnprintf(out.data(), out.size() + 1, pattern, again);
    va_end(again);
    return TQString(out.c_str());
}

void rollbackQuietly(PTxManagerKYT* tx) {
    if (tx == nullptr) return;
    try {
        tx->rollbackImplicitTx();
    } catch (...) {
    }
}

}  // namespace routing
