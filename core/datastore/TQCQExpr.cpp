/*
 * Holds a query-expression tree with its settings, passes questions about the tree to the root and
 * turns one leaf into a SELECT statement. toSQL starts a recursive walk at the root, which stops
 * at the first text that is not empty. Without a root the answers are empty, zero or null.
 */
#include "TQCQExpr.h"

#include <memory>

#include "PSqlText.h"
#include "PThrow.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"

namespace {

const short PARAMETRIC_QL_TYPE = 3;  // TQ_LU_PARAMETRIC_QL_TYPE

// Names go into the statement as they stand, so each must pass as an identifier first; "*" passes
// for a display entry but not for the entity.
void checkName(const TQString& name, bool starAllowed, unsigned long line) {
    if (PSqlText::isIdentifier(name, PSqlText::Kind::query) || (starAllowed && name == "*")) return;
    throwUsageError(303, {"TQCQExpr::toSQL", line}, TQString(" [") + name + "]");
}

}  // namespace

TQCQExpr::TQCQExpr() : _qlType(0), _queryExpr(nullptr) {}

TQCQExpr::TQCQExpr(TQQExpr* expr) : _qlType(0), _queryExpr(expr) {}

TQCQExpr::~TQCQExpr() { delete _queryExpr; }

short TQCQExpr::getQLType() { return _qlType; }

void TQCQExpr::setQLType(short qlType) { _qlType = qlType; }

TQString TQCQExpr::getDatastoreType() { return _datastoreType; }

void TQCQExpr::setDatastoreType(const char* type) { _datastoreType = type; }

TQString TQCQExpr::getDatastoreName() { return _datastoreName; }

void TQCQExpr::setDatastoreName(const char* name) { _datastoreName = name; }

TQString* TQCQExpr::getMappingNames(long& count) {
    if (_queryExpr) return _queryExpr->getMappingNames(count);
    count = 0;
    return nullptr;
}

int* TQCQExpr::getMappingTypes(long& count) {
    if (_queryExpr) return _queryExpr->getMappingTypes(count);
    count = 0;
    return nullptr;
}

TQString* TQCQExpr::getEntityNames(long& count) {
    if (_queryExpr) return _queryExpr->getEntityNames(count);
    count = 0;
    return nullptr;
}

int TQCQExpr::isTranslation() { return _queryExpr ? _queryExpr->isTranslation() : 0; }

TQQExpr* TQCQExpr::getQueryExpr() { return _queryExpr; }

// Overwrites the pointer without deleting, so fetch the old root with getQueryExpr before this
// call.
void TQCQExpr::setQueryExpr(TQQExpr* expr) { _queryExpr = expr; }

TQString TQCQExpr::toSQL() { return _queryExpr ? _toSQL(_queryExpr) : TQString(); }

// The statement of the first parametric leaf, left before right; the
// operators of the tree and every other leaf are not represented.
TQString TQCQExpr::_toSQL(TQQExpr* node) {
    // An empty text from one side sends the walk on: with a non-parametric leaf on the left and a
    // complete parametric one on the right, the right one's statement comes back.
    TQQExpr* left = node->left();
    TQQExpr* right = node->right();
    if (left) {
        TQString text = _toSQL(left);
        if (text.length() > 0) return text;
    }
    if (right) {
        TQString text = _toSQL(right);
        if (text.length() > 0) return text;
    }
    if (left || right || node->getQLType() != PARAMETRIC_QL_TYPE) return TQString();

    // A leaf without a sub-expression or condition has no statement.
    TQQSubExpr* sub = node->getSubQuery(0L);
    TQQTerm* term = sub ? sub->getQueryTerm() : nullptr;
    if (!term) return TQString();

    TQString statement = " SELECT ";
    long count = 0;
    // The array is freed here with delete[], also when checkName raises.
    std::unique_ptr<TQString[]> display(sub->getDisplayList(count));
    if (count == 0) {
        statement += "* FROM ";
    } else {
        // Entries A and B with entity E give " SELECT A,B FROM E WHERE " and then the condition.
        for (long i = 0; i < count; ++i) {
            checkName(display[i], true, __LINE__);
            if (i > 0) statement += ",";
            statement += display[i];
        }
        statement += " FROM ";
    }
    TQString entity = sub->getEntityName();
    checkName(entity, false, __LINE__);
    statement += entity;
    statement += " WHERE ";
    statement += term->toSQL();
    return statement;
}

void TQCQExpr::setSearchTemplateName(const char* name) { _searchTemplateName = name; }

TQString TQCQExpr::getSearchTemplateName() { return _searchTemplateName; }
