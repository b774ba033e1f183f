#pragma once
#include "vloexport.h"

// Failure injection for the port layer's calls that a test cannot make fail
// from outside (a full disk, a process table without room). A test arms
// one call; the next use of it anywhere fails with the given error number
// as the operating system would report it, and the call is disarmed.
namespace os {

enum class Call { startProgram, makeTempFile, makeTempDirectory, startThread };

VLO_EXPORT void failNext(Call call, int error);

// The armed error of `call` (disarming it), or 0: for the port layer itself.
int takeFault(Call call);

}  // namespace os
