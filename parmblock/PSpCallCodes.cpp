#include "PSpCallCodes.h"

#include <limits>

#include "PThrow.h"

TQString spCallState(long returnCode, long reasonCode, long extReturnCode, long extReasonCode) {
    if (returnCode == 0 && extReturnCode == 0) return TQString();
    TQString state = TQString("[LS RC = ") + TQString(returnCode);
    if (reasonCode != 0) state += TQString(", LS reasonCode = ") + TQString(reasonCode);
    if (extReturnCode != 0) state += TQString(", SQL RC = ") + TQString(extReturnCode);
    if (extReasonCode != 0) state += TQString(", SQL state = ") + TQString(extReasonCode);
    state += "]";
    return state;
}

void raiseRefusedElement(const PThrowSite& site, short elementId,
                         unsigned short dataType, long result) {
    throwUsageError(303, site,
                    TQString(" [elementID = ") + TQString(static_cast<int>(elementId)) + ", dataType = " +
                        TQString(static_cast<int>(dataType)) + ", RC = " + TQString(result) + "]");
}

int32_t elementLong(const PThrowSite& site, short elementId, long value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throwUsageError(303, site,
                        TQString(" [elementID = ") + TQString(static_cast<int>(elementId)) + ", value = " +
                            TQString(value) + " does not fit 32 bits]");
    return static_cast<int32_t>(value);
}
