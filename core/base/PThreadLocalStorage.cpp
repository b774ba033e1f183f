/*
 * Wraps a POSIX thread-specific key as a slot holding one pointer per thread. createInstance hands
 * out a slot only once its key exists; get and set then act on the calling thread's value alone,
 * and destroyInstance gives the key back with the object.
 */
#include "PThreadLocalStorage.h"

#include <new>

#include "PThrow.h"
#include "os/OsError.h"

PThreadLocalStorage::~PThreadLocalStorage() = default;

PThreadLocalStorage* PThreadLocalStorage::createInstance() {
    PThreadLocalStorage* storage = nullptr;
    try {
        storage = new PThreadLocalStorageWindows();
    } catch (...) {
        // Running out of memory ends up here too, so callers see a single TQSystemError for every
        // failure.
        storage = nullptr;
    }
    if (storage && !storage->isValid()) {
        delete storage;
        storage = nullptr;
    }
    if (!storage)
        vloRaise<TQSystemError>("TLS instantiation failed", 0,
                                PThrowSite{"PThreadLocalStorage::createInstance"});
    return storage;
}

// Outside code cannot delete a slot itself, as the base destructor is protected; null is ignored.
void PThreadLocalStorage::destroyInstance(PThreadLocalStorage* storage) { delete storage; }

PThreadLocalStorageWindows::PThreadLocalStorageWindows() : _slot(0), _valid(0) {
    try {
        // With no destructor registered, a thread's end leaves its pointer untouched: pool threads
        // 1 and 33 share manager 0.
        int rc = pthread_key_create(&_slot, nullptr);
        if (rc != 0)
            vloRaise<TQSystemError>(
                "Create TLS failed", os::windowsError(rc),
                PThrowSite{"PThreadLocalStorageWindows::PThreadLocalStorageWindows"});
        _valid = 1;
    } catch (...) {
        vloRaise<TQSystemError>(
            "Create TLS failed", 0,
            PThrowSite{"PThreadLocalStorageWindows::PThreadLocalStorageWindows"});
    }
}

PThreadLocalStorageWindows::~PThreadLocalStorageWindows() {
    if (_valid) pthread_key_delete(_slot);
}

void* PThreadLocalStorageWindows::get() const {
    // Null also means this thread has stored nothing yet, which PStringPool::_bindThread takes as
    // unbound.
    return _valid ? pthread_getspecific(_slot) : nullptr;
}

void PThreadLocalStorageWindows::set(void* value) {
    if (!_valid)
        vloRaise<TQSystemError>("Invalid TLS object", 0,
                                PThrowSite{"PThreadLocalStorageWindows::set"});
    int rc = pthread_setspecific(_slot, value);
    if (rc != 0)
        vloRaise<TQSystemError>("Set TLS failed", os::windowsError(rc),
                                PThrowSite{"PThreadLocalStorageWindows::set"});
}

int PThreadLocalStorageWindows::isValid() { return _valid; }
