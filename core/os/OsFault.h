#pragma once
#include "vloexport.h"

// Failure injection for the port layer's calls that a test cannot make fail
// from outside (a full disk, a process table without room). A test arms
// one call; the next use of it anywhere fails with the given error number
// as the operating system would report it, and the call is disarmed.
namespace os {

enum class Call { startProgram, makeTempFile, makeTempDirectory, startThread };

// Arms `call`: the use after the next `after` ones (the next one, by
// default) fails with `error`; the uses before it go through. A test whose
// scenario makes other such calls first (the delivery threads of members
// before the worker that waits for them) names how many.
VLO_EXPORT void failNext(Call call, int error, int after = 0);

// The armed error of `call` (disarming it), or 0: for the port layer itself.
int takeFault(Call call);

}  // namespace os
