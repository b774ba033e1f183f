#pragma once
// KYTGETITEMTYPE for the main connector's tests: the ten result sets of the
// item-type read, served from rows a test writes in the procedure's own
// layouts. Each row names the item type it belongs to, so a read of one id
// answers only that item type's rows. The retrieve option picks the sets
// (1 all ten; 2, 4, 16, 32, 64, 128, 256 one set each), answered in the
// fixed order. scriptReturnCode answers a code with no rows.
#include <string>
#include <vector>

#include "TabraProcedures.h"

namespace lsdouble {

struct ItemTypeRow {
    long owner;   // the item type the row belongs to
    std::vector<tabracli::ResultValue> values;
};

struct ItemTypeCatalog {
    // Index 0 to 9: item types, component types, component attributes,
    // component views, view attributes, item-type views, text indexes,
    // auto-link rules, foreign keys, relations.
    std::vector<ItemTypeRow> sets[10];
};

// Registers KYTGETITEMTYPE over a copy of the catalogue.
void addGetItemType(const ItemTypeCatalog& catalog);

// Row makers in the column order of each set.
tabracli::ResultValue num(long long n);
tabracli::ResultValue txt(const std::string& s);
tabracli::ResultValue nul();

}  // namespace lsdouble
