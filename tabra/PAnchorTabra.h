#pragma once
// What a large-object value holds of the datastore that made it: a weak
// reference, so that a value that outlives its datastore finds it gone
// instead of calling into freed memory, and the number of the datastore's
// session, so that a value whose statements were made on a connection that
// has since ended lets them go without a client call (the client freed them
// with that connection) and makes new ones on the next.
#include <atomic>

class TQDatastoreTabra;

struct PAnchorTabra {
    explicit PAnchorTabra(TQDatastoreTabra* owner) : datastore(owner) {}
    TQDatastoreTabra* const datastore;
    // Advanced at every disconnect.
    std::atomic<unsigned long> session{0};
};
