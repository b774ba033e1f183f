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
//   KYTDEFITEMTYPEVIEW  action 1 adds an item-type view row under the next
//                       id (from 5000 on, parameter 12) for the root among
//                       the listed component views, 2 updates the ACL code,
//                       3 removes the row; 1 and 2 link each listed view to
//                       the listed view of its component type's parent.
//   KYTBUILDCOMPVIEW    answers 0.
// Adds and deletes of component views and item-type views also keep the
// names in NLSKEYWORD (classes 3 and 18) for name look-ups. Every procedure
// answers a scripted return code instead when one is set
// (scriptReturnCode); each call is in the stand-in's record.
#include <memory>
#include <string>

#include "ItemTypeDouble.h"

namespace lsdouble {

void addItemTypeWrites(const std::shared_ptr<ItemTypeCatalog>& catalog);

// From now on, the n-th call (1 = the next) of `procedure` answers
// `returnCode` and changes nothing; the others run as registered.
void failNthCall(const std::string& procedure, int n, long returnCode);

// The calls of the stand-in's record whose names are in `procedures`, in
// order, each as "NAME action id" with the action (parameter 10) and the
// id parameter as sent (26 KYTDEFINECOMPTYPE, 29 KYTDEFINEITEMTYPE, 12 the
// view defines, 10 KYTBUILDCOMPVIEW and KYTGENACCESSMODULE); procedures
// without an action show "-".
std::string callTrail(const std::vector<std::string>& procedures);

}  // namespace lsdouble
