// The node tests of path steps: element steps, attribute steps and
// dereference steps, each turned into the statements that select what the
// step names from the context's table.
#include <memory>

#include "ComponentTableAlias.h"
#include "PFilterAnalyzerKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"
#include "TQString.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"

namespace {
// PVector holds untyped pointers, so each element must be cast to its real type before delete;
// this one is for key lists of TQAny and no other vector.
void deleteKeys(PVector* keys) {
    for (unsigned long i = 0; i < keys->size(); ++i) delete static_cast<TQAny*>((*keys)[i]);
}

// An id vector, a path list or a key list the engine handed out, freed on
// every exit.
using OwnedIds = PVectorOwnerKYT<&PQueryUtilKYT::PVectorDeleteElements>;
using OwnedPaths = PVectorOwnerKYT<&PQueryUtilKYT::PVectorOfPVectorsDeleteElements>;
using OwnedKeys = PVectorOwnerKYT<&deleteKeys>;

// Starts from null: the first statement is returned as it is, and three statements give ((a UNION
// b) UNION c).
SqlStatement* unionWith(SqlStatement* so_far, SqlStatement* next) {
    return so_far ? new SqlStatementWithSetOperator(so_far, new TQString("UNION"), next) : next;
}

// A failure of the engine's path or key search, retold at the step.
template <class Call>
auto atStep(long left, long right, const char* function, Call&& call) {
    try {
        return call();
    } catch (TQException& e) {
        TQQueryException again(&e, left, right);
        vloPrepareThrow(again, PThrowSite{xqpe::SEMANTICS_FILE, function, 0});
        throw again;
    }
}

// One table of a join as joinedPath walks along a path: a value copy of what a ComponentTableAlias
// holds, so it can be swapped and changed without touching the context's alias.
struct Table {
    long view;
    long number;
    // 0 is no reference, 1 is before a reference is followed, 2 is after it, 3 is after a backward
    // reference.
    long status;
    long refAttr;
    long target;
};
}  // namespace

// --- element steps --------------------------------------------------------

namespace {
// The statements of one element step, in steps: the components the step
// names when no join with the context is needed; otherwise the paths from
// the context, each joined table by table.
struct ElementSql {
    static constexpr const char* SCOPE = "ELEMENTNODEGENERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "ElementNodeGenerator::getSql";
    ElementNodeGenerator* node;
    SqlContext* context;
    PQueryEngineKYT* qe;
    PFilterAnalyzerKYT* filters;
    // Null when the context is not a relative one; contextTable is then null too, and withoutJoin
    // must be used.
    SqlRelativeContext* relative;
    ComponentTableAlias* contextTable;
    const long componentTypeId;
    const long checkForFiltering;
    long& forceJoinToTable;
    const int32_t left;
    const int32_t right;

    SqlStatement* withoutJoin();
    PVector* componentsWithoutJoin();
    SqlStatement* joined();
    PVector* pathsFromContext(long contextView, long contextStatus);
    SqlStatement* joinedPath(PVector* path, long wildcardJoin);
    SqlLogicalExpression* keyConditions(const Table& leftSide, const Table& rightSide);
};

SqlStatement* ElementSql::withoutJoin() {
    xqpe::debug(SCOPE, "No joins are needed with the context");
    OwnedIds list{componentsWithoutJoin()};
    const TQString listText = PQueryUtilKYT::PVectorOfLongToString(list.v);
    xqpe::debug(SCOPE, [&] { return xqpe::format("numberOfComponents = %lu", static_cast<long>(list.v->size())); });
    xqpe::debug(SCOPE, [&] { return TQString("components: ") + listText; });
    if (list.v->size() == 0) return createEmptySqlStatement(qe);
    if (checkForFiltering == 1 && filters->isFilteringNecessaryOnListOfComponents(list.v) == 1)
        return filters->getSqlUsingListOfComponents(list.v, context, node);
    xqpe::debug(SCOPE, TQString("Do NOT do filtering on list of components: ") + listText +
                           " for element node generator with ID " + TQString(componentTypeId));
    SqlStatement* result = nullptr;
    for (unsigned long i = 0; i < list.v->size(); ++i) {
        const long id = *static_cast<long*>((*list.v)[i]);
        // Each component gets its own alias number, used by both alias objects below, so that the
        // result and the FROM list name the same table. Ids 12 and 15 give two statements joined
        // by UNION.
        const long n = qe->aliasNumber();
        auto* tables = new PVector(10, 0);
        tables->addLast(new ComponentTableAlias(id, n, 0, 0, 0));
        auto* statement = new SqlPrimitiveStatement(
            new SqlComponentResult(new ComponentTableAlias(id, n, 0, 0, 0)), new SqlFrom(tables), nullptr, 0);
        result = unionWith(result, statement);
    }
    return result;
}

// The components a step names that needs no join with its context.
PVector* ElementSql::componentsWithoutJoin() {
    OwnedIds list{nullptr};
    switch (componentTypeId) {
    case -208:
        if (context->child == 0) list.v = qe->getAllComponents(0, -1);
        else if (!context->wildcardAttrsOnly) list.v = qe->getAllComponents(1, -1);
        else if (checkForFiltering == 1 && filters->isFilteringNecessary(-301) == 1) {
            list.v = qe->getAllComponents(1, -2);
            PQueryUtilKYT::PVectorAddLong(list.v, -303);
        } else {
            // When the next step keeps to the attributes every component carries, one id stands
            // for all components, so withoutJoin builds a single statement in place of a union
            // over the engine's full list.
            list.v = new PVector(10, 0);
            PQueryUtilKYT::PVectorAddLong(list.v, -210);
        }
        break;
    // A parent step needs a context to climb from. The raise does not return, so control never
    // falls into the next case.
    case -209: vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
    // These ids are selected with child == 0 alone; a child step to them gives an empty list and
    // so an empty statement.
    case -202:
    case -203:
    case -215:
    case -204:
        list.v = new PVector(10, 0);
        if (context->child == 0) PQueryUtilKYT::PVectorAddLong(list.v, componentTypeId);
        break;
    case -216:
        list.v = context->child == 0 ? qe->getAllKYTPARTSComponents(-4) : new PVector(10, 0);
        break;
    default:
        list.v = new PVector(10, 0);
        if (relative) {
            // The paths are fetched just to learn whether one exists: three paths still add the id
            // once, since no join is built here.
            OwnedPaths paths{qe->getIntermediate(contextTable->compTypeViewId, componentTypeId, context->child,
                                                 relative->dereferenceAttrID != 0 ? 1 : 0,
                                                 contextTable->referenceStatus, contextTable->dereferenceTargetId,
                                                 checkForFiltering, context->wildcardAttrsOnly)};
            if (paths.v && paths.v->size() > 0) PQueryUtilKYT::PVectorAddLong(list.v, componentTypeId);
        } else if (componentTypeId != -1) {
            // Without a relative context, a child step can name a root component and nothing else,
            // while child == 0 accepts any id but -1, which is left out above.
            if (context->child == 0 || qe->isRootComp(componentTypeId) == 1)
                PQueryUtilKYT::PVectorAddLong(list.v, componentTypeId);
        }
    }
    PVector* components = list.v;
    // Clearing the guard hands the list to the caller; without this line it would be freed on
    // return and the caller would hold a dangling pointer.
    list.v = nullptr;
    return components;
}

// Joined with the context.
SqlStatement* ElementSql::joined() {
    const long contextView = contextTable->compTypeViewId;
    const long contextStatus = contextTable->referenceStatus;
    // 1 for a wildcard step whose next step is not limited to the common attributes, so real
    // tables have to be joined.
    const long wildcardJoin = componentTypeId == -208 && context->wildcardAttrsOnly == 0 ? 1 : 0;
    // Reads as (force || wildcardJoin) ? 1 : 0. It must run before the paths are joined, because
    // joinedPath and keyConditions both read the flag.
    forceJoinToTable = forceJoinToTable || wildcardJoin ? 1 : 0;
    OwnedPaths paths{pathsFromContext(contextView, contextStatus)};
    const TQString pathsText = PQueryUtilKYT::PVectorOfPVectorsToString(paths.v);
    xqpe::debug(SCOPE, [&] { return xqpe::format("numberOfPaths = %lu", static_cast<long>(paths.v->size())); });
    xqpe::debug(SCOPE, [&] { return TQString("paths: ") + pathsText; });
    if (paths.v->size() == 0) return createEmptySqlStatement(qe);
    if (checkForFiltering == 1 && filters->isFilteringNecessaryOnPathsToComponents(paths.v) == 1)
        return filters->getSqlUsingPathsToComponents(paths.v, context, node);
    xqpe::debug(SCOPE, TQString("Do NOT do filtering on paths: ") + pathsText +
                           " for element node generator with ID " + TQString(componentTypeId));
    SqlStatement* result = nullptr;
    for (unsigned long p = 0; p < paths.v->size(); ++p)
        result = unionWith(result, joinedPath(static_cast<PVector*>((*paths.v)[p]), wildcardJoin));
    return result;
}

// The paths from the context to the step's components: the parent's for
// the parent step, the engine's expansion for any other.
PVector* ElementSql::pathsFromContext(long contextView, long contextStatus) {
    // Any step but the parent step is expanded by the engine, which may find several paths, each a
    // list of component ids from the context towards the target.
    if (componentTypeId != -209) {
        return atStep(left, right, WHERE, [&] {
            return qe->getIntermediate(contextView, componentTypeId, context->child,
                                       relative->dereferenceAttrID != 0 ? 1 : 0, contextStatus,
                                       contextTable->dereferenceTargetId, checkForFiltering,
                                       context->wildcardAttrsOnly);
        });
    }
    // The parent is looked up just for an ordinary component reached without a reference. Id 0
    // means it has none, which is error 5010; otherwise the result is one path with one id, such
    // as {{parent}}.
    if (contextStatus == 0 && !qe->isSysComp(contextView)) {
        const long parent = qe->getParentCompId(contextView);
        if (parent == 0) vloRaiseKYT(xqpe::queryError(5010, left, right), xqpe::inSemantics(WHERE));
        auto* paths = new PVector(10, 0);
        auto* path = new PVector(10, 0);
        PQueryUtilKYT::PVectorAddLong(path, parent);
        paths->addLast(path);
        return paths;
    } else if (contextStatus == 1) {
        vloRaiseKYT(xqpe::queryError(7127, 0, 0), xqpe::inSemantics(WHERE));
    } else if (contextStatus == 2) {
        vloRaiseKYT(xqpe::queryError(7128, 0, 0), xqpe::inSemantics(WHERE));
    } else {
        // Left for status 3 and for a system component with status 0; the message carries the text
        // of the query.
        TQLogMessageInserts inserts;
        inserts.insert(qe->getQueryString());
        vloRaiseKYT(xqpe::queryError(5263, inserts, 0, 0), xqpe::inSemantics(WHERE));
    }
}

// One path from the context, joined table by table.
SqlStatement* ElementSql::joinedPath(PVector* path, long wildcardJoin) {
    // For a path {7, 9} the loop joins the context's table to 7 and then 7 to 9, and each turn
    // starts from the table the last one left in current.
    const long contextView = contextTable->compTypeViewId;
    const long contextStatus = contextTable->referenceStatus;
    Table current{contextView, contextTable->aliasNumber, contextStatus, contextTable->referenceAttrID,
                  contextTable->dereferenceTargetId};
    // The context's table is not put in this list: it belongs to the statement the context came
    // from, and callers such as the sort or the dereference step merge the two lists.
    auto* from = new SqlFrom(new PVector(10, 0));
    SqlLogicalExpression* where = nullptr;
    for (unsigned long k = 0; k < path->size(); ++k) {
        const long e = *static_cast<long*>((*path)[k]);
        Table next{e, qe->aliasNumber(), 0, 0, 0};
        Table leftSide = current, rightSide = next;
        // Keys are looked up from parent to child. The parent step walks upwards, so the sides are
        // swapped and the table just reached becomes the left one.
        if (componentTypeId == -209) {
            if (current.status != 0 || qe->isSysComp(current.view))
                vloRaiseKYT(xqpe::queryError(5002, 0, 0), xqpe::inSemantics(WHERE));
            leftSide = Table{next.view, next.number, 0, 0, 0};
            rightSide = current;
        }
        where = combineSqlConditions(where, keyConditions(leftSide, rightSide), "AND");
        const long filtered = rightSide.view != -208 && filters->isFilteringNecessary(rightSide.view) == 1;
        // A pending reference (left status 1) already identifies its target by the reference
        // column, so the target's table is joined just when the flag, a filter or the wildcard
        // demands it.
        if (leftSide.status != 1 || forceJoinToTable == 1 || filtered || wildcardJoin) {
            auto* joined = new ComponentTableAlias(e, next.number, 0, 0, 0);
            if (leftSide.status == 0 && (!qe->isSysComp(leftSide.view) || leftSide.view == -210) &&
                (!qe->isSysComp(rightSide.view) || rightSide.view == -215))
                joined->setAMTPMarking(0);
            from->components->addLast(joined);
            // The joined table is now the current one, and its status 0 shows that the reference,
            // if there was one, has been followed.
            current = Table{e, next.number, 0, 0, 0};
        } else {
            // No table is added: the walk stays on the referring table, marked as after the
            // reference, with the step's component as its target.
            current = leftSide;
            current.status = 2;
            current.target = componentTypeId;
        }
    }
    // The loop leaves status 0 or 2, so 1 can remain just after an empty path, and then counts as
    // followed. Starting and ending on -215 without a reference gives 3, the case pathTables later
    // turns back into 0.
    if (current.status == 1) current.status = 2;
    else if (contextStatus == 0 && contextView == -215 && current.status == 0 && current.view == -215)
        current.status = 3;
    return new SqlPrimitiveStatement(
        new SqlComponentResult(
            new ComponentTableAlias(current.view, current.number, current.status, current.refAttr, current.target)),
        from, where, 1);
}

// The join of two tables of a path: their key columns (or values) pair by
// pair.
SqlLogicalExpression* ElementSql::keyConditions(const Table& leftSide, const Table& rightSide) {
    OwnedKeys leftKeys{nullptr}, rightKeys{nullptr};
    // Both lists come from the same engine call and differ in the third argument: 0 asks for the
    // left side's keys, 1 for the right side's.
    leftKeys.v = atStep(left, right, WHERE, [&] {
        return qe->getSysAttrID(leftSide.view, rightSide.view, 0, relative->dereferenceAttrID,
                                leftSide.status, forceJoinToTable);
    });
    rightKeys.v = atStep(left, right, WHERE, [&] {
        return qe->getSysAttrID(leftSide.view, rightSide.view, 1, relative->dereferenceAttrID,
                                leftSide.status, forceJoinToTable);
    });
    SqlLogicalExpression* pairs = nullptr;
    // Keys are matched by position: two on each side give l1 = r1 AND l2 = r2. An empty left list
    // returns null, which means no condition.
    for (unsigned long i = 0; i < leftKeys.v->size(); ++i) {
        SqlArithmeticExpression* operands[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; ++side) {
            PVector* keys = side == 0 ? leftKeys.v : rightKeys.v;
            if (i >= keys->size()) vloRaiseKYT(xqpe::queryError(5002, left, right), xqpe::inSemantics(WHERE));
            const TQAny& key = *static_cast<TQAny*>((*keys)[i]);
            const Table& t = side == 0 ? leftSide : rightSide;
            // A text key is compared as a literal, a number from 0 up as a numeric literal, and a
            // negative number names a column: 5 gives the literal 5, -72 the column -72.
            if (key.typeCode() == TQAny::tc_string) {
                operands[side] = new SqlLiteral(new TQString(static_cast<TQString>(key)));
            } else if (key.typeCode() == TQAny::tc_long) {
                const long value = static_cast<long>(key);
                if (value >= 0) {
                    operands[side] = new SqlLiteral(value);
                } else if (side == 0) {
                    // The left side keeps its reference state, and with status 1 or 2 the column
                    // is read under the reference attribute. The right side has status 0 in both
                    // walking directions, so it carries none.
                    operands[side] = new SqlColumnReference(
                        new ComponentTableAlias(t.view, t.number, t.status, t.refAttr, t.target),
                        t.status == 1 || t.status == 2 ? t.refAttr : 0, value);
                } else {
                    operands[side] = new SqlColumnReference(
                        new ComponentTableAlias(t.view, t.number, 0, 0, 0), 0, value);
                }
            } else {
                xqpe::errorLine(SCOPE, TQString("Unknown join type code = ") +
                                           TQString(static_cast<long>(key.typeCode())));
                vloRaiseKYT(xqpe::queryError(5002, left, right), xqpe::inSemantics(WHERE));
            }
        }
        pairs = combineSqlConditions(
            pairs, new SqlComparisonWithOperator(operands[0], new TQString("="), operands[1], nullptr),
            "AND");
    }
    return pairs;
}
}  // namespace

SqlStatement* ElementNodeGenerator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = ElementSql::SCOPE;
    static constexpr const char* WHERE = ElementSql::WHERE;
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        xqpe::debug(SCOPE, [&] { return xqpe::format("componentTypeId: %ld", componentTypeId); });
        xqpe::debug(SCOPE, [&] { return xqpe::format("checkForFiltering?: %i", checkForFiltering); });
        xqpe::debug(SCOPE, [&] { return xqpe::format("forceJoinToTable?: %i", forceJoinToTable); });
        if (context) {
            xqpe::debug(SCOPE, [&] { return xqpe::format("context->child?: %i", context->child); });
            xqpe::debug(SCOPE, [&] { return xqpe::format("context->wildcardAttrsOnly?: %i", context->wildcardAttrsOnly); });
        } else {
            xqpe::debug(SCOPE, "context: null");
        }
        QEClassInstance::checkBudget();
        PFilterAnalyzerKYT* filters = qe->getFilterAnalyzer();
        // The lines above cope with a null context so that it shows in the log before this raise.
        if (!context) vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
        SqlRelativeContext* relative = xqpe::relativeOf(context);
        ComponentTableAlias* contextTable = relative ? relative->contextAlias : nullptr;
        // A join is skipped if the context is not relative, or if nothing requires one: no flag,
        // no system component on either side, no reference. The order matters, as contextTable is
        // null when relative is.
        const bool noJoin = !relative || (relative->joinWithContext == 0 && forceJoinToTable == 0 &&
                                          qe->isSysComp(componentTypeId) == 0 &&
                                          qe->isSysComp(contextTable->compTypeViewId) == 0 &&
                                          contextTable->referenceStatus == 0);
        ElementSql step{this, context, qe, filters, relative, contextTable, componentTypeId, checkForFiltering,
                        forceJoinToTable, left, right};
        return noJoin ? step.withoutJoin() : step.joined();
    });
}

// --- attribute steps ------------------------------------------------------

TQString AttributeNodeGenerator::describe() {
    return TQString("AttributeNodeGenerator: attributeId = ") + TQString(attributeId) +
           "; isReferenceAttr = " + (isReferenceAttr ? "TRUE" : "FALSE") + "; left = " +
           TQString(static_cast<long>(left)) + "; right = " + TQString(static_cast<long>(right));
}

namespace {
// The statements of one attribute step, in steps: without a context, one
// path expression per component that carries the attribute; with one, a
// statement for each path from the context to such a component.
struct AttributeSql {
    static constexpr const char* SCOPE = "ATTRIBUTENODEGENERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "AttributeNodeGenerator::getSql";
    AttributeNodeGenerator* node;
    SqlContext* context;
    PQueryEngineKYT* qe;
    SqlRelativeContext* relative;
    ComponentTableAlias* contextTable;
    const long attributeId;
    const long isReferenceAttr;
    const long checkForFiltering;
    const int32_t left;
    const int32_t right;

    TQString describe() { return node->describe(); }
    SqlStatement* withoutContext();
    SqlStatement* alongPaths();
    SqlStatement* alongPath(PVector* path);
    ComponentTableAlias* pathTables(PVector* path, SqlFrom*& from, SqlLogicalExpression*& where);
};

SqlStatement* AttributeSql::withoutContext() {
    // With no context table, a child step has no element that could carry the attribute.
    if (context->child == 1) vloRaiseKYT(xqpe::queryError(5013, left, right), xqpe::inSemantics(WHERE));
    OwnedIds parents{nullptr};
    if (attributeId == -110) {
        parents.v = new PVector(10, 0);
        PQueryUtilKYT::PVectorAddLong(parents.v, -202);
    } else {
        parents.v = atStep(left, right, WHERE,
                           [&] { return qe->getParents(attributeId, 0, static_cast<int>(isReferenceAttr), -1); });
    }
    if (parents.v->size() == 0) return createEmptySqlStatement(qe);
    ExpressionWithOptionalSortBy* tree = nullptr;
    for (unsigned long i = 0; i < parents.v->size(); ++i) {
        const long c = *static_cast<long*>((*parents.v)[i]);
        // The step is rewritten as a query of its own: with parents 12 and 15, the tree becomes
        // //12/@a | //15/@a and is then translated like any parsed one.
        auto* element = new Step(new ElementNodeGenerator(c, left, right), nullptr, left, right);
        auto* attribute = new Step(node, nullptr, left, right);
        auto* path = new AbsolutePathExpression(
            new TQString("//"), new ComplexPath(element, new TQString("/"), attribute, left, right), left, right);
        tree = tree ? new LogicalOrSetExpressionWithBinaryOperator(static_cast<LogicalOrSetExpression*>(tree),
                                                                   new TQString("|"), path, left, right)
                    : static_cast<ExpressionWithOptionalSortBy*>(path);
    }
    return tree->getSql(nullptr, qe);
}

SqlStatement* AttributeSql::alongPaths() {
    int out = 0;
    OwnedPaths paths{nullptr};
    paths.v = atStep(left, right, WHERE, [&] {
        return qe->attrGetIntermediate(contextTable->compTypeViewId, attributeId, static_cast<int>(context->child),
                                       static_cast<int>(isReferenceAttr), contextTable->referenceStatus,
                                       contextTable->dereferenceTargetId, &out);
    });
    // Changes the alias of the context itself, and does so even when no path is found.
    if (out == 1) contextTable->setAMMarking(0);
    xqpe::debug(SCOPE, [&] { return xqpe::format("numberOfPaths = %lu", static_cast<long>(paths.v->size())); });
    xqpe::debug(SCOPE, [&] { return TQString("paths: ") + PQueryUtilKYT::PVectorOfPVectorsToString(paths.v); });
    if (paths.v->size() == 0) return createEmptySqlStatement(qe);
    SqlStatement* result = nullptr;
    for (unsigned long p = 0; p < paths.v->size(); ++p)
        result = unionWith(result, alongPath(static_cast<PVector*>((*paths.v)[p])));
    return result;
}

// The attribute's column on the table that holds it at the end of one path.
SqlStatement* AttributeSql::alongPath(PVector* path) {
    xqpe::debug(SCOPE, [&] { return xqpe::format("singlePathSize = %lu", static_cast<long>(path->size())); });
    xqpe::debug(SCOPE, [&] { return TQString("singlePath: ") + PQueryUtilKYT::PVectorOfLongToString(path); });
    ComponentTableAlias* holder = nullptr;
    SqlFrom* from = nullptr;
    SqlLogicalExpression* where = nullptr;
    // An empty path means that the context's own table holds the attribute; a copy of its alias is
    // used and nothing is added to FROM.
    if (path->size() > 0) {
        holder = pathTables(path, from, where);
    } else {
        holder = contextTable->copy();
        from = new SqlFrom(new PVector(10, 0));
    }
    long attr = attributeId, group = 0;
    // These attributes are read from a join column that depends on the holder's table and
    // reference status, so the id is exchanged. After a reference (status 2) the column is read
    // under the reference attribute.
    if (qe->isPIDAttr(attributeId, static_cast<int>(isReferenceAttr)) == 1) {
        attr = qe->getJoinColumnForPIDAttr(attributeId, 0, holder->compTypeViewId, holder->referenceStatus);
        if (holder->referenceStatus == 2) group = holder->referenceAttrID;
    } else if (attributeId == -114) {
        attr = qe->getJoinColumnForCompTypeIdAttr(holder->compTypeViewId, holder->referenceStatus);
        if (holder->referenceStatus == 2) group = holder->referenceAttrID;
    }
    return new SqlPrimitiveStatement(
        new SqlArithmeticExpressionResult(new SqlColumnReference(holder, group, attr)), from, where, 1);
}

// The tables of a path of components from the context, through the element
// steps that name them; the table at its end holds the attribute.
ComponentTableAlias* AttributeSql::pathTables(PVector* path, SqlFrom*& from, SqlLogicalExpression*& where) {
    Path* chain = nullptr;
    // Reading the first id needs a path that is not empty, which alongPath checks before the call.
    const long first = *static_cast<long*>((*path)[0]);
    for (unsigned long k = 0; k < path->size(); ++k) {
        const long c = *static_cast<long*>((*path)[k]);
        xqpe::debug(SCOPE, [&] { return xqpe::format("currentComponent: %ld", c); });
        auto* element = new ElementNodeGenerator(c, left, right);
        // The attribute is read from the last table, so each component must really be joined;
        // without the flag, joinedPath could stop at the reference column and add no table.
        element->setForceJoinToTable(1);
        // Filtering is switched off for the component the reference already points to; the others
        // follow the attribute's own flag.
        element->setCheckForFiltering(
            contextTable->referenceStatus == 2 && contextTable->dereferenceTargetId == c
                ? 0
                : static_cast<int>(checkForFiltering));
        // A path {7, 9} becomes the chain 7//9; a path of one id stays a single step.
        auto* step = new Step(element, nullptr, left, right);
        chain = chain ? static_cast<Path*>(new ComplexPath(chain, new TQString("//"), step, left, right))
                      : static_cast<Path*>(step);
    }
    ComponentTableAlias* table = contextTable;
    long child = context->child, join = relative->joinWithContext, deref = relative->dereferenceAttrID;
    // A context that stands after a reference may have no table of its target joined. If the path
    // begins at a root component, the state goes back to before the reference with that component
    // as target, so that the chain follows the reference itself and joins the table.
    if (contextTable->referenceStatus == 2 && qe->isRootComp(first) == 1) {
        xqpe::debug(SCOPE, xqpe::format("Changing the context from QE_AFTER_REFERENCE_STATUS to "
                                        "QE_BEFORE_REFERENCE_STATUS for contextCompId = %ld",
                                        contextTable->compTypeViewId));
        table = new ComponentTableAlias(contextTable->compTypeViewId, contextTable->aliasNumber, 1,
                                        contextTable->referenceAttrID, first);
        child = 0;
        join = 0;
        deref = contextTable->referenceAttrID;
    } else if (contextTable->referenceStatus == 3) {
        xqpe::debug(SCOPE, xqpe::format("Changing the context from QE_AFTER_BACKWARD_REFERENCE_STATUS to "
                                        "QE_NO_REFERENCE_STATUS for contextCompId = %ld",
                                        contextTable->compTypeViewId));
        // The backward reference is dropped and the chain starts from the plain table, with -72 as
        // the attribute to join by.
        table = new ComponentTableAlias(contextTable->compTypeViewId, contextTable->aliasNumber, 0, 0, 0);
        child = 0;
        join = 0;
        deref = -72;
    }
    auto* chainContext = new SqlRelativeContext(child, table, join, context->wildcardAttrsOnly, deref);
    SqlStatement* statement = chain->getSql(chainContext, qe);
    // Each step names one component, so one plain statement is expected; a union here is an error
    // and raises 5002.
    SqlPrimitiveStatement* primitive = xqpe::primitiveOf(statement);
    if (!primitive) {
        xqpe::errorLine(SCOPE, TQString("The resulting SQL statement for this attribute MUST be a "
                                        "SqlPrimitiveStatement. ") + describe());
        vloRaiseKYT(xqpe::queryError(5002, left, right), xqpe::inSemantics(WHERE));
    }
    // The engine supplied the path, so a chain that selects nothing contradicts it and is an error
    // as well.
    if (primitive->isEmpty()) {
        xqpe::errorLine(SCOPE,
                        TQString("The resulting SQL statement for this attribute MUST NOT be empty. ") +
                            describe());
        vloRaiseKYT(xqpe::queryError(5002, left, right), xqpe::inSemantics(WHERE));
    }
    // The tables and conditions are handed over for the attribute's statement; the component
    // result serves just to name the last table.
    from = primitive->from;
    where = primitive->where;
    return static_cast<SqlComponentResult*>(primitive->result)->alias;
}
}  // namespace

SqlStatement* AttributeNodeGenerator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = AttributeSql::SCOPE;
    static constexpr const char* WHERE = AttributeSql::WHERE;
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        xqpe::debug(SCOPE, [&] { return describe(); });
        QEClassInstance::checkBudget();
        if (!context) {
            xqpe::errorLine(SCOPE, describe());
            vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
        }
        SqlRelativeContext* relative = xqpe::relativeOf(context);
        AttributeSql step{this, context, qe, relative, relative ? relative->contextAlias : nullptr, attributeId,
                          isReferenceAttr, checkForFiltering, left, right};
        // With a relative context the attribute is searched from the context's table, without one
        // from the components that carry it.
        return relative ? step.alongPaths() : step.withoutContext();
    });
}

// --- dereference steps ----------------------------------------------------

SqlStatement* DereferenceNodeGenerator::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "DEREFERENCENODEGENERATOR::GETSQL(-)";
    static constexpr const char* WHERE = "DereferenceNodeGenerator::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        const long isRef = qe->isReferenceAttr(attributeId);
        if (!context) vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics(WHERE));
        // -1 is accepted without a check; any other id must be an attribute that can be
        // dereferenced, or 5014 names it.
        if (attributeId != -1 && qe->isDereferenceAttr(attributeId) == 0) {
            TQLogMessageInserts inserts;
            inserts.insert(TQString("with ID = ") + TQString(attributeId));
            vloRaiseKYT(xqpe::queryError(5014, inserts, left, right), xqpe::inSemantics(WHERE));
        }
        // A dereference is an attribute step followed by an element step: the first finds the
        // referring columns, the second starts from each of them.
        auto* attribute = new AttributeNodeGenerator(attributeId, isRef, left, right);
        SqlStatement* statements = attribute->getSql(context, qe);
        SqlStatement* current = createEmptySqlStatement(qe);
        xqpe::forEachBranch(SCOPE, statements, [&](SqlParentChild* entry) {
            auto* leaf = static_cast<SqlPrimitiveStatement*>(entry->child);
            // An empty leaf keeps an empty statement of its own: one
            // object placed at two leaves would be merged twice later.
            SqlStatement* placed = nullptr;
            if (!leaf->isEmpty()) {
                // The copy matters: the status changes below would otherwise alter the alias
                // inside the attribute's own statement.
                ComponentTableAlias* holder = static_cast<SqlColumnReference*>(
                                                  static_cast<SqlArithmeticExpressionResult*>(leaf->result)->expression)
                                                  ->alias->copy();
                // Status 1 tells the element step that a reference is waiting to be followed,
                // which lets joinedPath go without the target's table.
                if (isRef == 1) {
                    holder->setReferenceStatus(1);
                    holder->setReferenceAttrID(attributeId);
                    holder->setDereferenceTargetId(componentTypeId);
                }
                auto* targetContext =
                    new SqlRelativeContext(1, holder, leaf->where ? 1 : 0, context->wildcardAttrsOnly, attributeId);
                auto* element = new ElementNodeGenerator(componentTypeId, left, right);
                current = element->getSql(targetContext, qe);
                // The target's branches do not contain the leaf's tables, so each gets them at the
                // front, and the leaf's conditions too: FROM {t1} and {t2} become {t1, t2}.
                xqpe::forEachBranch(SCOPE, current, [&](SqlParentChild* target) {
                    auto* q = static_cast<SqlPrimitiveStatement*>(target->child);
                    PQueryUtilKYT::PVectorPrepend(q->from->components, leaf->from->components);
                    q->where = combineSqlConditions(leaf->where, q->where, "AND");
                    // The flag has to describe the outer context, not the inner one held in
                    // targetContext.
                    q->joinedWithContext = xqpe::relativeOf(context) ? 1 : 0;
                });
                placed = current;
            }
            // In a union the new statement replaces the leaf in the slot it came from; a lone
            // statement has no parent and is returned through current.
            if (entry->parent) {
                if (!placed) placed = createEmptySqlStatement(qe);
                if (entry->isLeft == 1) entry->parent->left = placed;
                else entry->parent->right = placed;
            }
        });
        // classId 5 is a lone statement, whose replacement is in current; a union was changed in
        // place, so its root is still the result.
        return statements->classId == 5 ? current : statements;
    });
}
