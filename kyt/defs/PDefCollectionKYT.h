#pragma once
// The walks that every definition listing makes over a collection of
// definitions. A collection of entities holds tqEntityDef pointers, one of
// attributes tqAttrDef pointers, one of groups tqAttrGroupDef pointers, all
// as untyped pointer values: the holder of the collection owns them.
#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

#include "PPlainCollectionKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqAttrDef.h"
#include "tqAttrGroupDef.h"
#include "tqEntityDef.h"
#include "tqIterator.h"

namespace PDefCollectionKYT {

// The pointer type a collection of T holds.
template <class T>
using BaseOf = std::conditional_t<std::is_base_of_v<tqEntityDef, T>, tqEntityDef,
                                  std::conditional_t<std::is_base_of_v<tqAttrDef, T>, tqAttrDef, tqAttrGroupDef>>;

// The element as the base pointer the collection holds.
template <class T>
BaseOf<T>* at(TQAny* element) {
    return static_cast<BaseOf<T>*>(element->value());
}

// Calls f with every element in order; the iterator is freed on every path.
// T is the collection's base type or a class that every element has.
template <class T, class F>
void forEach(tqCollection* list, F f) {
    if (list == nullptr) return;
    tqIterator* it = list->createIterator();
    try {
        while (it->more()) f(static_cast<T*>(at<T>(it->next())));
    } catch (...) {
        delete it;
        throw;
    }
    delete it;
}

template <class T>
void add(tqCollection* list, T* element) {
    list->addElement(TQAny(static_cast<void*>(static_cast<BaseOf<T>*>(element))));
}

// Deletes the elements and the collection.
template <class T>
void deleteAll(tqCollection* list) {
    forEach<T>(list, [](T* element) { delete element; });
    delete list;
}

// The elements in order as the class they are; the collection stays the
// caller's, and so do the elements.
template <class T>
std::vector<T*> elements(tqCollection* list) {
    std::vector<T*> out;
    forEach<BaseOf<T>>(list, [&](BaseOf<T>* e) { out.push_back(static_cast<T*>(e)); });
    return out;
}

// Deletes every element of an owning list and empties it.
template <class List>
void clearOwned(List& list) {
    for (auto* element : list) delete element;
    list.clear();
}

// Deletes the element of an owning list at `at` and takes it out; false at
// the list's end.
template <class List>
bool removeAt(List& list, typename List::iterator at) {
    if (at == list.end()) return false;
    delete *at;
    list.erase(at);
    return true;
}

// Deletes the first element of an owning list that matches and takes it
// out; false when none matches. removeLast looks from the back.
template <class List, class Match>
bool removeFirst(List& list, Match match) {
    return removeAt(list, std::find_if(list.begin(), list.end(), match));
}
template <class List, class Match>
bool removeLast(List& list, Match match) {
    auto it = std::find_if(list.rbegin(), list.rend(), match);
    return removeAt(list, it == list.rend() ? list.end() : std::next(it).base());
}

// Takes the first element of an owning list that matches out, deleting it,
// and puts the copy that make() gives at the end; false when none matches.
// The copy is made before anything is taken out.
template <class List, class Match, class Make>
bool replaceFirst(List& list, Match match, Make make) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) return false;
    auto* copy = make();
    delete *it;
    list.erase(it);
    list.push_back(copy);
    return true;
}

// A new collection holding the given pointers.
template <class T>
tqCollection* collect(const std::vector<T*>& elements) {
    tqCollection* list = new TQSequentialCollection();
    for (T* element : elements) add(list, element);
    return list;
}

// The list itself, or a new empty collection for none.
inline tqCollection* orEmpty(tqCollection* list) { return list ? list : new TQSequentialCollection(); }

// The last element that matches, taken out; the rest and the list are
// deleted.
template <class T, class Match>
T* takeLastMatch(tqCollection* list, Match match) {
    return PPlainCollectionKYT::takeLastMatchBy<T>(
        [](tqCollection* l, auto f) { PDefCollectionKYT::forEach<T>(l, f); }, list, match);
}

// The elements that keep picks; the others and the list are deleted.
template <class T, class Keep>
tqCollection* keepOnly(tqCollection* list, Keep keep) {
    std::vector<T*> kept;
    forEach<T>(list, [&](T* element) {
        if (keep(element)) kept.push_back(element);
        else delete element;
    });
    delete list;
    return collect(kept);
}

// Clones of the elements in order; a clone that fails takes the ones made
// before it along.
template <class T>
std::vector<T*> clones(tqCollection* list) {
    std::vector<T*> copies;
    try {
        forEach<T>(list, [&](T* element) { copies.push_back(element->clone()); });
    } catch (...) {
        for (T* copy : copies) delete copy;
        throw;
    }
    return copies;
}

// The names of the elements in order, as a new array (null and count 0 when
// there are none); the list and, when ownsElements, its elements are
// deleted on every path.
template <class T>
TQString* names(tqCollection* list, long& count, int ownsElements, int emptyArray = 0) {
    count = 0;
    TQString* out = nullptr;
    if (list != nullptr && (list->cardinality() > 0 || emptyArray)) {
        out = new TQString[list->cardinality()];
        forEach<T>(list, [&](T* element) { out[count++] = element->getName(); });
    }
    if (ownsElements) deleteAll<T>(list);
    else delete list;
    return out;
}

// The texts of a vector of new TQString pointers as a new array in order,
// the vector and its texts deleted; null with count 0 for no vector, an
// empty array for an empty one.
inline TQString* takeTexts(PVector* vector, long& count) {
    count = 0;
    if (vector == nullptr) return nullptr;
    const unsigned long n = vector->size();
    auto* out = new TQString[n];
    for (unsigned long i = 0; i < n; ++i) {
        auto* text = static_cast<TQString*>((*vector)[i]);
        out[i] = *text;
        delete text;
    }
    delete vector;
    count = static_cast<long>(n);
    return out;
}

}  // namespace PDefCollectionKYT
