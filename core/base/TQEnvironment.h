#pragma once
#include "vloexport.h"

// Process-wide settings of the client environment. The sub-system code
// decides whether message texts are converted to the OEM code page (1) for
// console programs.
class VLO_EXPORT TQEnvironment {
public:
    TQEnvironment();
    virtual ~TQEnvironment();

    static void setSubSystem(long code);
    static long getSubSystem();

    static void setLocale();
    static void lockLocale();
    static void unlockLocale();
    static void lockDBCS();
    static void unlockDBCS();
    static void lockString();
    static void unlockString();
};
