#pragma once
#include "vloexport.h"
// The compiler's query errors: each takes its text from the connector's
// catalogue and is located in the file the system has always named for it
// ("kyt/xqpeSemantics", "kyt/xqpe_tab"). The functions here return a query
// error's parts; the caller raises it through the connector's family, which
// builds the exception from them:
//     vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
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

// A query error as its parts: the exception is built from them only as it
// is raised (vloRaiseKYT calls the parts), so that the failure branch of a
// hot walk holds no exception of its own. The inserts, where there are any,
// are the caller's and outlive the raising statement.
struct QueryError {
    long id;
    long reason;
    long left;
    long right;
    const TQLogMessageInserts* inserts;

    // The exception: the connector's text of the id, the inserts, and the
    // reason code or the positions.
    [[gnu::cold]] VLO_EXPORT TQQueryException operator()() const;
};

// Query error `id` at the positions, with the inserts, without a reason.
inline QueryError queryError(long id, long left = 0, long right = 0) { return {id, 0, left, right, nullptr}; }
inline QueryError queryError(long id, const TQLogMessageInserts& inserts, long left = 0, long right = 0) {
    return {id, 0, left, right, &inserts};
}
// Query error `id` with a reason code and the inserts, without positions.
inline QueryError reasonedError(long id, long reason) { return {id, reason, 0, 0, nullptr}; }
inline QueryError reasonedError(long id, long reason, const TQLogMessageInserts& inserts) {
    return {id, reason, 0, 0, &inserts};
}
// The internal error 5002 of an impossible state or of an operation that
// this build of the compiler does not provide; the reason code, where one
// is given, tells the impossible states apart.
inline QueryError internalFailure(long reason = 0) { return reasonedError(5002, reason); }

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
