#pragma once
// Item-type relations and auto-link rules for the main connector's tests,
// applied to the catalogue that KYTGETITEMTYPE serves (addItemTypeProcedures)
// so that what a define wrote reads back:
//
//   KYTDEFITEMTYPEREL  the block's groups (96 = 1055, source, target and, for
//                      add and update, the five defaults) change the relation
//                      rows (set 9, owned by the source): add appends (a pair
//                      that exists answers 7010, an end the catalogue lacks
//                      7913 with SQL code -530), update replaces, delete
//                      removes (a missing pair answers 7010);
//   KYTLISTITEMTYPEREL every relation row, whatever ids were sent;
//   KYTDEFINEAUTOFLDR  eight elements per rule change the rule rows (set 7,
//                      owned by the target) the way a server from 8.3.0.0 on
//                      does: add appends (a rule whose six ids exist answers
//                      7123), update replaces every rule of each source and
//                      target pair it names with the rules sent, delete
//                      removes every rule of each pair it names.
// A block that cannot be read, or whose count (parameter 11) differs from
// the groups it holds, answers 7015. Each answers a scripted return code
// (scriptReturnCode) instead when one is set.
#include <memory>
#include <string>

#include "ItemTypeDouble.h"

namespace lsdouble {

void addRelationProcedures(std::shared_ptr<ItemTypeCatalog> catalog);

// The n-th call (1: the next) of `procedure` from now on answers the codes
// without reaching the registered handler, which answers every other call.
// Register the procedure first.
void failNthCall(const std::string& procedure, int n, long returnCode, long sqlCode = 0);

}  // namespace lsdouble
