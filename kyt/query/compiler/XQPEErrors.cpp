#include "XQPEErrors.h"

#include "PClsEnvKYT.h"
#include "TQLogMessageInserts.h"

namespace xqpe {

TQQueryException queryError(long id, const TQLogMessageInserts& inserts, long left, long right) {
    const TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    TQLogMessageInserts listed = inserts;
    return TQQueryException(id, listed, left, right, static_cast<const char*>(text));
}

TQQueryException reasonedError(long id, long reason, const TQLogMessageInserts& inserts) {
    const TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    TQLogMessageInserts listed = inserts;
    return TQQueryException(id, reason, listed, static_cast<const char*>(text));
}

}  // namespace xqpe
