/*
 * Builds the path nodes and answers questions about a path's shape by asking its parts. The
 * constructors stamp a classId, which callers test before an unchecked cast. A question put to a
 * ComplexPath goes to its right step, its left path or both, and so runs down the left side until
 * it reaches a Step, which asks its node test. The destructors name the operator string for
 * release and not the child nodes.
 */
#include "XQPEPathNodes.h"

#include "TQString.h"

namespace {
int isSlash(const TQString* op) { return op && *op == "/"; }
}  // namespace

Predicate::Predicate(ExpressionWithOptionalSortBy* e, long leftPos, long rightPos)
    : expression(e), left(static_cast<int32_t>(leftPos)), right(static_cast<int32_t>(rightPos)) {
    classId = 64;
}

BasicExpressionWithPredicate::BasicExpressionWithPredicate(BasicExpression* e, Predicate* p, long leftPos,
                                                           long rightPos)
    : ArithmeticPrimitive(leftPos, rightPos), expression(e), predicate(p) {
    classId = 49;
}

AbsolutePathExpression::AbsolutePathExpression(TQString* o, Path* p, long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), op(o), path(p) {
    classId = 50;
}
AbsolutePathExpression::~AbsolutePathExpression() {
    xqpeDeleteAllOwned("ABSOLUTEPATHEXPRESSION::~ABSOLUTEPATHEXPRESSION()", op);
}
int AbsolutePathExpression::yieldsValues() { return path->yieldsValues(); }
// A leading "//" may match at many depths, so just "/" can keep a path single-valued.
int AbsolutePathExpression::isSingleValuedPath() { return isSlash(op) && path->isSingleValuedPath(); }

SpecialPathExpression::SpecialPathExpression(BasicExpression* e, Predicate* p, TQString* o, Path* pa,
                                             long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), expression(e), predicate(p), op(o), path(pa) {
    classId = 51;
}
SpecialPathExpression::~SpecialPathExpression() {
    xqpeDeleteAllOwned("SPECIALPATHEXPRESSION::~SPECIALPATHEXPRESSION()", op);
}
int SpecialPathExpression::yieldsValues() { return path->yieldsValues(); }
int SpecialPathExpression::isSingleValuedPath() {
    // Every part must promise one value at most: a predicate or a "//" gives 0 whatever the path
    // answers.
    return expression->isSingleValuedPath() && !predicate && isSlash(op) && path->isSingleValuedPath();
}

ComplexPath::ComplexPath(Path* l, TQString* o, Step* r, long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), leftPath(l), op(o), rightStep(r) {
    classId = 52;
}
ComplexPath::~ComplexPath() {
    xqpeDeleteAllOwned("COMPLEXPATH::~COMPLEXPATH()", op);
}
int ComplexPath::yieldsValues() { return rightStep->yieldsValues(); }
int ComplexPath::isSingleValuedPath() {
    // ../@x gives 1, as the parent step and the attribute step each answer 1; a/@x gives 0,
    // because an element step may match several nodes.
    return isSlash(op) && leftPath->isSingleValuedPath() && rightStep->isSingleValuedPath();
}
int ComplexPath::endsWithAttribute() { return rightStep->endsWithAttribute(); }
int ComplexPath::isPlainElementPath() { return leftPath->isPlainElementPath() && rightStep->isPlainElementPath(); }

Step::Step(NodeGenerator* n, Predicate* p, long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), nodeTest(n), predicate(p) {
    classId = 53;
}
int Step::isPlainElementPath() {
    // The classId test must come first, since the static_cast is unchecked. Special ids are
    // negative, so a wildcard (-208) or a parent step (-209) is not plain.
    return nodeTest->classId == 54 && static_cast<ElementNodeGenerator*>(nodeTest)->componentTypeId > 0 &&
           !predicate;
}

ElementNodeGenerator::ElementNodeGenerator(long id, long leftPos, long rightPos)
    : NodeGenerator(leftPos, rightPos), componentTypeId(id), checkForFiltering(1), forceJoinToTable(0) {
    classId = 54;
}

AttributeNodeGenerator::AttributeNodeGenerator(long id, long isRef, long leftPos, long rightPos)
    : NodeGenerator(leftPos, rightPos), attributeId(id), isReferenceAttr(isRef), checkForFiltering(1) {
    classId = 55;
}

DereferenceNodeGenerator::DereferenceNodeGenerator(long attrId, long compId, long leftPos, long rightPos)
    : NodeGenerator(leftPos, rightPos), attributeId(attrId), componentTypeId(compId) {
    classId = 56;
}
