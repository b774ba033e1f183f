#pragma once
#include "vloexport.h"
// The compiler's throws: every query error takes its text from the
// connector's catalogue and is located in the file the system has always
// named for it ("kyt/xqpeSemantics", "kyt/xqpe_tab").
#include "PThrow.h"
#include "TQString.h"

class TQLogMessageInserts;

namespace xqpe {
constexpr const char* SEMANTICS_FILE = "kyt/xqpeSemantics";
constexpr const char* PARSER_FILE = "kyt/xqpe_tab";
constexpr const char* LEXER_FILE = "kyt/PQueryEngineKYT";

[[noreturn]] VLO_EXPORT void raiseQueryError(long messageId, long left, long right, const PThrowSite& site);
[[noreturn]] VLO_EXPORT void raiseQueryError(long messageId, TQLogMessageInserts& inserts, long left,
                                  long right, const PThrowSite& site);
// The internal error 5002 of an impossible state or of an operation that
// this build of the compiler does not provide.
[[noreturn]] VLO_EXPORT void internalError(const char* function);
// The same with the reason code that tells the impossible states apart.
[[noreturn]] VLO_EXPORT void internalError(const char* function, long reason);

// A compile may make at most this many tree objects: a step is translated
// once per branch of the one before, so a few nested wildcards would
// otherwise multiply without bound.
// (The fuzzers build the compiler with a smaller one, so that a runaway
// input ends within their time limit.)
#ifndef VLO_TREE_BUDGET
#define VLO_TREE_BUDGET 2000000
#endif
constexpr unsigned long TREE_BUDGET = VLO_TREE_BUDGET;
// Thrown when a compile passes its budget; the engine turns it into query
// error 5020 at the root's positions.
struct TreeBudgetExceeded {};
}  // namespace xqpe
