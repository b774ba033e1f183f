#pragma once
// The content objects hand their streams over as strstream objects, so the
// exchange keeps that type. This is the one place that includes the header;
// its deprecation notice (which the library gives only while __DEPRECATED
// is defined) is silenced here and nowhere else.
#pragma push_macro("__DEPRECATED")
#undef __DEPRECATED
#include <strstream>
#pragma pop_macro("__DEPRECATED")
