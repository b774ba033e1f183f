#pragma once

// Classes and functions of the system's libraries are hidden unless marked;
// exported classes carry their key function in their own library so that
// catch and dynamic_cast work across plug-in boundaries.
#define VLO_EXPORT __attribute__((visibility("default")))

// The headers use C++20 (constinit, concepts, designated initializers).
#if __cplusplus < 202002L
#error "the vlo headers need C++20: compile with -std=c++20, or link a vlo:: CMake target, or use pkg-config's --cflags"
#endif
