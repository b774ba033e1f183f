// Translating the basic expressions: parentheses, ".", lists in square
// brackets, literals and the literal list of IN.
#include <vector>

#include "ComponentTableAlias.h"
#include "LUDatetimeMap.h"
#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "TQLogMessageInserts.h"
#include "TQString.h"
#include "XQPEBasicNodes.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"
#include "SqlLogicalExpression.h"

// Turns the simplest expression nodes into SQL statements. Parentheses and brackets hand the work
// to what they enclose, the items of a list are chained by UNION, and a literal becomes a
// statement over no table whose result is its value. The list of IN goes another way: its items
// are unwrapped to literals, printed as SQL text and joined into one unquoted literal. Only "."
// reads the context itself; the other translations just pass it down.
SqlStatement* ParenthesizedExpression::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    return expression->getSql(context, qe);
}

// Selects the context's component by its alias. The FROM stays empty, since this statement brings
// in no table of its own.
SqlStatement* Dot::getSql(SqlContext* context, PQueryEngineKYT*) {
    SqlRelativeContext* relative = xqpe::relativeOf(context);
    // Without a relative context there is no alias to name, so "." is an error at its own position
    // in the query.
    if (!relative) vloRaiseKYT(xqpe::queryError(5012, left, right), xqpe::inSemantics("Dot::getSql"));
    // With joinWithContext at 1 the WHERE is a tautology and not null. combineSqlConditions drops
    // it again when it is joined by AND.
    return new SqlPrimitiveStatement(new SqlComponentResult(relative->contextAlias), new SqlFrom(new PVector(10, 0)),
                                     relative->joinWithContext == 1 ? new SqlLogicalTautology() : nullptr, 0);
}

// Folds the items from the left: three items a, b, c become (a UNION b) UNION c. A single item
// comes back as its own statement, without a set operator around it.
SqlStatement* ListContent::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    if (!items || items->size() == 0) return createEmptySqlStatement(qe);
    SqlStatement* statement = static_cast<ExpressionWithOptionalSortBy*>((*items)[0])->getSql(context, qe);
    for (unsigned long i = 1; i < items->size(); ++i) {
        // Translated before the operator text is made: a throw from the item
        // would otherwise leave that text to nobody.
        SqlStatement* next = static_cast<ExpressionWithOptionalSortBy*>((*items)[i])->getSql(context, qe);
        statement = new SqlStatementWithSetOperator(statement, new TQString("UNION"), next);
    }
    return statement;
}

// True only for exactly one item that yields no nodes or is a single-valued path. An empty list
// and a list of two both answer 0, even if each item alone would be single-valued.
long ListContent::isSingleValued() {
    if (!items || items->size() != 1) return 0;
    auto* only = static_cast<ExpressionWithOptionalSortBy*>((*items)[0]);
    return !only->yieldsNodes() || only->isSingleValuedPath();
}

// A null content gives the same empty statement as a ListContent without items, so both forms of
// an empty list look alike to the caller.
SqlStatement* ListConstructor::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    if (!content) return createEmptySqlStatement(qe);
    return content->getSql(context, qe);
}

SqlStatement* Literal::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    // Tested before the kind, because a datetime literal also has a kind but must become a
    // function invocation and not a plain value.
    if (hasDatetimeType()) return createDatetimeFunctionInvocation(this, datetimeType)->getSql(context, qe);
    SqlLiteral* value = nullptr;
    switch (kind) {
    case STRING:
        // The text is copied, so the SQL literal does not share the parse node's string. A null
        // text stays null here.
        value = new SqlLiteral(text ? new TQString(*text) : nullptr);
        value->doubleQuotes = doubleQuotes;
        break;
    case INTEGER: value = new SqlLiteral(static_cast<long>(intValue)); break;
    case DECIMAL:
        // A decimal travels as text and so keeps its digits as written. The constructor is the one
        // used for strings, hence the kind is set afterwards.
        value = new SqlLiteral(text ? new TQString(*text) : new TQString());
        value->kind = SqlLiteral::DECIMAL;
        break;
    case BOOLEAN: value = SqlLiteral::boolean(boolValue); break;
    default: value = new SqlLiteral(); break;
    }
    return xqpe::valueStatement(value);
}

// Unwraps class id 49, then 63, and answers null for anything else; getSql turns that null into an
// error. The ids must be tested before each cast, since static_cast checks nothing, and isA also
// answers false for a null node.
Literal* InLiteralExpressions::getLiteral(ExpressionWithOptionalSortBy* item) {
    return xqpe::traced("INLITERALEXPRESSIONS::GETLITERAL(-)", [&]() -> Literal* {
        if (!xqpe::isA(item, 49)) return nullptr;
        BasicExpression* expression = static_cast<BasicExpressionWithPredicate*>(item)->expression;
        return xqpe::isA(expression, 63) ? static_cast<Literal*>(expression) : nullptr;
    });
}

TQString InLiteralExpressions::getFinalString(Literal* literal, SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "LITERAL::GETFINALSTRING()";
    return xqpe::traced(SCOPE, [&]() -> TQString {
        if (!literal) return TQString();
        switch (literal->kind) {
        case STRING: {
            if (!literal->text) return TQString();
            if (literal->hasDatetimeType()) {
                // A datetime text is not printed as it stands: it is translated like any literal,
                // and the value expression of the resulting statement is printed. That needs a
                // primitive statement with a result of class id 27.
                SqlPrimitiveStatement* statement = xqpe::primitiveOf(literal->getSql(context, qe));
                if (!statement || !statement->result || statement->result->classId != 27 ||
                    !statement->result->getExpression()) {
                    xqpe::errorLine(SCOPE, "structure incorrect in INLITERALEXPRESSIONS::GETFINALSTRING");
                    vloRaiseKYT(xqpe::queryError(5002, left, right),
                                xqpe::inSemantics("InLiteralExpressions::getFinalString"));
                }
                // The printed string belongs to this method, so it is copied out and then deleted.
                TQString* printed = statement->result->getExpression()->toString(qe);
                TQString out = *printed;
                delete printed;
                return out;
            }
            TQString body(*literal->text);
            // Quotes are doubled before the outer ones are added, or those would be doubled too:
            // it's becomes 'it''s'.
            PQueryUtilKYT::TQStringReplace(body, "'", "''");
            return TQString("'") + body + "'";
        }
        case INTEGER: return TQString(static_cast<long>(literal->intValue));
        case DECIMAL: return literal->text ? *literal->text : TQString();
        default: return TQString();
        }
    });
}

// Works in passes: all items are checked and collected first, then the list is searched for a
// text, and only then is the SQL written. So (1, 'a', 2.5) becomes ('1','a','2.5'), while (1, 2)
// becomes (1,2).
SqlStatement* InLiteralExpressions::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    return xqpe::traced("INLITERALEXPRESSIONS::GETSQL(-)", [&]() -> SqlStatement* {
        TQString text("(");
        const unsigned long count = list && list->expressions ? list->expressions->size() : 0;
        std::vector<Literal*> literals;
        for (unsigned long i = 0; i < count; ++i) {
            Literal* literal = getLiteral(static_cast<ExpressionWithOptionalSortBy*>((*list->expressions)[i]));
            if (!literal) {
                TQLogMessageInserts inserts;
                // Positions in the message count from 1: a bad third item has i = 2 and is
                // reported as 3.
                inserts.insert(TQString(static_cast<long>(i + 1)));
                vloRaiseKYT(xqpe::queryError(5274, inserts, left, right),
                            xqpe::inSemantics("InLiteralExpressions::getSql"));
            }
            literals.push_back(literal);
        }
        // The values of one list have one type: beside a text, a number is
        // written as the text of its digits, as a database that does not
        // convert between the two wants it.
        bool texts = false;
        // A datetime literal does not count as a text, so a number beside datetimes alone stays
        // unquoted.
        for (Literal* literal : literals)
            if (literal->kind == STRING && literal->text && !literal->hasDatetimeType()) texts = true;
        for (unsigned long i = 0; i < literals.size(); ++i) {
            if (i != 0) xqpe::append(text, ",");
            const bool number = literals[i]->kind == INTEGER || literals[i]->kind == DECIMAL;
            TQString value = getFinalString(literals[i], context, qe);
            if (texts && number) value = TQString("'") + value + "'";
            xqpe::append(text, value);
        }
        xqpe::append(text, ")");
        auto* value = new SqlLiteral(new TQString(text));
        // The text already holds its own brackets and quotes, so both quoting flags are cleared.
        value->doubleQuotes = 0;
        value->quoted = 0;
        return xqpe::valueStatement(value);
    });
}
