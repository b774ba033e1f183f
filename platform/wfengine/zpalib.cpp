// One client library of the engine, zpalib<ZPA_LIB>: the entries of that
// library, each forwarding to the engine core, so that handles made through
// any of the four libraries are one engine's handles.
#include "zpa.h"

#ifndef ZPA_LIB
#error "ZPA_LIB names the library (1 to 4)"
#endif

#define H ZpaHandle
#define ZPA_EXPORT extern "C" __attribute__((visibility("default")))
#define ZPA_FORWARD(ret, name, params, args)  \
    ZPA_EXPORT ret zpacore_##name params;     \
    ZPA_EXPORT ret name params { return zpacore_##name args; }
#define ZPA_SKIP(ret, name, params, args)

#if ZPA_LIB == 1
#define ZPA_PICK_1 ZPA_FORWARD
#else
#define ZPA_PICK_1 ZPA_SKIP
#endif
#if ZPA_LIB == 2
#define ZPA_PICK_2 ZPA_FORWARD
#else
#define ZPA_PICK_2 ZPA_SKIP
#endif
#if ZPA_LIB == 3
#define ZPA_PICK_3 ZPA_FORWARD
#else
#define ZPA_PICK_3 ZPA_SKIP
#endif
#if ZPA_LIB == 4
#define ZPA_PICK_4 ZPA_FORWARD
#else
#define ZPA_PICK_4 ZPA_SKIP
#endif

#define ZPA_ENTRY(lib, ret, name, params, args) ZPA_PICK_##lib(ret, name, params, args)
#include "zpaentries.h"
