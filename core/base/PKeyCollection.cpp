/*
 * Each constructor only hands the size hint and the uniqueness flag to the red-black tree of its
 * key type.
 */
#include "PKeyCollection.h"

PKeyLongCollection::PKeyLongCollection(unsigned long sizeHint, int unique)
    : RedBlackTree<long>(sizeHint, unique) {}

PKeyShortCollection::PKeyShortCollection(unsigned long sizeHint, int unique)
    : RedBlackTree<short>(sizeHint, unique) {}

PKeyStringCollection::PKeyStringCollection(unsigned long sizeHint, int unique)
    : RedBlackTree<TQString>(sizeHint, unique) {}
