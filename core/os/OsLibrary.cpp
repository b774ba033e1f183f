/*
 * Maps Windows library names to shared-object file names and loads them through the dynamic
 * linker. openLibrary builds the file name and tries up to two places; its handle then serves
 * findSymbol and finally closeLibrary. Loading and lookup set the last error on success too, so an
 * older error does not linger.
 */
#include "os/OsLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include "os/OsError.h"

namespace os {

std::string libraryFileName(const char* windowsName) {
    std::string name = windowsName ? windowsName : "";
    if (name.find('/') != std::string::npos) return name;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) return name;
    // A versioned file name ("libodbc.so.2") is a file already.
    if (size_t so = name.rfind(".so."); so != std::string::npos && so > 0 &&
        name.find_first_not_of("0123456789.", so + 4) == std::string::npos)
        return name;
    // The suffix is matched in any letter case while the rest keeps its own: "Foo.DLL" becomes
    // "libFoo.so".
    if (name.size() > 4) {
        std::string tail = name.substr(name.size() - 4);
        for (char& c : tail) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (tail == ".dll") name.resize(name.size() - 4);
    }
    return "lib" + name + ".so";
}

const std::string& coreLibraryDirectory() {
    // dladdr on this function's own address names the file it was loaded from. The result is
    // worked out once and is empty when that path holds no '/'.
    static const std::string dir = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&coreLibraryDirectory), &info) && info.dli_fname) {
            std::string path = info.dli_fname;
            size_t slash = path.rfind('/');
            if (slash != std::string::npos) return path.substr(0, slash + 1);
        }
        return std::string();
    }();
    return dir;
}

void* openLibrary(const char* windowsName) {
    std::string file = libraryFileName(windowsName);
    void* handle = nullptr;
    if (file.find('/') == std::string::npos && !coreLibraryDirectory().empty())
        handle = dlopen((coreLibraryDirectory() + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    setLastError(handle ? ERROR_SUCCESS_CODE : ERROR_MOD_NOT_FOUND_CODE);
    return handle;
}

void* findSymbol(void* library, const char* name) {
    void* address = (library && name) ? dlsym(library, name) : nullptr;
    setLastError(address ? ERROR_SUCCESS_CODE : ERROR_PROC_NOT_FOUND_CODE);
    return address;
}

void closeLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace os
