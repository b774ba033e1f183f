#pragma once

// Classes and functions of the system's libraries are hidden unless marked;
// exported classes carry their key function in their own library so that
// catch and dynamic_cast work across plug-in boundaries.
#define VLO_EXPORT __attribute__((visibility("default")))
