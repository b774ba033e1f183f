#pragma once
// The return codes of a library-server stored-procedure call as both
// connectors report them, and the refusal of an element that the parameter
// block will not take.
#include <cstdint>

#include "PThrow.h"
#include "TQString.h"

// "[LS RC = n" and then ", LS reasonCode = ", ", SQL RC = " and ", SQL
// state = " with their values where those are not 0, and "]"; empty when the
// return code and the extended return code are both 0.
TQString spCallState(long returnCode, long reasonCode, long extReturnCode, long extReasonCode);

// Raises TQUsageError 303 for an element that the block refused with
// `result`: a block missing an element says something else than the caller
// meant and must never be sent.
[[noreturn]] void raiseRefusedElement(const PThrowSite& site, short elementId,
                                      unsigned short dataType, long result);
// The 4-byte element of `value`; raises TQUsageError 303 when the value
// does not fit 32 bits, which the block would otherwise cut.
int32_t elementLong(const PThrowSite& site, short elementId, long value);
