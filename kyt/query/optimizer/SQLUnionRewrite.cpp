/*
 * Merges UNION branches that select equivalent results from the same table into one statement that
 * reads the table once and tests each branch with EXISTS. The walk first collects the branches,
 * flattening nested unions; they are then grouped by table and by select list, and each group
 * becomes one statement. A state object in the collection handed down tells the shared rewrites
 * which job they do: collect statements, report the table of a select list, or renumber aliases.
 * Grouping has to come before merging, as it records the aliases that merging replaces.
 */
#include "SQLUnionRewrite.h"

#include <memory>

#include "ComponentTableAlias.h"
#include "OptObj.h"
#include "OptSupport.h"
#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "XQPETranslate.h"

namespace {

// State, union status and replacement map travel down the walk under their keys; statements and
// table aliases come back up under theirs. NOT_ONE_COMPALIAS is instead the name of a group of
// branches.
constexpr const char* KEY_STATE = "STATE";
constexpr const char* KEY_STMT = "STMT";
constexpr const char* KEY_UNIONSTATUS = "UNIONSTATUS";
constexpr const char* KEY_COMPALIAS = "KEY_COMPALIAS";
constexpr const char* KEY_NOT_ONE = "NOT_ONE_COMPALIAS";
constexpr const char* KEY_REPLMAP = "KEY_REPLMAP";

using Col = std::unique_ptr<OptObjCol>;

// A new collection with "STMT" holding one container over the statement.
OptObjCol* statementCol(SqlStatement* statement) {
    Col col(new OptObjCol());
    col->addObject(KEY_STMT, std::make_unique<SqlSingleStatement>(statement).release());
    return col.release();
}

// Adds obj under key, freeing it when the collection refuses it.
template <class T>
void put(OptObjCol* col, const char* key, T* obj) {
    std::unique_ptr<T> owned(obj);
    col->addObject(key, owned.get());
    owned.release();
}

// Where a failure of the rewrite is located, its descriptive text (where
// there is one) written first as the diagnostic before it.
PThrowSite failedAt(const char* scope, const char* function, const char* text, unsigned long line) {
    if (text) opt::diagnostic(scope, text);
    return {opt::UNION_FILE, function, line};
}

// Null stands for a missing statement and for one of another class alike, so callers need a single
// test before they use the fields.
SqlPrimitiveStatement* primitive(SqlStatement* statement) {
    return statement && statement->classId == 5 ? static_cast<SqlPrimitiveStatement*>(statement) : nullptr;
}

// A vector of containers freed with them unless released.
struct Containers {
    PVector* list;
    explicit Containers(unsigned long capacity) : list(new PVector(capacity, 0)) {}
    ~Containers() { OptObj::deletePVectorOfOptObj(list); }
    Containers(const Containers&) = delete;
    Containers& operator=(const Containers&) = delete;
    PVector* release() {
        PVector* out = list;
        list = nullptr;
        return out;
    }
};

// The first object under `key` in a collection a pass was handed, which
// must be of the kind `isKind` accepts: anything else is an internal fault.
template <class T>
T* firstOfKind(const char* scope, OptObjCol* col, const char* key, bool (*isKind)(OptObj*), const PThrowSite& site) {
    return opt::traced(scope, [&] {
        PVector* list = col ? col->getObjects(key) : nullptr;
        // Elements are stored as untyped OptObj pointers, so they are read back as OptObj first
        // and cast further down only once the kind is known.
        auto* first = list && list->size() > 0 ? static_cast<OptObj*>((*list)[0]) : nullptr;
        if (!first || !isKind(first)) vloRaiseKYT(5002, site);
        return static_cast<T*>(first);
    });
}

bool isRewriteStateObj(OptObj* o) {
    return o->isOptimizationState() && static_cast<OptimizationState*>(o)->isSQLUnionRewriteState();
}
bool isUnionStatusObj(OptObj* o) { return o->isUnionStatus() != 0; }
bool isReplacementMapObj(OptObj* o) { return o->isBaseTableReplacementMap() != 0; }

}  // namespace

SQLUnionRewrite::SQLUnionRewrite(PQueryEngineKYT* qe) : SQLTreeOptimizer(qe), _recordedAliases(new PVector(10, 0)) {}

SQLUnionRewrite::~SQLUnionRewrite() { delete _recordedAliases; }

// --- the state collection ---------------------------------------------------

SQLUnionRewriteState* SQLUnionRewrite::getStateFromArg(OptObjCol* col) {
    return firstOfKind<SQLUnionRewriteState>("SQLUNIONREWRITE::GETSTATEFROMARG(-)", col, KEY_STATE,
                                             isRewriteStateObj,
                                             {opt::UNION_FILE, "SQLUnionRewrite::getStateFromArg", __LINE__});
}

// Raises 5002 when the collection is null or has no state, so the rewrites that ask for it cannot
// be called without one.
long SQLUnionRewrite::_state(OptObjCol* col) { return getStateFromArg(col)->getState(); }

UnionStatus* SQLUnionRewrite::getUnionStatusFromArg(OptObjCol* col) {
    return firstOfKind<UnionStatus>("SQLUNIONREWRITE::GETSTATUSFROMARG(-)", col, KEY_UNIONSTATUS, isUnionStatusObj,
                                    {opt::UNION_FILE, "SQLUnionRewrite::getUnionStatusFromArg", __LINE__});
}

BaseTableReplacementMap* SQLUnionRewrite::getReplacementMapFromCol(OptObjCol* col) {
    return firstOfKind<BaseTableReplacementMap>("SQLUNIONREWRITE::GETREPLACEMENTMAPFROMCOL(-)", col, KEY_REPLMAP,
                                                isReplacementMapObj,
                                                {opt::UNION_FILE, "SQLUnionRewrite::getReplacementMapFromCol", __LINE__});
}

// Null is an ordinary answer here, not a fault: no alias, several aliases or an object of another
// kind all mean that the select list has no single table to merge over.
ComponentTableAlias* SQLUnionRewrite::getCompKeyFromCol(OptObjCol* col) {
    return opt::traced("SQLUNIONREWRITE::GETCOMPKEYFROMCOL(-)", [&]() -> ComponentTableAlias* {
        PVector* list = col ? col->getObjects(KEY_COMPALIAS) : nullptr;
        if (!list || list->size() != 1) return nullptr;
        auto* only = static_cast<OptObj*>((*list)[0]);
        if (!only || !only->isComponentTableAliasObj()) return nullptr;
        return static_cast<ComponentTableAliasObj*>(only)->getAlias();
    });
}

// Branches with equal keys read the same table in the same role. The values 12, 3, 1 and 40 give
// "12:3:1:40"; the colons keep 1 and 23 apart from 12 and 3. The alias number is left out on
// purpose of the comparison, since each branch may number the same table differently.
TQString SQLUnionRewrite::getCompKey(ComponentTableAlias* alias) {
    return opt::traced("SQLUNIONREWRITE::GETCOMPKEY()", [&] {
        if (!alias) return TQString();
        return TQString(alias->compTypeViewId) + ":" + TQString(alias->getReferenceAttrID()) + ":" +
               TQString(alias->getReferenceStatus()) + ":" + TQString(alias->getDereferenceTargetId());
    });
}

// --- the walk ---------------------------------------------------------------

SqlStatement* SQLUnionRewrite::optimize(SqlStatement* tree, OptObjCol* state) {
    return opt::traced("SQLUNIONREWRITE::OPTIMIZE(-)", [&]() -> SqlStatement* {
        if (!tree) return nullptr;
        // The pass makes its own state below, so one handed in is refused rather than ignored.
        if (state) vloRaiseCore<TQException>(303, {opt::UNION_FILE, "SQLUnionRewrite::optimize", __LINE__}, "");
        Col found;
        {
            Col own(new OptObjCol());
            // The state is not set here, so collecting depends on a new state object starting out
            // as STATE_COLLECT.
            put(own.get(), KEY_STATE, new SQLUnionRewriteState());
            auto* status = new UnionStatus();
            status->resetStatus();
            put(own.get(), KEY_UNIONSTATUS, status);
            // The qualified call runs the base's dispatch on the class id; the calls made from
            // there are virtual and come back to the overrides in this class.
            found.reset(SQLTreeOptimizer::rewrite(tree, own.get()));
        }
        PVector* statements = found ? found->getObjects(KEY_STMT) : nullptr;
        // While collecting, a tree comes back as one statement or as null, because the branches of
        // a union have been folded into a single SqlUnionStatement by then.
        if (statements && statements->size() == 1) {
            auto* entry = static_cast<OptObj*>((*statements)[0]);
            if (entry && entry->isSqlStatementContainer() &&
                static_cast<SqlStatementContainer*>(entry)->isSingleStatement())
                return static_cast<SqlSingleStatement*>(entry)->getStatement();
        }
        // Every branch was dropped: the query selects nothing.
        return createEmptySqlStatement(_engine);
    });
}

OptObjCol* SQLUnionRewrite::rewrite(SqlPrimitiveStatement* node, OptObjCol* state) {
    if (!node) return nullptr;
    return opt::traced("SQLUNIONREWRITE::REWRITE(SQLPRIMITIVESTATEMENT)", [&]() -> OptObjCol* {
        // In the other states the base walks the children, where aliases are found or renumbered.
        // When collecting, the statement is taken whole, so unions inside its subqueries are not
        // looked at.
        if (_state(state) != STATE_COLLECT) return SQLTreeOptimizer::rewrite(node, state);
        if (node->isEmpty()) return nullptr;  // a branch that never matches
        return statementCol(node);
    });
}

OptObjCol* SQLUnionRewrite::rewrite(SqlStatementWithOrderBy* node, OptObjCol* state) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::REWRITE(SQLSTATEMENTWITHORDERBY)";
    if (!node) return nullptr;
    return opt::traced(SCOPE, [&]() -> OptObjCol* {
        if (_state(state) != STATE_COLLECT) return SQLTreeOptimizer::rewrite(node, state);
        // Status 1 means that an enclosing UNION is being collected. Outside one, the sorted
        // statement is kept and a union below it is not rewritten.
        if (getUnionStatusFromArg(state)->getStatus() == 1)
            vloRaiseKYT(5002, failedAt(SCOPE, "SQLUnionRewrite::rewrite",
                                       "Error, unexpected SqlStatementWithOrderBy within a UNION.", __LINE__));
        return statementCol(node);  // a sorted query stays whole
    });
}

OptObjCol* SQLUnionRewrite::rewrite(SqlStatementWithSetOperator* node, OptObjCol* state) {
    if (!node) return nullptr;
    return opt::traced("SQLUNIONREWRITE::REWRITE(SQLSTATEMENTWITHSETOPERATOR)", [&]() -> OptObjCol* {
        // INTERSECT and EXCEPT stay whole at any depth and in any state.
        if (!node->setOperator || !equalsIgnoreCase(static_cast<const char*>(*node->setOperator), "UNION"))
            return statementCol(node);
        if (_state(state) != STATE_COLLECT) return SQLTreeOptimizer::rewrite(node, state);
        UnionStatus* status = getUnionStatusFromArg(state);
        // Read before the status is set: afterwards each union would look nested and none would
        // build the merged statement.
        const bool outermost = status->getStatus() == 0;
        status->setStatus();
        Col combined(SQLTreeOptimizer::rewrite(node->left, state));
        OptObjCol* right = SQLTreeOptimizer::rewrite(node->right, state);
        combined.reset(OptObjCol::combineAndDelete(combined.release(), right));
        if (!combined) {
            if (outermost) status->resetStatus();
            return nullptr;
        }
        // For (A UNION B) UNION C the outer node sets the status, the inner one finds it set and
        // returns A and B, and the outer adds C and builds one union of three branches.
        if (!outermost) return combined.release();  // nested unions flatten into the outermost
        auto* unionStatement = new SqlUnionStatement();
        PVector* statements = combined->getObjects(KEY_STMT);
        unionStatement->setSingleStatements(statements, 0);
        // The union holds owned containers of its own afterwards, so the
        // collected ones go with the collection.
        return rewrite(unionStatement, state);
    });
}

OptObjCol* SQLUnionRewrite::rewrite(SqlUnionStatement* node, OptObjCol* state) {
    if (!node) return nullptr;
    return opt::traced("SQLUNIONREWRITE::REWRITE(SQLUNIONSTATEMENT)", [&]() -> OptObjCol* {
        if (_state(state) != STATE_COLLECT) return SQLTreeOptimizer::rewrite(node, state);
        // Grouping leaves the union holding groups, which the base walk skips; rewriteGroups must
        // follow to turn them back into single statements.
        groupStatements(node);
        rewriteGroups(node);
        return statementCol(node);
    });
}

OptObjCol* SQLUnionRewrite::rewrite(ComponentTableAlias* node, OptObjCol* state) {
    if (!node) return nullptr;
    return opt::traced("SQLUNIONREWRITE::REWRITE(COMPONENTTABLEALIAS)", [&]() -> OptObjCol* {
        const long current = _state(state);
        if (current == STATE_COMPKEY) {
            Col col(new OptObjCol());
            // A copy is collected, so the alias in the tree stays out of the collection's hands.
            put(col.get(), KEY_COMPALIAS, new ComponentTableAliasObj(node->copy()));
            return col.release();
        }
        if (current == STATE_REPLACE) {
            BaseTableReplacementMap* map = getReplacementMapFromCol(state);
            // Changes the tree in place. With 3 and 5 in the map and 9 as outer alias, a reference
            // to 3 becomes 9, while one to 4 is left as it is.
            if (map->containsAlias(node->aliasNumber)) node->aliasNumber = map->getOuterAlias();
            return nullptr;
        }
        return SQLTreeOptimizer::rewrite(node, state);
    });
}

OptObjCol* SQLUnionRewrite::rewrite(SqlFrom* node, OptObjCol* state) {
    if (!node) return nullptr;
    return opt::traced("SQLUNIONREWRITE::REWRITE(SQLFROM)", [&]() -> OptObjCol* {
        if (_state(state) != STATE_REPLACE) return SQLTreeOptimizer::rewrite(node, state);
        BaseTableReplacementMap* map = getReplacementMapFromCol(state);
        for (unsigned long i = 0; node->components && i < node->components->size(); ++i) {
            auto* alias = static_cast<ComponentTableAlias*>((*node->components)[i]);
            if (alias && map->containsAlias(alias->aliasNumber)) {
                // The loop stops after this, so a FROM loses one table at most and the shifted
                // positions don't matter.
                node->components->remove(i);  // the outer statement reads this table
                break;
            }
        }
        return nullptr;
    });
}

// --- grouping ---------------------------------------------------------------

OptObjCol* SQLUnionRewrite::getInitialCompViewGroups(SqlUnionStatement* unionStatement) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::GETINITIALCOMPVIEWGROUPS(-)";
    return opt::traced(SCOPE, [&]() -> OptObjCol* {
        if (!unionStatement)
            vloRaiseKYT(5002, failedAt(SCOPE, "SQLUnionRewrite::getInitialCompViewGroups",
                                       "passed in null union statement", __LINE__));
        const unsigned long count = unionStatement->getNumObjects();
        if (count == 0) return nullptr;
        Col groups(new OptObjCol());
        // A state of its own for reading select lists. It has no union status, which is enough
        // because the rewrites ask for that only when collecting.
        Col keyState(new OptObjCol());
        auto* compKey = new SQLUnionRewriteState();
        compKey->setState(STATE_COMPKEY);
        put(keyState.get(), KEY_STATE, compKey);
        long counter = 0;
        for (unsigned long i = 0; i < count; ++i) {
            SqlStatementContainer* container = unionStatement->getObjectAtPosition(i);
            SqlStatement* statement =
                container && container->isSingleStatement() ? static_cast<SqlSingleStatement*>(container)->getStatement()
                                                            : nullptr;
            Col named;
            ComponentTableAlias* alias = nullptr;
            if (primitive(statement)) {
                named.reset(SQLTreeOptimizer::rewrite(container->getResult(), keyState.get()));
                alias = getCompKeyFromCol(named.get());
            }
            // A select list that names no table or several has nothing to be
            // merged over: it stays a branch of its own.
            const TQString key = alias ? getCompKey(alias) : TQString(KEY_NOT_ONE);
            if (!groups->getObjects(key)) {
                auto* list = new PVector(10, 0);
                try {
                    groups->add(list, key);
                } catch (...) {
                    delete list;
                    throw;
                }
            }
            if (alias) {
                // The alias is recorded and the statement numbered together, so a group index is a
                // position in _recordedAliases. If the first and third branch name one table and
                // the second does not, they get 0 and 1 and the second gets none. The counter
                // starts at 0, so the vector must be empty on entry.
                _recordedAliases->addLast(alias->copy());
                statement->setGroupIndex(counter++);
            }
            groups->getObjects(key)->addLast(static_cast<OptObj*>(new SqlSingleStatement(statement)));
        }
        return groups.release();
    });
}

int SQLUnionRewrite::groupStatements(SqlUnionStatement* unionStatement) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::GROUPSTATEMENTS(-)";
    return opt::traced(SCOPE, [&] {
        Col groups(getInitialCompViewGroups(unionStatement));
        if (!groups) return 0;
        Containers final(10);
        Containers work(10);
        // Taken out before the loop below, because this bucket may hold statements that are not
        // primitive, which addStatementToGroups refuses. They become single entries ahead of the
        // others.
        if (PVector* others = groups->getObjects(KEY_NOT_ONE)) {
            for (unsigned long i = 0; i < others->size(); ++i) {
                auto* entry = static_cast<SqlSingleStatement*>(static_cast<OptObj*>((*others)[i]));
                final.list->addLast(static_cast<OptObj*>(new SqlSingleStatement(entry->getStatement())));
            }
            groups->removeElementWithKey(TQString(KEY_NOT_ONE));
        }
        {
            // The block ends the cursor's life before the collection it runs over is freed.
            OptObjCol::Cursor cursor(*groups);
            for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
                auto* bucket = static_cast<PVector*>(groups->elementAt(cursor));
                // The work list starts empty for each key, so select lists are compared only
                // between branches over the same table.
                for (unsigned long i = 0; bucket && i < bucket->size(); ++i)
                    addStatementToGroups(static_cast<SqlSingleStatement*>(static_cast<OptObj*>((*bucket)[i])),
                                         work.list);
                for (unsigned long i = 0; i < work.list->size(); ++i) final.list->addLast((*work.list)[i]);
                delete work.list;  // its containers now stand in the final list
                work.list = new PVector(10, 0);
            }
        }
        opt::traceDelete(SCOPE, groups.get());
        groups.reset();
        opt::traceDelete(SCOPE, work.list);
        // With 1 the union takes over the list itself, so it is released here next; until the call
        // has returned, final still frees it on a throw.
        unionStatement->setStatementGroups(final.list, 1);
        final.release();
        return 1;
    });
}

void SQLUnionRewrite::addStatementToGroups(SqlSingleStatement* entry, PVector* groups) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::ADDSTATEMENTTOGROUPS(-)";
    static constexpr const char* FUNCTION = "SQLUnionRewrite::addStatementToGroups";
    static constexpr const char* ONLY_PRIMITIVE = "Error, statement can only be SqlPrimitiveStatements";
    opt::traced(SCOPE, [&] {
        if (!entry || !groups) vloRaiseKYT(5002, failedAt(SCOPE, FUNCTION, nullptr, __LINE__));
        SqlPrimitiveStatement* statement = primitive(entry->getStatement());
        if (!statement) vloRaiseKYT(5002, failedAt(SCOPE, FUNCTION, ONLY_PRIMITIVE, __LINE__));
        for (unsigned long i = 0; i < groups->size(); ++i) {
            auto* container = static_cast<SqlStatementContainer*>(static_cast<OptObj*>((*groups)[i]));
            SqlResult* theirs = container->getResult();
            // A missing result matches nothing, so such a statement ends as an entry of its own.
            if (!statement->result || !theirs || !statement->result->isEquivalent(theirs)) continue;
            if (container->isStatementGroup()) {
                static_cast<SqlStatementGroup*>(container)->addStatement(statement);
                return;
            }
            SqlPrimitiveStatement* matched = primitive(static_cast<SqlSingleStatement*>(container)->getStatement());
            if (!matched) vloRaiseKYT(5002, failedAt(SCOPE, FUNCTION, ONLY_PRIMITIVE, __LINE__));
            // A second match turns a single entry into a group, the new statement first.
            // Equivalent branches A, B and C give A alone, then B and A, then B, A and C.
            auto group = std::make_unique<SqlStatementGroup>();
            group->addStatement(statement);
            group->addStatement(matched);
            groups->remove(i);
            groups->addLast(static_cast<OptObj*>(group.release()));
            // Only the wrapper goes; its statement is now in the group. The list was changed under
            // the loop, so the method has to return here.
            delete container;
            return;
        }
        groups->addLast(static_cast<OptObj*>(new SqlSingleStatement(statement)));
    });
}

// --- merging ----------------------------------------------------------------

void SQLUnionRewrite::rewriteGroups(SqlUnionStatement* unionStatement) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::REWRITEGROUPS";
    opt::traced(SCOPE, [&] {
        if (!unionStatement)
            vloRaiseKYT(5002,
                        failedAt(SCOPE, "SQLUnionRewrite::rewriteGroups", "passed in null union statement", __LINE__));
        const unsigned long count = unionStatement->getNumObjects();
        Containers merged(count);
        for (unsigned long i = 0; i < count; ++i)
            merged.list->addLast(static_cast<OptObj*>(createNewSqlStatement(unionStatement->getObjectAtPosition(i))));
        // Done after the loop, which still reads the union's old containers. The 1 hands the new
        // list over, hence the release.
        unionStatement->setSingleStatements(merged.list, 1);
        merged.release();
    });
}

// A group over one table, with aliases 3 and 5 and 9 as the new one, becomes a statement that
// selects from alias 9 where EXISTS (first branch) OR EXISTS (second branch). Each branch loses
// that table from its own FROM and refers to alias 9 instead, which ties it to the outer row. An
// entry that is already single is only wrapped anew.
SqlSingleStatement* SQLUnionRewrite::createNewSqlStatement(SqlStatementContainer* container) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::CREATENEWSQLSTATEMENT";
    static constexpr const char* FUNCTION = "SQLUnionRewrite::createNewSqlStatement";
    return opt::traced(SCOPE, [&]() -> SqlSingleStatement* {
        if (!container) vloRaiseKYT(5002, failedAt(SCOPE, FUNCTION, "passed in null SQLSTATEMENTCONTAINER", __LINE__));
        if (container->isSingleStatement())
            return new SqlSingleStatement(static_cast<SqlSingleStatement*>(container)->getStatement());
        auto* group = static_cast<SqlStatementGroup*>(container);
        if (group->getNumStatements() == 0)
            vloRaiseKYT(5002, failedAt(SCOPE, FUNCTION, "The statement group passed in has no statements", __LINE__));
        Col replace(new OptObjCol());
        BaseTableReplacementMap* map = createReplacementMap(group);
        // The collection owns the map from here on; the plain pointer is good until replace is
        // reset, after the outer table has been built from it.
        put(replace.get(), KEY_REPLMAP, map);
        auto* replacing = new SQLUnionRewriteState();
        replacing->setState(STATE_REPLACE);
        put(replace.get(), KEY_STATE, replacing);

        // The subqueries only test for a row: they all select the literal "1".
        auto* one = new SqlArithmeticExpressionResult(new SqlLiteral(new TQString("1")));
        SqlResult* kept = nullptr;
        SqlLogicalExpression* condition = nullptr;
        for (unsigned long i = 0; i < group->getNumStatements(); ++i) {
            SqlPrimitiveStatement* statement = primitive(group->getStatementAtPosition(i));
            if (!statement)
                vloRaiseKYT(5002,
                            failedAt(SCOPE, FUNCTION, "Error, statement can only be SqlPrimitiveStatements", __LINE__));
            auto* exists = new SqlLogicalPrimitiveSubQuery(new TQString("EXISTS"), statement);
            if (i == 0) {
                // The first select list becomes that of the merged statement, so it is saved
                // before being overwritten below and its aliases are renumbered. Those of the
                // other branches can go, being equivalent.
                kept = statement->result;
                delete SQLTreeOptimizer::rewrite(kept, replace.get());
                condition = exists;
            } else {
                condition = combineSqlConditions(condition, exists, "OR");
            }
            // The same node is shared by all subqueries of the group, so a later change to it
            // would show in each of them.
            statement->result = one;
            // The rewrites work by changing the tree; what they return is not needed and is freed
            // at once.
            delete rewrite(statement->from, replace.get());
            delete SQLTreeOptimizer::rewrite(statement->where, replace.get());
        }
        auto* outer = new ComponentTableAlias(map->getAlias()->compTypeViewId, map->getOuterAlias(), 0, 0, 0);
        auto* tables = new PVector(1, 0);
        tables->addLast(outer);
        auto* merged = new SqlPrimitiveStatement(kept, new SqlFrom(tables), condition, 0);
        replace.reset();
        return new SqlSingleStatement(merged);
    });
}

BaseTableReplacementMap* SQLUnionRewrite::createReplacementMap(SqlStatementGroup* group) {
    static constexpr const char* SCOPE = "SQLUNIONREWRITE::CREATEREPLACEMENTMAP";
    return opt::traced(SCOPE, [&]() -> BaseTableReplacementMap* {
        if (!group) return nullptr;
        std::unique_ptr<BaseTableReplacementMap> map;
        for (unsigned long i = 0; i < group->getNumStatements(); ++i) {
            const long index = group->getStatementAtPosition(i)->getGroupIndex();
            // Catches statements that were never numbered as well as numbers out of range: with
            // three aliases recorded, 0 to 2 are accepted.
            if (index < 0 || static_cast<unsigned long>(index) >= _recordedAliases->size())
                vloRaiseKYT(5002, failedAt(SCOPE, "SQLUnionRewrite::createReplacementMap", "no id or invalid ID set.",
                                           __LINE__));
            auto* recorded = static_cast<ComponentTableAlias*>((*_recordedAliases)[static_cast<unsigned long>(index)]);
            if (!map) {
                // The first alias can stand for the table of the whole group, since groups form
                // only among branches with the same key. The outer number is drawn once per group.
                map = std::make_unique<BaseTableReplacementMap>(recorded->copy());
                map->setOuterAlias(_engine->aliasNumber());
            }
            map->addAlias(recorded->aliasNumber);
        }
        return map.release();
    });
}
