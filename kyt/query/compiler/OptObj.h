#pragma once
#include "vloexport.h"
// The optimizer's own small objects: what its passes carry up and down the
// SQL tree in keyed collections, and the containers a union statement holds
// while its branches are grouped and merged. None of them owns the tree
// nodes it points to; those belong to the compile's node list.
#include "PKeyCollection.h"
#include "TQAny.h"
#include "TQString.h"

class ComponentTableAlias;
class PVector;
class QEClassInstance;
class SqlResult;
class SqlStatement;

class VLO_EXPORT OptObj {
public:
    virtual ~OptObj() = default;
    // One kind test per direct subclass; two objects are of the same type
    // when they come from the same direct subclass.
    virtual int isSqlStatementContainer() { return 0; }
    virtual int isOptimizationState() { return 0; }
    virtual int isUnionStatus() { return 0; }
    virtual int isSqlJoinInfo() { return 0; }
    virtual int isBaseTableReplacementMap() { return 0; }
    virtual int isIdObj() { return 0; }
    virtual int isStringObj() { return 0; }
    virtual int isComponentTableAliasObj() { return 0; }
    virtual int isSameType(OptObj* other) = 0;

    // Deletes every distinct non-null element once, through its virtual
    // destructor, then the vector; null is ignored. An object listed twice
    // is freed once.
    static void deletePVectorOfOptObj(PVector* list);

protected:
    OptObj() = default;

private:
    OptObj(const OptObj&) = delete;
    OptObj& operator=(const OptObj&) = delete;
};

class VLO_EXPORT IdObj : public OptObj {
public:
    explicit IdObj(long id) : _id(id) {}
    int isIdObj() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isIdObj() : 0; }
    long getId() { return _id; }

private:
    long _id;
};

class VLO_EXPORT StringObj : public OptObj {
public:
    explicit StringObj(const char* text) : _text(text) {}
    int isStringObj() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isStringObj() : 0; }
    TQString getString() { return _text; }

private:
    TQString _text;
};

class VLO_EXPORT ComponentTableAliasObj : public OptObj {
public:
    explicit ComponentTableAliasObj(ComponentTableAlias* alias) : _alias(alias) {}
    int isComponentTableAliasObj() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isComponentTableAliasObj() : 0; }
    ComponentTableAlias* getAlias() { return _alias; }

private:
    ComponentTableAlias* _alias;
};

class VLO_EXPORT OptimizationState : public OptObj {
public:
    int isOptimizationState() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isOptimizationState() : 0; }
    virtual int isSQLUnionRewriteState() { return 0; }
};

class VLO_EXPORT SQLUnionRewriteState : public OptimizationState {
public:
    int isSQLUnionRewriteState() override { return 1; }
    virtual long getState() { return _state; }
    virtual void setState(long state) { _state = state; }

private:
    long _state = 0;
};

class VLO_EXPORT UnionStatus : public OptObj {
public:
    int isUnionStatus() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isUnionStatus() : 0; }
    long getStatus() { return _status; }
    void setStatus() { _status = 1; }
    void resetStatus() { _status = 0; }

private:
    long _status = 0;
};

class VLO_EXPORT SqlStatementContainer : public OptObj {
public:
    int isSqlStatementContainer() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isSqlStatementContainer() : 0; }
    virtual int isSingleStatement() { return 0; }
    virtual int isStatementGroup() { return 0; }
    // The select list the container stands for, or null.
    virtual SqlResult* getResult() = 0;
};

// Wraps exactly one statement; deleting it never deletes the statement.
class VLO_EXPORT SqlSingleStatement : public SqlStatementContainer {
public:
    explicit SqlSingleStatement(SqlStatement* statement) : _statement(statement) {}
    int isSingleStatement() override { return 1; }
    SqlStatement* getStatement() { return _statement; }
    // The select list of a primitive statement, else null.
    SqlResult* getResult() override;

private:
    SqlStatement* _statement;
};

// Statements whose select lists are equivalent, in the order they joined;
// the group owns its list, not the statements.
class VLO_EXPORT SqlStatementGroup : public SqlStatementContainer {
public:
    SqlStatementGroup();
    ~SqlStatementGroup() override;
    int isStatementGroup() override { return 1; }
    void addStatement(SqlStatement* statement);
    unsigned long getNumStatements();
    SqlStatement* getStatementAtPosition(unsigned long pos);
    // The first statement's select list (read as a primitive statement's),
    // or null for an empty group.
    SqlResult* getResult() override;

private:
    PVector* _statements;
};

// The table a group of union branches is merged over: the alias numbers
// the branches gave it, and the one number of the merged statement.
class VLO_EXPORT BaseTableReplacementMap : public OptObj {
public:
    explicit BaseTableReplacementMap(ComponentTableAlias* alias);
    int isBaseTableReplacementMap() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isBaseTableReplacementMap() : 0; }
    ComponentTableAlias* getAlias() { return _alias; }
    void setOuterAlias(long alias);
    // 5002 until an outer alias was set.
    long getOuterAlias();
    unsigned long numAliases();
    void addAlias(long alias);
    int containsAlias(long alias);

private:
    ComponentTableAlias* _alias;
    long _outerAlias;
    int _outerAliasSet;
    TQAny _marker;  // what every key of the set stores: the set owns nothing
    PKeyLongCollection _aliases;
};

class VLO_EXPORT SqlJoinInfo : public OptObj {
public:
    SqlJoinInfo(QEClassInstance* comparison, ComponentTableAlias* left, ComponentTableAlias* right)
        : _left(left), _right(right), _comparison(comparison) {}
    int isSqlJoinInfo() override { return 1; }
    int isSameType(OptObj* other) override { return other ? other->isSqlJoinInfo() : 0; }
    QEClassInstance* getComparison() { return _comparison; }
    ComponentTableAlias* getLeft() { return _left; }
    ComponentTableAlias* getRight() { return _right; }
    void setComparison(QEClassInstance* comparison);
    void setLeft(ComponentTableAlias* left);
    void setRight(ComponentTableAlias* right);

private:
    ComponentTableAlias* _left;
    ComponentTableAlias* _right;
    QEClassInstance* _comparison;
};

// Lists of optimization objects by text key, in key order. The collection
// owns every list and every object added to it; a key's objects are all of
// one type.
class VLO_EXPORT OptObjCol : public PKeyStringCollection {
public:
    OptObjCol();

    void addObject(const char* key, OptObj* obj);
    void addObject(const char* key, UnionStatus* obj) { addObject(key, static_cast<OptObj*>(obj)); }
    void addObject(const char* key, ComponentTableAliasObj* obj) { addObject(key, static_cast<OptObj*>(obj)); }
    void addObject(const char* key, BaseTableReplacementMap* obj) { addObject(key, static_cast<OptObj*>(obj)); }
    void addObject(const char* key, SqlStatementContainer* obj) { addObject(key, static_cast<OptObj*>(obj)); }
    void addObject(const char* key, OptimizationState* obj) { addObject(key, static_cast<OptObj*>(obj)); }
    // The collection's own list under the key (of OptObj*), or null.
    PVector* getObjects(const char* key);
    int containsSameType(OptObjCol* other, const char* key);
    // Moves or appends every list of other here, then empties other.
    void mergeItems(OptObjCol* other);
    // a with b merged into it (b deleted); either side may be null.
    static OptObjCol* combineAndDelete(OptObjCol* a, OptObjCol* b);
    unsigned long numberOfKeys();
};
