#pragma once
#include "TQString.h"
#include "vloexport.h"

class PCollection;

// An ordered list of strings that travels as one text, the counted-string
// form: each element as its byte length in decimal, one blank and its bytes,
// with nothing between elements ("3 abc2 de"). Elements carry their own
// length, so they may hold blanks, digits or any other byte without
// escaping, and a counted-string text may itself be an element of another
// list. Persistent identifiers build their id and pid strings with it.
class VLO_EXPORT PStringId {
public:
    PStringId();
    // Parses the counted-string form; malformed text raises 303 with the
    // text in square brackets.
    PStringId(const char* text);
    virtual ~PStringId();

    PStringId(const PStringId&) = delete;
    PStringId& operator=(const PStringId&) = delete;

    void addString(const char* text);
    unsigned long numElements();
    // A copy of the element at the 0-based index; an index at or past the
    // end raises the collection's "Invalid cursor".
    TQString operator[](unsigned long index);
    TQString totalString();
    // 1 when both lists hold the same elements, byte for byte, in order.
    int operator==(PStringId& other);
    // 1 when every byte is a decimal digit; the empty text counts as digits.
    int isDigits(const char* text);

private:
    void _append(const char* bytes, unsigned long length);
    TQString* _element(unsigned long index);

    PCollection* _elements;  // owns the TQString copies it points to
};
