#pragma once
// The optimizer's first pass, run when the engine's level has bit 2: the
// outermost UNION of a query becomes one union statement; branches that
// can never match leave it; branches whose select lists read the same
// table alike are merged into one SELECT over a new outer alias, each kept
// as an EXISTS subquery correlated with it. Sorted queries, INTERSECT and
// EXCEPT stay whole.
#include "SQLTreeOptimizer.h"
#include "TQString.h"

class BaseTableReplacementMap;
class PVector;
class SQLUnionRewriteState;
class SqlSingleStatement;
class SqlStatementGroup;
class SqlStatementContainer;
class UnionStatus;

class VLO_EXPORT SQLUnionRewrite : public SQLTreeOptimizer {
public:
    // What the pass is doing, kept under "STATE" of the state collection.
    enum { STATE_COLLECT = 0, STATE_COMPKEY = 2, STATE_REPLACE = 3 };

    explicit SQLUnionRewrite(PQueryEngineKYT* qe);
    ~SQLUnionRewrite() override;

    // The rewritten tree (the same, a new union or the engine's empty
    // statement); state must be null.
    SqlStatement* optimize(SqlStatement* tree, OptObjCol* state) override;

    using SQLTreeOptimizer::rewrite;
    OptObjCol* rewrite(ComponentTableAlias* node, OptObjCol* state) override;
    OptObjCol* rewrite(SqlFrom* node, OptObjCol* state) override;
    OptObjCol* rewrite(SqlUnionStatement* node, OptObjCol* state) override;
    OptObjCol* rewrite(SqlStatementWithSetOperator* node, OptObjCol* state) override;
    OptObjCol* rewrite(SqlStatementWithOrderBy* node, OptObjCol* state) override;
    OptObjCol* rewrite(SqlPrimitiveStatement* node, OptObjCol* state) override;

    // The first object under "STATE", "UNIONSTATUS" or "KEY_REPLMAP"; 5002
    // when it is missing or of another kind.
    SQLUnionRewriteState* getStateFromArg(OptObjCol* col);
    UnionStatus* getUnionStatusFromArg(OptObjCol* col);
    BaseTableReplacementMap* getReplacementMapFromCol(OptObjCol* col);
    // The alias of the only "KEY_COMPALIAS" entry, else null.
    ComponentTableAlias* getCompKeyFromCol(OptObjCol* col);
    // view:reference attribute:reference status:dereference target; empty
    // for null.
    TQString getCompKey(ComponentTableAlias* alias);

    OptObjCol* getInitialCompViewGroups(SqlUnionStatement* unionStatement);
    int groupStatements(SqlUnionStatement* unionStatement);
    void addStatementToGroups(SqlSingleStatement* entry, PVector* groups);
    void rewriteGroups(SqlUnionStatement* unionStatement);
    SqlSingleStatement* createNewSqlStatement(SqlStatementContainer* container);
    BaseTableReplacementMap* createReplacementMap(SqlStatementGroup* group);

private:
    long _state(OptObjCol* col);

    // Copies of the select-list aliases, by group index; the copies are
    // tree nodes and not the list's.
    PVector* _recordedAliases;
};
