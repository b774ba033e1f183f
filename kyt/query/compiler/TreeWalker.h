#pragma once
#include "vloexport.h"
// Collects the attribute ids a parse subtree names, for the translations
// that must know which attributes a predicate or an operand touches.
class PVector;
class QEClassInstance;

class VLO_EXPORT TreeWalker {
public:
    // A new vector of new int32_t ids, duplicates kept, or null when the
    // subtree names no attribute. The caller frees elements and vector.
    static PVector* getAttrIds(QEClassInstance* node);
};
