#pragma once
// The lowest level that a log handed out by TQLogAccessor may write, kept
// where a caller reads it with one load: a line of a level below it is
// written by no such log, so the caller skips asking the log. While the
// default log is in use it is the current priority; while an application's
// own log or factory is installed it is the lowest int, and every question
// goes to the log again.
#include <atomic>
#include <climits>

#include "vloexport.h"

namespace plog {

// Constant-initialised to "ask the log", which is right before the first
// publication too.
VLO_EXPORT extern std::atomic<int> gLogFloor;

inline bool quietAt(int level) { return level < gLogFloor.load(std::memory_order_relaxed); }

// Computes the floor again from the current priority and the installation;
// called by whatever changes either.
VLO_EXPORT void _publishLogFloor();
// Whether an application's own log or factory is installed.
VLO_EXPORT void _setOwnLogInstalled(bool own);

}  // namespace plog
