#pragma once
#include "pkeycollection_imp.h"
#include "vloexport.h"

// The three keyed collections of the system, maps with unique keys: id
// strings of persistent identifiers, definition caches by number and by
// name, registries. They add nothing to the tree they derive from; the
// defaults give an empty map with unique keys.
class VLO_EXPORT PKeyLongCollection : public RedBlackTree<long> {
public:
    PKeyLongCollection(unsigned long sizeHint = 0, int unique = 1);
};

class VLO_EXPORT PKeyShortCollection : public RedBlackTree<short> {
public:
    PKeyShortCollection(unsigned long sizeHint = 0, int unique = 1);
};

class VLO_EXPORT PKeyStringCollection : public RedBlackTree<TQString> {
public:
    PKeyStringCollection(unsigned long sizeHint = 0, int unique = 1);
};
