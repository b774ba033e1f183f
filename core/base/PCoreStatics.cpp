#include "PCoreStatics.h"

#include "PClsEnv.h"
#include "TQLocale.h"
#include "TQLogMessageInserts.h"

// Built in this order when the library is loaded, destroyed in reverse order
// at unload.
namespace {

const TQLogMessageInserts gEmptyInserts;

const TQString gOperatorTexts[PCoreStatics::OP_TEXT_COUNT] = {
    "  ",      " == ",      " <> ",    " > ",      " < ",     " LIKE ",
    " AND ",   " OR ",      " NOT ",   " NOTLIKE ", " BETWEEN ", " IN ",
    " NOTIN ", " >= ",      " <= ",    " NOTBETWEEN ", " CONTAINS_TEXT ",
    " CONTAINS_TEXT_IN_CONTENT ",
};

TQLocale gLocale;

}  // namespace

namespace PCoreStatics {

const TQLogMessageInserts& emptyInserts() { return gEmptyInserts; }

const TQString* operatorTexts() { return gOperatorTexts; }

TQLocale& locale() { return gLocale; }

TQString coreMessage(unsigned long messageId, const char* appended) {
    TQString text = PClsEnv::gantryMsg(static_cast<int>(messageId));
    if (appended) text += appended;
    return text;
}

}  // namespace PCoreStatics
