#pragma once
#include "vloexport.h"

// The double-byte lead table shared by every keyword scanner: entry b is 1
// when byte value b begins a double-byte character in the process's ANSI
// code page. A scanner that meets a lead byte takes it and the byte after it
// as one character, so a trail byte is never mistaken for a quote, a
// separator, a parenthesis or an operator.
//
// The table depends only on the code page, so it is built once per process,
// at the first call, and never changes afterwards; no scan can see it half
// built.

// Makes sure the table is built and answers 1 when the code page has lead
// bytes at all, else 0. Every scanner's constructor keeps this answer.
VLO_EXPORT int initDBCSTable();

// 1 when the table marks `c` as a lead byte; a negative `char` answers for
// the same byte taken as unsigned.
VLO_EXPORT int dbcsIsLeadByte(char c);

// 1 when at least one byte is marked, else 0.
VLO_EXPORT int dbcsAvailable();
