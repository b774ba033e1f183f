#pragma once
// The relational connector's side of the fetch benchmarks: every row of a
// query read as data objects, on a connected datastore.
#include <benchmark/benchmark.h>

#include <memory>

#include "vlotabra.h"

namespace bench {

inline void fetchAsDataObjects(benchmark::State& state, TQDatastoreTabra& ds, const char* query, long expected) {
    for (auto _ : state) {
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute(query, 4, nullptr));
        long rows = 0;
        while (TQDDO* row = cursor->fetchNext()) {
            ++rows;
            delete row;
        }
        if (rows != expected) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

}  // namespace bench
