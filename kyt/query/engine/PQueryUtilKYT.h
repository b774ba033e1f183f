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

// Owns a vector and frees it, its elements first by FreeElements, when it
// goes out of scope, whichever way that happens, unless released. Null is
// held as nothing. The vector is freed out of line: here it is only named,
// and a delete of it would free its memory without running its destructor.
template <void (*FreeElements)(PVector*)>
struct PVectorOwnerKYT {
    PVector* v;
    explicit PVectorOwnerKYT(PVector* vector) : v(vector) {}
    PVectorOwnerKYT(const PVectorOwnerKYT&) = delete;
    PVectorOwnerKYT& operator=(const PVectorOwnerKYT&) = delete;
    ~PVectorOwnerKYT() {
        if (v == nullptr) return;
        FreeElements(v);
        PQueryUtilKYT::PVectorDelete(v);
    }
    PVector* release() {
        PVector* out = v;
        v = nullptr;
        return out;
    }
};

// Frees the individually allocated int32_t ids of a vector (as the engine
// answers attribute ids), not the vector.
VLO_EXPORT void PInt32IdsDeleteElementsKYT(PVector* ids);
using PInt32IdsOwnerKYT = PVectorOwnerKYT<&PInt32IdsDeleteElementsKYT>;

// The texts of the engine's debug trace: one long put into a printf
// pattern, and the line written just before an object is deleted.
namespace querytrace {
TQString formatLong(const char* pattern, long value);
TQString aboutToDelete(const void* address);
}  // namespace querytrace
