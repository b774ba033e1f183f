#include "pHashTableKYT.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KYTDriver.h"
#include "PClsEnvKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQString.h"

struct pHashTableKYT::Entry {
    void* value;
    char key[pHashTableKYT::KEY_SIZE];
    Entry* next;
};

using Entry = pHashTableKYT::Entry;

struct pHashTableKYT::Bucket {
    int32_t count;
    Entry* first;
    Entry* last;
};

namespace {

void (*g_rmInfoDisposer)(void*) = nullptr;

// Numeric keys are held as their decimal text.
struct NumberKey {
    char text[pHashTableKYT::KEY_SIZE] = {};
    explicit NumberKey(long key) { std::snprintf(text, sizeof text, "%ld", key); }
};

bool fits(const char* key) { return std::strlen(key) < size_t(pHashTableKYT::KEY_SIZE); }

}  // namespace

uint32_t pHashTableKYT::bucketOf(const char* key, int bucketCount) {
    // The first half of the key (its terminator alone for the empty key),
    // each byte taken as signed and weighted by 4, summed with 32-bit
    // wrap-around.
    size_t n = (std::strlen(key) >> 1) + 1;
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<uint32_t>(4 * static_cast<int32_t>(static_cast<signed char>(key[i])));
    return sum % static_cast<uint32_t>(bucketCount);
}

pHashTableKYT::pHashTableKYT() { _init(10, "pHashTableKYT::pHashTableKYT"); }

pHashTableKYT::pHashTableKYT(int bucketCount) {
    if (bucketCount < 1)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(303, "pHashTableKYT::pHashTableKYT"), 303,
                               PThrowSite{"pHashTableKYT::pHashTableKYT"});
    _init(bucketCount, "pHashTableKYT::pHashTableKYT");
}

void pHashTableKYT::_init(int bucketCount, const char* function) {
    _bucketCount = bucketCount;
    _ownsValues = 0;
    _type = PLAIN_STORAGE;
    _buckets = new (std::nothrow) Bucket[size_t(bucketCount)];
    if (!_buckets) vloRaiseKYT<TQDatastoreError>(5372, {function, __LINE__});
    for (int i = 0; i < bucketCount; ++i) _buckets[i] = Bucket{0, nullptr, nullptr};
}

pHashTableKYT::~pHashTableKYT() {
    for (int i = 0; i < _bucketCount; ++i) {
        Entry* e = _buckets[i].first;
        for (int32_t k = 0; e && k < _buckets[i].count; ++k) {
            Entry* next = e->next;
            if (_ownsValues) _dispose(e->value);
            delete e;
            e = next;
        }
    }
    delete[] _buckets;
}

void pHashTableKYT::_releaseStorage(void* value) { ::operator delete(value); }

void pHashTableKYT::_dispose(void* value) {
    if (!value) return;
    switch (_type) {
    case RM_INFO:
        if (g_rmInfoDisposer) g_rmInfoDisposer(value);
        else _releaseStorage(value);
        break;
    case VIRTUAL_OBJECT: delete static_cast<TQString*>(value); break;
    case ORACLE_CALL_SPEC:
    case TABRA_CALL_SPEC:
        // Running the description's destructor frees its call text too.
        delete static_cast<KYT::StatementCallSpec*>(value);
        break;
    default: _releaseStorage(value); break;
    }
}

void pHashTableKYT::setRMInfoDisposer(void (*dispose)(void*)) { g_rmInfoDisposer = dispose; }

bool pHashTableKYT::add(void* value, const char* key) {
    if (!key) key = "";
    if (!fits(key))
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(303, "pHashTableKYT::add"), 303,
                               PThrowSite{"pHashTableKYT::add"});
    if (find(key)) return false;
    Entry* e = new (std::nothrow) Entry;
    if (!e) vloRaiseKYT<TQDatastoreError>(5372, {"pHashTableKYT::add", __LINE__});
    e->value = value;
    std::snprintf(e->key, sizeof e->key, "%s", key);
    e->next = nullptr;
    Bucket& b = _buckets[bucketOf(key, _bucketCount)];
    if (b.last) b.last->next = e;
    else b.first = e;
    b.last = e;
    ++b.count;
    return true;
}

bool pHashTableKYT::add(void* value, long key) { return add(value, NumberKey(key).text); }

void* pHashTableKYT::find(const char* key) {
    if (!key) key = "";
    if (!fits(key)) return nullptr;
    Bucket& b = _buckets[bucketOf(key, _bucketCount)];
    Entry* e = b.first;
    for (int32_t k = 0; e && k < b.count; ++k, e = e->next)
        if (std::strcmp(e->key, key) == 0) return e->value;
    return nullptr;
}

void* pHashTableKYT::find(long key) { return find(NumberKey(key).text); }

bool pHashTableKYT::remove(const char* key) {
    if (!key) key = "";
    if (!fits(key)) return false;
    Bucket& b = _buckets[bucketOf(key, _bucketCount)];
    Entry* previous = nullptr;
    Entry* e = b.first;
    for (int32_t k = 0; e && k < b.count; ++k, previous = e, e = e->next) {
        if (std::strcmp(e->key, key) != 0) continue;
        --b.count;
        if (previous) previous->next = e->next;
        else b.first = e->next;
        if (b.last == e) b.last = previous;
        if (_ownsValues && e->value) _releaseStorage(e->value);
        delete e;
        return true;
    }
    return false;
}

bool pHashTableKYT::remove(long key) { return remove(NumberKey(key).text); }

int pHashTableKYT::getCount() {
    int count = 0;
    for (int i = 0; i < _bucketCount; ++i) count += _buckets[i].count;
    return count;
}

int pHashTableKYT::getBucketCount() const { return _bucketCount; }
void pHashTableKYT::setOwnsValues(int owns) { _ownsValues = static_cast<char>(owns & 0xff); }
void pHashTableKYT::setType(int type) { _type = type; }

pHashTableKYT::Iterator* pHashTableKYT::createIterator() {
    Iterator* it = new (std::nothrow) Iterator(this);
    if (!it) vloRaiseKYT<TQDatastoreError>(5372, {"pHashTableKYT::createIterator", __LINE__});
    return it;
}

pHashTableKYT::Iterator::Iterator(pHashTableKYT* table) : _current(nullptr), _table(table), _nextBucket(0) {}

pHashTableKYT::Iterator::~Iterator() = default;

void* pHashTableKYT::Iterator::next() {
    if (_current && _current->next) {
        _current = _current->next;
        return _current->value;
    }
    while (_nextBucket < _table->_bucketCount) {
        Entry* first = _table->_buckets[_nextBucket++].first;
        if (first) {
            _current = first;
            return first->value;
        }
    }
    // Past the last entry: the caller asked for more than getCount().
    _current = nullptr;
    return nullptr;
}

int pHashTableKYT::Iterator::getCount() { return _table->getCount(); }

pHashTableKYT::Iterator* pHashTableKYT::Iterator::reset() {
    _current = nullptr;
    _nextBucket = 0;
    return this;
}
