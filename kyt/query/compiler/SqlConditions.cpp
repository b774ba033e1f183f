#include "SqlConditions.h"

#include <memory>

#include "PLogManagerKYT.h"
#include "SqlStatement.h"
#include "TQString.h"
#include "XQPELog.h"
#include "SqlLogicalExpression.h"

namespace {
TQString* copyOf(const TQString* text) { return text ? new TQString(*text) : nullptr; }

// left, " ", op, " ", right: the shape of every two-operand condition.
TQString* binary(PQueryEngineKYT* qe, SqlLogicalExpression* left, const TQString& op,
                 SqlLogicalExpression* right) {
    auto text = std::make_unique<TQString>();
    xqpe::appendAndFree(*text, left->toString(qe));
    xqpe::append(*text, " ");
    xqpe::append(*text, op);
    xqpe::append(*text, " ");
    xqpe::appendAndFree(*text, right->toString(qe));
    return text.release();
}
}  // namespace

SqlLogicalExpressionWithBinaryOperator::SqlLogicalExpressionWithBinaryOperator(SqlLogicalExpression* left_,
                                                                               TQString* op_,
                                                                               SqlLogicalTerm* right_)
    : left(left_), op(op_), right(right_) {
    classId = 6;
}

SqlLogicalExpressionWithBinaryOperator::~SqlLogicalExpressionWithBinaryOperator() {
    static constexpr const char* SCOPE =
        "SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::~SQLLOGICALEXPRESSIONWITHBINARYOPERATOR()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
}

TQString* SqlLogicalExpressionWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::TOSTRING(qe)",
                        [&] { return binary(qe, left, *op, right); });
}

SqlLogicalExpression* SqlLogicalExpressionWithBinaryOperator::deepCopy() {
    return xqpe::traced("SQLLOGICALEXPRESSIONWITHBINARYOPERATOR::DEEPCOPY()", [&]() -> SqlLogicalExpression* {
        auto* copy = new SqlLogicalExpressionWithBinaryOperator(nullptr, nullptr, nullptr);
        copy->left = left->deepCopy();
        copy->op = copyOf(op);
        copy->right = static_cast<SqlLogicalTerm*>(right->deepCopy());
        return copy;
    });
}

SqlLogicalTermWithBinaryOperator::SqlLogicalTermWithBinaryOperator(SqlLogicalTerm* left_, TQString* op_,
                                                                   SqlLogicalPrimitive* right_)
    : left(left_), op(op_), right(right_) {
    classId = 8;
}

SqlLogicalTermWithBinaryOperator::~SqlLogicalTermWithBinaryOperator() {
    static constexpr const char* SCOPE = "SQLLOGICALTERMWITHBINARYOPERATOR::~SQLLOGICALTERMWITHBINARYOPERATOR()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
}

TQString* SqlLogicalTermWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALTERMWITHBINARYOPERATOR::TOSTRING(qe)",
                        [&] { return binary(qe, left, *op, right); });
}

SqlLogicalExpression* SqlLogicalTermWithBinaryOperator::deepCopy() {
    return xqpe::traced("SQLLOGICALTERMWITHBINARYOPERATOR::DEEPCOPY()", [&]() -> SqlLogicalExpression* {
        auto* copy = new SqlLogicalTermWithBinaryOperator(nullptr, nullptr, nullptr);
        copy->left = static_cast<SqlLogicalTerm*>(left->deepCopy());
        copy->op = copyOf(op);
        copy->right = static_cast<SqlLogicalPrimitive*>(right->deepCopy());
        return copy;
    });
}

SqlLogicalPrimitiveWithUnaryOperator::SqlLogicalPrimitiveWithUnaryOperator(TQString* op_, SqlLogicalPrimitive* operand_)
    : op(op_), operand(operand_) {
    classId = 10;
}

SqlLogicalPrimitiveWithUnaryOperator::~SqlLogicalPrimitiveWithUnaryOperator() {
    static constexpr const char* SCOPE =
        "SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::~SQLLOGICALPRIMITIVEWITHUNARYOPERATOR()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
}

TQString* SqlLogicalPrimitiveWithUnaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::TOSTRING(qe)", [&] {
        auto text = std::make_unique<TQString>(*op);
        xqpe::append(*text, " ");
        xqpe::appendAndFree(*text, operand->toString(qe));
        return text.release();
    });
}

SqlLogicalExpression* SqlLogicalPrimitiveWithUnaryOperator::deepCopy() {
    return xqpe::traced("SQLLOGICALPRIMITIVEWITHUNARYOPERATOR::DEEPCOPY()", [&]() -> SqlLogicalExpression* {
        auto* copy = new SqlLogicalPrimitiveWithUnaryOperator(nullptr, nullptr);
        copy->op = copyOf(op);
        copy->operand = static_cast<SqlLogicalPrimitive*>(operand->deepCopy());
        return copy;
    });
}

SqlLogicalPrimitiveSubQuery::SqlLogicalPrimitiveSubQuery(TQString* op_, SqlStatement* subQuery_)
    : op(op_), subQuery(subQuery_) {
    classId = 11;
}

SqlLogicalPrimitiveSubQuery::~SqlLogicalPrimitiveSubQuery() {
    static constexpr const char* SCOPE = "SQLLOGICALPRIMITIVESUBQUERY::~SQLLOGICALPRIMITIVESUBQUERY()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
}

TQString* SqlLogicalPrimitiveSubQuery::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLLOGICALPRIMITIVESUBQUERY::TOSTRING(qe)", [&] {
        auto text = std::make_unique<TQString>(*op);
        xqpe::append(*text, " (");
        xqpe::appendAndFree(*text, subQuery->toString(qe));
        xqpe::append(*text, ")");
        return text.release();
    });
}

SqlLogicalExpression* SqlLogicalPrimitiveSubQuery::deepCopy() {
    auto* copy = new SqlLogicalPrimitiveSubQuery(nullptr, nullptr);
    copy->op = copyOf(op);
    copy->subQuery = subQuery->deepCopy();
    return copy;
}

SqlComparisonWithOperator::SqlComparisonWithOperator(SqlComparison* left_, TQString* op_,
                                                     SqlArithmeticExpression* right_, TQString* escape_)
    : left(left_), op(op_), right(right_), escape(escape_) {
    classId = 12;
}

SqlComparisonWithOperator::~SqlComparisonWithOperator() {
    static constexpr const char* SCOPE = "SQLCOMPARISONWITHOPERATOR::~SQLCOMPARISONWITHOPERATOR()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
    xqpe::freeText(SCOPE, escape);
}

TQString* SqlComparisonWithOperator::sqlOperator() {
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
            xqpe::append(*text, " ESCAPE '");
            xqpe::append(*text, xqpe::doubleSingleQuotes(*escape));
            xqpe::append(*text, "'");
        }
        return text.release();
    });
}

SqlLogicalExpression* SqlComparisonWithOperator::deepCopy() {
    auto* copy = new SqlComparisonWithOperator(nullptr, nullptr, nullptr, nullptr);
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
    classId = 13;
}

SqlComparisonWithTernaryOperator::~SqlComparisonWithTernaryOperator() {
    static constexpr const char* SCOPE = "SQLCOMPARISONWITHTERNARYOPERATOR::~SQLCOMPARISONWITHTERNARYOPERATOR()";
    PTraceScopeKYT scope(xqpe::semanticsLog(), SCOPE);
    xqpe::freeText(SCOPE, op);
}

TQString* SqlComparisonWithTernaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLCOMPARISONWITHTERNARYOPERATOR::TOSTRING(qe)", [&] {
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

SqlLogicalTautology::SqlLogicalTautology() { classId = 14; }
TQString* SqlLogicalTautology::toString(PQueryEngineKYT*) { return new TQString("1 = 1"); }
SqlLogicalExpression* SqlLogicalTautology::deepCopy() { return new SqlLogicalTautology(); }

SqlLogicalFallacy::SqlLogicalFallacy() { classId = 15; }
TQString* SqlLogicalFallacy::toString(PQueryEngineKYT*) { return new TQString("1 = 2"); }
SqlLogicalExpression* SqlLogicalFallacy::deepCopy() { return new SqlLogicalFallacy(); }
