#pragma once
#include "vloexport.h"

// Placeholder for locale locking: the system keeps text in the process code
// page and needs no lock around locale-dependent calls, so every operation
// does nothing.
class VLO_EXPORT TQLocale {
public:
    TQLocale();
    virtual ~TQLocale();

    void lockLocale();
    void unlockLocale();
    void lockDBCS();
    void unlockDBCS();
    void lockString();
    void unlockString();
};
