#pragma once
// The handler that the definition side's operations share: an exception of
// the system's tree passes on with the operation's location added, anything
// else becomes TQException 562 naming the source file and line.
#include <utility>

#include "PRoutingCheckKYT.h"
#include "PStepKYT.h"
#include "PThrow.h"
#include "TQException.h"

namespace routing {

// Every location of the definition manager names its one source file.
constexpr const char* MGMT_FILE = "kyt/TQDocRoutingServiceMgmtKYT.cpp";

inline PThrowSite mgmtSite(const char* method, unsigned long line) { return PThrowSite{MGMT_FILE, method, line}; }

// Runs `body`; `cleanup` runs first on any failure.
template <class Body, class Cleanup>
auto guarded(const PThrowSite& site, Body&& body, Cleanup&& cleanup) -> decltype(body()) {
    return runStepKYT(site, std::forward<Cleanup>(cleanup), std::forward<Body>(body),
                      [&] { vloRaise<TQException>(internalText(site), 562, site); });
}

template <class Body>
auto guarded(const PThrowSite& site, Body&& body) -> decltype(body()) {
    return guarded(site, std::forward<Body>(body), [] {});
}

}  // namespace routing
