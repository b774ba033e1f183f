/*
 * Keeps heap copies of strings in the hash table, keyed by their own text, and walks them with an
 * iterator bounded by the count taken when it was made.
 */
#include "PStringSet.h"

#include <new>

#include "PClsEnvKYT.h"
#include "PThrow.h"

PStringSet::PStringSet(int bucketCount) : pHashTableKYT(bucketCount) {
    setOwnsValues(1);
    setType(VIRTUAL_OBJECT);
}

void PStringSet::add(const TQString& s) {
    // The copy belongs to this method until the table accepts it, so a throw or a duplicate text
    // deletes it here.
    TQString* copy = new TQString(s);
    bool added = false;
    try {
        added = pHashTableKYT::add(copy, static_cast<const char*>(s));
    } catch (...) {
        delete copy;
        throw;
    }
    if (!added) delete copy;
}

PStringSet::Iterator* PStringSet::createIterator() { return new (std::nothrow) Iterator(this); }

PStringSet::Iterator::Iterator(PStringSet* set)
    : _set(set), _iterator(set->pHashTableKYT::createIterator()), _count(set->getCount()), _returned(0) {}

PStringSet::Iterator::~Iterator() { delete _iterator; }

// A null table iterator reads as an empty set, so next() raises instead of dereferencing it.
bool PStringSet::Iterator::hasNext() { return _iterator && _returned < _count; }

TQString PStringSet::Iterator::next() {
    if (!hasNext())
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(392), 392,
                               PThrowSite{"PStringSet::Iterator::next"});
    ++_returned;
    return TQString(*static_cast<TQString*>(_iterator->next()));
}
