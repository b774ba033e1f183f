#pragma once
#include "TQString.h"
#include "vloexport.h"

// Operator codes of query terms and expression nodes, and their printed
// texts. Connectors depend on these exact numbers and texts.
class VLO_EXPORT TQOpCode {
public:
    // Sets count to 18 and returns the shared table, indexed by code.
    static const TQString* opStrings(long& count);
    // Raises TQUsageError 392 for a code outside 0 to 17.
    static TQString toString(short code);
    // The code whose text equals `text` exactly; -1 when none does.
    static short toOpCode(TQString text);
    // 1 for the codes that take several values (BETWEEN, IN, NOTIN, NOTBETWEEN).
    static int isMultiValueOp(short code);
};
