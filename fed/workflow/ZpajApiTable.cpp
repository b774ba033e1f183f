#include "ZpajApiTable.h"

#include "PDynamicLoader.h"

ZpajApiTable::ZpajApiTable(const char* lib1, const char* lib2, const char* lib3, const char* lib4) {
    const char* names[4] = {lib1, lib2, lib3, lib4};
    try {
        for (int i = 0; i < 4; ++i) loaders[i] = new PDynamicLoader(names[i]);
        for (PDynamicLoader* loader : loaders) loader->open();
        for (int lib = 1; lib <= 4; ++lib) {
            PDynamicLoader* loader = loaders[lib - 1];
#define ZPAJ_ENTRY(entryLib, ret, name, params) \
    if (entryLib == lib) name = reinterpret_cast<ret(*) params>(loader->getProcAddress(#name));
#include "ZpajEntries.h"
#undef ZPAJ_ENTRY
        }
    } catch (...) {
        close();
        throw;
    }
}

ZpajApiTable::~ZpajApiTable() { close(); }

void ZpajApiTable::close() {
    for (PDynamicLoader* loader : loaders) {
        try {
            if (loader) loader->close();
        } catch (...) {
            // A failing close changes nothing for the caller.
        }
    }
    for (PDynamicLoader*& loader : loaders) {
        delete loader;
        loader = nullptr;
    }
}
