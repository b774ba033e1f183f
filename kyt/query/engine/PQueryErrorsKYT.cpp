#include "PQueryErrorsKYT.h"

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"

namespace qerr {

namespace {
TQLogMessageInserts insertsOf(std::initializer_list<TQString> texts) {
    TQLogMessageInserts inserts;
    for (const TQString& t : texts) inserts.insert(t);
    return inserts;
}
}  // namespace

void raise(long n, const char* function, std::initializer_list<TQString> texts, long left, long right) {
    const TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(n));
    TQLogMessageInserts inserts = insertsOf(texts);
    TQQueryException exception(n, inserts, left, right, static_cast<const char*>(text));
    vloPrepareThrow(exception, PThrowSite{ENGINE_FILE, function, 0});
    throw exception;
}

void raiseReason(long n, long reason, const char* function, std::initializer_list<TQString> texts) {
    const TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(n));
    TQLogMessageInserts inserts = insertsOf(texts);
    TQQueryException exception(n, reason, inserts, static_cast<const char*>(text));
    vloPrepareThrow(exception, PThrowSite{ENGINE_FILE, function, 0});
    throw exception;
}

}  // namespace qerr
