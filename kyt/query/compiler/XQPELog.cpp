/*
 * Supplies the compiler's shared log manager, made on the first call and reused after that, and
 * the helpers that trace and free what a node owns.
 */
#include "XQPELog.h"

#include <cstdio>

#include "PLogManagerKYT.h"
#include "PVector.h"
#include "TQString.h"

namespace xqpe {

PLogManagerKYT* semanticsLog() {
    static PLogManagerKYT* const log = PLogManagerKYT::makeLogManager("xqpeSemantics");
    return log;
}

void traceDelete(const char* scope, const void* address) {
    PLogManagerKYT* log = semanticsLog();
    // Leaves before any text is built, so deletions cost little while debug logging is off.
    if (!log->isEnabled_debug()) return;
    char line[64];
    std::snprintf(line, sizeof line, "=> about to delete addr: %p", address);
    log->debug(TQString("  ") + scope + line);
}

void freeText(const char* scope, TQString*& text) { freeOwned(scope, text); }

void freeVector(const char* scope, PVector*& vector) { freeOwned(scope, vector); }

PVector* sameElements(PVector* from) {
    auto* list = new PVector(10, 0);
    // Copies pointers only; the elements are shared with the source.
    for (unsigned long i = 0; from && i < from->size(); ++i) list->addLast((*from)[i]);
    return list;
}

}  // namespace xqpe
