/*
 * Prints the select lists and the ORDER BY clause of the SQL tree, and copies and compares them.
 * The central step is _componentList, which chooses how to read the five ids from the view id of a
 * table alias and from how that table was reached; SqlGeneralResult prints this list first and its
 * computed columns after it. Texts are handed back as new strings, and the texts of parts are
 * freed once appended. Copies of a general result or an ORDER BY share the elements of their lists
 * and own just the vector around them.
 */
#include "SqlResults.h"

#include <memory>

#include "ComponentTableAlias.h"
#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "SqlLogicalExpression.h"
#include "SqlValues.h"
#include "TQLogMessageInserts.h"
#include "XQPEErrors.h"
#include "XQPELog.h"

namespace {
// Coupled by index with ID_NAMES and with the source array in _componentList: entry i of each is
// selected as ID_NAMES[i]. Reordering one alone would deliver an id under another id's name.
constexpr const char* REFERENCE_PARTS[] = {"RTARGETITEMID", "RTARGETCOMPID", "RTARGETVERSIONID",
                                           "RTARGETCOMPTYPEID", "RTARGETITEMTYPEID"};
constexpr const char* ID_NAMES[] = {"ITEMID", "COMPONENTID", "VERSIONID", "COMPONENTTYPEID", "ITEMTYPEID"};
}  // namespace

SqlResult::SqlResult() { classId = 28; }
// A kind that brings no comparison of its own, such as SqlOneColResult, counts as different even
// from itself.
long SqlResult::isEquivalent(SqlResult*) { return 0; }

// --- computed columns -----------------------------------------------------

SqlArithmeticExpressionResult::SqlArithmeticExpressionResult(SqlArithmeticExpression* expression_)
    : expression(expression_), name(nullptr) {
    classId = SQL_ARITHMETIC_EXPRESSION_RESULT;
}

SqlArithmeticExpressionResult::~SqlArithmeticExpressionResult() {
    xqpeDeleteAllOwned("SQLARITHMETICEXPRESSIONRESULT::~SQLARITHMETICEXPRESSIONRESULT()", name);
}

TQString* SqlArithmeticExpressionResult::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLARITHMETICEXPRESSIONRESULT::TOSTRING(qe)", [&] {
        // The name is left out here; SqlGeneralResult::toString is the one that writes it, after
        // AS.
        auto text = std::make_unique<TQString>("SELECT ");
        xqpe::appendAndFree(*text, expression->toString(qe));
        return text.release();
    });
}

SqlResult* SqlArithmeticExpressionResult::copy() {
    return new SqlArithmeticExpressionResult(static_cast<SqlArithmeticExpression*>(expression->deepCopy()));
}

long SqlArithmeticExpressionResult::isEquivalent(SqlResult* other) {
    return xqpe::traced("SQLARITHMETICEXPRESSIONRESULT::ISEQUIVALENT(-)", [&]() -> long {
        // The class test comes first because getExpression answers null for other kinds. Both
        // expressions must then be of class 19, the one the cast below relies on, so two results
        // over the same sum answer 0.
        if (!other || other->classId != 27) return 0;
        SqlArithmeticExpression* mine = expression;
        SqlArithmeticExpression* theirs = other->getExpression();
        if (!mine || !theirs || mine->classId != 19 || theirs->classId != 19) return 0;
        return static_cast<SqlColumnReference*>(mine)->isEquivalent(static_cast<SqlColumnReference*>(theirs));
    });
}

// --- the five ids ---------------------------------------------------------

SqlComponentResult::SqlComponentResult(ComponentTableAlias* alias_) : alias(alias_) { classId = SQL_COMPONENT_RESULT; }

TQString* SqlComponentResult::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLCOMPONENTRESULT::TOSTRING()", [&] { return _componentList(qe); });
}

TQString* SqlComponentResult::_componentList(PQueryEngineKYT* qe) {
    static constexpr const char* WHERE = "SqlComponentResult::toString";
    TQString* own = alias->toString(qe);
    // Overwritten on each call. The reference a points at this member and not at the deleted
    // string, so it stays valid for the lambda below.
    aliasText = *own;
    delete own;
    const TQString& a = aliasText;
    long view = alias->compTypeViewId;
    long status = alias->referenceStatus;
    // Each id column read from `columns[i]` of the alias, renamed when asked.
    auto list = [&](const TQString* columns, bool rename) {
        // With alias text T1 and rename off this gives "SELECT DISTINCT T1.ITEMID, T1.COMPONENTID,
        // ..."; with rename on, a column X at index 0 becomes "T1.X AS ITEMID".
        auto text = std::make_unique<TQString>("SELECT DISTINCT ");
        for (int i = 0; i < 5; ++i) {
            if (i != 0) xqpe::append(*text, ", ");
            xqpe::append(*text, a);
            xqpe::append(*text, '.');
            xqpe::append(*text, columns[i]);
            if (rename) {
                xqpe::append(*text, " AS ");
                xqpe::append(*text, ID_NAMES[i]);
            }
        }
        return text.release();
    };
    if (PQueryEngineKYT::isSysComp(view)) {
        // For system views the view id picks the text, and the reference status matters for -215
        // alone. An id with no case here raises an internal failure instead of falling through to
        // the switch on status.
        switch (view) {
        case -210:
        case -211: {
            // These columns already bear the output names, so no AS is needed.
            const TQString plain[] = {ID_NAMES[0], ID_NAMES[1], ID_NAMES[2], ID_NAMES[3], ID_NAMES[4]};
            return list(plain, false);
        }
        case -299:
            // Constants stand in for the ids: no column of the alias is read.
            return new TQString(
                "SELECT DISTINCT '' AS ITEMID, '' AS COMPONENTID, 0 AS VERSIONID, 0 AS COMPONENTTYPEID, "
                "0 AS ITEMTYPEID");
        case -202:
        case -203:
        case -204: return new TQString("SELECT 1 ");
        case -215: {
            // The SOURCE columns are read just for a table reached by a backward reference; with
            // another status the query is refused.
            if (status != ComponentTableAlias::QE_AFTER_BACKWARD_REFERENCE_STATUS)
                vloRaiseKYT(xqpe::queryError(5001, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
            const TQString source[] = {"SOURCEITEMID", "SOURCECOMPID", "SOURCEVERSIONID", "SOURCECOMPTYPEID",
                                       "SOURCEITEMTYPEID"};
            return list(source, true);
        }
        default: vloRaiseKYT(xqpe::internalFailure(6), xqpe::inSemantics(WHERE));
        }
    }
    switch (status) {
    case ComponentTableAlias::QE_NO_REFERENCE_STATUS: {
        auto text = std::make_unique<TQString>("SELECT DISTINCT ");
        // Three ids are read from the table, while both type ids are known from the view and
        // written as numbers. View 1004 of item type 1002 under T1 ends in "T1.VERSIONID, 1004 AS
        // COMPONENTTYPEID, 1002 AS ITEMTYPEID".
        xqpe::append(*text, a + ".ITEMID, " + a + ".COMPONENTID, " + a + ".VERSIONID, ");
        xqpe::append(*text, TQString(view) + " AS COMPONENTTYPEID, " + TQString(qe->getItemTypeID(view)) + " AS ITEMTYPEID");
        return text.release();
    }
    case ComponentTableAlias::QE_AFTER_REFERENCE_STATUS: {
        TQString columns[5];
        // After a reference the ids come from the five parts of the reference attribute, not from
        // the table's own id columns. Their names depend on referenceAttrID, hence the renaming.
        for (int i = 0; i < 5; ++i)
            columns[i] = qe->createColumnName(alias->referenceAttrID, qe->getAttrID(REFERENCE_PARTS[i], 0, 0, 0));
        return list(columns, true);
    }
    case ComponentTableAlias::QE_BEFORE_REFERENCE_STATUS: {
        TQLogMessageInserts inserts;
        inserts.insert(aliasText);
        vloRaiseKYT(xqpe::queryError(7124, inserts, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
    }
    default: vloRaiseKYT(xqpe::queryError(5270, 0, 0), {xqpe::SEMANTICS_FILE, WHERE, 0});
    }
}

// The alias is copied too, unlike in SqlGeneralResult::copy, which keeps the same one.
SqlResult* SqlComponentResult::copy() { return new SqlComponentResult(alias->copy()); }

long SqlComponentResult::isEquivalent(SqlResult* other) {
    return xqpe::traced("SQLCOMPONENTRESULT::ISEQUIVALENT(-)", [&]() -> long {
        if (!other || other->classId != 30) return 0;
        auto* theirs = static_cast<SqlComponentResult*>(other);
        return alias && theirs->alias && alias->isEquivalent(theirs->alias) != 0;
    });
}

TQString* SqlComponentResult::getComponentName(PQueryEngineKYT* qe) { return alias->getComponentName(qe); }

// --- the five ids and computed columns ------------------------------------

SqlGeneralResult::SqlGeneralResult(ComponentTableAlias* alias_, PVector* results_)
    : SqlComponentResult(alias_), results(results_) {
    // Replaces the id set by the SqlComponentResult constructor, which has already run;
    // isEquivalent tells the two kinds apart by it.
    classId = SQL_GENERAL_RESULT;
}

// Takes over the alias pointer itself, so both results refer to the same table.
SqlGeneralResult::SqlGeneralResult(SqlComponentResult* componentResult)
    : SqlGeneralResult(componentResult->alias, new PVector(10, 0)) {}

SqlGeneralResult::SqlGeneralResult(SqlArithmeticExpressionResult* first)
    : SqlGeneralResult(static_cast<ComponentTableAlias*>(nullptr), new PVector(10, 0)) {
    // The alias is still null at this point: addResult must supply one before toString is called,
    // or that raises.
    results->addLast(first);
}

SqlGeneralResult::~SqlGeneralResult() {
    xqpeDeleteAllOwned("SQLGENERALRESULT::~SQLGENERALRESULT()", results);
}

void SqlGeneralResult::addColumn(SqlArithmeticExpressionResult* column) {
    if (!results) results = new PVector(10, 0);
    results->addLast(column);
}

void SqlGeneralResult::addResult(SqlComponentResult* result) {
    // One result describes one table, so a second alias is refused rather than replacing the
    // first.
    if (alias) vloRaiseKYT(xqpe::internalFailure(3), xqpe::inSemantics("SqlGeneralResult::addResult"));
    alias = result->alias;
}

TQString* SqlGeneralResult::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLGENERALRESULT::TOSTRING(qe)", [&] {
        if (!alias) vloRaiseKYT(xqpe::internalFailure(4), xqpe::inSemantics("SqlGeneralResult::toString"));
        // Held by a smart pointer because printing a column may throw. With one column this yields
        // the five ids followed by ", expression AS name".
        std::unique_ptr<TQString> text(_componentList(qe));
        for (unsigned long i = 0; results && i < results->size(); ++i) {
            auto* column = static_cast<SqlArithmeticExpressionResult*>((*results)[i]);
            xqpe::append(*text, ", ");
            xqpe::appendAndFree(*text, column->expression->toString(qe));
            xqpe::append(*text, " AS ");
            if (column->name) xqpe::append(*text, *column->name);
        }
        return text.release();
    });
}

// A shallow copy: a change to a column object shows in both results, though adding a column to one
// leaves the other's list alone.
SqlResult* SqlGeneralResult::copy() { return new SqlGeneralResult(alias, xqpe::sameElements(results)); }

long SqlGeneralResult::isEquivalent(SqlResult* other) {
    return xqpe::traced("SQLGENERALRESULT::ISEQUIVALENT(-)", [&]() -> long {
        if (!other || other->classId != 31) return 0;
        auto* theirs = static_cast<SqlGeneralResult*>(other);
        if (!alias || !theirs->alias || !alias->isEquivalent(theirs->alias)) return 0;
        // Without computed columns the answer is 0, even when both sides have none. Otherwise the
        // lists must be equally long and match position by position; the names are not compared.
        unsigned long count = results ? results->size() : 0;
        if (count == 0 || !theirs->results || theirs->results->size() != count) return 0;
        for (unsigned long i = 0; i < count; ++i) {
            auto* mine = static_cast<SqlArithmeticExpressionResult*>((*results)[i]);
            if (!mine->isEquivalent(static_cast<SqlResult*>((*theirs->results)[i]))) return 0;
        }
        return 1;
    });
}

// --- one null column ------------------------------------------------------

SqlOneColResult::SqlOneColResult() { classId = SQL_ONE_COL_RESULT; }
TQString* SqlOneColResult::toString(PQueryEngineKYT*) { return new TQString("SELECT CAST(NULL AS INT)"); }
SqlResult* SqlOneColResult::copy() { return new SqlOneColResult(); }

// --- ORDER BY -------------------------------------------------------------

SqlOrderBySpec::SqlOrderBySpec(SqlArithmeticExpressionResult* column_, TQString* word)
    : column(column_), direction(new TQString(equalsIgnoreCase(static_cast<const char*>(*word), "descending") ? "DESC" : "ASC")) {
    classId = 34;
    // Freed only here, since the initializer of direction reads it first. It compares with
    // "descending" in any case, and every other word yields ASC.
    delete word;
}

SqlOrderBySpec::SqlOrderBySpec(SqlArithmeticExpressionResult* column_)
    : column(column_), direction(new TQString("ASC")) {
    classId = 34;
}

SqlOrderBySpec::~SqlOrderBySpec() {
    xqpeDeleteAllOwned("SQLORDERBYSPEC::~SQLORDERBYSPEC()", direction);
}

// Orders by the name given in the select list, not by the expression, so the column must have its
// name before this is called.
TQString* SqlOrderBySpec::toString(PQueryEngineKYT*) { return new TQString(*column->name + " " + *direction); }

SqlOrderBy::SqlOrderBy() : specs(nullptr) { classId = 35; }
SqlOrderBy::SqlOrderBy(PVector* specs_) : specs(specs_) { classId = 35; }
SqlOrderBy::SqlOrderBy(SqlOrderBySpec* first) : SqlOrderBy(new PVector(10, 0)) { specs->addLast(first); }

SqlOrderBy::~SqlOrderBy() {
    xqpeDeleteAllOwned("SQLORDERBY::~SQLORDERBY()", specs);
}

void SqlOrderBy::addSpec(SqlOrderBySpec* orderBySpec) {
    if (!specs) specs = new PVector(10, 0);
    specs->addLast(orderBySpec);
}

TQString* SqlOrderBy::toString(PQueryEngineKYT* qe) {
    return xqpe::traced("SQLORDERBY::TOSTRING(qe)", [&]() -> TQString* {
        // Null rather than an empty text, so the caller has to test for it. Two items give " ORDER
        // BY S1 ASC, S2 DESC".
        if (!specs || specs->size() == 0) return nullptr;
        auto text = std::make_unique<TQString>(" ORDER BY ");
        for (unsigned long i = 0; i < specs->size(); ++i) {
            if (i != 0) xqpe::append(*text, ", ");
            xqpe::appendAndFree(*text, static_cast<SqlOrderBySpec*>((*specs)[i])->toString(qe));
        }
        return text.release();
    });
}

// The new clause has its own vector over the same SqlOrderBySpec objects.
SqlOrderBy* SqlOrderBy::copy() { return new SqlOrderBy(xqpe::sameElements(specs)); }
