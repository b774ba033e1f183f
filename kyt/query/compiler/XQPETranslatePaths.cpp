// Translating paths, steps and predicates: every later part of a path is
// translated once for each primitive statement of what precedes it, in a
// context bound to that statement's table, and merged into its place.
#include "ComponentTableAlias.h"
#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "TQString.h"
#include "TreeWalker.h"
#include "XQPEBasicNodes.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"

namespace {
struct Continuation {
    long child;
    int joinIfWhere;  // joinWithContext: 1 when the branch has a WHERE (else the fixed value below)
    long joinWithContext;
    long wildcardAttrsOnly;
    long errorLeft;
    long errorRight;
    int resultTestFirst;
    const char* function;
};

// Algorithm A: the continuation translated for each primitive statement of
// the prefix's translation and merged into its place through node.
template <class Translate>
SqlStatement* continueOver(const char* scope, SqlStatement* prefix, const Continuation& how,
                           LogicalOrSetExpression* node, PQueryEngineKYT* qe, Translate&& translate) {
    SqlStatement* result = createEmptySqlStatement(qe);
    xqpe::forEachBranch(scope, prefix, [&](SqlParentChild* entry) {
        auto* branch = static_cast<SqlPrimitiveStatement*>(entry->child);
        const bool componentResult = branch->result && (branch->result->classId == 30 || branch->result->classId == 31);
        if (how.resultTestFirst && !componentResult)
            vloRaiseKYT(xqpe::queryError(5009, how.errorLeft, how.errorRight), xqpe::inSemantics(how.function));
        if (branch->isEmpty()) return;
        if (!componentResult)
            vloRaiseKYT(xqpe::queryError(5009, how.errorLeft, how.errorRight), xqpe::inSemantics(how.function));
        auto* context = new SqlRelativeContext(how.child, static_cast<SqlComponentResult*>(branch->result)->alias,
                                               how.joinIfWhere ? (branch->where ? 1 : 0) : how.joinWithContext,
                                               how.wildcardAttrsOnly, 0);
        result = translate(context);
        entry->replaceWith(result, node);
    });
    return prefix->classId == 5 ? result : prefix;
}

void prependAndAnd(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    PQueryUtilKYT::PVectorPrepend(incoming->from->components, replaced->from->components);
    incoming->where = combineSqlConditions(replaced->where, incoming->where, "AND");
}

// The predicate of a step or of an expression, translated on each branch of
// the statement it filters; a failure is placed at `left` to `right`.
SqlStatement* filteredBy(Predicate* predicate, SqlStatement* statement, LogicalOrSetExpression* node, long left,
                         long right, const char* scope, const char* function, PQueryEngineKYT* qe) {
    Continuation how{1, 0, 1, 1, left, right, 0, function};
    return continueOver(scope, statement, how, node, qe,
                        [&](SqlRelativeContext* c) { return predicate->getSql(c, qe); });
}

// A filtered branch takes the tables, conditions and result of the branch
// it replaces.
void takeBranch(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    prependAndAnd(incoming, replaced);
    incoming->result = replaced->result;
}
}  // namespace

long usesWildcardAttrsOnly(NodeGenerator* lastNode, SqlContext* context, QEClassInstance* expression,
                           PQueryEngineKYT* qe) {
    const bool wildcardAtRoot = xqpe::isA(lastNode, 54) &&
                                static_cast<ElementNodeGenerator*>(lastNode)->componentTypeId == -208 && context &&
                                !xqpe::relativeOf(context) && context->child == 1 && qe->isOptimizationEnabled(1);
    const bool wildcardTarget =
        xqpe::isA(lastNode, 56) && static_cast<DereferenceNodeGenerator*>(lastNode)->componentTypeId == -208;
    if (!wildcardAtRoot && !wildcardTarget) return 1;
    PVector* ids = TreeWalker::getAttrIds(expression);
    if (!ids) return 1;
    const PInt32IdsOwnerKYT owner{ids};
    long answer = 1;
    const long semantic = qe->getAttrID("SEMANTICTYPE", 0, 0, 0);
    for (unsigned long i = 0; i < ids->size() && answer; ++i) {
        const long id = *static_cast<int32_t*>((*ids)[i]);
        if (id != semantic && !qe->isSysAttr(id) && !qe->isPIDAttr(id, 0)) answer = 0;
    }
    return answer;
}

SqlStatement* Step::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "STEP::GETSQL(-)";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        QEClassInstance::checkBudget();
        if (!context) vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics("Step::getSql"));
        context->wildcardAttrsOnly = context->wildcardAttrsOnly && usesWildcardAttrsOnly(nodeTest, context, predicate, qe);
        SqlStatement* statement = nodeTest->getSql(context, qe);
        if (!predicate) return statement;
        return filteredBy(predicate, statement, this, nodeTest->getLeft(), nodeTest->getRight(), SCOPE, "Step::getSql",
                          qe);
    });
}

void Step::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    if (incoming->isEmpty()) return;
    takeBranch(incoming, replaced);
    incoming->joinedWithContext = replaced->joinedWithContext;
}

NodeGenerator* ComplexPath::getLastNodeInPath() {
    static constexpr const char* SCOPE = "COMPLEXPATH::GETLASTNODEINPATH()";
    return xqpe::traced(SCOPE, [&]() -> NodeGenerator* {
        if (xqpe::isA(leftPath, 52)) return static_cast<ComplexPath*>(leftPath)->rightStep->nodeTest;
        if (xqpe::isA(leftPath, 53)) return static_cast<Step*>(leftPath)->nodeTest;
        xqpe::errorLine(SCOPE, "Invalid subclass of Path.");
        vloRaiseKYT(xqpe::queryError(5002, left, right), xqpe::inSemantics("ComplexPath::getLastNodeInPath"));
    });
}

SqlStatement* ComplexPath::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "COMPLEXPATH::GETSQL(-)";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        SqlRelativeContext* relative = xqpe::relativeOf(context);
        if (leftPath->isPlainElementPath() == 1 && relative && relative->contextAlias &&
            qe->isRootComp(relative->contextAlias->compTypeViewId) == 1 && xqpe::isA(rightStep->nodeTest, 54)) {
            context->clearChild();
            return rightStep->getSql(context, qe);
        }
        if (context) {
            NodeGenerator* last = getLastNodeInPath();
            context->wildcardAttrsOnly =
                context->wildcardAttrsOnly && usesWildcardAttrsOnly(last, context, rightStep, qe);
        }
        SqlStatement* prefix = leftPath->getSql(context, qe);
        const long child = op && *op == "/" ? 1 : 0;
        Continuation how{child, 1, 0, context ? context->wildcardAttrsOnly : 1, leftPath->getLeft(),
                         leftPath->getRight(), 0, "ComplexPath::getSql"};
        SqlStatement* result = continueOver(SCOPE, prefix, how, this, qe,
                                            [&](SqlRelativeContext* c) { return rightStep->getSql(c, qe); });
        if (context) context->wildcardAttrsOnly = 1;
        return result;
    });
}

void ComplexPath::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    if (incoming->isEmpty() || incoming->joinedWithContext != 1) return;
    prependAndAnd(incoming, replaced);
}

SqlStatement* AbsolutePathExpression::getSql(SqlContext*, PQueryEngineKYT* qe) {
    auto* context = new SqlContext(op && *op == "/" ? 1 : 0, 1);
    return path->getSql(context, qe);
}

SqlStatement* SpecialPathExpression::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SPECIALPATHEXPRESSION::GETSQL(-)";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        auto* start = new BasicExpressionWithPredicate(expression, predicate, expression->getLeft(),
                                                       predicate ? predicate->getRight() : expression->getRight());
        SqlStatement* prefix = start->getSql(context, qe);
        const long child = op && *op == "/" ? 1 : 0;
        Continuation how{child, 1, 0, 1, start->getLeft(), start->getRight(), 1, "SpecialPathExpression::getSql"};
        return continueOver(SCOPE, prefix, how, this, qe, [&](SqlRelativeContext* c) { return path->getSql(c, qe); });
    });
}

void SpecialPathExpression::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    if (incoming->isEmpty() || incoming->joinedWithContext != 1) return;
    prependAndAnd(incoming, replaced);
}

SqlStatement* BasicExpressionWithPredicate::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "BASICEXPRESSIONWITHPREDICATE::GETSQL(-)";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        if (!predicate) return expression->getSql(context, qe);
        if (xqpe::isA(expression, 63) || xqpe::isA(expression, 58) || xqpe::isA(expression, 62))
            vloRaiseKYT(xqpe::queryError(5008, left, right), xqpe::inSemantics("BasicExpressionWithPredicate::getSql"));
        return filteredBy(predicate, expression->getSql(context, qe), this, expression->getLeft(),
                          expression->getRight(), SCOPE, "BasicExpressionWithPredicate::getSql", qe);
    });
}

void BasicExpressionWithPredicate::merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) {
    if (!incoming->isEmpty()) takeBranch(incoming, replaced);
}

SqlStatement* Predicate::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    QEClassInstance::checkBudget();
    if (expression->yieldsValues() == 1 && expression->yieldsNodes() == 0)
        vloRaiseKYT(xqpe::queryError(5017, expression->getLeft(), expression->getRight()),
                    xqpe::inSemantics("Predicate::getSql"));
    SqlStatement* statement = expression->getSql(context, qe);
    if (!statement->isEmpty() && expression->yieldsNodes() == 1) return xqpe::existsWrapper(statement);
    return statement;
}
