/*
 * Maps failure codes 0 to 6 to fixed texts by table position and answers null for other codes,
 * negative ones included.
 */
#include "ViewerFailure.h"

const char* failureText(int32_t code) {
    static const char* const texts[] = {"Out of Memory",          "Handle not allocated",   "System function failed",
                                        "Unable to load DLL",     "Resources not enough",   "Class is not registered",
                                        "Unsupported File Format"};
    return code >= 0 && code <= 6 ? texts[code] : nullptr;
}
