/*
 * Logs an internal failure's description when error lines are enabled and builds the 5002 error
 * either way, leaving the raise to the caller.
 */
#include "PQueryErrorsKYT.h"

#include "PLogManagerKYT.h"

namespace qerr {

xqpe::QueryError internalFailure(PLogManagerKYT* log, const char* scope, const TQString& text, long left, long right) {
    if (log != nullptr && log->isEnabled_error()) log->error(TQString("  ") + scope + "=> " + text);
    return xqpe::queryError(5002, left, right);
}

}  // namespace qerr
