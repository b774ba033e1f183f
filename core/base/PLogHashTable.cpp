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
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key);
    size_t length = strlen(key);
    uint32_t result = 0;
    for (size_t i = 0; i < length; ++i) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4 && i + b < length; ++b)
            word |= static_cast<uint32_t>(bytes[i + b]) << (8 * b);
        result ^= word;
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
