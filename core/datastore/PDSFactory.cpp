#include "PDSFactory.h"

#include <cstring>

#include "PDynamicLoader.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQExceptionLocation.h"

PDSFactory::PDSFactory(const char* libraryName)
    : createObject(nullptr), createObjectWithConfig(nullptr), _loader(nullptr) {
    _checkBareName(libraryName);
    _loader = new PDynamicLoader(libraryName);
    try {
        _resolve();
    } catch (TQException& e) {
        // The loader has logged the failure already: only say that it
        // passed through here on its way out.
        delete _loader;
        _loader = nullptr;
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation("PDSFactory::PDSFactory"));
        throw;
    }
}

PDSFactory::PDSFactory(PDynamicLoader* loader)
    : createObject(nullptr), createObjectWithConfig(nullptr), _loader(nullptr) {
    if (!loader) throwUsageError(303, "PDSFactory::PDSFactory");
    _checkBareName(loader->library());
    _loader = loader;
    try {
        _resolve();
    } catch (...) {
        _loader = nullptr;  // still the caller's
        throw;
    }
}

PDSFactory::~PDSFactory() {
    if (_loader) {
        try {
            _loader->close();
        } catch (...) {
        }
        delete _loader;
        _loader = nullptr;
    }
}

// Names come from configuration and catalogue data: a path in one would
// load code from anywhere, so only names that resolve in the plug-in
// directory (or the search path) are let through.
void PDSFactory::_checkBareName(const char* libraryName) {
    const char* name = libraryName ? libraryName : "";
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) {
        TQString appended = TQString(" [") + name + "]";
        throwUsageError(303, "PDSFactory::PDSFactory", appended);
    }
}

void PDSFactory::_resolve() {
    _loader->open();
    createObject = _loader->getProcAddress("createObject");
    createObjectWithConfig = _loader->getProcAddress("createObjectWithConfig");
}
