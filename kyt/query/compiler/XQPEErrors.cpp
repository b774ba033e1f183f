#include "XQPEErrors.h"

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"

namespace xqpe {

namespace {
[[noreturn]] void raise(TQQueryException& exception, const PThrowSite& site) {
    vloPrepareThrow(exception, site);
    throw exception;
}
}  // namespace

void raiseQueryError(long messageId, long left, long right, const PThrowSite& site) {
    TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(messageId));
    TQQueryException exception(messageId, left, right, text);
    raise(exception, site);
}

void raiseQueryError(long messageId, TQLogMessageInserts& inserts, long left, long right,
                     const PThrowSite& site) {
    TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(messageId));
    TQQueryException exception(messageId, inserts, left, right, text);
    raise(exception, site);
}

void internalError(const char* function) {
    TQString text = PClsEnvKYT::gantryMsg(5002);
    TQQueryException exception(5002L, static_cast<const char*>(text));
    raise(exception, {SEMANTICS_FILE, function, 0});
}

void internalError(const char* function, long reason) {
    TQString text = PClsEnvKYT::gantryMsg(5002);
    TQQueryException exception(5002L, reason, static_cast<const char*>(text));
    raise(exception, {SEMANTICS_FILE, function, 0});
}

}  // namespace xqpe
