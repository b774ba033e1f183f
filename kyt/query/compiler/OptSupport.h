#pragma once
#include "vloexport.h"
// What the optimizer's objects and passes share: their trace lines go to
// the process-wide default log, and their failures are TQException with
// the catalogue text alone, located in the unit the system names for them.
#include "PLogManagerKYT.h"
#include "PTraceScopeKYT.h"
#include "PRaiseKYT.h"
#include "TQString.h"

namespace opt {
constexpr const char* OBJECTS_FILE = "kyt/POPT_Objects";
constexpr const char* VISITOR_FILE = "kyt/POPT_SQLTreeOptimizerKYT";
constexpr const char* UNION_FILE = "kyt/POPT_SQLUnionRewriteKYT";
constexpr const char* MARKING_FILE = "kyt/POPT_TreeACLMarkOptimizerKYT";
constexpr const char* DRIVER_FILE = "kyt/POPT_SQLOptimizerKYT";

VLO_EXPORT PLogManagerKYT* log();
// "  " + scope + "=> " + text at debug level, when debug logging is on.
VLO_EXPORT void debug(const char* scope, const TQString& text);
// The same line at trace level, written only when debug logging is on:
// the diagnostic that goes before a failure.
VLO_EXPORT void diagnostic(const char* scope, const char* text);
// "about to delete addr: %p" at debug level.
VLO_EXPORT void traceDelete(const char* scope, const void* address);

// The entry ("+ ") and exit ("- ") lines of a scope at trace level, as
// PTraceScopeKYT writes them, without its copy of the name: a walk opens
// one for every level of every node.
class VLO_EXPORT Scope {
public:
    explicit Scope(const char* name) : _name(name) { _line("+ "); }
    ~Scope() { _line("- "); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    void _line(const char* sign);
    const char* _name;
};

// Runs body between the entry and exit lines of scope; an exception passing
// through is traced and rethrown unchanged.
template <class Body>
auto traced(const char* scope, Body&& body) {
    Scope lines(scope);
    try {
        return body();
    } catch (...) {
        PTraceScopeKYT::tracePropagated(log(), scope);
        throw;
    }
}
}  // namespace opt
