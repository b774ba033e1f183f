/*
 * Turns the condition nodes of the SQL tree into text and copies them. The toString of an operator
 * node asks its operands for their text and joins the pieces, so one call at the top walks the
 * whole condition below it. Deep copies follow the same recursion. A node's destructor gives up
 * its operator and escape texts but leaves the operands alone, as they are objects of their own in
 * the thread's instance list and are swept from there.
 */
#include "SqlConditions.h"

#include <memory>

#include "PLogManagerKYT.h"
#include "SqlLogicalExpression.h"
#include "SqlStatement.h"
#include "TQString.h"
#include "XQPELog.h"

namespace {
// Null stays null, which a comparison without an escape text needs. Otherwise the copy gets a
// string of its own, because each node frees its texts in its destructor.
TQString* copyOf(const TQString* text) { return text ? new TQString(*text) : nullptr; }

// left, " ", op, " ", right: the shape of every two-operand condition.
TQString* binary(PQueryEngineKYT* qe, SqlLogicalExpression* left, const TQString& op,
                 SqlLogicalExpression* right) {
    // The smart pointer frees the partly built text if an operand's toString throws. Both operands
    // are dereferenced untested, so neither may be null.
    auto text = std::make_unique<TQString>();
    xqpe::appendAndFree(*text, left->toString(qe));
    xqpe::append(*text, " ");
    xqpe::append(*text, op);
    xqpe::append(*text, " ");
    xqpe::appendAndFree(*text, right->toString(qe));
    return text.release();
}
}  // namespace

// With the operator OR, a tautology on the left and a fallacy on the right, the result is 1 = 1 OR
// 1 = 2.
TQString* SqlLogicalExpressionWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::TOSTRING(qe)",
                        [&] { return binary(qe, left, *op, right); });
}

TQString* SqlLogicalTermWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALTERMWITHBINARYOPERATOR::TOSTRING(qe)",
                        [&] { return binary(qe, left, *op, right); });
}

TQString* SqlLogicalPrimitiveWithUnaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::TOSTRING(qe)", [&] {
        return xqpe::around(*op + " ", operand->toString(qe), "");
    });
}

SqlLogicalPrimitiveSubQuery::SqlLogicalPrimitiveSubQuery(TQString* op_, SqlStatement* subQuery_)
    : op(op_), subQuery(subQuery_) {
    classId = SQL_LOGICAL_PRIMITIVE_SUBQUERY;
}

SqlLogicalPrimitiveSubQuery::~SqlLogicalPrimitiveSubQuery() {
    xqpeDeleteAllOwned("SQLLOGICALPRIMITIVESUBQUERY::~SQLLOGICALPRIMITIVESUBQUERY()", op);
}

TQString* SqlLogicalPrimitiveSubQuery::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALPRIMITIVESUBQUERY::TOSTRING(qe)", [&] {
        return xqpe::around(*op + " (", subQuery->toString(qe), ")");
    });
}

SqlLogicalExpression* SqlLogicalPrimitiveSubQuery::deepCopy() {
    // The copy is made empty first. It joins the instance list at once, so if copying the subquery
    // throws, the sweep still finds the copy and the text it already holds.
    auto* copy = new SqlLogicalPrimitiveSubQuery(nullptr, nullptr);
    copy->op = copyOf(op);
    copy->subQuery = subQuery->deepCopy();
    return copy;
}

SqlComparisonWithOperator::SqlComparisonWithOperator(SqlComparison* left_, TQString* op_,
                                                     SqlArithmeticExpression* right_, TQString* escape_)
    : left(left_), op(op_), right(right_), escape(escape_) {
    classId = SQL_COMPARISON_WITH_OPERATOR;
}

SqlComparisonWithOperator::~SqlComparisonWithOperator() {
    xqpeDeleteAllOwned("SQLCOMPARISONWITHOPERATOR::~SQLCOMPARISONWITHOPERATOR()", op, escape);
}

TQString* SqlComparisonWithOperator::sqlOperator() {
    // The stored operator is left unchanged. Both cases build a new string, which the caller must
    // delete.
    return new TQString(equalsIgnoreCase(static_cast<const char*>(*op), "!=") ? TQString("<>") : *op);
}

TQString* SqlComparisonWithOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLCOMPARISONWITHOPERATOR::TOSTRING(qe)", [&] {
        TQString* sqlOp = sqlOperator();
        std::unique_ptr<TQString> text(binary(qe, left, *sqlOp, right));
        delete sqlOp;
        // The escape text comes from the query: its quotes are doubled so it
        // cannot close the SQL string early.
        if (escape) {
            // An escape text of one single quote prints as ESCAPE '''': the opening quote, the
            // doubled quote and the closing quote.
            xqpe::append(*text, " ESCAPE '");
            xqpe::append(*text, xqpe::doubleSingleQuotes(*escape));
            xqpe::append(*text, "'");
        }
        return text.release();
    });
}

SqlLogicalExpression* SqlComparisonWithOperator::deepCopy() {
    auto* copy = new SqlComparisonWithOperator(nullptr, nullptr, nullptr, nullptr);
    // deepCopy returns the general type, so this unchecked cast relies on the copy of an operand
    // being of the same level as the operand itself.
    copy->left = static_cast<SqlComparison*>(left->deepCopy());
    copy->op = copyOf(op);
    copy->right = static_cast<SqlArithmeticExpression*>(right->deepCopy());
    copy->escape = copyOf(escape);
    return copy;
}

SqlComparisonWithTernaryOperator::SqlComparisonWithTernaryOperator(SqlComparison* first_, TQString* op_,
                                                                   SqlArithmeticExpression* second_,
                                                                   SqlArithmeticExpression* third_)
    : first(first_), op(op_), third(third_), second(second_) {
    classId = SQL_COMPARISON_WITH_TERNARY_OPERATOR;
}

SqlComparisonWithTernaryOperator::~SqlComparisonWithTernaryOperator() {
    xqpeDeleteAllOwned("SQLCOMPARISONWITHTERNARYOPERATOR::~SQLCOMPARISONWITHTERNARYOPERATOR()", op);
}

TQString* SqlComparisonWithTernaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLCOMPARISONWITHTERNARYOPERATOR::TOSTRING(qe)", [&] {
        // The first two operands take the usual two-operand shape and the third is added behind
        // it: a, BETWEEN, 1 and 5 give a BETWEEN 1 AND 5. The AND is fixed, whatever op holds.
        std::unique_ptr<TQString> text(binary(qe, first, *op, second));
        xqpe::append(*text, " AND ");
        xqpe::appendAndFree(*text, third->toString(qe));
        return text.release();
    });
}

SqlLogicalExpression* SqlComparisonWithTernaryOperator::deepCopy() {
    auto* copy = new SqlComparisonWithTernaryOperator(nullptr, nullptr, nullptr, nullptr);
    copy->first = static_cast<SqlComparison*>(first->deepCopy());
    copy->op = copyOf(op);
    copy->second = static_cast<SqlArithmeticExpression*>(second->deepCopy());
    copy->third = static_cast<SqlArithmeticExpression*>(third->deepCopy());
    return copy;
}

// Holds for every row. It is spelled as a comparison of constants, and as it has no operands or
// texts, a deep copy is just a new node.
SqlLogicalTautology::SqlLogicalTautology() { classId = SQL_LOGICAL_TAUTOLOGY; }
TQString* SqlLogicalTautology::toString(PQueryEngineKYT*) { return new TQString("1 = 1"); }
SqlLogicalExpression* SqlLogicalTautology::deepCopy() { return new SqlLogicalTautology(); }

// The counterpart that holds for no row.
SqlLogicalFallacy::SqlLogicalFallacy() { classId = SQL_LOGICAL_FALLACY; }
TQString* SqlLogicalFallacy::toString(PQueryEngineKYT*) { return new TQString("1 = 2"); }
SqlLogicalExpression* SqlLogicalFallacy::deepCopy() { return new SqlLogicalFallacy(); }
