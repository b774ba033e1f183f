#pragma once
#include "vloexport.h"
// PLACEHOLDER for the SQL optimizer's object family: only what the union
// statement holds and calls. The optimizer brings the rest of OptObj and
// its containers with it.
class PVector;
class SqlStatement;

class VLO_EXPORT OptObj {
public:
    virtual ~OptObj() = default;
    virtual int isSqlStatementContainer() { return 0; }
    // Deletes every non-null element through its virtual destructor, then
    // the vector; null is ignored.
    static void deletePVectorOfOptObj(PVector* objects);
};

class VLO_EXPORT SqlStatementContainer : public OptObj {
public:
    int isSqlStatementContainer() override { return 1; }
};

// Wraps exactly one statement; deleting it never deletes the statement.
class VLO_EXPORT SqlSingleStatement : public SqlStatementContainer {
public:
    explicit SqlSingleStatement(SqlStatement* statement) : _statement(statement) {}
    SqlStatement* getStatement() { return _statement; }

private:
    SqlStatement* _statement;
};

class VLO_EXPORT SqlStatementGroup : public SqlStatementContainer {};
