#pragma once
// The set-up of a benchmark whose definitions come from the tests'
// definition store: the library-server double prepared as every benchmark
// on it is, the store installed and filled, and a datastore connected as
// alice over it.
#include "BenchSession.h"
#include "DefStore.h"
#include "TQDatastoreKYT.h"

namespace bench {

// `fill(store)` puts the benchmark's definitions into the store before the
// connect; the caller owns the datastore returned.
template <class Fill>
TQDatastoreKYT* connectOverDefStore(const vlotest::TempDir& dir, defstore::DefStore& store, Fill fill) {
    prepareLibraryServer(dir);
    addSessionDoubles();
    store.install();
    fill(store);
    auto* ds = new TQDatastoreKYT("");
    ds->connect("VLOLIB", "alice", "secret1", "");
    return ds;
}

}  // namespace bench
