/*
 * Builds the exception for a query error's parts from the catalogue text of its id, its inserts or
 * an empty list, and a nonzero reason or else the positions.
 */
#include "XQPEErrors.h"

#include "PClsEnvKYT.h"
#include "PCoreStatics.h"
#include "TQLogMessageInserts.h"

namespace xqpe {

TQQueryException QueryError::operator()() const {
    const TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    TQLogMessageInserts listed = inserts != nullptr ? *inserts : PCoreStatics::emptyInserts();
    if (reason != 0) return TQQueryException(id, reason, listed, static_cast<const char*>(text));
    return TQQueryException(id, listed, left, right, static_cast<const char*>(text));
}

}  // namespace xqpe
