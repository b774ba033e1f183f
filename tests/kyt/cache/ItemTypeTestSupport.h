#pragma once
// What the item-type worker's suites share: a datastore whose caching and
// text-search switches a test sets, the component row of KYTGETITEMTYPE,
// and the error id a call is refused with.
#include <string>

#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"

namespace itemtypetest {

class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    int textSearch = 1;
    int textSearchEnabled() override { return textSearch; }
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

inline lsdouble::ItemTypeRow compRow(long owner, long id, const std::string& name, long parent) {
    using lsdouble::num;
    using lsdouble::txt;
    return {owner, {txt(name), txt(""), num(id), num(owner), num(parent), num(0), num(10), num(1), num(0)}};
}

// The error id of the TQException `f` throws; 0 when it throws none.
template <class F>
unsigned long refusalOf(F f) {
    try {
        f();
    } catch (TQException& e) {
        return e.errorId();
    }
    return 0;
}

}  // namespace itemtypetest
