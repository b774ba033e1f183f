#pragma once
#include "PThrow.h"
#include "TQOpCode.h"
#include "TQString.h"

// The inner nodes of the query trees (expression nodes and condition
// terms) join their children by one rule. Internal to the core library.
namespace pjoin {

// Makes the node `op` over `left` and `right`: NOT takes no left child,
// AND and OR take both, and no other code joins. Anything else is refused
// with TQUsageError 303 naming the operator; an out-of-range code has no
// text, and TQOpCode raises 392 for it first.
template <class Node>
void join(short& opCode, Node*& heldLeft, Node*& heldRight, Node* left, short op, Node* right,
          const PThrowSite& site) {
    const bool accepted = op == TQOpCode::OP_NOT ? left == nullptr
                                                 : (op == TQOpCode::OP_AND || op == TQOpCode::OP_OR) && left && right;
    if (!accepted) throwUsageError(303, site, TQString(": ") + TQOpCode::toString(op));
    opCode = op;
    heldLeft = left;
    heldRight = right;
}

}  // namespace pjoin
