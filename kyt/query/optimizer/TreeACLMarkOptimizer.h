#pragma once
// The optimizer's last pass, run on every compile: each SELECT of the tree
// gets, joined to its WHERE by AND, one access-check marker per table whose
// items need a check. A marker is an unquoted literal carrying a number;
// the engine keeps the MarkerInfo record of that number, cuts the printed
// SQL at the markers and hands the pieces and records to the search call.
#include "SQLTreeOptimizer.h"
#include "TQString.h"

class SqlLiteral;

// The columns of one check.
struct VLO_EXPORT ACLColumnNames {
    TQString itemIdColumn;
    TQString versionIdColumn;
    TQString itemTypeIdColumn;
};

class VLO_EXPORT TreeACLMarkOptimizer : public SQLTreeOptimizer {
public:
    explicit TreeACLMarkOptimizer(PQueryEngineKYT* qe) : SQLTreeOptimizer(qe) {}
    ~TreeACLMarkOptimizer() override = default;

    // Marks the tree in place and returns it.
    SqlStatement* optimize(SqlStatement* tree, OptObjCol* state) override;

    using SQLTreeOptimizer::rewrite;
    // Marks the statement, then walks it (and so its subqueries).
    OptObjCol* rewrite(SqlPrimitiveStatement* statement, OptObjCol* state) override;

    void function_AMTP(SqlPrimitiveStatement* statement);
    // Records one check with the engine and returns its marker literal.
    SqlLiteral* function_AM(ComponentTableAlias* table, const char* itemIdColumn, const char* itemTypeIdColumn,
                            const char* versionIdColumn);
    // A new record the caller deletes: the columns for the check of a
    // select-list table.
    ACLColumnNames* getColumnNames(ComponentTableAlias* table);
};
