/*
 * Adds access-check marker literals to the WHERE of each SELECT that the tree walk reaches. For
 * one statement, function_AMTP goes through the FROM tables first and then decides whether the
 * select-list table needs a check of its own. Both paths end in function_AM, which builds the
 * record, hands it to the engine and returns the literal for join to attach. Literal and record
 * are tied only by the engine's running number, so the number must be read before the record is
 * added.
 */
#include "TreeACLMarkOptimizer.h"

#include <memory>

#include "ComponentTableAlias.h"
#include "MarkerInfo.h"
#include "OptObj.h"
#include "OptSupport.h"
#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "XQPETranslate.h"

namespace {
// The one-row table, the link tables, the checked-out list and the NLS
// keywords hold no item of their own to check.
bool neverMarked(long view) { return view == -299 || view == -203 || view == -202 || view == -213 || view == -204; }

// Filled by position as item, item type, version; ACLColumnNames declares the version before the
// item type, so the two orders must not be mixed up.
struct Columns {
    TQString itemId;
    TQString itemTypeId;
    TQString versionId;
};

// A statement without a WHERE gets the marker as its whole condition.
void join(SqlPrimitiveStatement* statement, SqlLiteral* marker) {
    statement->where = statement->where ? combineSqlConditions(statement->where, marker, "AND") : marker;
}
}  // namespace

SqlStatement* TreeACLMarkOptimizer::optimize(SqlStatement* tree, OptObjCol* state) {
    return opt::traced("TREEACLMARKOPTIMIZER::OPTIMIZE(-)", [&] {
        delete SQLTreeOptimizer::rewrite(tree, state);
        return tree;
    });
}

OptObjCol* TreeACLMarkOptimizer::rewrite(SqlPrimitiveStatement* statement, OptObjCol* state) {
    if (!statement) return nullptr;
    return opt::traced("TREEACLMARKOPTIMIZER::REWRITE(SQLPRIMITIVESTATEMENT)", [&] {
        function_AMTP(statement);
        delete SQLTreeOptimizer::rewrite(statement, state);
        // Null leaves the caller's delete nothing to do; the cast gives the lambda the pointer
        // type that the method returns.
        return static_cast<OptObjCol*>(nullptr);
    });
}

// At most one marker per FROM table, plus one for the select-list table when no FROM table covers
// it. Example: with views 1005 and -215 in FROM and a select-list table of view 1005 whose
// reference status is 0, the first table sets leaveOutSelected, the second is checked on its own
// columns, and the method returns before the select-list check.
void TreeACLMarkOptimizer::function_AMTP(SqlPrimitiveStatement* statement) {
    opt::traced("TREEACLMARKOPTIMIZER::FUNCTION_AMTP()", [&] {
        const Columns item{_engine->getSysAttrName(-104), _engine->getSysAttrName(-115),
                           _engine->getSysAttrName(-108)};
        Columns current = item;
        ComponentTableAlias* selected = nullptr;
        // The cast below is valid only for these two class ids; with other results selected stays
        // null and only FROM tables are considered.
        if (statement->result && (statement->result->classId == 30 || statement->result->classId == 31))
            selected = static_cast<SqlComponentResult*>(statement->result)->alias;
        bool leaveOutSelected = false;
        PVector* tables = statement->from ? statement->from->components : nullptr;
        for (unsigned long i = 0; tables && i < tables->size(); ++i) {
            auto* table = static_cast<ComponentTableAlias*>((*tables)[i]);
            if (!table || neverMarked(table->compTypeViewId)) continue;
            const bool references = table->compTypeViewId == -215;
            // Tables of view -215 keep their ids in other columns. They also skip the branch
            // below, so they never stand in for the select-list table's check.
            if (references) {
                current = {_engine->getSysAttrName(-106), _engine->getSysAttrName(-58), _engine->getSysAttrName(-56)};
            } else if (selected && table->compTypeViewId == selected->compTypeViewId &&
                       selected->getReferenceStatus() == 0) {
                // The FROM table's check covers the rows the select list reads.
                leaveOutSelected = true;
            }
            if (table->getAMTPMarking() == 1)
                join(statement, function_AM(table, current.itemId, current.itemTypeId, current.versionId));
            // Without this reset the next table would be checked on the -215 columns.
            if (references) current = item;
        }
        if (leaveOutSelected || !selected || selected->getAMMarking() != 1 || neverMarked(selected->compTypeViewId))
            return;
        // The names must live until function_AM returns, because it receives pointers into their
        // strings.
        std::unique_ptr<ACLColumnNames> names(getColumnNames(selected));
        SqlLiteral* marker = function_AM(selected, names->itemIdColumn, names->itemTypeIdColumn, names->versionIdColumn);
        opt::traceDelete("TREEACLMARKOPTIMIZER::FUNCTION_AMTP()", names.get());
        names.reset();
        join(statement, marker);
    });
}

SqlLiteral* TreeACLMarkOptimizer::function_AM(ComponentTableAlias* table, const char* itemIdColumn,
                                              const char* itemTypeIdColumn, const char* versionIdColumn) {
    return opt::traced("TREEACLMARKOPTIMIZER::FUNCTION_AM(-)", [&] {
        std::unique_ptr<TQString> aliasText(table->toString(_engine));
        auto record = std::make_unique<MarkerInfo>(aliasText ? static_cast<const char*>(*aliasText) : "",
                                                   itemIdColumn, itemTypeIdColumn, versionIdColumn);
        aliasText.reset();
        // A target of 0 means there is none, and the table's own view then supplies the item type.
        const long target = table->getDereferenceTargetId();
        record->setItemTypeInfo(target != 0 ? target : table->compTypeViewId, _engine);
        // "(", form feed, the record's position in the engine's list, form feed, ")".
        const TQString text = TQString("(\f") + TQString(_engine->markerNumber()) + "\f)";
        auto* marker = new SqlLiteral(new TQString(text));
        marker->setUnquoted();
        marker->doubleQuotes = 0;
        // If markerNumber() gave 4 above, this must be the next record added, or marker 4 would
        // point to another check.
        _engine->addMarker(record.get());
        // The engine holds the record from here on; until addMarker has returned, the unique_ptr
        // still frees it if something throws.
        record.release();
        return marker;
    });
}

ACLColumnNames* TreeACLMarkOptimizer::getColumnNames(ComponentTableAlias* table) {
    return opt::traced("TREEACLMARKOPTIMIZER::GETCOLUMNNAMES(-)", [&] {
        if (!table) vloRaiseKYT(5002, {opt::MARKING_FILE, "TreeACLMarkOptimizer::getColumnNames", __LINE__});
        auto names = std::make_unique<ACLColumnNames>();
        const long status = table->getReferenceStatus();
        const long referenceAttr = table->getReferenceAttrID();
        if (status == 2) {
            // The target's ids stand in the reference attribute's own columns.
            names->itemIdColumn = _engine->createColumnName(referenceAttr, _engine->getAttrID("RTARGETITEMID", 0, 0, 0));
            names->versionIdColumn =
                _engine->createColumnName(referenceAttr, _engine->getAttrID("RTARGETVERSIONID", 0, 0, 0));
            names->itemTypeIdColumn =
                _engine->createColumnName(referenceAttr, _engine->getAttrID("RTARGETITEMTYPEID", 0, 0, 0));
        } else if (status == 3 && table->compTypeViewId == -215) {
            // These differ from the columns function_AMTP uses for a -215 table in FROM. Status 3
            // with another view falls through to the ordinary columns below.
            names->itemIdColumn = _engine->getSysAttrName(-105);
            names->itemTypeIdColumn = _engine->getSysAttrName(-54);
            names->versionIdColumn = _engine->getSysAttrName(-52);
        } else {
            names->itemIdColumn = _engine->getSysAttrName(-104);
            names->itemTypeIdColumn = _engine->getSysAttrName(-115);
            names->versionIdColumn = _engine->getSysAttrName(-108);
        }
        return names.release();
    });
}
