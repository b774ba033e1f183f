#pragma once
// Helpers over the two list shapes the engine passes around: id vectors
// (PVector of individually allocated longs) and vectors of id vectors
// (component path lists). Copies and combinations move pointers only.
#include "TQString.h"
#include "vloexport.h"

class PVector;

class VLO_EXPORT PQueryUtilKYT {
public:
    static TQString PVectorOfLongToString(PVector* vector);
    static TQString PVectorOfPVectorsToString(PVector* vector);
    static void PVectorAddLong(PVector* vector, long value);
    // The index of the last element equal to value, -1 for none.
    static long PVectorFindLong(PVector* vector, long value);
    static void PVectorDeleteElements(PVector* vector);
    static void PVectorOfPVectorsDeleteElements(PVector* vector);
    // Elements are compiler objects (QEClassInstance), deleted virtually.
    static void PVectorDeleteObjects(PVector* vector);
    static void PVectorDelete(PVector* vector);
    static void PVectorRemoveAll(PVector* vector);
    static void PVectorAppend(PVector* destination, PVector* source);
    static PVector* PVectorCopy(PVector* vector);
    static void PVectorPrepend(PVector*& target, PVector* front);
    static PVector* PVectorCombineThreeVectors(PVector* a, PVector* b, PVector* c);
    static PVector* PVectorCombineAndDelete(PVector* target, PVector* source);
    static void TQStringReplace(TQString& text, const char* oldText, const char* newText);
    // Logs the text and throws TQQueryException 5002 built from the number.
    [[noreturn]] static void internalError(const char* errorString);
};
