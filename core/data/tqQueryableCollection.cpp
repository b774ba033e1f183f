/*
 * Binds a sequential collection to its datastore, held as a non-const pointer, and creates
 * iterators that the caller deletes.
 */
#include "tqQueryableCollection.h"

#include "TQSequentialIterator.h"

tqQueryableCollection::tqQueryableCollection(const tqDatastore& datastore)
    : _datastore(const_cast<tqDatastore*>(&datastore)) {}

tqQueryableCollection::~tqQueryableCollection() = default;

tqIterator* tqQueryableCollection::createIterator() const { return new TQSequentialIterator(*this); }
