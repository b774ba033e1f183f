#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQLogMessageInserts;
class TQLocale;

// Objects of the core library that exist from load time on.
namespace PCoreStatics {

// The insert list that throw sites without inserts of their own pass; it
// only ever holds insert 0.
VLO_EXPORT const TQLogMessageInserts& emptyInserts();

// The operator texts of query expressions, indexed by operator code.
constexpr long OP_TEXT_COUNT = 18;
VLO_EXPORT const TQString* operatorTexts();

// The process-wide locale placeholder.
VLO_EXPORT TQLocale& locale();

// The core catalogue's text of `messageId` followed by `appended`.
VLO_EXPORT TQString coreMessage(unsigned long messageId, const char* appended);

}  // namespace PCoreStatics
