// Translating SORTBY: every sort key becomes the computed column "Exp_<n>"
// of every branch of the query, and the query is ordered by those columns,
// so that a union of branches sorts as one.
#include <cstdio>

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
#include "XQPEBasicNodes.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPETranslate.h"

SqlStatement* ExpressionWithSortBy::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "EXPRESSIONWITHSORTBY::GETSQL(-)";
    static constexpr const char* WHERE = "ExpressionWithSortBy::getSql";
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        // The query is translated first; its leaves are then changed in place, and the same
        // statement is returned inside the one that orders it.
        SqlStatement* statement = logicalOrSetExpression->getSql(context, qe);
        PVector* branches = statement->getPrimitiveStatements();
        auto* orderBy = new SqlOrderBy();
        if (statement->isEmpty()) {
            xqpe::freeBranches(SCOPE, branches);
            return statement;
        }
        try {
            // n counts from 1 for the column name, so the spec is at n - 1. A missing list ends
            // the loop at once and leaves orderBy without specs.
            for (unsigned long n = 1; sortSpecs && sortSpecs->sortSpecs && n <= sortSpecs->sortSpecs->size(); ++n) {
                auto* sortItem = static_cast<SortSpec*>((*sortSpecs->sortSpecs)[n - 1]);
                ExpressionWithOptionalSortBy* key = sortItem->key;
                // A row can be sorted on one value at most, so a key that may reach several nodes
                // is refused before any SQL is built for it.
                if (key->yieldsNodes() && !key->isSingleValuedPath())
                    vloRaiseKYT(xqpe::queryError(5000, sortItem->getLeft(), sortItem->getRight()),
                                xqpe::inSemantics(WHERE));
                char name[32];
                // "Exp_" and the 20 digits of the largest 64-bit number take 25 bytes with the
                // terminator, so 32 are enough. The third key is named Exp_3 in each branch.
                std::snprintf(name, sizeof name, "Exp_%lu", n);
                SqlArithmeticExpressionResult* column = nullptr;
                for (unsigned long i = 0; i < branches->size(); ++i) {
                    auto* branch =
                        static_cast<SqlPrimitiveStatement*>(static_cast<SqlParentChild*>((*branches)[i])->child);
                    if (branch->isEmpty()) continue;
                    QEClassInstance::checkBudget();
                    if (branch->componentResult(qe) == 0)
                        vloRaiseKYT(xqpe::queryError(5001, logicalOrSetExpression->getLeft(),
                                                     logicalOrSetExpression->getRight()),
                                    xqpe::inSemantics(WHERE));
                    auto* components = static_cast<SqlComponentResult*>(branch->result);
                    ComponentTableAlias* alias = components->alias;
                    if (alias->compTypeViewId == -210 || alias->compTypeViewId == -211)
                        vloRaiseKYT(xqpe::queryError(5000, sortSpecs->getLeft(), sortSpecs->getRight()),
                                    xqpe::inSemantics(WHERE));
                    // The key is translated as a child step from the branch's own table. Its join
                    // flag is 1 when the branch already has a condition.
                    auto* keyContext = new SqlRelativeContext(1, alias, branch->where != nullptr ? 1 : 0, 1, 0);
                    SqlStatement* keyStatement = key->getSql(keyContext, qe);
                    // One key must give one plain statement per branch; a union of several could
                    // not become a single column, and the cast below relies on classId 5.
                    if (keyStatement->classId != 5 || keyStatement->isEmpty())
                        vloRaiseKYT(xqpe::queryError(5000, sortItem->getLeft(), sortItem->getRight()),
                                    xqpe::inSemantics(WHERE));
                    auto* primitive = static_cast<SqlPrimitiveStatement*>(keyStatement);
                    // A key that selects components (the context item, the
                    // parent step) has no column to sort on.
                    column = dynamic_cast<SqlArithmeticExpressionResult*>(primitive->result);
                    if (column == nullptr)
                        vloRaiseKYT(xqpe::queryError(5000, sortItem->getLeft(), sortItem->getRight()),
                                    xqpe::inSemantics(WHERE));
                    delete column->name;
                    column->name = new TQString(name);
                    // The first key wraps the branch's component result in a general result; later
                    // keys find classId 31 and add their column to it.
                    if (branch->result->classId != 31) branch->result = new SqlGeneralResult(components);
                    static_cast<SqlGeneralResult*>(branch->result)->addColumn(column);
                    // Tables and conditions the key joined must move into the branch, or its
                    // column would refer to a table missing from FROM.
                    if (primitive->joinedWithContext == 1) {
                        PQueryUtilKYT::PVectorAppend(branch->from->components, primitive->from->components);
                        branch->where = combineSqlConditions(branch->where, primitive->where, "AND");
                    }
                }
                // The column of the last non-empty branch stands for all of them, as they share
                // the name. If every branch was empty, no spec is added.
                if (column != nullptr) orderBy->addSpec(new SqlOrderBySpec(column, new TQString(*sortItem->direction)));
            }
        } catch (...) {
            delete branches;
            throw;
        }
        xqpe::freeBranches(SCOPE, branches);
        return new SqlStatementWithOrderBy(statement, orderBy);
    });
}
