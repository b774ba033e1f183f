/*
 * Turns the value part of the SQL tree into SQL text and copies its nodes. Each printer hands back
 * a new string that its caller owns, and an operator node builds its text by printing its operands
 * in the same form, with or without table aliases. That form goes down the tree as a pointer to a
 * virtual method, so the operand's own class decides how it prints. Copying is not equally deep
 * everywhere: a literal duplicates its text and parentheses copy their inner expression, while a
 * copied function call shares its argument expressions with the source.
 */
#include "SqlValues.h"

#include <memory>

#include "ComponentTableAlias.h"
#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "SqlLogicalExpression.h"
#include "TQString.h"
#include "XQPEErrors.h"
#include "XQPELog.h"

namespace {
// Null stays null, so a literal without text, such as an integer or boolean, can be copied too.
TQString* copyOf(const TQString* text) { return text ? new TQString(*text) : nullptr; }

using Printer = TQString* (SqlArithmeticExpression::*)(PQueryEngineKYT*);

// left, " ", op, " ", right, each operand printed by the same printer. With
// a scope, the freeing of the right operand's text is written under it.
TQString* binary(PQueryEngineKYT* qe, Printer print, SqlArithmeticExpression* left, const TQString& op,
                 SqlArithmeticExpression* right, const char* scope = nullptr) {
    // No parentheses are added here: operands a - b and c under "*" would print as "a - b * c".
    // Grouping depends on the caller wrapping operands in SqlParenthesizedLogicalExpression, as
    // the arithmetic merges do.
    auto text = std::make_unique<TQString>();
    xqpe::appendAndFree(*text, (left->*print)(qe));
    xqpe::append(*text, " ");
    xqpe::append(*text, op);
    xqpe::append(*text, " ");
    std::unique_ptr<TQString> rightText((right->*print)(qe));
    xqpe::append(*text, *rightText);
    // Logged while rightText still holds the string; the unique_ptr frees it when the function
    // returns.
    if (scope) xqpe::traceDelete(scope, rightText.get());
    return text.release();
}

TQString* unary(PQueryEngineKYT* qe, Printer print, const TQString& op, SqlArithmeticExpression* operand) {
    // The space after the operator matters: minus over the literal -5 gives "- -5", whereas "--5"
    // would start an SQL comment.
    return xqpe::around(op + " ", (operand->*print)(qe), "");
}
}  // namespace

// --- arithmetic -----------------------------------------------------------

TQString* SqlArithmeticExpressionWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR::TOSTRING(qe)",
                        [&] { return binary(qe, &SqlArithmeticExpression::toString, left, *op, right); });
}

TQString* SqlArithmeticExpressionWithBinaryOperator::toStringNoAlias(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR::TOSTRINGNOALIAS(qe)", [&] {
        return binary(qe, &SqlArithmeticExpression::toStringNoAlias, left, *op, right);
    });
}

TQString* SqlArithmeticTermWithBinaryOperator::toString(PQueryEngineKYT* qe) {
    // Named once because it is used twice, for the call trace and for the line about the right
    // operand's text. The other operator printers pass no such scope to binary.
    static constexpr const char* SCOPE = "SQLARITHMETICTERMWITHBINARYOPERATOR::TOSTRING(qe)";
    return xqpe::traced(SCOPE, [&] { return binary(qe, &SqlArithmeticExpression::toString, left, *op, right, SCOPE); });
}

TQString* SqlArithmeticTermWithBinaryOperator::toStringNoAlias(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICTERMWITHBINARYOPERATOR::TOSTRINGNOALIAS(qe)", [&] {
        return binary(qe, &SqlArithmeticExpression::toStringNoAlias, left, *op, right);
    });
}

TQString* SqlArithmeticFactorWithUnaryOperator::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICFACTORWITHUNARYOPERATOR::TOSTRING(qe)",
                        [&] { return unary(qe, &SqlArithmeticExpression::toString, *op, operand); });
}

TQString* SqlArithmeticFactorWithUnaryOperator::toStringNoAlias(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICFACTORWITHUNARYOPERATOR::TOSTRINGNOALIAS(qe)",
                        [&] { return unary(qe, &SqlArithmeticExpression::toStringNoAlias, *op, operand); });
}

// --- column references ----------------------------------------------------

SqlColumnReference::SqlColumnReference(ComponentTableAlias* alias_, long attrID_)
    : SqlColumnReference(alias_, 0, attrID_) {}

// The constructor without a group lands here with groupID 0, and isEquivalent compares the group
// as well as the attribute.
SqlColumnReference::SqlColumnReference(ComponentTableAlias* alias_, long groupID_, long attrID_)
    : alias(alias_), attrID(static_cast<int32_t>(attrID_)), groupID(static_cast<int32_t>(groupID_)) {
    classId = SQL_COLUMN_REFERENCE;
}

TQString* SqlColumnReference::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLCOLUMNREFERENCE::TOSTRING(qe)", [&] {
        // The string the alias returns doubles as the buffer. If the alias prints T1 and the
        // column name is C5, the result is T1.C5.
        std::unique_ptr<TQString> text(alias->toString(qe));
        xqpe::append(*text, ".");
        xqpe::append(*text, qe->createColumnName(groupID, attrID));
        return text.release();
    });
}

TQString* SqlColumnReference::toStringNoAlias(PQueryEngineKYT* qe) {
    // The alias is not touched, so this form also works for a reference whose alias is null,
    // unlike toString and deepCopy.
    return new TQString(qe->createColumnName(groupID, attrID));
}

SqlLogicalExpression* SqlColumnReference::deepCopy() {
    return new SqlColumnReference(alias->copy(), groupID, attrID);
}

int32_t SqlColumnReference::isEquivalent(SqlColumnReference* other) {
    return xqpe::traced("SQLCOLUMNREFERENCE::ISEQUIVALENT(-)", [&]() -> int32_t {
        // The ids are compared before the aliases are asked. A missing alias on either side gives
        // 0, so two references without aliases are not equivalent even when their ids match.
        return other && attrID == other->attrID && groupID == other->groupID && alias && other->alias &&
               alias->isEquivalent(other->alias) != 0;
    });
}

// --- literals -------------------------------------------------------------

SqlLiteral::SqlLiteral()
    : kind(NULLKIND), text(nullptr), intValue(0), decimalValue(0), boolValue(0), doubleQuotes(0), quoted(1) {
    classId = SQL_LITERAL;
}

// Takes the text over: the destructor deletes it, so the caller must not free it or hand it to a
// second literal.
SqlLiteral::SqlLiteral(TQString* text_) : SqlLiteral() {
    kind = STRING;
    text = text_;
}

SqlLiteral::SqlLiteral(long value) : SqlLiteral() {
    kind = INTEGER;
    intValue = static_cast<int32_t>(value);
}

SqlLiteral* SqlLiteral::boolean(int32_t value) {
    auto* literal = new SqlLiteral();
    literal->kind = BOOLEAN;
    literal->boolValue = value;
    return literal;
}

SqlLiteral::~SqlLiteral() {
    xqpeDeleteAllOwned("SQLLITERAL::~SQLLITERAL()", text);
}

TQString* SqlLiteral::toString(PQueryEngineKYT*) {
    switch (kind) {
    case STRING: {
        // Single quotes are doubled only when doubleQuotes is 1: it's then prints as 'it''s'. With
        // any other value the text goes between the quotes as it stands. The two flags are
        // independent, so an unquoted string can still have its quotes doubled.
        TQString body = doubleQuotes == 1 ? xqpe::doubleSingleQuotes(*text) : *text;
        return new TQString(quoted ? TQString("'") + body + "'" : body);
    }
    case INTEGER: return new TQString(static_cast<long>(intValue));
    // Only the exact value 1 prints true; any other non-zero value prints false.
    case BOOLEAN: return new TQString(boolValue == 1 ? "true" : "false");
    case NULLKIND: return new TQString("null");
    // A decimal prints from text, not from decimalValue, so text must be set for both kinds that
    // end here.
    default: return new TQString(*text);  // decimal and unquoted texts
    }
}

SqlLogicalExpression* SqlLiteral::deepCopy() {
    auto* copy = new SqlLiteral();
    copy->kind = kind;
    // The copy needs its own string because each literal's destructor deletes its text.
    copy->text = copyOf(text);
    copy->intValue = intValue;
    copy->decimalValue = decimalValue;
    copy->boolValue = boolValue;
    copy->doubleQuotes = doubleQuotes;
    copy->quoted = quoted;
    return copy;
}

// --- function calls -------------------------------------------------------

SqlArithmeticExpressionList::SqlArithmeticExpressionList(PVector* expressions_) : expressions(expressions_) {
    classId = 23;
}

SqlArithmeticExpressionList::~SqlArithmeticExpressionList() {
    xqpeDeleteAllOwned("SQLARITHMETICEXPRESSIONLIST::~SQLARITHMETICEXPRESSIONLIST()", expressions);
}

TQString* SqlArithmeticExpressionList::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICEXPRESSIONLIST::TOSTRING(qe)", [&] {
        // A null or empty vector gives an empty string rather than null, so a call without
        // arguments prints as name().
        auto text = std::make_unique<TQString>();
        // The optimizer may leave a list without a vector: no arguments.
        for (unsigned long i = 0; expressions && i < expressions->size(); ++i) {
            if (i != 0) xqpe::append(*text, ", ");
            xqpe::appendAndFree(*text, static_cast<SqlArithmeticExpression*>((*expressions)[i])->toString(qe));
        }
        return text.release();
    });
}

SqlArithmeticExpressionList* SqlArithmeticExpressionList::copy() {
    // Only the vector is new. Changing an argument expression in place shows through both lists.
    return new SqlArithmeticExpressionList(xqpe::sameElements(expressions));
}

SqlFunctionInvocation::SqlFunctionInvocation(TQString* name_, SqlArithmeticExpressionList* arguments_)
    : name(name_), arguments(arguments_) {
    classId = SQL_FUNCTION_INVOCATION;
    static constexpr const char* RENAMES[][2] = {
        {"contains-text", "contains"}, {"contains-text-basic", "contains"}, {"score-basic", "score"}};
    for (const auto& rename : RENAMES) {
        // The whole name must match, in any letter case: Contains-Text becomes contains, while a
        // name outside the table keeps its spelling. The constructor owns the name it receives, so
        // the old string is deleted before the new one is stored.
        if (!equalsIgnoreCase(static_cast<const char*>(*name), rename[0])) continue;
        delete name;
        name = new TQString(rename[1]);
        break;
    }
}

SqlFunctionInvocation::~SqlFunctionInvocation() {
    xqpeDeleteAllOwned("SQLFUNCTIONINVOCATION::~SQLFUNCTIONINVOCATION()", name);
}

TQString* SqlFunctionInvocation::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLFUNCTIONINVOCATION::TOSTRING()", [&] {
        return xqpe::around(*name + "(", arguments->toString(qe), ")");
    });
}

SqlLogicalExpression* SqlFunctionInvocation::deepCopy() {
    // Copying runs the constructor's renaming again, which changes nothing because no replacement
    // name is itself in the table.
    return new SqlFunctionInvocation(copyOf(name), arguments->copy());
}

// --- conditions in parentheses --------------------------------------------

SqlParenthesizedLogicalExpression::SqlParenthesizedLogicalExpression(SqlLogicalExpression* expression_)
    : expression(expression_) {
    classId = SQL_PARENTHESIZED_LOGICAL_EXPRESSION;
}

TQString* SqlParenthesizedLogicalExpression::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLPARENTHESIZEDLOGICALEXPRESSION::TOSTRING(qe)", [&] {
        // The parentheses keep the operand together: with 10, 4 and 3, "10 - (4 - 3)" is 9, but
        // without them SQL would compute 10 - 4 - 3, which is 3.
        return xqpe::around("(", expression->toString(qe), ")");
    });
}

TQString* SqlParenthesizedLogicalExpression::toStringNoAlias(PQueryEngineKYT*) {
    // The arithmetic merges wrap both operands in this class, so printing such an operator without
    // aliases ends here as well.
    vloRaiseKYT(xqpe::internalFailure(2), xqpe::inSemantics("SqlParenthesizedLogicalExpression::toStringNoAlias"));
}

SqlLogicalExpression* SqlParenthesizedLogicalExpression::deepCopy() {
    return new SqlParenthesizedLogicalExpression(expression->deepCopy());
}
