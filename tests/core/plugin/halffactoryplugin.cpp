// A plug-in that exports "createObject" but not "createObjectWithConfig".
#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

PLUGIN_ENTRY void* createObject(const char*) { return nullptr; }
