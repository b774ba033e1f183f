/*
 * Prints, searches, joins and frees PVector lists of raw pointers, and also replaces text, raises
 * the internal error 5002 and formats trace texts. A PVector does not free what it points to, so
 * freeing a list takes two steps, the elements first and then the vector. Copying and appending
 * share the elements between vectors, and only one holder may delete them. The functions keep no
 * state and fetch the default log manager whenever they trace.
 */
#include "PQueryUtilKYT.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PVector.h"
#include "QEClassInstance.h"
#include "TQQueryException.h"
#include "SqlLogicalExpression.h"

namespace {
PLogManagerKYT* classLogger() { return PLogManagerKYT::getDefaultLogManager(); }

void debugLine(const char* scope, const TQString& text) {
    PLogManagerKYT* log = classLogger();
    if (log != nullptr && log->isEnabled_debug()) log->debug(TQString("  ") + scope + "=> " + text);
}
// The same line, its text made only when debug lines are written.
template <class Make>
    requires std::is_invocable_v<Make>
void debugLine(const char* scope, Make&& make) {
    PLogManagerKYT* log = classLogger();
    // The explicit TQString selects the overload above, since the constraint shuts this template
    // out for arguments that cannot be called.
    if (log != nullptr && log->isEnabled_debug()) debugLine(scope, TQString(make()));
}
}  // namespace

TQString PQueryUtilKYT::PVectorOfLongToString(PVector* vector) {
    if (vector == nullptr) return TQString("NULL");
    TQString out("{");
    for (unsigned long i = 0; i < vector->size(); ++i) {
        if (i > 0) xqpe::append(out, ",");
        xqpe::append(out, TQString(*static_cast<long*>((*vector)[i])));
    }
    xqpe::append(out, "}");
    return out;
}

// A null inner vector shows as NULL, as in {{1,2},NULL}.
TQString PQueryUtilKYT::PVectorOfPVectorsToString(PVector* vector) {
    if (vector == nullptr) return TQString("NULL");
    TQString out("{");
    for (unsigned long i = 0; i < vector->size(); ++i) {
        if (i > 0) xqpe::append(out, ",");
        xqpe::append(out, PVectorOfLongToString(static_cast<PVector*>((*vector)[i])));
    }
    xqpe::append(out, "}");
    return out;
}

void PQueryUtilKYT::PVectorAddLong(PVector* vector, long value) {
    long* element = new long(value);
    try {
        vector->addLast(element);
    } catch (...) {
        // No vector holds the element when addLast throws, so it is freed here.
        delete element;
        throw;
    }
}

// Gives the zero-based position of the last match, or -1: searching 5 in {5,7,5} gives 2.
long PQueryUtilKYT::PVectorFindLong(PVector* vector, long value) {
    long found = -1;
    for (unsigned long i = 0; i < vector->size(); ++i)
        if (*static_cast<long*>((*vector)[i]) == value) found = static_cast<long>(i);
    return found;
}

// Leaves the vector with dangling pointers, so it must be deleted or emptied next.
void PQueryUtilKYT::PVectorDeleteElements(PVector* vector) {
    if (vector == nullptr) return;
    for (unsigned long i = 0; i < vector->size(); ++i) delete static_cast<long*>((*vector)[i]);
}

void PQueryUtilKYT::PVectorOfPVectorsDeleteElements(PVector* vector) {
    if (vector == nullptr) return;
    for (unsigned long i = 0; i < vector->size(); ++i) {
        auto* inner = static_cast<PVector*>((*vector)[i]);
        if (inner == nullptr) continue;
        PVectorDeleteElements(inner);
        delete inner;
    }
}

// The elements must really be QEClassInstance objects, as the cast is not checked.
void PQueryUtilKYT::PVectorDeleteObjects(PVector* vector) {
    if (vector == nullptr) return;
    for (unsigned long i = 0; i < vector->size(); ++i) delete static_cast<QEClassInstance*>((*vector)[i]);
}

void PQueryUtilKYT::PVectorDelete(PVector* vector) { delete vector; }

// Empties from the back and frees no element; another holder must still own them.
void PQueryUtilKYT::PVectorRemoveAll(PVector* vector) {
    if (vector == nullptr) return;
    while (vector->size() > 0) vector->remove(vector->size() - 1);
}

// source must be a different vector, because its size is read again on each round.
void PQueryUtilKYT::PVectorAppend(PVector* destination, PVector* source) {
    assert(destination != nullptr);
    if (source == nullptr) return;
    for (unsigned long i = 0; i < source->size(); ++i) destination->addLast((*source)[i]);
}

PVector* PQueryUtilKYT::PVectorCopy(PVector* vector) {
    if (vector == nullptr) return nullptr;
    auto* copy = new PVector(vector->size());
    PVectorAppend(copy, vector);
    return copy;
}

// Target {3,4} with front {1,2} becomes {1,2,3,4}. The old target vector is deleted while its
// elements live on in the new one; front stays with the caller.
void PQueryUtilKYT::PVectorPrepend(PVector*& target, PVector* front) {
    auto* joined = new PVector(10, 10);
    PVectorAppend(joined, front);
    PVectorAppend(joined, target);
    delete target;
    target = joined;
}

// Three nulls give null; otherwise the result is a new vector and a, b and c remain as they were.
PVector* PQueryUtilKYT::PVectorCombineThreeVectors(PVector* a, PVector* b, PVector* c) {
    return inMethodFrameKYT(classLogger(), "PQUERYUTILKYT::PVECTORCOMBINETHREEVECTORS(a,b,c)", [&]() -> PVector* {
        PVector* out = nullptr;
        for (PVector* v : {a, b, c}) {
            if (v == nullptr) continue;
            if (out == nullptr) out = PVectorCopy(v);
            else PVectorAppend(out, v);
        }
        return out;
    });
}

// The elements of source move to target and its vector is deleted, so source must not be used
// afterwards. If one argument is null, the other is returned itself.
PVector* PQueryUtilKYT::PVectorCombineAndDelete(PVector* target, PVector* source) {
    const char* scope = "PQUERYUTILKYT::PVECTORCOMBINEANDDELETE(target,source)";
    return inMethodFrameKYT(classLogger(), scope, [&]() -> PVector* {
        if (source == nullptr) return target;
        if (target == nullptr) return source;
        PVectorAppend(target, source);
        char line[64];
        std::snprintf(line, sizeof line, "about to delete addr: %p", static_cast<void*>(source));
        debugLine(scope, line);
        delete source;
        return target;
    });
}

void PQueryUtilKYT::TQStringReplace(TQString& text, const char* oldText, const char* newText) {
    const char* scope = "PQUERYUTILKYT::TQSTRINGREPLACE(str,old,new)";
    inMethodFrameKYT(classLogger(), scope, [&] {
        debugLine(scope, [&] { return TQString("parm: input str: ") + text; });
        debugLine(scope, [&] { return TQString("parm: old char: ") + oldText; });
        debugLine(scope, [&] { return TQString("parm: new char: ") + newText; });
        const TQString oldPart(oldText);
        const TQString newPart(newText);
        const unsigned long oldLength = oldPart.length();
        if (oldLength == 0) return;
        int replaced = 0;
        unsigned long at = text.indexOf(oldPart, 1);
        // Positions count from 1, so 0 means not found.
        while (at != 0) {
            TQString before = text.subString(1, at - 1);
            TQString after = text.subString(at + oldLength, text.length());
            text = before + newPart + after;
            replaced = 1;
            // The search resumes behind the inserted text; otherwise replacing a by aa would never
            // end.
            at = text.indexOf(oldPart, at + newPart.length());
        }
        if (replaced) debugLine(scope, [&] { return TQString("out: ") + text; });
    });
}

void PQueryUtilKYT::internalError(const char* errorString) {
    const char* scope = "PQUERYUTILKYT::INTERNALERROR(errorString)";
    inMethodFrameKYT(classLogger(), scope, [&] {
        PLogManagerKYT* log = classLogger();
        if (log != nullptr && log->isEnabled_error()) log->error(TQString("  ") + scope + "=> " + errorString);
        vloRaiseKYT(TQQueryException(5002L), {"kyt/PQueryUtilKYT", "PQueryUtilKYT::internalError", __LINE__});
    });
    // Tells the compiler that the raise does not return; if it did, the behaviour would be
    // undefined.
    __builtin_unreachable();
}

// Separate from PVectorDeleteElements because an element must be deleted as the type it was
// created with. ids must not be null, and the vector itself remains.
void PInt32IdsDeleteElementsKYT(PVector* ids) {
    for (unsigned long i = 0; i < ids->size(); ++i) delete static_cast<int32_t*>((*ids)[i]);
}

namespace querytrace {

// The text is cut after 127 characters, so patterns have to be short.
TQString formatLong(const char* pattern, long value) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return TQString(text);
}

TQString aboutToDelete(const void* address) {
    char text[64];
    std::snprintf(text, sizeof text, "about to delete addr: %p", address);
    return TQString(text);
}

}  // namespace querytrace
