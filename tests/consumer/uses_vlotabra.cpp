// The relational connector with its umbrella alone.
#include <vlotabra.h>

int main(int argc, char**) {
    if (argc > 1) {                                              // compiled and linked, not run
        TQDatastoreTabra datastore;
        TQColumnDefTabra column(&datastore);
        TQPoolManagerTabra* pools = TQPoolManagerTabra::getInstance();
        return pools ? 1 : 0;
    }
    return 0;
}
