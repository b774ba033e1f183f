/*
 * Gathers attribute ids by a recursive walk that picks the child nodes to visit from each node's
 * class id. Each level returns either null, for no ids, or a vector whose elements it hands to its
 * caller. Parents join these results by moving the element pointers and freeing only the emptied
 * vectors, so every id is allocated once and survives until the caller of getAttrIds frees it.
 */
#include "TreeWalker.h"

#include <cstdint>
#include <cstdio>

#include "PVector.h"
#include "XQPEBasicNodes.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"

namespace {

constexpr const char* SCOPE = "TREEWALKER:GETATTRIDS(-)";

PVector* single(long id) {
    auto* ids = new PVector(1, 1);
    ids->addLast(new int32_t(static_cast<int32_t>(id)));
    return ids;
}

// The walk writes its deletions at trace level, not at debug level.
void dropVector(PVector* vector) {
    PLogManagerKYT* log = xqpe::semanticsLog();
    if (log->isEnabled_trace()) {
        // 48 bytes are enough: the text takes 22 characters and a 64-bit address usually 18 with
        // its 0x prefix, plus the terminator.
        char line[48];
        std::snprintf(line, sizeof line, "about to delete addr: %p", static_cast<void*>(vector));
        log->trace(line);
    }
    delete vector;
}

// The element pointers of b move to a; b's vector is freed.
PVector* unite(PVector* a, PVector* b) {
    // With one side null the other vector is passed on unchanged. Otherwise a is extended in
    // place: [3, 5] and [5] give [3, 5, 5].
    if (!a) return b;
    if (!b) return a;
    for (unsigned long i = 0; i < b->size(); ++i) a->addLast((*b)[i]);
    dropVector(b);
    return a;
}

// Unlike unite, this builds a new vector even if just one part has ids, and then frees all the
// parts. [7], null and [7, 2] give [7, 7, 2].
PVector* uniteThree(PVector* a, PVector* b, PVector* c) {
    PVector* all = nullptr;
    if (a || b || c) {
        all = new PVector(10, 10);
        for (PVector* part : {a, b, c})
            for (unsigned long i = 0; part && i < part->size(); ++i) all->addLast((*part)[i]);
    }
    for (PVector* part : {a, b, c})
        if (part) dropVector(part);
    return all;
}

PVector* walk(QEClassInstance* node);

template <class Binary>
PVector* bothOperands(QEClassInstance* node) {
    auto* binary = static_cast<Binary*>(node);
    // C++ does not fix which operand is walked first, so trace lines may come in either order, but
    // the left operand's ids still precede the right one's.
    return unite(walk(binary->leftOperand), walk(binary->rightOperand));
}

PVector* walkList(PVector* elements) {
    if (!elements) return nullptr;
    auto* all = new PVector(10, 10);
    for (unsigned long i = 0; i < elements->size(); ++i) {
        PVector* found = walk(static_cast<QEClassInstance*>((*elements)[i]));
        if (!found) continue;
        for (unsigned long k = 0; k < found->size(); ++k) all->addLast((*found)[k]);
        dropVector(found);
    }
    // An empty collection is turned back into null, because callers read null as "no attribute
    // named".
    if (all->size() != 0) return all;
    dropVector(all);
    return nullptr;
}

PVector* walk(QEClassInstance* node) {
    if (!node) return nullptr;
    // The casts are unchecked, so each class id must be paired with its exact node type. A new
    // node class with children needs a case here, or the ids below it are silently left out.
    switch (node->classId) {
    // This case and the next are the only sources of ids; the other cases just pass on what their
    // children yield.
    case 55: return single(static_cast<AttributeNodeGenerator*>(node)->attributeId);
    case 56: return single(static_cast<DereferenceNodeGenerator*>(node)->attributeId);
    case 43: return walk(static_cast<SequencedValueWithUnaryOperator*>(node)->operand);
    case 48: return walk(static_cast<ArithmeticFactorWithUnaryOperator*>(node)->operand);
    case 50: return walk(static_cast<AbsolutePathExpression*>(node)->path);
    case 58: return walk(static_cast<FunctionInvocation*>(node)->arguments);
    case 59: return walk(static_cast<ParenthesizedExpression*>(node)->expression);
    case 64: return walk(static_cast<Predicate*>(node)->expression);
    case 62: return walk(static_cast<ListConstructor*>(node)->content);
    case 41: return bothOperands<LogicalOrSetExpressionWithBinaryOperator>(node);
    case 42: return bothOperands<LogicalOrSetTermWithBinaryOperator>(node);
    case 44: return bothOperands<ComparisonWithOperator>(node);  // never the escape text
    case 46: return bothOperands<ArithmeticExpressionWithBinaryOperator>(node);
    case 47: return bothOperands<ArithmeticTermWithBinaryOperator>(node);
    case 49: {
        auto* n = static_cast<BasicExpressionWithPredicate*>(node);
        return unite(walk(n->expression), walk(n->predicate));
    }
    case 52: {
        auto* n = static_cast<ComplexPath*>(node);
        return unite(walk(n->leftPath), walk(n->rightStep));
    }
    case 53: {
        auto* n = static_cast<Step*>(node);
        // A step's own attribute comes before those named in its predicate, so both kinds end up
        // in one list.
        return unite(walk(n->nodeTest), walk(n->predicate));
    }
    case 45: {
        auto* n = static_cast<ComparisonWithBetween*>(node);
        return uniteThree(walk(n->value), walk(n->low), walk(n->high));
    }
    case 51: {
        auto* n = static_cast<SpecialPathExpression*>(node);
        return uniteThree(walk(n->expression), walk(n->predicate), walk(n->path));
    }
    case 57: return walkList(static_cast<ExpressionList*>(node)->expressions);
    case 61: return walkList(static_cast<ListContent*>(node)->items);
    default: return nullptr;  // element steps, the dot, literals, sort keys
    }
}

}  // namespace

PVector* TreeWalker::getAttrIds(QEClassInstance* node) {
    // The trace scope surrounds the whole walk once; the recursion calls walk directly and opens
    // no further scopes.
    return xqpe::traced(SCOPE, [&] { return walk(node); });
}
