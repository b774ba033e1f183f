/*
 * Implements the statements of the SQL tree: one SELECT, two statements joined by a set operator,
 * a statement with ORDER BY, and a union over a list of statements. Printing, item types and the
 * tests for emptiness run down the tree recursively and are combined on the way up. To rewrite a
 * tree, getPrimitiveStatements lists the SELECTs with their parents, and
 * SqlParentChild::replaceWith merges a SELECT into its replacement and hangs that in its place.
 * Lists of item types are vectors of heap-allocated longs that pass to the caller, with a lone
 * -214 standing for all types.
 */
#include "SqlStatement.h"

#include <cstdio>
#include <memory>

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "PClsEnvKYT.h"
#include "PQueryEngineKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "ParseNode.h"
#include "SqlConditions.h"
#include "SqlFrom.h"
#include "SqlLogicalExpression.h"
#include "SqlResults.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"
#include "XQPEErrors.h"
#include "XQPELog.h"

namespace {
// Used as the sole element of a type list. It absorbs every other type, so the merging code tests
// for it before combining two lists.
constexpr long ALL_ITEM_TYPES = -214;

void debugLine(const char* scope, const char* text) {
    PLogManagerKYT* log = xqpe::semanticsLog();
    if (log->isEnabled_debug()) log->debug(TQString("  ") + scope + "=> " + text);
}

// The format must take exactly one long. The level is tested first so that nothing is formatted
// when debug is off, and a line over 63 characters is cut.
void debugResult(const char* scope, const char* format, long value) {
    if (!xqpe::semanticsLog()->isEnabled_debug()) return;
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    debugLine(scope, line);
}

PVector* single(SqlParentChild* entry) {
    auto* list = new PVector(10, 0);
    list->addLast(entry);
    return list;
}

// For lists whose numbers are still owned by the list. A null list is accepted; a list whose
// values were moved elsewhere must be deleted without this loop.
void freeTypes(PVector* types) {
    for (unsigned long i = 0; types && i < types->size(); ++i) delete static_cast<long*>((*types)[i]);
    delete types;
}

// The length is tested before the first element is read, so an empty list answers 0, as does a
// null one.
int isAllItemTypes(PVector* types) {
    return types && types->size() == 1 && *static_cast<long*>((*types)[0]) == ALL_ITEM_TYPES;
}

// Moves the values of `more` that `into` lacks into it; the rest and the
// vector are freed.
void mergeTypes(const char* scope, PVector* into, PVector* more) {
    for (unsigned long i = 0; i < more->size(); ++i) {
        auto* value = static_cast<long*>((*more)[i]);
        bool known = false;
        // Compares the numbers, not the pointers. As into grows during the loop, repeats within
        // more are dropped too: {1002} merged with {1002, 1005, 1005} ends as {1002, 1005}.
        for (unsigned long k = 0; k < into->size() && !known; ++k) known = *static_cast<long*>((*into)[k]) == *value;
        if (known) {
            delete value;
            continue;
        }
        into->addLast(value);
        debugResult(scope, "added type: %ld", *value);
    }
    // Just the vector: each value has either moved to into or been freed above.
    delete more;
}

}  // namespace

SqlStatement::SqlStatement() : groupIndex(-1) {}
// The default for statements that cannot tell: they count as possibly matching something, so a
// union keeps them.
long SqlStatement::isEmpty() { return 0; }

// --- ORDER BY -------------------------------------------------------------

SqlStatementWithOrderBy::SqlStatementWithOrderBy(SqlStatement* statement_, SqlOrderBy* orderBy_)
    : statement(statement_), orderBy(orderBy_) {
    classId = SQL_STATEMENT_WITH_ORDER_BY;
}

TQString* SqlStatementWithOrderBy::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLSTATEMENTWITHORDERBY::TOSTRING(qe)", [&] {
        // The ORDER BY clause is missing from this text on purpose of the interface: it is fetched
        // separately through orderByString.
        return xqpe::around("(", statement->toString(qe), ")");
    });
}

TQString* SqlStatementWithOrderBy::orderByString(PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SQLSTATEMENTWITHORDERBY::ORDERBYSTRING(qe)";
    return xqpe::traced(SCOPE, [&] {
        // SqlOrderBy answers null when it has no items, and that null is passed on, whereas the
        // other statements answer an empty string. Callers have to cope with both.
        std::unique_ptr<TQString> text(orderBy->toString(qe));
        if (text) debugLine(SCOPE, TQString("str: <<") + *text + ">>");
        return text.release();
    });
}

// Does no merging and does not pass the call on to the inner statement; it leaves a trace line and
// nothing else.
void SqlStatementWithOrderBy::merge(SqlStatement*, LogicalOrSetExpression*) {
    PLogManagerKYT* log = xqpe::semanticsLog();
    if (log->isEnabled_trace()) log->trace("+-SQLSTATEMENTWITHORDERBY::MERGE(-)");
}

long SqlStatementWithOrderBy::interExcept() {
    long found = statement->interExcept();
    debugResult("SQLSTATEMENTWITHORDERBY::INTEREXCEPT()", "result: %ld", found);
    return found;
}

PVector* SqlStatementWithOrderBy::getPrimitiveStatements() {
    PVector* leaves = statement->getPrimitiveStatements();
    debugResult("SQLSTATEMENTWITHORDERBY::GETPRIMITIVESTATEMENTS()", "result null?: %ld", leaves == nullptr);
    return leaves;
}

SqlStatement* SqlStatementWithOrderBy::deepCopy() {
    return new SqlStatementWithOrderBy(statement->deepCopy(), orderBy->copy());
}

long SqlStatementWithOrderBy::emptyFrom() {
    // An inner statement without tables is an internal failure here, so a normal return is 0.
    if (statement->emptyFrom() != 0)
        vloRaiseKYT(xqpe::internalFailure(1), xqpe::inSemantics("SqlStatementWithOrderBy::emptyFrom"));
    return 0;
}

void SqlStatementWithOrderBy::setResult() { statement->setResult(); }

long SqlStatementWithOrderBy::componentResult(PQueryEngineKYT* qe) {
    long answer = statement->componentResult(qe);
    debugResult("SQLSTATEMENTWITHORDERBY::COMPONENTRESULT(qe)", "result: %ld", answer);
    return answer;
}

PVector* SqlStatementWithOrderBy::getResultItemTypes(PQueryEngineKYT* qe) {
    PVector* types = statement->getResultItemTypes(qe);
    debugResult("SQLSTATEMENTWITHORDERBY::GETRESULTITEMTYPES(qe)", "result null?: %ld", types == nullptr);
    return types;
}

// --- set operators --------------------------------------------------------

SqlStatementWithSetOperator::SqlStatementWithSetOperator(SqlStatement* left_, TQString* setOperator_,
                                                         SqlStatement* right_)
    : right(right_), left(left_), setOperator(setOperator_) {
    classId = SQL_STATEMENT_WITH_SET_OPERATOR;
}

SqlStatementWithSetOperator::~SqlStatementWithSetOperator() {
    xqpe::freeText("SQLSTATEMENTWITHSETOPERATOR::~SQLSTATEMENTWITHSETOPERATOR()", setOperator);
}

TQString* SqlStatementWithSetOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLSTATEMENTWITHSETOPERATOR::TOSTRING(qe)", [&] {
        // Only a union may leave out an operand that matches nothing.
        if (equalsIgnoreCase(static_cast<const char*>(*setOperator), "union")) {
            // Asked before anything is printed. If A matches nothing, "A UNION B" prints as B
            // alone, without parentheses, and if both match nothing the text is empty. For the
            // other operators both operands are printed, since dropping one would change the
            // result.
            long leftEmpty = left->isEmpty();
            long rightEmpty = right->isEmpty();
            if (leftEmpty && rightEmpty) return new TQString();
            if (leftEmpty) return right->toString(qe);
            if (rightEmpty) return left->toString(qe);
        }
        // A local copy, so the switch to Oracle's keyword affects the text and not the tree. "A
        // EXCEPT B" prints there as "(A) MINUS (B)".
        TQString op = *setOperator;
        if (equalsIgnoreCase(static_cast<const char*>(*setOperator), "EXCEPT") && qe->getDBType().getType() == KYTDBType::Oracle)
            op = "MINUS";
        auto text = std::make_unique<TQString>("(");
        xqpe::appendAndFree(*text, left->toString(qe));
        xqpe::append(*text, ") " + op + " (");
        xqpe::appendAndFree(*text, right->toString(qe));
        xqpe::append(*text, ")");
        return text.release();
    });
}

TQString* SqlStatementWithSetOperator::orderByString(PQueryEngineKYT*) { return new TQString(); }

void SqlStatementWithSetOperator::merge(SqlStatement* source, LogicalOrSetExpression* operatorNode) {
    // The same source goes to both sides, so it ends up merged into each SELECT below this node.
    left->merge(source, operatorNode);
    right->merge(source, operatorNode);
}

long SqlStatementWithSetOperator::interExcept() {
    // The keyword as the query wrote it: "intersect" is as much an
    // INTERSECT as in capitals, and printing already reads it so.
    const char* op = static_cast<const char*>(*setOperator);
    // Answers for the whole subtree: a UNION still yields 1 if an INTERSECT or EXCEPT stands
    // somewhere beneath it.
    long found = equalsIgnoreCase(op, "INTERSECT") || equalsIgnoreCase(op, "EXCEPT") || left->interExcept() == 1 ||
                 right->interExcept() == 1;
    debugResult("SQLSTATEMENTWITHSETOPERATOR::INTEREXCEPT()", "result: %ld", found);
    return found;
}

PVector* SqlStatementWithSetOperator::getPrimitiveStatements() {
    // An operand of class 5 is entered here, because a SELECT asked for its own entry answers a
    // null parent and could not be replaced inside this node. For A UNION (B INTERSECT C) the list
    // is A with the UNION as parent, then B and C with the INTERSECT.
    PVector* leaves = left->classId == 5 ? single(new SqlParentChild(left, this, 1)) : left->getPrimitiveStatements();
    PVector* more = right->classId == 5 ? single(new SqlParentChild(right, this, 0)) : right->getPrimitiveStatements();
    for (unsigned long i = 0; i < more->size(); ++i) leaves->addLast((*more)[i]);
    // The entries now belong to leaves, so the vector alone is deleted.
    delete more;
    return leaves;
}

SqlStatement* SqlStatementWithSetOperator::deepCopy() {
    auto* copy = new SqlStatementWithSetOperator(nullptr, nullptr, nullptr);
    copy->left = left->deepCopy();
    copy->right = right->deepCopy();
    // The destructor frees the operator text, so the copy needs one of its own.
    copy->setOperator = new TQString(*setOperator);
    return copy;
}

long SqlStatementWithSetOperator::emptyFrom() {
    // One operand with tables is enough for 0.
    long answer = left->emptyFrom() == 1 && right->emptyFrom() == 1;
    debugResult("SQLSTATEMENTWITHSETOPERATOR::EMPTYFROM()", "result: %ld", answer);
    return answer;
}

void SqlStatementWithSetOperator::setResult() {
    left->setResult();
    right->setResult();
}

long SqlStatementWithSetOperator::componentResult(PQueryEngineKYT* qe) {
    // Both sides must deliver component ids. If the left does not, the right is not asked.
    return left->componentResult(qe) == 1 && right->componentResult(qe) == 1;
}

PVector* SqlStatementWithSetOperator::getResultItemTypes(PQueryEngineKYT* qe) {
    PVector* types = left->getResultItemTypes(qe);
    // Nothing can be added to all types, so the right side is not even asked.
    if (isAllItemTypes(types)) return types;
    PVector* more = right->getResultItemTypes(qe);
    if (isAllItemTypes(more)) {
        // The left list is dropped with its numbers, and the right one, already the lone -214, is
        // the answer.
        freeTypes(types);
        return more;
    }
    // The operator plays no part: the types of both sides are joined for INTERSECT and EXCEPT as
    // well, which makes the list an upper bound.
    mergeTypes("SQLSTATEMENTWITHSETOPERATOR::GETRESULTITEMTYPES(qe)", types, more);
    return types;
}

// A cautious test that ignores the operator: an INTERSECT with one empty side still answers 0.
long SqlStatementWithSetOperator::isEmpty() { return left->isEmpty() == 1 && right->isEmpty() == 1; }

// --- the optimizer's union ------------------------------------------------

SqlUnionStatement::SqlUnionStatement() : contentType(NO_STMT), contents(nullptr), ownsContents(0) {
    classId = SQL_UNION_STATEMENT;
}

SqlUnionStatement::~SqlUnionStatement() { deleteContents(); }

// Valid only while contentType is SINGLE_STMT, since the cast assumes that kind of element. Its
// callers check this first.
SqlStatement* SqlUnionStatement::_statementAt(unsigned long i) {
    return static_cast<SqlSingleStatement*>((*contents)[i])->getStatement();
}

TQString* SqlUnionStatement::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLUNIONSTATEMENT::TOSTRING(qe)", [&] {
        if (contentType != SINGLE_STMT) {
            debugLine("SqlUnionStatement::toString",
                      "Attempted to call toString when contents were not SqlStatement*.");
            vloRaiseKYT<TQException>(5002, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::toString", 0});
        }
        // Unlike the set operator node, this prints every member, empty or not. Two members give
        // "(S1) UNION (S2)", one gives "(S1)", and no contents give an empty text.
        auto text = std::make_unique<TQString>();
        for (unsigned long i = 0; contents && i < contents->size(); ++i) {
            if (i != 0) xqpe::append(*text, " UNION ");
            xqpe::append(*text, "(");
            xqpe::appendAndFree(*text, _statementAt(i)->toString(qe));
            xqpe::append(*text, ")");
        }
        return text.release();
    });
}

TQString* SqlUnionStatement::orderByString(PQueryEngineKYT*) { return new TQString(); }

// This and the six operations after the empty orderByString that rewrite or inspect the tree are
// refused with a usage error; printing, item types, isEmpty and access to the contents remain.
void SqlUnionStatement::merge(SqlStatement*, LogicalOrSetExpression*) {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::merge", 0}, "SqlUnionStatement::merge(-)");
}
long SqlUnionStatement::interExcept() {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::interExcept", 0},
                    "SqlUnionStatement::interExcept()");
}
PVector* SqlUnionStatement::getPrimitiveStatements() {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::getPrimitiveStatements", 0},
                    "SqlUnionStatement::getPrimitiveStatements()");
}
SqlStatement* SqlUnionStatement::deepCopy() {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::deepCopy", 0}, "SqlUnionStatement::deepCopy()");
}
long SqlUnionStatement::emptyFrom() {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::emptyFrom", 0}, "SqlUnionStatement::emptyFrom()");
}
void SqlUnionStatement::setResult() {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::setResult", 0}, "SqlUnionStatement::setResult()");
}
long SqlUnionStatement::componentResult(PQueryEngineKYT*) {
    throwUsageError(341, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::componentResult", 0},
                    "SqlUnionStatement::componentResult(-)");
}

PVector* SqlUnionStatement::getResultItemTypes(PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SQLUNIONSTATEMENT::GETRESULTITEMTYPES(qe)";
    if (contentType != SINGLE_STMT) {
        debugLine("SqlUnionStatement::getResultItemTypes", "Called getResultItemTypes when not SINGLE_STMT.");
        vloRaiseKYT<TQException>(5002, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::getResultItemTypes", 0});
    }
    auto* types = new PVector(10, 0);
    for (unsigned long i = 0; contents && i < contents->size(); ++i) {
        PVector* more = _statementAt(i)->getResultItemTypes(qe);
        if (isAllItemTypes(more)) {
            // One member with all types settles the answer: both lists are freed with their
            // numbers, a fresh list holding just -214 is returned, and later members are skipped.
            freeTypes(more);
            freeTypes(types);
            types = new PVector(10, 0);
            types->addLast(new long(ALL_ITEM_TYPES));
            return types;
        }
        xqpe::traceDelete(SCOPE, more);
        mergeTypes(SCOPE, types, more);
    }
    return types;
}

long SqlUnionStatement::isEmpty() {
    if (contentType != SINGLE_STMT) {
        debugLine("SqlUnionStatement::isEmpty", "Attempted to call isEmpty when when not SqlStatement*.");
        vloRaiseKYT<TQException>(5002, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::isEmpty", 0});
    }
    // The first member that may match something decides. A union without contents counts as empty.
    for (unsigned long i = 0; contents && i < contents->size(); ++i)
        if (_statementAt(i)->isEmpty() == 0) return 0;
    return 1;
}

void SqlUnionStatement::setSingleStatements(PVector* statements, long owned) {
    setStatements(statements, owned, SINGLE_STMT);
}

void SqlUnionStatement::setStatementGroups(PVector* groups, long owned) { setStatements(groups, owned, GROUP_STMT); }

void SqlUnionStatement::setStatements(PVector* contents_, long owned, long contentType_) {
    if (!contents_)
        vloRaiseCore<TQException>(303, {xqpe::SEMANTICS_FILE, "SqlUnionStatement::setStatements", 0}, "");
    // Must come before the assignments below, because it reads the old ownsContents to decide
    // whether the old vector is to be freed. The null test above comes earlier still, so a refused
    // call leaves the previous contents in place.
    deleteContents();
    contentType = static_cast<int32_t>(contentType_);
    ownsContents = static_cast<int32_t>(owned);
    contents = contents_;
}

void SqlUnionStatement::deleteContents() {
    // Contents lent by the caller, with an owned flag other than 1, are left alone. The pointer is
    // not reset here; setStatements overwrites it directly afterwards.
    if (ownsContents == 1 && contents) OptObj::deletePVectorOfOptObj(contents);
}

unsigned long SqlUnionStatement::getNumObjects() { return contents ? contents->size() : 0; }

// Answers null when there are no contents; otherwise pos goes straight to the vector and should be
// below getNumObjects().
SqlStatementContainer* SqlUnionStatement::getObjectAtPosition(unsigned long pos) {
    debugResult("SQLUNIONSTATEMENT::GETOBJECTATPOSITION(-)", "parm position: %lu", static_cast<long>(pos));
    if (!contents) return nullptr;
    return static_cast<SqlStatementContainer*>((*contents)[pos]);
}

// --- one SELECT -----------------------------------------------------------

SqlPrimitiveStatement::SqlPrimitiveStatement(SqlResult* result_, SqlFrom* from_, SqlLogicalExpression* where_,
                                             long joinedWithContext_)
    : result(result_), from(from_), where(where_), joinedWithContext(static_cast<int32_t>(joinedWithContext_)) {
    classId = SQL_PRIMITIVE_STATEMENT;
}

TQString* SqlPrimitiveStatement::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLPRIMITIVESTATEMENT::TOSTRING(qe)", [&] {
        // A statement may be built without a result, so setResult has to supply one before
        // printing. The text runs select list, tables, then WHERE if there is a condition.
        std::unique_ptr<TQString> text(result->toString(qe));
        xqpe::append(*text, " ");
        xqpe::appendAndFree(*text, from->toString(qe));
        xqpe::append(*text, " ");
        if (where) {
            xqpe::append(*text, "WHERE ");
            xqpe::appendAndFree(*text, where->toString(qe));
        }
        return text.release();
    });
}

TQString* SqlPrimitiveStatement::orderByString(PQueryEngineKYT*) { return new TQString(); }

void SqlPrimitiveStatement::merge(SqlStatement* source, LogicalOrSetExpression* operatorNode) {
    // The recursion of merge ends here: the operator node decides how the two SELECTs combine,
    // with this one as the target. The source must itself be a single SELECT, as the cast assumes.
    operatorNode->merge(this, static_cast<SqlPrimitiveStatement*>(source));
}

long SqlPrimitiveStatement::interExcept() {
    PLogManagerKYT* log = xqpe::semanticsLog();
    if (log->isEnabled_trace()) log->trace("+-SQLPRIMITIVESTATEMENT::INTEREXCEPT()");
    return 0;
}

// The null parent marks a SELECT that is the whole statement.
PVector* SqlPrimitiveStatement::getPrimitiveStatements() { return single(new SqlParentChild(this, nullptr, 1)); }

SqlStatement* SqlPrimitiveStatement::deepCopy() {
    auto* copy = new SqlPrimitiveStatement(nullptr, nullptr, nullptr, 0);
    // Result and condition may be missing and stay so in the copy, but the FROM must be there.
    copy->result = result ? result->copy() : nullptr;
    copy->from = from->copy();
    copy->where = where ? where->deepCopy() : nullptr;
    return copy;
}

long SqlPrimitiveStatement::emptyFrom() {
    long answer = from->components->size() == 0;
    debugResult("SQLPRIMITIVESTATEMENT::EMPTYFROM()", "result: %ld", answer);
    return answer;
}

void SqlPrimitiveStatement::setResult() {
    // Fills a gap only: an existing select list is kept, otherwise the statement selects one null
    // column.
    if (!result) result = new SqlOneColResult();
}

long SqlPrimitiveStatement::componentResult(PQueryEngineKYT*) {
    long answer = 0;
    // These two classes have an alias, which must be set by now. The system views let through are
    // the ones for which SqlComponentResult prints five ids; -202, -203 and -204 print just
    // "SELECT 1 " and so answer 0.
    if (result && (result->classId == 30 || result->classId == 31)) {
        long view = static_cast<SqlComponentResult*>(result)->alias->compTypeViewId;
        answer = !PQueryEngineKYT::isSysComp(view) || view == -211 || view == -210 || view == -215 || view == -299;
    }
    debugResult("SQLPRIMITIVESTATEMENT::COMPONENTRESULT(qe)", "result: %ld", answer);
    return answer;
}

PVector* SqlPrimitiveStatement::getResultItemTypes(PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SQLPRIMITIVESTATEMENT::GETRESULTITEMTYPES(qe)";
    static constexpr const char* WHERE = "SqlPrimitiveStatement::getResultItemTypes";
    auto* types = new PVector(10, 0);
    // Also guards the cast below: past this line the result is known to be one with an alias. A
    // SELECT that delivers no component ids or matches nothing contributes an empty list.
    if (componentResult(qe) == 0 || isEmpty() == 1) return types;
    ComponentTableAlias* alias = static_cast<SqlComponentResult*>(result)->alias;
    long view = alias->compTypeViewId;
    long type = 0;
    // The lookups and checks inside may throw. The list holds no numbers until after this block,
    // so deleting the vector is all the cleanup needed.
    try {
        switch (alias->referenceStatus) {
        case ComponentTableAlias::QE_BEFORE_REFERENCE_STATUS: {
            TQLogMessageInserts inserts;
            inserts.insert(TQString(view));
            vloRaiseKYT(xqpe::queryError(7124, inserts, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
        }
        // The items found are those the reference points to, so the type comes from the target and
        // not from the alias's own view.
        case ComponentTableAlias::QE_AFTER_REFERENCE_STATUS: type = qe->getItemTypeID(alias->dereferenceTargetId); break;
        case ComponentTableAlias::QE_AFTER_BACKWARD_REFERENCE_STATUS:
            if (view != -215) vloRaiseKYT(xqpe::queryError(5270, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
            type = qe->getItemTypeID(-208);
            break;
        default:
            if (view == -215 || view == -202 || view == -203 || view == -204)
                vloRaiseKYT(xqpe::queryError(5001, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
            // The placeholder view of createEmptySqlStatement has no item type, so the list stays
            // empty.
            if (view == -299) return types;
            type = qe->getItemTypeID(view);
        }
    } catch (...) {
        delete types;
        throw;
    }
    types->addLast(new long(type));
    debugResult(SCOPE, "result: %ld", type);
    return types;
}

// Looks at the class of the topmost condition and nothing deeper; a statement without a condition
// is not empty.
long SqlPrimitiveStatement::isEmpty() { return where && where->classId == 15; }

// --- leaves ---------------------------------------------------------------

SqlParentChild::SqlParentChild(SqlStatement* child_, SqlStatementWithSetOperator* parent_, long isLeft_)
    : child(child_), parent(parent_), isLeft(static_cast<int32_t>(isLeft_)) {
    classId = 4;
}

void SqlParentChild::replaceWith(SqlStatement* replacement, LogicalOrSetExpression* operatorNode) {
    // The old SELECT is merged into its replacement before the parent is changed, and it is not
    // deleted here.
    replacement->merge(child, operatorNode);
    // Without a parent there is nothing to relink, and the caller has to use the replacement as
    // the new whole statement.
    if (!parent) return;
    // The flag recorded when the leaves were listed picks the side: replacing B in A UNION B by R
    // sets right and gives A UNION R.
    if (isLeft == 1)
        parent->left = replacement;
    else
        parent->right = replacement;
}

// Builds a complete SELECT that stands for no match: constant ids, one table and a
// SqlLogicalFallacy as condition. Result and FROM refer to the same alias object, whose number is
// taken from the engine.
SqlPrimitiveStatement* createEmptySqlStatement(PQueryEngineKYT* qe) {
    auto* alias = new ComponentTableAlias(-299, qe->aliasNumber(), 0, 0, 0);
    auto* result = new SqlComponentResult(alias);
    auto* tables = new PVector(10, 0);
    tables->addLast(alias);
    auto* from = new SqlFrom(tables);
    return new SqlPrimitiveStatement(result, from, new SqlLogicalFallacy(), 0);
}
