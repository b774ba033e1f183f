#pragma once
#include "TQString.h"
#include "vloexport.h"

// Message lookup on the core library's own catalogue.
class VLO_EXPORT PClsEnv {
public:
    static constexpr const char* CATALOGUE = "vlomsg8171d.dll";
    static constexpr int FALLBACK_MESSAGE = 300;

    // The catalogue text of the number, "PAV" + four digits + "A: " + text,
    // with its inserts still in place.
    static TQString gantryMsg(int messageId);
};
