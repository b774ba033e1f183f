// The federated connector with its umbrella alone.
#include <vlofed.h>

int main(int argc, char**) {
    if (argc > 1) {                                              // compiled and linked, not run
        TQDatastoreFed datastore;
        return datastore.isConnected() ? 1 : 0;
    }
    return 0;
}
