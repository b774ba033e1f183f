#pragma once
// The main connector's chained hash table from a short text key to an
// untyped value. The bucket count is fixed at construction; entries keep
// their insertion order within a bucket; a table may own its values and then
// disposes of them by a value-type code. No locking: a table filled once and
// only read afterwards may be read from any thread.
#include <cstdint>

#include "vloexport.h"

class VLO_EXPORT pHashTableKYT {
public:
    // Keys are held in a fixed field of this size, terminator included.
    static constexpr int KEY_SIZE = 128;

    // How an owned value is disposed of when the table is destroyed.
    enum ValueType : int32_t {
        PLAIN_STORAGE = 0,      // storage released, no destructor
        RM_INFO = 1,            // resource-manager access records
        VIRTUAL_OBJECT = 2,     // objects with a virtual destructor (TQString)
        ORACLE_CALL_SPEC = 3,   // call descriptions of the registry
        TABRA_CALL_SPEC = 4
    };

    struct Entry;   // one key and its value, a single allocation

    class VLO_EXPORT Iterator {
    public:
        explicit Iterator(pHashTableKYT* table);
        ~Iterator();
        // The value of the next entry: buckets in ascending order, each in
        // insertion order. Call it at most getCount() times.
        void* next();
        int getCount();
        Iterator* reset();

    private:
        Entry* _current;
        pHashTableKYT* _table;
        int32_t _nextBucket;
    };

    pHashTableKYT();
    explicit pHashTableKYT(int bucketCount);
    ~pHashTableKYT();

    // False, leaving the table unchanged, when the key is present already.
    // A key of KEY_SIZE bytes or more is refused with a usage error.
    bool add(void* value, const char* key);
    bool add(void* value, long key);
    void* find(const char* key);
    void* find(long key);
    // An owned value's storage is released without running a destructor.
    bool remove(const char* key);
    bool remove(long key);
    int getCount();
    int getBucketCount() const;
    void setOwnsValues(int owns);
    void setType(int type);
    Iterator* createIterator();

    // Values of type RM_INFO are deleted by the function that the
    // resource-manager code installs here; until then their storage is only
    // released.
    static void setRMInfoDisposer(void (*dispose)(void* value));

    // The bucket a key falls in for a table of `bucketCount` buckets.
    static uint32_t bucketOf(const char* key, int bucketCount);

private:
    pHashTableKYT(const pHashTableKYT&) = delete;
    pHashTableKYT& operator=(const pHashTableKYT&) = delete;

    struct Bucket;
    void _init(int bucketCount, const char* function);
    void _dispose(void* value);
    static void _releaseStorage(void* value);

    int32_t _bucketCount;
    char _ownsValues;
    int32_t _type;
    Bucket* _buckets;

    friend class Iterator;
};
