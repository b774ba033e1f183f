#pragma once
#include <string>

#include "vloexport.h"

// Dynamic loading by the Windows file names that the system uses: "x.dll" or
// a bare "x" is opened as libx.so, first from the directory of the core
// library itself, then through the normal search path.
namespace os {

// "vlomsg8171d.dll" -> "libvlomsg8171d.so"; a name that already looks like a
// shared object ("libx.so", a versioned "libx.so.2", or any path holding a
// '/') is kept.
VLO_EXPORT std::string libraryFileName(const char* windowsName);

// The directory that holds the core library, with a trailing '/'.
VLO_EXPORT const std::string& coreLibraryDirectory();

// Opens the library; null on failure, with the last error set to
// ERROR_MOD_NOT_FOUND_CODE (126).
VLO_EXPORT void* openLibrary(const char* windowsName);

// The named entry point; null on failure with ERROR_PROC_NOT_FOUND_CODE (127).
VLO_EXPORT void* findSymbol(void* library, const char* name);

// Drops one reference to a library opened with openLibrary.
VLO_EXPORT void closeLibrary(void* library);

}  // namespace os
