/*
 * Works on a list that owns its pairs through untyped pointers: pairs go in as new copies and come
 * out as copies, so no caller shares one with the list. Searches by name run from the end and give
 * a position that the setting, copying and removing functions then use. The list itself is made at
 * the first pair and goes away only through clear.
 */
#include "PNVPairVector.h"

#include "PVector.h"
#include "TQNVPair.h"

namespace {

TQNVPair* pairAt(const PVector* list, long position) {
    return static_cast<TQNVPair*>((*list)[static_cast<unsigned long>(position)]);
}

long lastNamed(const PVector* list, const char* name) {
    if (!list) return -1;
    // Signed, so an empty list starts at -1 and skips the loop. With names a, b, a, a search for a
    // gives 2.
    for (long i = static_cast<long>(list->size()) - 1; i >= 0; --i)
        if (pairAt(list, i)->getName() == (name ? name : "")) return i;
    return -1;
}

}  // namespace

namespace PNVPairVector {

long count(const PVector* list) { return list ? static_cast<long>(list->size()) : 0; }

TQNVPair* copies(const PVector* list, long& n) {
    n = count(list);
    if (n == 0) return nullptr;
    TQNVPair* result = new TQNVPair[n];
    for (long i = 0; i < n; ++i) result[i] = *pairAt(list, i);
    return result;
}

void assign(PVector*& list, const TQNVPair* pairs, long n) {
    PVector* fresh = nullptr;
    if (pairs && n > 0) {
        fresh = new PVector(static_cast<unsigned long>(n));
        // Copied before the old list is cleared, so `pairs` may point at a pair that list owns.
        for (long i = 0; i < n; ++i) fresh->addLast(new TQNVPair(pairs[i]));
    }
    clear(list);
    list = fresh;
}

TQNVPair* copyAt(const PVector* list, long position) {
    if (!list || position >= count(list)) return nullptr;
    return new TQNVPair(*pairAt(list, position));
}

TQNVPair* copyOfLast(const PVector* list, const char* name) {
    long position = lastNamed(list, name);
    return position < 0 ? nullptr : new TQNVPair(*pairAt(list, position));
}

void set(PVector*& list, const char* name, const TQAny& value) {
    long position = lastNamed(list, name);
    if (position >= 0) {
        pairAt(list, position)->setValue(value);
        return;
    }
    if (!list) list = new PVector();
    list->addLast(new TQNVPair(name, value));
}

void set(PVector*& list, long position, const TQNVPair& pair) {
    if (!list) {
        list = new PVector();
        list->addLast(new TQNVPair(pair));
        return;
    }
    *pairAt(list, position) = pair;
}

void removeAt(PVector* list, long position) {
    if (!list || position >= count(list)) return;
    // Fetched before the removal, after which the position no longer leads to this pair.
    TQNVPair* removed = pairAt(list, position);
    list->remove(static_cast<unsigned long>(position));
    delete removed;
}

long removeLast(PVector* list, const char* name) {
    long position = lastNamed(list, name);
    // A miss must stop here: -1 is below every count and would pass the check in removeAt.
    if (position >= 0) removeAt(list, position);
    return position;
}

void clear(PVector*& list) {
    if (!list) return;
    for (long i = count(list) - 1; i >= 0; --i) delete pairAt(list, i);
    delete list;
    list = nullptr;
}

}  // namespace PNVPairVector
