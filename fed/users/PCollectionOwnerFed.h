#pragma once
// Listings hand over collections whose elements their reader owns: these
// go with their elements once read.
#include <memory>

#include "TQAny.h"
#include "tqCollection.h"
#include "tqIterator.h"

// Deletes every element of `list` as a T, then `list` itself; a null
// list is nothing to delete.
template <class T>
void fedDeleteAll(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) delete static_cast<T*>(it->next()->value());
    delete list;
}
