#include "TQDDO.h"

#include <new>

#include "PThrow.h"
#include "TQDDODef.h"
#include "tqDatastore.h"

namespace {

// A result handed over in blocks keeps a whole block of rows alive before
// the application frees any, and a row's object is too large for the
// heap's per-thread cache: each one went back through the locked heap,
// which merged a freed block into one free area, split it again for the
// next block and, for blocks of a few hundred rows, gave the pages back to
// the system only to fault them in again. Each thread keeps the memory of
// the objects it freed, up to a bound, and hands out the latest first,
// while it is still in the cache. Not under AddressSanitizer, which must
// see every object freed to find reads after the free.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kMostKept = 0;
#else
constexpr unsigned kMostKept = 512;  // about 650 KB a thread at most
#endif

struct PFreeObjects {
    void* head;      // linked through each room's first word
    unsigned count;
    bool closing;    // set once the thread's end has freed the list
    bool registered;
};
// Constant-initialised and trivially destroyed, so every access is cheap
// and stays valid while the thread ends; in static TLS, so that it is one
// load off the thread pointer rather than a call.
constinit thread_local PFreeObjects freeObjects __attribute__((tls_model("initial-exec"))) = {nullptr, 0, false,
                                                                                               false};

// Frees what the thread kept when it ends; objects freed after that go
// straight back to the heap.
struct PFreeObjectsCloser {
    ~PFreeObjectsCloser() {
        freeObjects.closing = true;
        while (freeObjects.head != nullptr) {
            void* next = *static_cast<void**>(freeObjects.head);
            ::operator delete(freeObjects.head);
            freeObjects.head = next;
        }
        freeObjects.count = 0;
    }
};
thread_local PFreeObjectsCloser freeObjectsCloser;

unsigned short _roomFor(TQDDODef* definition) {
    unsigned short items = definition != nullptr ? definition->dataCount() : 0;
    return items != 0 ? items : 10;
}
}  // namespace

TQDDO::TQDDO(unsigned short size) : TQDDOBase(size), _datastore(nullptr) {}

TQDDO::TQDDO(const char* objectType, unsigned short size) : TQDDOBase(objectType, size), _datastore(nullptr) {}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, unsigned short size)
    : TQDDOBase(objectType, size), _datastore(datastore) {}

TQDDO::TQDDO(const TQPid& pid, unsigned short size) : TQDDOBase(pid, size), _datastore(nullptr) {}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, unsigned short size)
    : TQDDOBase(pid, size), _datastore(datastore) {}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDODef* definition)
    : TQDDOBase(pid, _roomFor(definition)), _datastore(datastore) {}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, TQDDOBase& model)
    : TQDDOBase(objectType, model), _datastore(datastore) {}

TQDDO::~TQDDO() = default;

void* TQDDO::operator new(std::size_t bytes) {
    PFreeObjects& kept = freeObjects;
    if (bytes == sizeof(TQDDO) && kept.head != nullptr) {
        void* room = kept.head;
        kept.head = *static_cast<void**>(room);
        --kept.count;
        return room;
    }
    return ::operator new(bytes);
}

void* TQDDO::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return TQDDO::operator new(bytes);
    } catch (...) {
        return nullptr;
    }
}

// Only when a constructor raises after the form above; the size is not
// known, so the room goes back to the heap.
void TQDDO::operator delete(void* object, const std::nothrow_t&) noexcept { ::operator delete(object); }

void TQDDO::operator delete(void* object, std::size_t bytes) noexcept {
    if (object == nullptr) return;
    PFreeObjects& kept = freeObjects;
    if (bytes != sizeof(TQDDO) || kept.count >= kMostKept || kept.closing) {
        ::operator delete(object);
        return;
    }
    if (!kept.registered) {
        kept.registered = true;
        (void)&freeObjectsCloser;  // constructs it, so that it runs at the thread's end
    }
    *static_cast<void**>(object) = kept.head;
    kept.head = object;
    ++kept.count;
}

short TQDDO::protocol() const { return 5; }

void TQDDO::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* TQDDO::getDatastore() const { return _datastore; }

tqDatastore& TQDDO::_bound(const char* function, unsigned long line) const {
    if (_datastore == nullptr) throwUsageError(422, function, __FILE__, line, "");
    return *_datastore;
}

tqDataObjectBase& TQDDO::add(const TQNVPair* options, long count) {
    _bound("TQDDO::add", __LINE__).addObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::add(long option) {
    _bound("TQDDO::add", __LINE__).addObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::add() {
    _bound("TQDDO::add", __LINE__).addObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(const TQNVPair* options, long count) {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(long option) {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve() {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::update(const TQNVPair* options, long count) {
    _bound("TQDDO::update", __LINE__).updateObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::update(long option) {
    _bound("TQDDO::update", __LINE__).updateObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::update() {
    _bound("TQDDO::update", __LINE__).updateObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::del(const TQNVPair* options, long count) {
    _bound("TQDDO::del", __LINE__).deleteObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::del(long option) {
    _bound("TQDDO::del", __LINE__).deleteObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::del() {
    _bound("TQDDO::del", __LINE__).deleteObject(this);
    return *this;
}
