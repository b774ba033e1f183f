// The federated connector with its umbrella alone.
#include <vlofed.h>

int main(int argc, char**) {
    if (argc > 1) {                                              // compiled and linked, not run
        try {
            TQDatastoreFed datastore;
            return datastore.isConnected() ? 1 : 0;
        } catch (const TQException& e) {                         // the exceptions come with the umbrella
            return static_cast<int>(e.errorId());
        }
    }
    return 0;
}
