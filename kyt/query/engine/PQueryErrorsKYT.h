#pragma once
// The engine's throws: every query error takes its text from the
// connector's catalogue by number, is located in "kyt/PQueryEngineKYT",
// logged at error level and thrown by value.
#include <initializer_list>

#include "TQString.h"

namespace qerr {
constexpr const char* ENGINE_FILE = "kyt/PQueryEngineKYT";

// Message n with the inserts and positions, no reason.
[[noreturn]] void raise(long n, const char* function, std::initializer_list<TQString> inserts = {}, long left = 0,
                        long right = 0);
// Message n with a reason code and inserts, no positions.
[[noreturn]] void raiseReason(long n, long reason, const char* function, std::initializer_list<TQString> inserts = {});
// 7088, reason 7, the id as its insert.
[[noreturn]] inline void noComponent(long id, const char* function) { raiseReason(7088, 7, function, {TQString(id)}); }
}  // namespace qerr
