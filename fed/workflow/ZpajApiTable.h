#pragma once
// The workflow engine's entries, resolved by name from its four client
// libraries (zpalib1 to zpalib4, opened by bare name through the platform's
// library search). Each workflow service builds and owns one table; the
// workflow objects call the engine through their service's table.
#include <cstdint>

#include "vloexport.h"

class PDynamicLoader;

// An engine handle: a 32-bit id, 0 for none.
typedef uint32_t ZpajHandle;

// An engine time, six unsigned 16-bit fields returned by value.
struct ZpajTime {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};

class VLO_EXPORT ZpajApiTable {
public:
    // Opens the four libraries in order and resolves every entry, those of
    // lib1 first, then lib2, lib3 and lib4. TQSystemError 301 names a
    // library that cannot be loaded, 428 an entry and its library.
    ZpajApiTable(const char* lib1, const char* lib2, const char* lib3, const char* lib4);
    virtual ~ZpajApiTable();

    // Closes and deletes the loaders; failures are dropped. The libraries
    // stay loaded until the process ends.
    void close();

#define ZPAJ_ENTRY(lib, ret, name, params) ret(*name) params = nullptr;
#include "ZpajEntries.h"
#undef ZPAJ_ENTRY

    PDynamicLoader* loaders[4] = {nullptr, nullptr, nullptr, nullptr};

private:
    ZpajApiTable(const ZpajApiTable&) = delete;
    ZpajApiTable& operator=(const ZpajApiTable&) = delete;
};
