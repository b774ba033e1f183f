/*
 * Ties an iterator to its collection by pointer, so the collection must outlive it; a copy shares
 * collection and kind.
 */
#include "tqIterator.h"

tqIterator::tqIterator(const tqCollection& collection) : _type(0), _collection(&collection) {}

tqIterator::tqIterator(const tqIterator& other) : _type(other._type), _collection(other._collection) {}

tqIterator::~tqIterator() = default;

int tqIterator::getType() { return _type; }

tqCollection& tqIterator::getCollection() const { return const_cast<tqCollection&>(*_collection); }
