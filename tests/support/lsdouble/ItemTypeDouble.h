#pragma once
// KYTGETITEMTYPE for the main connector's tests: the ten result sets of the
// item-type read, served from rows a test writes in the procedure's own
// layouts. Each row names the item type it belongs to, so a read of one id
// answers only that item type's rows. The retrieve option picks the sets
// (1 all ten; 2, 4, 16, 32, 64, 128, 256 one set each), answered in the
// fixed order: result sets on the SQL/CLI stand-in, cursors on the Oracle
// one, where parameter 22 says how many were opened. scriptReturnCode
// answers a code with no rows. Privilege
// codes sent (element 85 of the second block, parameter 15 their count)
// admit only the item types that hold every code sent in `granted`.
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // The text-index set on the Oracle stand-in, whose layout differs:
    // key, (unused), component-type id, index name, column name, option
    // name, option value, option kind; answered there in place of set 6.
    std::vector<ItemTypeRow> oracleTextIndexes;
    // Item-type id -> the privilege codes the caller holds on it.
    std::map<long, std::vector<long>> granted;
    // KYTDEFINENUVINDEX calls applied: component-type id and action.
    std::vector<std::pair<long, short>> textIndexActions;
};

// Registers KYTGETITEMTYPE over a copy of the catalogue.
void addGetItemType(const ItemTypeCatalog& catalog);

// Registers KYTGETITEMTYPE and the define procedures over one shared
// catalogue, which the defines change:
//   KYTDEFINEITEMTYPE  action 1 adds an item-type row under the next id
//                      (from 2000 on, answered in parameter 29), 3 removes
//                      the item type's rows;
//   KYTDEFINECOMPTYPE  action 1 adds a component row under the next id
//                      (from 3000 on, parameter 26), 3 removes it; both
//                      blocks are read with the double's own reader, and a
//                      block it cannot read answers 7015;
//   KYTBUILDCOMPTYPE, KYTGENACCESSMODULE answer 0;
//   KYTDEFINENUVINDEX keeps the component and action in
//                      textIndexActions and answers 0, or 7015 for a
//                      component the catalogue does not hold.
// Each answers a scripted return code instead when one is set.
std::shared_ptr<ItemTypeCatalog> addItemTypeProcedures(ItemTypeCatalog catalog);

// Row makers in the column order of each set.
tabracli::ResultValue num(long long n);
tabracli::ResultValue txt(const std::string& s);
tabracli::ResultValue nul();

}  // namespace lsdouble
