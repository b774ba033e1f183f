// A content-object factory plug-in for the main connector's tests: makes
// "TQLobKYT" objects without datastore and pid, as the connector's own
// factory does, answers null for any other name, and counts its calls.
#include "TQLobKYT.h"

#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
long calls = 0;
}

PLUGIN_ENTRY void* createObject(const char* className) {
    ++calls;
    if (className != nullptr && TQString(className) == TQString("TQLobKYT")) return new TQLobKYT(nullptr, "");
    return nullptr;
}

PLUGIN_ENTRY void* createObjectWithConfig(const char*, const char*) { return nullptr; }

// How often createObject ran since the library was opened.
PLUGIN_ENTRY long testFactoryCalls() { return calls; }
