#pragma once
#include <pthread.h>

#include "vloexport.h"

// One thread-local slot holding an untyped pointer per thread. The values
// belong to whoever stored them; the slot never frees them.
class VLO_EXPORT PThreadLocalStorage {
public:
    virtual void* get() const = 0;
    virtual void set(void* value) = 0;
    virtual int isValid() = 0;

    // A new slot of the platform implementation; raises TQSystemError
    // "TLS instantiation failed" when none can be had.
    static PThreadLocalStorage* createInstance();
    static void destroyInstance(PThreadLocalStorage* storage);

protected:
    PThreadLocalStorage() = default;
    virtual ~PThreadLocalStorage();
};

// The platform slot (named after the system it was first written for; here a
// POSIX thread-specific key).
class VLO_EXPORT PThreadLocalStorageWindows : public PThreadLocalStorage {
public:
    PThreadLocalStorageWindows();
    void* get() const override;
    void set(void* value) override;
    int isValid() override;
    ~PThreadLocalStorageWindows() override;

private:
    pthread_key_t _slot;
    int _valid;
};
