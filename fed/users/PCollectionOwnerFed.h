#pragma once
// Collections whose elements their holder owns (definitions, rules, texts,
// kept as pointers in TQAny values): freeing, copying, walking, searching
// and handing them over, the answers listings build from them, and the
// cached listings of the definition holders. Listings hand over
// collections whose elements their reader owns: these go with their
// elements once read, or once their names are taken.
#include <functional>
#include <memory>
#include <vector>

#include "PThrow.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqIterator.h"

class tqDatastore;

// Deletes every element of `list` as a T and empties it; a null list is
// nothing to delete.
template <class T>
void fedDeleteElements(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) delete static_cast<T*>(it->next()->value());
    list->removeAllElements();
}

// The same, then `list` itself.
template <class T>
void fedDeleteAll(tqCollection* list) {
    fedDeleteElements<T>(list);
    delete list;
}

// A copy of an element of its own: the copy constructor's, unless a
// holder names another way.
template <class T>
T* fedNewCopy(T* element) {
    return new T(*element);
}

// A copy of every element of `from`, each a T, added to `into`; null
// elements are passed over, a null `from` adds nothing.
template <class T, T* (*Copy)(T*) = fedNewCopy<T>>
void fedCopyAll(tqCollection* into, tqCollection* from) {
    if (from == nullptr) return;
    std::unique_ptr<tqIterator> it(from->createIterator());
    while (it->more() != 0) {
        auto* element = static_cast<T*>(it->next()->value());
        if (element == nullptr) continue;
        TQAny copy(static_cast<void*>(Copy(element)));
        into->addElement(copy);
    }
}

// Calls `each` with every element of `list`, each a T, in order; null
// elements are passed over, a null list has none.
template <class T, class Each>
void fedForEach(tqCollection* list, Each each) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) {
        auto* element = static_cast<T*>(it->next()->value());
        if (element != nullptr) each(element);
    }
}

// The first element of `list`, each a T, that `matches` accepts (null
// elements are passed over); null when none does.
template <class T, class Matches>
T* fedFirstWhere(tqCollection* list, Matches matches) {
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) {
        auto* element = static_cast<T*>(it->next()->value());
        if (element != nullptr && matches(element)) return element;
    }
    return nullptr;
}

// Removes and deletes the first element of `list`, each a T, that
// `matches` accepts (null elements are passed over); false when none does.
template <class T, class Matches>
bool fedRemoveFirst(tqCollection* list, Matches matches) {
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0) {
        auto* element = static_cast<T*>(it->next()->value());
        if (element == nullptr || !matches(element)) continue;
        list->removeElementAt(*it);
        delete element;
        return true;
    }
    return false;
}

// What a listing of definitions answers by its mode: 1 a collection of
// them all, 2 the last alone (null without any), 3 a collection of new
// texts of `names`; another mode, nothing. The caller owns the answer.
template <class T>
TQAny fedListingAnswer(short mode, std::vector<std::unique_ptr<T>>& definitions, const std::vector<TQString>& names) {
    if (mode == 2) return TQAny(static_cast<void*>(definitions.empty() ? nullptr : definitions.back().release()));
    if (mode != 1 && mode != 3) return TQAny();
    auto* list = new TQSequentialCollection();
    if (mode == 1) {
        for (auto& definition : definitions) {
            TQAny element(static_cast<void*>(definition.release()));
            list->addElement(element);
        }
    } else {
        for (const TQString& name : names) {
            TQAny element(static_cast<void*>(new TQString(name)));
            list->addElement(element);
        }
    }
    return TQAny(static_cast<tqCollection*>(list));
}

// A new collection of the definitions, each a T, that `read` gives for
// each of the `count` names, in order; a name it finds nothing for (null)
// is passed over. Those read so far are freed when a later read fails.
template <class T, class Read>
tqCollection* fedReadEach(const TQString* names, long count, Read read) {
    std::vector<std::unique_ptr<T>> found;
    for (long i = 0; i < count; ++i) {
        std::unique_ptr<T> definition(read(names[i]));
        if (definition != nullptr) found.push_back(std::move(definition));
    }
    auto* collection = new TQSequentialCollection;
    for (auto& definition : found) collection->addElement(TQAny(static_cast<void*>(definition.release())));
    return collection;
}

// Hands every element of `owned`, each a T, to `take`, which keeps it;
// should `take` fail, the elements not yet taken are deleted. `owned`
// itself stays the caller's.
template <class T, class Take>
void fedHandOverEach(tqCollection* owned, Take take) {
    std::unique_ptr<tqIterator> it(owned->createIterator());
    try {
        while (it->more() != 0) {
            std::unique_ptr<T> element(static_cast<T*>(it->next()->value()));
            take(element.get());
            element.release();
        }
    } catch (...) {
        while (it->more() != 0) delete static_cast<T*>(it->next()->value());
        throw;
    }
}

// A listing under way: its collection, and the elements made for it, each
// a T, which go with it unless `owned` is cleared when the collection is
// handed over.
template <class T>
struct FedListingUnderWay {
    std::unique_ptr<TQSequentialCollection> collection = std::make_unique<TQSequentialCollection>();
    std::vector<T*> owned;
    ~FedListingUnderWay() {
        for (T* element : owned) delete element;
    }
};

// The definition-caching switch of a holder's datastore (option 71), 0 or
// 1; with no datastore there is no server to ask (303), another value is
// 313.
long fedCachingOption(tqDatastore* datastore, const PThrowSite& site);

// The elements of a listing, each a T, go to `keep`; the answer is a new
// collection of their copies the caller owns, null for an empty listing.
// The listing itself (not its elements) is deleted.
template <class T, T* (*Copy)(T*), class Keep>
tqCollection* fedKeptWithCopies(tqCollection* listing, Keep keep) {
    std::unique_ptr<tqCollection> listed(listing);
    if (listed == nullptr || listed->cardinality() == 0) return nullptr;
    auto result = std::make_unique<TQSequentialCollection>();
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        auto* element = static_cast<T*>(it->next()->value());
        if (element == nullptr) continue;
        keep(element);
        TQAny copy(static_cast<void*>(Copy(element)));
        result->addElement(copy);
    }
    return result.release();
}

// A holder's cached listing (option 71 at 1) of elements, each a T: the
// first call keeps in `held` what `fetch` reads and sets `retrieved`; every
// call answers copies the caller owns, null when there are none.
template <class T, T* (*Copy)(T*) = fedNewCopy<T>>
tqCollection* fedCachedList(tqCollection* held, int& retrieved, const std::function<tqCollection*()>& fetch) {
    if (retrieved == 0) {
        tqCollection* result = fedKeptWithCopies<T, Copy>(fetch(), [&](T* element) {
            TQAny kept(static_cast<void*>(element));
            held->addElement(kept);
        });
        retrieved = 1;
        return result;
    }
    if (held->cardinality() == 0) return nullptr;
    auto result = std::make_unique<TQSequentialCollection>();
    fedCopyAll<T, Copy>(result.get(), held);
    return result.release();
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
