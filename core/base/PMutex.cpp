#include "PMutex.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>

#include "os/OsError.h"

PMutex::PMutex() : _created(false) {
    pthread_mutexattr_t attributes;
    int rc = pthread_mutexattr_init(&attributes);
    if (rc == 0) rc = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (rc == 0) rc = pthread_mutex_init(&_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (rc != 0) {
        printf("error creating mutex. rc: %u\n", os::windowsError(rc));
        fflush(stdout);
        return;
    }
    _created = true;
}

PMutex::~PMutex() {
    if (!_created) return;
    int rc = pthread_mutex_destroy(&_mutex);
    if (rc != 0) {
        printf("error closing mutex. rc: %u\n", os::windowsError(rc));
        fflush(stdout);
    }
}

void PMutex::lock() {
    int rc = _created ? pthread_mutex_lock(&_mutex) : EINVAL;
    if (rc != 0) {
        printf("error locking mutex. rc: %u\n", os::windowsError(rc));
        fflush(stdout);
        abort();
    }
}

void PMutex::unlock() {
    int rc = _created ? pthread_mutex_unlock(&_mutex) : EINVAL;
    if (rc != 0) {
        uint32_t code = rc == EPERM ? os::ERROR_NOT_OWNER_CODE : os::windowsError(rc);
        printf("error unlocking mutex. rc: %u\n", code);
        fflush(stdout);
    }
}
