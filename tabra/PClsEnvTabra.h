#pragma once
// Message lookup on the relational connector's own catalogue. The connector
// raises its exceptions with texts of the core catalogue; this lookup is
// offered to applications. Every lookup loads the catalogue afresh and frees
// it again, so it can be replaced while a process runs; it never throws.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PClsEnvTabra {
public:
    static constexpr const char* CATALOGUE = "vlomsgtabra8171.dll";
    static constexpr int FALLBACK_MESSAGE = 1201;

    static TQString gantryMsg(int id);

private:
    PClsEnvTabra() = delete;
};
