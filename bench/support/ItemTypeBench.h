#pragma once
// What the item-type benchmarks share: a datastore that keeps no
// definitions in its cache, so that every read reaches the double, and the
// attribute rows their components use.
#include <string>
#include <vector>

#include "DefinitionDouble.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"

namespace bench {

class UncachedDatastore : public TQDatastoreKYT {
public:
    UncachedDatastore() : TQDatastoreKYT("") {}
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = 0L;
        else TQDatastoreKYT::getOption(option, value);
    }
};

// Attributes 1100 .. 1100 + count - 1, named "Attr0" on.
inline void addBenchAttributes(long count) {
    std::vector<lsdouble::AttrRow> attrs;
    for (long a = 0; a < count; ++a) attrs.push_back({1100 + a, 496, 4, 0, 0, "Attr" + std::to_string(a), ""});
    lsdouble::addAttributes(attrs);
}

}  // namespace bench
