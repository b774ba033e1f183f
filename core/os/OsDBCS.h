#pragma once
#include "vloexport.h"

// The lead bytes of double-byte characters in the process's ANSI code page.
// Linux has no such code page of its own: text is UTF-8 or a single-byte
// code page, neither of which has lead bytes, so by default there are none.
// The environment variable VLO_ANSI_CODEPAGE may name a double-byte Windows
// code page (932, 936, 949, 950) whose lead bytes the scanners then respect;
// it is read once, at the first question.
namespace os {

// The code page named by VLO_ANSI_CODEPAGE, or 0 when none (or no known
// double-byte one) is named.
VLO_EXPORT int ansiDoubleByteCodePage();

// True when `byte` starts a double-byte character in that code page.
VLO_EXPORT bool isDBCSLeadByte(unsigned char byte);

}  // namespace os
