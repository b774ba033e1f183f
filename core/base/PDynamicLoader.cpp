#include "PDynamicLoader.h"

#include "PThrow.h"
#include "os/OsLibrary.h"

PDynamicLoader::PDynamicLoader(const char* libraryFile) : _library(libraryFile), _module(nullptr) {}

PDynamicLoader::PDynamicLoader(const PDynamicLoader& other) : _library(other._library), _module(nullptr) {}

PDynamicLoader& PDynamicLoader::operator=(const PDynamicLoader& other) {
    _library = other._library;
    return *this;
}

PDynamicLoader::~PDynamicLoader() = default;

void PDynamicLoader::open() {
    _module = os::openLibrary(_library);
    if (!_module) {
        TQString appended = TQString(" [") + _library + "]";
        vloRaiseCore<TQSystemError>(301, {"PDynamicLoader::open"}, appended);
    }
}

void* PDynamicLoader::getProcAddress(const char* entryName) {
    void* address = _module ? os::findSymbol(_module, entryName) : nullptr;
    if (!address) {
        TQString appended = TQString(" [") + entryName + "]" + " [" + _library + "]";
        vloRaiseCore<TQSystemError>(428, {"PDynamicLoader::getProcAddress"}, appended);
    }
    return address;
}

void PDynamicLoader::close() {}

TQString PDynamicLoader::library() { return _library; }
