#pragma once
// Walks of collections of the definition classes that have no common base
// (foreign keys, relations, indexes, semantic and link types, XDO
// classes): each collection holds pointers of one such class as untyped
// pointer values, and its holder owns them.
#include <vector>

#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace PPlainCollectionKYT {

// Calls f with every element in order; the iterator is freed on every path.
template <class T, class F>
void forEach(tqCollection* list, F f) {
    if (list == nullptr) return;
    tqIterator* it = list->createIterator();
    try {
        while (it->more()) f(static_cast<T*>(it->next()->value()));
    } catch (...) {
        delete it;
        throw;
    }
    delete it;
}

template <class T>
tqCollection* collect(const std::vector<T*>& items) {
    tqCollection* list = new TQSequentialCollection();
    for (T* x : items) list->addElement(TQAny(static_cast<void*>(x)));
    return list;
}

// The first element that matches, taken out; the rest and the list are
// deleted.
template <class T, class Match>
T* takeMatch(tqCollection* list, Match match) {
    T* found = nullptr;
    forEach<T>(list, [&](T* x) {
        if (found == nullptr && match(x)) found = x;
        else delete x;
    });
    delete list;
    return found;
}

// The last element that matches, taken out; the rest and the list are
// deleted. `walk` hands on the elements as T: a list of definitions walks
// through their base class (PDefCollectionKYT), a plain one directly.
template <class T, class Walk, class Match>
T* takeLastMatchBy(Walk walk, tqCollection* list, Match match) {
    T* found = nullptr;
    walk(list, [&](T* x) {
        if (match(x)) {
            delete found;
            found = x;
        } else {
            delete x;
        }
    });
    delete list;
    return found;
}
template <class T, class Match>
T* takeLastMatch(tqCollection* list, Match match) {
    return takeLastMatchBy<T>([](tqCollection* l, auto f) { PPlainCollectionKYT::forEach<T>(l, f); }, list, match);
}

// The names in list order (null and count 0 when there are none); the
// elements and the list are deleted.
template <class T, class Name>
TQString* takeNames(tqCollection* list, long& count, Name name) {
    count = 0;
    TQString* out = list != nullptr && list->cardinality() > 0 ? new TQString[list->cardinality()] : nullptr;
    forEach<T>(list, [&](T* x) {
        out[count++] = name(x);
        delete x;
    });
    delete list;
    return out;
}

// One field of a copy that a look-up answered (or `none` without one); the
// copy is deleted.
template <class T, class Field, class R>
R takeField(T* copy, Field field, R none) {
    if (copy == nullptr) return none;
    R value = field(copy);
    delete copy;
    return value;
}

}  // namespace PPlainCollectionKYT
