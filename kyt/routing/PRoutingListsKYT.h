#pragma once
// Collections whose elements hold objects as untyped pointers, which the
// holder deletes together with the collection.
#include <memory>

#include "TQAny.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace routing {

// Deletes every object the elements point to (as T, through its virtual
// destructor when it has one), then the collection.
template <class T>
void deleteOwned(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) delete static_cast<T*>(it->next()->value());
    it.reset();
    delete list;
}

}  // namespace routing
