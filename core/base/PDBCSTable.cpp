#include "PDBCSTable.h"

#include "os/OsDBCS.h"

namespace {

struct LeadTable {
    unsigned char lead[256];
    int available;

    LeadTable() : lead{}, available(0) {
        for (int b = 0; b < 256; ++b) {
            if (os::isDBCSLeadByte(static_cast<unsigned char>(b))) {
                lead[b] = 1;
                available = 1;
            }
        }
    }
};

// Function-local static: built exactly once, and the language guarantees
// that a second thread waits until the first has finished building it.
const LeadTable& table() {
    static const LeadTable instance;
    return instance;
}

}  // namespace

int initDBCSTable() { return table().available; }

int dbcsIsLeadByte(char c) { return table().lead[static_cast<unsigned char>(c)]; }

int dbcsAvailable() { return table().available; }
