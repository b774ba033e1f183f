#pragma once
// The engine's query errors are located in "kyt/PQueryEngineKYT", without a
// line; they are built by the compiler's functions (XQPEErrors.h) and raised
// through the connector's family:
//     vloRaiseKYT(xqpe::queryError(7087, insertsKYT({name}), left, right), qerr::at(function));
#include "PRaiseKYT.h"
#include "XQPEErrors.h"

class PLogManagerKYT;

namespace qerr {
constexpr const char* ENGINE_FILE = "kyt/PQueryEngineKYT";

inline PThrowSite at(const char* function) { return {ENGINE_FILE, function, 0}; }
// Query error `id` at the positions whose one insert names what was not
// found; the name's text is made only as the error is raised, so that a
// lookup keeps its failing branch small.
inline auto namedError(long id, const char* name, long left, long right) {
    return [=] { return xqpe::queryError(id, insertsKYT({TQString(name)}), left, right)(); };
}
// 7088, reason 7, the id as its insert: no component type (view) has the id.
inline auto noComponent(long id) {
    return [id] { return xqpe::reasonedError(7088, 7, insertsKYT({TQString(id)}))(); };
}
// The internal error 5002 at the positions, after its descriptive text has
// been written at error level ("  " + scope + "=> " + text): the catalogue's
// text goes with the exception, the description only to the log.
[[gnu::cold]] xqpe::QueryError internalFailure(PLogManagerKYT* log, const char* scope, const TQString& text,
                                               long left = 0, long right = 0);
}  // namespace qerr
