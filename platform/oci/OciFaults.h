#pragma once
// Failure injection through the SQL/CLI stand-in's registry
// (tabracli::Faults), keyed by OCI function name or "CALL NAME". The native
// error is the Oracle error number; a state of class "01" (a warning) makes
// the call succeed with information instead of failing.

#include <string>

#include "OciHandles.h"
#include "TabraFaults.h"

namespace ociclient::detail {

// OCI_SUCCESS when nothing was pending; OCI_ERROR or OCI_SUCCESS_WITH_INFO
// with the record in `diags` when something was.
inline sword injectedFault(const std::string& function, Diagnostics& diags) {
    std::string state, message;
    int native = 0;
    if (!tabracli::Faults::take(function.c_str(), state, native, message)) return OCI_SUCCESS;
    diags.set(native < 0 ? -native : native, message);
    return state.rfind("01", 0) == 0 ? OCI_SUCCESS_WITH_INFO : OCI_ERROR;
}

}  // namespace ociclient::detail
