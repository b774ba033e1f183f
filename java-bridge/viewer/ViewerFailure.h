#pragma once
// Failures inside the viewer bridge: a code raised by value and turned into a
// Java exception at the end of each native method.
#include <atomic>
#include <cstdint>

struct CException_MST {
    int32_t code;
};

enum : int32_t {
    kFailSystemAnswer = -1,   // the viewing library answered with an error
    kFailOutOfMemory = 0,
    kFailNoHandle = 1,
    kFailSystemFunction = 2,
    kFailLoadLibrary = 3,
    kFailNoResources = 4,
    kFailNotRegistered = 5,
    kFailUnsupportedFormat = 6,
};

// The text of a code from 0 to 6; null for any other.
const char* failureText(int32_t code);

[[noreturn]] inline void raiseFailure(int32_t code) { throw CException_MST{code}; }

// A failure without a code (waits ended by an abort flag, bare texts): the
// native methods report it as an unknown failure.
struct CUnknownFailure_MST {
    const char* text;
};
