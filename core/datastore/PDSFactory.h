#pragma once
#include "vloexport.h"

class PDynamicLoader;

// Opens a plug-in library and resolves its two factory entry points. Every
// plug-in of the system is loaded through here: connector factories, the
// database drivers and the content-object factory. The factory never calls
// the entry points itself; each plug-in family has its own argument list,
// so callers cast the addresses to the signature of their family.
//
// A library opened here is never unloaded, so the entry addresses and the
// objects they create outlive the factory.
class VLO_EXPORT PDSFactory {
public:
    // `libraryName` is a bare name ("vlokytfac8171d", "x.dll"), opened as
    // lib<name>.so from the directory of the core library. A name holding
    // '/', '\\' or ".." is refused with TQUsageError 303.
    explicit PDSFactory(const char* libraryName);
    // Opens the library of a loader the caller made. On success the factory
    // owns the loader; when construction throws it stays the caller's.
    explicit PDSFactory(PDynamicLoader* loader);
    virtual ~PDSFactory();

    PDSFactory(const PDSFactory&) = delete;
    PDSFactory& operator=(const PDSFactory&) = delete;

    // The library's exported "createObject" and "createObjectWithConfig".
    void* createObject;
    void* createObjectWithConfig;

private:
    void _checkBareName(const char* libraryName);
    void _resolve();

    PDynamicLoader* _loader;
};
