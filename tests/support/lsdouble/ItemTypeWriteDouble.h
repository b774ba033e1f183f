#pragma once
// The write procedures of item-type updates and views for the main
// connector's tests, applied to the catalogue that addItemTypeProcedures
// shares, so that what they write reads back through KYTGETITEMTYPE:
//
//   KYTMODIFYCOMPATTR   adds one attribute row per entry of the block
//                       (element 16 starts an entry) to the component type
//                       of parameter 11; a count (parameter 12) that
//                       differs from the entries read answers 7015.
//   KYTDEFINECOMPVIEW   action 1 adds a component-view row under the next
//                       id (from 6000 on, parameter 12) with one view
//                       attribute row per entry; 2 renames; 3 removes the
//                       view with its attribute rows.
//   KYTDEFITEMTYPEVIEW  action 1 adds one item-type view row per listed
//                       component view (the root's first) under the next
//                       id (from 5000 on, parameter 12), 2 replaces the
//                       rows of that id, 3 removes them; 1 and 2 link each
//                       listed view to the listed view of its component
//                       type's parent.
//   KYTBUILDCOMPVIEW    answers 0.
// A view id once given is not given again, also after its view is deleted.
// Adds and deletes of component views and item-type views also keep the
// names in NLSKEYWORD (classes 3 and 18) for name look-ups. Every procedure
// answers a scripted return code instead when one is set
// (scriptReturnCode) or a failing n-th call (failNthCall of
// ItemTypeRelDouble.h); each call is in the stand-in's record.
#include <memory>
#include <string>
#include <vector>

#include "ItemTypeDouble.h"

namespace lsdouble {

void addItemTypeWrites(const std::shared_ptr<ItemTypeCatalog>& catalog);

// The calls of the stand-in's record whose names are in `procedures`, in
// order, each as "NAME action id" with the action (parameter 10) and the
// id parameter as sent (26 KYTDEFINECOMPTYPE, 29 KYTDEFINEITEMTYPE, 12 the
// view defines, 10 KYTBUILDCOMPVIEW and KYTGENACCESSMODULE, the count 11
// of KYTDEFITEMTYPEREL); procedures
// without an action show "-".
std::string callTrail(const std::vector<std::string>& procedures);

}  // namespace lsdouble
