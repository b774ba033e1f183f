/*
 * Walks an SQL tree depth first and gathers what the visits return into one collection, leaving
 * the tree unchanged. A call on an abstract node type tests the class and casts down, a level or
 * more at a time, until a concrete class is reached, which visits its children and merges their
 * collections left to right. The overload follows from the pointer's type at compile time and the
 * override from the pass at run time, so a derived pass meets its classes wherever they turn up. A
 * node of an unexpected class raises error 5002.
 */
#include "SQLTreeOptimizer.h"

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "OptSupport.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"

namespace {

// The children's collections merged left to right; what is held when an
// exception passes is freed.
class Merged {
public:
    Merged() = default;
    // After release this deletes null, which does nothing; a collection is still held here only
    // when something threw before release.
    ~Merged() { delete _col; }
    // A copy would be a second owner of the same collection and free it twice.
    Merged(const Merged&) = delete;
    Merged& operator=(const Merged&) = delete;
    // Takes over col, which may be null, as leaves return null. The argument is evaluated first,
    // so the earlier children's collections stay held here while the next child is walked.
    void add(OptObjCol* col) {
        OptObjCol* held = _col;
        // Emptied before the call because combineAndDelete takes over both collections: if it
        // threw with _col still set, the destructor would free the held one again.
        _col = nullptr;
        _col = OptObjCol::combineAndDelete(held, col);
    }
    // The caller has to free the result; were _col not cleared, the destructor would free what is
    // being returned.
    OptObjCol* release() {
        OptObjCol* col = _col;
        _col = nullptr;
        return col;
    }

private:
    OptObjCol* _col = nullptr;
};

// The rewrite's trace scope around body; null nodes give null untraced.
template <class Node, class Body>
OptObjCol* walk(Node* node, const char* scope, Body&& body) {
    // Tested before the trace and the body, so a body can read the node's fields unchecked and a
    // caller can pass on a child pointer that may be null.
    if (!node) return nullptr;
    // The stated return type turns the bare nullptr of the leaf bodies into a collection pointer.
    return opt::traced(scope, [&]() -> OptObjCol* { return body(); });
}

}  // namespace

// Both operands of a two-operand node, left first.
template <class Node>
OptObjCol* SQLTreeOptimizer::walkOperands(Node* node, const char* scope, OptObjCol* state) {
    // Fits node classes that have a left and a right field. The declared type of those fields
    // picks the overload, so one body serves arithmetic, comparisons, logic and set operators.
    return walk(node, scope, [&] {
        Merged merged;
        // For a + b, what a yields is merged ahead of what b yields; if the walk of b throws,
        // merged frees what a gave.
        merged.add(rewrite(node->left, state));
        merged.add(rewrite(node->right, state));
        return merged.release();
    });
}

// --- leaves -----------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(ComponentTableAlias*, OptObjCol*) { return nullptr; }

// A leaf has no child to visit, but goes through walk so that it appears in the trace like the
// others.
OptObjCol* SQLTreeOptimizer::rewrite(SqlOneColResult* node, OptObjCol*) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLONECOLRESULT)", [] { return nullptr; });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLiteral* node, OptObjCol*) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLITERAL)", [] { return nullptr; });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalTautology* node, OptObjCol*) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALTAUTOLOGY)", [] { return nullptr; });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalFallacy* node, OptObjCol*) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALFALLACY)", [] { return nullptr; });
}

// The tables of a FROM clause are a pass's business, not the walk's.
OptObjCol* SQLTreeOptimizer::rewrite(SqlFrom* node, OptObjCol*) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLFROM)", [] { return nullptr; });
}

// --- results ----------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(SqlGeneralResult* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLGENERALRESULT)", [&] {
        Merged merged;
        // The cast picks the overload for the base class. Without it the call would choose this
        // same overload again and recurse without end.
        merged.add(rewrite(static_cast<SqlComponentResult*>(node), state));
        // A missing list counts as an empty one. The elements are untyped and cast without a
        // check, so the list must hold only SqlArithmeticExpressionResult objects.
        for (unsigned long i = 0; node->results && i < node->results->size(); ++i)
            merged.add(rewrite(static_cast<SqlArithmeticExpressionResult*>((*node->results)[i]), state));
        return merged.release();
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlComponentResult* node, OptObjCol* state) {
    // The base gives null for an alias, but the call is virtual: this is how a pass that overrides
    // the alias rewrite gets the table named by a component result.
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLCOMPONENTRESULT)", [&] { return rewrite(node->alias, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticExpressionResult* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICEXPRESSIONRESULT)",
                [&] { return rewrite(node->expression, state); });
}

// --- values -----------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticExpressionList* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITMETICEXPRESSIONLIST)", [&] {
        Merged merged;
        for (unsigned long i = 0; node->expressions && i < node->expressions->size(); ++i) {
            auto* element = static_cast<QEClassInstance*>((*node->expressions)[i]);
            // The list is untyped, so each element proves its kind before the cast. A null element
            // is an error here, unlike a null child elsewhere, which just gives null.
            if (!element || !element->isSqlArithmeticExpression())
                vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
            merged.add(rewrite(static_cast<SqlArithmeticExpression*>(element), state));
        }
        return merged.release();
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlParenthesizedLogicalExpression* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLPARENTHESIZEDLOGICALEXPRESSION)",
                [&] { return rewrite(node->expression, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlColumnReference* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLCOLUMNREFERENCE)", [&] { return rewrite(node->alias, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlFunctionInvocation* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLFUNCTIONINVOCATION)",
                [&] { return rewrite(node->arguments, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticFactorWithUnaryOperator* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICFACTORWITHUNARYOPERATOR)",
                [&] { return rewrite(node->operand, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticTermWithBinaryOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICTERMWITHBINARYOPERATOR)", state);
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticExpressionWithBinaryOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR)", state);
}

// --- conditions -------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalPrimitiveSubQuery* node, OptObjCol* state) {
    // The nested statement gets the same state as the outer one, so an override for statements
    // must expect to be called for subqueries too.
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALPRIMITIVESUBQUERY)",
                [&] { return rewrite(node->subQuery, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlComparisonWithTernaryOperator* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLCOMPARISONWITHTERNARYOPERATOR)", [&] {
        Merged merged;
        // Visited in field order, as left and right are for two operands.
        merged.add(rewrite(node->first, state));
        merged.add(rewrite(node->second, state));
        merged.add(rewrite(node->third, state));
        return merged.release();
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlComparisonWithOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLCOMPARISONWITHOPERATOR)", state);
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalPrimitiveWithUnaryOperator* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALPRIMITIVEWITHUNARYOPERATOR)",
                [&] { return rewrite(node->operand, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalTermWithBinaryOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALTERMWITHBINARYOPERATOR)", state);
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalExpressionWithBinaryOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALEXPRESSIONWITHBINARYOPERATOR)", state);
}

// --- statements -------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(SqlUnionStatement* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLUNIONSTATEMENT)", [&]() -> OptObjCol* {
        // Groups are the union rewrite's intermediate form: nothing to walk.
        if (node->getContentType() != SqlUnionStatement::SINGLE_STMT) return nullptr;
        Merged merged;
        const unsigned long count = node->getNumObjects();
        for (unsigned long i = 0; i < count; ++i) {
            // The cast relies on the content type tested above: only then is each entry a
            // container over one statement.
            auto* entry = static_cast<SqlSingleStatement*>(node->getObjectAtPosition(i));
            // The entry is only a wrapper; the walk goes on with the statement inside, and an
            // empty position adds nothing.
            merged.add(rewrite(entry ? entry->getStatement() : nullptr, state));
        }
        return merged.release();
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlStatementWithSetOperator* node, OptObjCol* state) {
    return walkOperands(node, "SQLTREEOPTIMIZER::REWRITE(SQLSTATEMENTWITHSETOPERATOR)", state);
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlStatementWithOrderBy* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLSTATEMENTWITHORDERBY)",
                [&] { return rewrite(node->statement, state); });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlPrimitiveStatement* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLPRIMITIVESTATEMENT)", [&] {
        Merged merged;
        // The select list comes first, then the tables, then the condition. The collections are
        // merged in this order, and a statement without a condition adds null for it.
        merged.add(rewrite(node->result, state));
        merged.add(rewrite(node->from, state));
        merged.add(rewrite(node->where, state));
        return merged.release();
    });
}

// --- dispatch ---------------------------------------------------------------

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticPrimitive* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICPRIMITIVE)", [&]() -> OptObjCol* {
        // The id names the exact class, which is what makes each cast valid. A new primitive class
        // needs a case here, or the walk raises 5002 on meeting it.
        switch (node->classId) {
        case SQL_COLUMN_REFERENCE: return rewrite(static_cast<SqlColumnReference*>(node), state);
        case SQL_LITERAL: return rewrite(static_cast<SqlLiteral*>(node), state);
        case SQL_FUNCTION_INVOCATION: return rewrite(static_cast<SqlFunctionInvocation*>(node), state);
        case SQL_PARENTHESIZED_LOGICAL_EXPRESSION:
            return rewrite(static_cast<SqlParenthesizedLogicalExpression*>(node), state);
        default: vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
        }
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticFactor* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICFACTOR)", [&]() -> OptObjCol* {
        // The class of this level that has an operand of its own is told by its id; any other node
        // must belong to the next level down and is sent there. The levels below follow the same
        // pattern.
        if (node->classId == SqlArithmeticFactorWithUnaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlArithmeticFactorWithUnaryOperator*>(node), state);
        if (node->isSqlArithmeticPrimitive()) return rewrite(static_cast<SqlArithmeticPrimitive*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticTerm* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICTERM)", [&]() -> OptObjCol* {
        if (node->classId == SqlArithmeticTermWithBinaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlArithmeticTermWithBinaryOperator*>(node), state);
        if (node->isSqlArithmeticFactor()) return rewrite(static_cast<SqlArithmeticFactor*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlArithmeticExpression* node, OptObjCol* state) {
    // A bare column reference arriving here goes from expression to term, factor, primitive and
    // then column reference: five rewrites and five trace scopes for one node. Going level by
    // level lets a pass override a middle level and still see the nodes that go through it.
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLARITHMETICEXPRESSION)", [&]() -> OptObjCol* {
        if (node->classId == SqlArithmeticExpressionWithBinaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlArithmeticExpressionWithBinaryOperator*>(node), state);
        if (node->isSqlArithmeticTerm()) return rewrite(static_cast<SqlArithmeticTerm*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlComparison* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLCOMPARISON)", [&]() -> OptObjCol* {
        switch (node->classId) {
        case SQL_COMPARISON_WITH_OPERATOR: return rewrite(static_cast<SqlComparisonWithOperator*>(node), state);
        case SQL_COMPARISON_WITH_TERNARY_OPERATOR:
            return rewrite(static_cast<SqlComparisonWithTernaryOperator*>(node), state);
        case SQL_LOGICAL_TAUTOLOGY: return rewrite(static_cast<SqlLogicalTautology*>(node), state);
        case SQL_LOGICAL_FALLACY: return rewrite(static_cast<SqlLogicalFallacy*>(node), state);
        // Not an error yet: arithmetic expressions derive from SqlComparison as well, so a node
        // with none of these ids may still be one and is tested for that next.
        default: break;
        }
        if (node->isSqlArithmeticExpression()) return rewrite(static_cast<SqlArithmeticExpression*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalPrimitive* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALPRIMITIVE)", [&]() -> OptObjCol* {
        if (node->classId == SqlLogicalPrimitiveWithUnaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlLogicalPrimitiveWithUnaryOperator*>(node), state);
        // Our subquery class sits beside SqlComparison, not below it, so
        // this level sends it on by its id.
        if (node->classId == SQL_LOGICAL_PRIMITIVE_SUBQUERY)
            return rewrite(static_cast<SqlLogicalPrimitiveSubQuery*>(node), state);
        if (node->isSqlComparison()) return rewrite(static_cast<SqlComparison*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalTerm* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALTERM)", [&]() -> OptObjCol* {
        if (node->classId == SqlLogicalTermWithBinaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlLogicalTermWithBinaryOperator*>(node), state);
        if (node->isSqlLogicalPrimitive()) return rewrite(static_cast<SqlLogicalPrimitive*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlLogicalExpression* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLLOGICALEXPRESSION)", [&]() -> OptObjCol* {
        if (node->classId == SqlLogicalExpressionWithBinaryOperator::NAMES.classId)
            return rewrite(static_cast<SqlLogicalExpressionWithBinaryOperator*>(node), state);
        if (node->isSqlLogicalTerm()) return rewrite(static_cast<SqlLogicalTerm*>(node), state);
        vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlResult* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLRESULT)", [&]() -> OptObjCol* {
        // A general result is also a component result by inheritance, but its id is its own, so it
        // reaches the rewrite that visits its list as well as its alias.
        switch (node->classId) {
        case SQL_ARITHMETIC_EXPRESSION_RESULT: return rewrite(static_cast<SqlArithmeticExpressionResult*>(node), state);
        case SQL_ONE_COL_RESULT: return rewrite(static_cast<SqlOneColResult*>(node), state);
        case SQL_COMPONENT_RESULT: return rewrite(static_cast<SqlComponentResult*>(node), state);
        case SQL_GENERAL_RESULT: return rewrite(static_cast<SqlGeneralResult*>(node), state);
        default: vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
        }
    });
}

OptObjCol* SQLTreeOptimizer::rewrite(SqlStatement* node, OptObjCol* state) {
    return walk(node, "SQLTREEOPTIMIZER::REWRITE(SQLSTATEMENT)", [&]() -> OptObjCol* {
        // The usual way into the walk, for the top statement as well as for subqueries and
        // operands. The union case serves the trees in which set operators have been folded into
        // one SqlUnionStatement.
        switch (node->classId) {
        case SQL_STATEMENT_WITH_ORDER_BY: return rewrite(static_cast<SqlStatementWithOrderBy*>(node), state);
        case SQL_STATEMENT_WITH_SET_OPERATOR: return rewrite(static_cast<SqlStatementWithSetOperator*>(node), state);
        case SQL_UNION_STATEMENT: return rewrite(static_cast<SqlUnionStatement*>(node), state);
        case SQL_PRIMITIVE_STATEMENT: return rewrite(static_cast<SqlPrimitiveStatement*>(node), state);
        default: vloRaiseKYT(5002, {opt::VISITOR_FILE, "SQLTreeOptimizer::rewrite", __LINE__});
        }
    });
}
