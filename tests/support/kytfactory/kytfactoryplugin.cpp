// A content-object factory plug-in for the main connector's tests: makes
// "TQLobKYT", "TQTextKYT", "TQImageKYT", "TQStreamKYT" and
// "TQVideoStreamKYT" objects without datastore and pid, as the connector's
// own factory does, answers null for any other name, and counts its calls.
#include "TQImageKYT.h"
#include "TQLobKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"

#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

namespace {
long calls = 0;
}

PLUGIN_ENTRY void* createObject(const char* className) {
    ++calls;
    if (className == nullptr) return nullptr;
    const TQString name(className);
    if (name == TQString("TQLobKYT")) return new TQLobKYT(nullptr, "");
    if (name == TQString("TQTextKYT")) return static_cast<TQLobKYT*>(new TQTextKYT());
    if (name == TQString("TQImageKYT")) return static_cast<TQLobKYT*>(new TQImageKYT());
    if (name == TQString("TQStreamKYT")) return static_cast<TQLobKYT*>(new TQStreamKYT());
    if (name == TQString("TQVideoStreamKYT")) return static_cast<TQLobKYT*>(new TQVideoStreamKYT());
    return nullptr;
}

PLUGIN_ENTRY void* createObjectWithConfig(const char*, const char*) { return nullptr; }

// How often createObject ran since the library was opened.
PLUGIN_ENTRY long testFactoryCalls() { return calls; }
