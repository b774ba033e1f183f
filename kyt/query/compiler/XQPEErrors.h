#pragma once
#include "vloexport.h"
// The compiler's query errors: each takes its text from the connector's
// catalogue and is located in the file the system has always named for it
// ("kyt/xqpeSemantics", "kyt/xqpe_tab"). The functions here build the
// exception; the caller raises it through the connector's family:
//     vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
#include "PCoreStatics.h"
#include "PRaiseKYT.h"
#include "TQQueryException.h"
#include "TQString.h"

class TQLogMessageInserts;

namespace xqpe {
constexpr const char* SEMANTICS_FILE = "kyt/xqpeSemantics";
constexpr const char* PARSER_FILE = "kyt/xqpe_tab";
constexpr const char* LEXER_FILE = "kyt/PQueryEngineKYT";

// Where a failure of the translations is located: the semantics' file and
// the function, without a line.
inline PThrowSite inSemantics(const char* function) { return {SEMANTICS_FILE, function, 0}; }

// Query error `id` at the positions, with the inserts, without a reason.
VLO_EXPORT TQQueryException queryError(long id, const TQLogMessageInserts& inserts, long left = 0, long right = 0);
inline TQQueryException queryError(long id, long left = 0, long right = 0) {
    return queryError(id, PCoreStatics::emptyInserts(), left, right);
}
// Query error `id` with a reason code and the inserts, without positions.
VLO_EXPORT TQQueryException reasonedError(long id, long reason,
                                          const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts());
// The internal error 5002 of an impossible state or of an operation that
// this build of the compiler does not provide; the reason code, where one
// is given, tells the impossible states apart.
inline TQQueryException internalFailure(long reason = 0) { return reasonedError(5002, reason); }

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
