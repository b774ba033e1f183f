#pragma once
// A set of strings on the connector's hash table: each string is held as its
// own TQString copy under its text.
#include "TQString.h"
#include "pHashTableKYT.h"
#include "vloexport.h"

class VLO_EXPORT PStringSet : public pHashTableKYT {
public:
    class VLO_EXPORT Iterator {
    public:
        explicit Iterator(PStringSet* set);
        ~Iterator();
        bool hasNext();
        // A copy of the next string; past the last one a usage error.
        TQString next();

    private:
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        PStringSet* _set;
        pHashTableKYT::Iterator* _iterator;
        int _count;
        int _returned;
    };

    explicit PStringSet(int bucketCount);

    // Adds a copy of `s` unless its text is present already.
    void add(const TQString& s);
    Iterator* createIterator();
};
