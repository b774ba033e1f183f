// A plug-in for the loader tests: one exported entry point.
extern "C" __attribute__((visibility("default"))) int vloTestEntry() { return 42; }
