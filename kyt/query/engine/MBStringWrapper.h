#pragma once
// A walker over a text of the process's multi-byte character set, one
// character at a time, telling double-byte characters (a lead byte of the
// ANSI code page and the byte after it) from single bytes, so that the
// second byte of a double-byte character is never read as a wildcard or an
// escape character. The text is neither copied nor owned.
#include "vloexport.h"

class VLO_EXPORT MBStringWrapper {
public:
    explicit MBStringWrapper(char* str);
    int containsMoreChars();
    void setToNextChar();
    int currentIsSBChar();
    // The current character's bytes, at most bufLen of them, after bufLen
    // zero bytes; the count copied.
    int getCurrentMBChar(char* buf, int bufLen);
    char getCurrentSBChar();

private:
    char* str;
    int len;
    int pos;
    int charLen;
};
