#pragma once
#include "TQString.h"
#include "vloexport.h"

// Operator codes of query terms and expression nodes, and their printed
// texts. Connectors depend on these exact numbers and texts.
class VLO_EXPORT TQOpCode {
public:
    // The codes by what they denote; 0 is a leaf's "no operator". The
    // Boolean codes (AND, OR, NOT) alone join terms or nodes; BETWEEN, IN,
    // NOTIN and NOTBETWEEN take several values.
    enum Code : short {
        OP_NONE = 0,
        OP_EQUAL = 1,
        OP_NOT_EQUAL = 2,
        OP_GREATER = 3,
        OP_LESS = 4,
        OP_LIKE = 5,
        OP_AND = 6,
        OP_OR = 7,
        OP_NOT = 8,
        OP_NOTLIKE = 9,
        OP_BETWEEN = 10,
        OP_IN = 11,
        OP_NOTIN = 12,
        OP_GREATER_EQUAL = 13,
        OP_LESS_EQUAL = 14,
        OP_NOTBETWEEN = 15,
        OP_CONTAINS_TEXT = 16,
        OP_CONTAINS_TEXT_IN_CONTENT = 17,
    };

    // Sets count to 18 and returns the shared table, indexed by code.
    static const TQString* opStrings(long& count);
    // Raises TQUsageError 392 for a code outside 0 to 17.
    static TQString toString(short code);
    // The code whose text equals `text` exactly; -1 when none does.
    static short toOpCode(TQString text);
    // 1 for the codes that take several values (BETWEEN, IN, NOTIN, NOTBETWEEN).
    static int isMultiValueOp(short code);
};
