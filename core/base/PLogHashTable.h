#pragma once
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

// A small chained hash table from text keys to untyped values, used by the
// log factory (named logs) and by insert lists. Lookups and stores of every
// table in the process are serialised by one process-wide mutex, so tables
// may be shared between threads without locks of their own.
class VLO_EXPORT PLogHashTable {
public:
    // Applied to every value still held when the table is destroyed.
    typedef void (*Disposer)(void* value);

    explicit PLogHashTable(unsigned long bucketCount, Disposer disposer = nullptr);
    virtual ~PLogHashTable();

    // Stores `value` under `key`. A key already present keeps its place and
    // the value it held is handed back (the caller owns it again); a new key
    // goes to the end of its bucket's chain and null is returned.
    void* put(const char* key, void* value);
    // The value under `key`, or null.
    void* get(const char* key) const;

    unsigned long bucketCount() const;

    // XOR over every position of the key of the little-endian 32-bit word
    // starting there; bytes past the terminating NUL count as 0.
    static uint32_t hash(const char* key);

private:
    PLogHashTable(const PLogHashTable&) = delete;
    PLogHashTable& operator=(const PLogHashTable&) = delete;

    struct _Node {
        TQString key;
        void* value;
        _Node* next;
    };

    _Node* _find(const char* key, unsigned long bucket) const;

    unsigned long _bucketCount;
    _Node** _buckets;
    Disposer _disposer;
};
