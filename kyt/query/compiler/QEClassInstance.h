#pragma once
#include "vloexport.h"
// The root of every object a compile builds, parse-tree and SQL-tree nodes
// alike. Each object joins the list of the thread that made it, and the
// list is swept in one pass when the compile is over, whether it succeeded
// or not: no node ever deletes another, so one node may sit under several
// parents and a failed compile leaks nothing.
#include <cstdint>

class PVector;

class VLO_EXPORT QEClassInstance {
public:
    QEClassInstance();
    virtual ~QEClassInstance();

    virtual int isSqlLogicalExpression();
    virtual int isSqlLogicalTerm();
    virtual int isSqlLogicalPrimitive();
    virtual int isSqlComparison();
    virtual int isSqlArithmeticExpression();
    virtual int isSqlArithmeticTerm();
    virtual int isSqlArithmeticFactor();
    virtual int isSqlArithmeticPrimitive();
    virtual int isComponentTableAlias();

    // Gives the calling thread a fresh, empty list. A list still installed
    // is swept first, so a compile that never detached leaks nothing.
    static void InitializeForCurrentThread();
    // The calling thread's list (null when none), now the caller's.
    static PVector* DetachForCurrentThread();
    // Throws xqpe::TreeBudgetExceeded once the calling thread's compile has
    // made its budget of objects. Called where a translation holds nothing
    // of its own that the throw would lose, never from a constructor.
    static void checkBudget();
    // Deletes every object of a detached list, then the list; null is ignored.
    static void deleteInstanceList(PVector* list);

    int32_t classId;

private:
    QEClassInstance(const QEClassInstance&) = delete;
    QEClassInstance& operator=(const QEClassInstance&) = delete;
};

// The class ids of the SQL tree's nodes that the optimizer tells apart by
// id and that set them in their constructors (an operator node carries its
// own in NAMES).
enum SqlNodeClass : int32_t {
    SQL_STATEMENT_WITH_ORDER_BY = 1,
    SQL_STATEMENT_WITH_SET_OPERATOR = 2,
    SQL_UNION_STATEMENT = 3,
    SQL_PRIMITIVE_STATEMENT = 5,
    SQL_LOGICAL_PRIMITIVE_SUBQUERY = 11,
    SQL_COMPARISON_WITH_OPERATOR = 12,
    SQL_COMPARISON_WITH_TERNARY_OPERATOR = 13,
    SQL_LOGICAL_TAUTOLOGY = 14,
    SQL_LOGICAL_FALLACY = 15,
    SQL_COLUMN_REFERENCE = 19,
    SQL_LITERAL = 20,
    SQL_FUNCTION_INVOCATION = 21,
    SQL_PARENTHESIZED_LOGICAL_EXPRESSION = 24,
    SQL_ARITHMETIC_EXPRESSION_RESULT = 27,
    SQL_ONE_COL_RESULT = 29,
    SQL_COMPONENT_RESULT = 30,
    SQL_GENERAL_RESULT = 31,
};

// What tells one operator node class from another in the trees: its class
// id, the trace scope its destructor frees the operator text under, and that
// of its deep copy (null: the copy is not traced).
struct QENodeNames {
    int classId;
    const char* destructor;
    const char* copy;
};
