#include "PLogHashTable.h"

#include <cstring>

#include "PBaseStatics.h"
#include "PMutexWrapper.h"

PLogHashTable::PLogHashTable(unsigned long bucketCount, Disposer disposer)
    : _bucketCount(bucketCount ? bucketCount : 1),
      _buckets(new _Node*[_bucketCount]()),
      _disposer(disposer) {}

PLogHashTable::~PLogHashTable() {
    // Not locked: a table being destroyed is no longer shared, and the tables
    // that live until unload are destroyed after the process-wide mutex.
    for (unsigned long i = 0; i < _bucketCount; ++i) {
        _Node* node = _buckets[i];
        while (node) {
            _Node* next = node->next;
            if (_disposer && node->value) _disposer(node->value);
            delete node;
            node = next;
        }
    }
    delete[] _buckets;
}

uint32_t PLogHashTable::hash(const char* key) {
    if (!key) return 0;
    // The XOR of the little-endian words at every position, bytes past the
    // end counting as 0: byte k of it is the XOR of the bytes from position k
    // on, so one walk over the key gives all four. Every log manager a
    // connector object makes looks its name up here.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key);
    uint32_t all = 0;
    size_t length = 0;
    for (; bytes[length] != 0; ++length) all ^= bytes[length];
    uint32_t result = all;
    uint32_t from = all;
    for (size_t k = 1; k < 4 && k < length; ++k) {
        from ^= bytes[k - 1];
        result |= from << (8 * k);
    }
    return result;
}

unsigned long PLogHashTable::bucketCount() const { return _bucketCount; }

PLogHashTable::_Node* PLogHashTable::_find(const char* key, unsigned long bucket) const {
    for (_Node* node = _buckets[bucket]; node; node = node->next)
        if (strcmp(static_cast<const char*>(node->key), key) == 0) return node;
    return nullptr;
}

void* PLogHashTable::put(const char* key, void* value) {
    if (!key) key = "";
    unsigned long bucket = hash(key) % _bucketCount;
    PMutexWrapper guard(&pbase::_hashTableMutex(), 1);
    if (_Node* node = _find(key, bucket)) {
        void* old = node->value;
        node->value = value;
        return old;
    }
    _Node* added = new _Node{TQString(key), value, nullptr};
    _Node** tail = &_buckets[bucket];
    while (*tail) tail = &(*tail)->next;
    *tail = added;
    return nullptr;
}

void* PLogHashTable::get(const char* key) const {
    if (!key) key = "";
    unsigned long bucket = hash(key) % _bucketCount;
    PMutexWrapper guard(&pbase::_hashTableMutex(), 1);
    _Node* node = _find(key, bucket);
    return node ? node->value : nullptr;
}
