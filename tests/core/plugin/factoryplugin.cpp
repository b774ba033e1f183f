// A connector factory plug-in for the factory-loader tests: makes name/value
// pairs, the simplest exported class with a virtual destructor.
#include <cstring>

#include "TQAny.h"
#include "TQNVPair.h"

#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

PLUGIN_ENTRY void* createObject(const char* className) {
    if (!className || std::strcmp(className, "TQNVPair") != 0) return nullptr;
    return new TQNVPair(className, TQAny(TQString("made by createObject")));
}

PLUGIN_ENTRY void* createObjectWithConfig(const char* className, const char* configString) {
    if (!className || std::strcmp(className, "TQNVPair") != 0) return nullptr;
    return new TQNVPair(className, TQAny(TQString(configString)));
}
