#pragma once
// Listings hand over collections whose elements their reader owns: these
// go with their elements once read, or once their names are taken.
#include <memory>
#include <vector>

#include "TQAny.h"
#include "TQString.h"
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

// The name of a listed element: a definition's own, or the text itself.
template <class T>
TQString fedNameOf(T& element) {
    return element.getName();
}
inline TQString fedNameOf(TQString& text) { return text; }

// The names of a listing's elements, each a T, in their order; the listing
// goes with its elements. A null element gives an empty name; a null or
// empty listing gives null and leaves `count` as it was.
template <class T>
TQString* fedNamesOf(tqCollection* listed, long& count) {
    std::unique_ptr<tqCollection> owned(listed);
    if (owned == nullptr || owned->cardinality() == 0) return nullptr;
    std::vector<TQString> names;
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<T> element(static_cast<T*>(it->next()->value()));
        names.push_back(element != nullptr ? fedNameOf(*element) : TQString());
    }
    count = static_cast<long>(names.size());
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}
