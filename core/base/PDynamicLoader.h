#pragma once
#include "TQString.h"
#include "vloexport.h"

// Opens a library by its file name and resolves entry points by name.
// Libraries opened here stay loaded until the process ends, so objects a
// plug-in created may outlive the loader.
class VLO_EXPORT PDynamicLoader {
public:
    explicit PDynamicLoader(const char* libraryFile);
    PDynamicLoader(const PDynamicLoader& other);
    PDynamicLoader& operator=(const PDynamicLoader& other);
    virtual ~PDynamicLoader();

    // Raises TQSystemError 301 when the library cannot be loaded.
    void open();
    // Raises TQSystemError 428 when the entry point cannot be found.
    void* getProcAddress(const char* entryName);
    // Does nothing: the library stays loaded.
    void close();
    TQString library();

private:
    TQString _library;
    void* _module;
};
