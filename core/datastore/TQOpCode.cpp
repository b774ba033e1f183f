#include "TQOpCode.h"

#include "PCoreStatics.h"
#include "PThrow.h"

const TQString* TQOpCode::opStrings(long& count) {
    count = PCoreStatics::OP_TEXT_COUNT;
    return PCoreStatics::operatorTexts();
}

TQString TQOpCode::toString(short code) {
    if (code < 0 || code >= PCoreStatics::OP_TEXT_COUNT)
        throwUsageError(392, "TQOpCode::toString", "");
    return PCoreStatics::operatorTexts()[code];
}

short TQOpCode::toOpCode(TQString text) {
    const TQString* texts = PCoreStatics::operatorTexts();
    for (short code = PCoreStatics::OP_TEXT_COUNT - 1; code >= 0; --code)
        if (texts[code] == text) return code;
    return -1;
}

int TQOpCode::isMultiValueOp(short code) {
    return code == 10 || code == 11 || code == 12 || code == 15 ? 1 : 0;
}
