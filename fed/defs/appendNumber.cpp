#include "appendNumber.h"

void appendNumber(TQString& text, long value) { text += TQString(value); }

TQString anyToString(const TQAny& value) {
    if (value.typeCode() != TQAny::tc_string) return TQString();
    return static_cast<TQString>(value);
}
