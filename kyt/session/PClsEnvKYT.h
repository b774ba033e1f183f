#pragma once
// Message lookup of the main connector: its own catalogue, and the library
// server's catalogue of procedure return codes. Every lookup goes to the
// catalogue afresh, so a catalogue can be replaced while a process runs;
// lookups never throw.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PClsEnvKYT {
public:
    static constexpr const char* CATALOGUE = "vlomsgkyt8171d.dll";
    static constexpr int FALLBACK_MESSAGE = 3601;

    static TQString gantryMsg(int id);
    // The text of `id`, ";  ", then the library server's text of `lsRC`.
    static TQString gantryMsg(int id, int lsRC);
    // The text of `id`, " [", `insert`, "];  ", then the library server's text.
    static TQString gantryMsg(int id, int lsRC, const char* insert);
    // The text of `id`, " [", `insert`, "]".
    static TQString gantryMsg(int id, const char* insert);
};

class VLO_EXPORT PClsEnvLS {
public:
    static constexpr const char* CATALOGUE = "vlomsgls8171d.dll";
    static constexpr int FALLBACK_MESSAGE = 1;

    static TQString gantryMsg(int lsRC);
};
