// A federated query and each member query made from it, written to the
// datastore's log at debug level so that a query can be followed node by
// node. The writers read the trees and change nothing.
#include <memory>

#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDatastoreFed.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"

namespace {

TQString number(long n) { return TQString(n); }

// The count line, then one line per pair holding a value.
void pairLines(TQDatastoreFed& ds, void (TQDatastoreFed::*debug)(const TQString&), const char* prefix,
               const char* countLabel, const char* nameLabel, const char* valueLabel, TQNVPair* pairs, long count) {
    // Takes the pair array over and frees it on return, so callers must not. The count line gives
    // the full number while pairs with a null value get no line: three pairs, one of them null,
    // log a count of 3 and two lines.
    std::unique_ptr<TQNVPair[]> owned(pairs);
    (ds.*debug)(TQString(prefix) + countLabel + number(count));
    for (long i = 0; i < count && pairs != nullptr; ++i) {
        const TQAny value = pairs[i].getValue();
        if (value.isNull()) continue;
        (ds.*debug)(TQString(prefix) + nameLabel + pairs[i].getName() + valueLabel + value.toString());
    }
}

}  // namespace

// Logs the outer query first and its expression tree after it, so the log reads from the outside
// in. A null label is written as an empty one.
void TQDatastoreFed::logCQExpr(const char* label, TQCQExpr* expression) {
    static const char* const P = "TQDatastoreFed::logCQExpr(TQCQExpr) ";
    if (expression == nullptr) return;
    // The flag is tested before any text is built, so that a query costs no string work when debug
    // is off. The call to logQExpr below stands outside this block because that method makes the
    // same test itself.
    if (_debugEnabled != 0) {
        _debug(TQString(P) + (label != nullptr ? label : "") + " - dsname: " + expression->getDatastoreName() +
               " dsType: " + expression->getDatastoreType() + " qlType: " + number(expression->getQLType()));
        long count = 0;
        std::unique_ptr<TQString[]> mappings(expression->getMappingNames(count));
        _debug(TQString(P) + "number of mappingNames: " + number(count));
        for (long i = 0; i < count && mappings != nullptr; ++i) _debug(TQString(P) + "mappingName: " + mappings[i]);
        // The same count variable is filled again by each list call, so a list has to be written
        // out before the next one is asked for.
        std::unique_ptr<TQString[]> entities(expression->getEntityNames(count));
        _debug(TQString(P) + "number of entityNames: " + number(count));
        for (long i = 0; i < count && entities != nullptr; ++i) _debug(TQString(P) + "entityName: " + entities[i]);
    }
    logQExpr(expression->getQueryExpr());
}

// Writes the node's own fields, then its options and parameters, then its subqueries in index
// order.
void TQDatastoreFed::logQExpr(TQQExpr* expression) {
    static const char* const P = "TQDatastoreFed::logQExpr(TQQExpr) ";
    if (expression == nullptr || _debugEnabled == 0) return;
    _debug(TQString(P) + " - dsname: " + expression->getDatastoreName() + " dsType: " +
           expression->getDatastoreType() + " qlType: " + number(expression->getQLType()) +
           " associatedMapping: " + expression->getAssociatedMapping() +
           " associatedEntity: " + expression->getAssociatedEntityName());
    long count = 0;
    // The list is passed as a bare pointer because pairLines becomes its owner; the parameter list
    // below goes the same way.
    TQNVPair* options = expression->getOptionList(count);
    pairLines(*this, &TQDatastoreFed::_debug, P, "number of options: ", "optionName: ", " optionValue: ", options, count);
    TQNVPair* params = expression->getParameterList(count);
    pairLines(*this, &TQDatastoreFed::_debug, P, "number of params: ", "parmName: ", " parmValue: ", params, count);
    for (long i = 0; i < expression->subQueryCount(); ++i) logQSubExpr(expression->getSubQuery(i));
}

// The display list is freed here, the two pair lists by pairLines. The term tree comes last, so
// its lines follow the subquery they belong to.
void TQDatastoreFed::logQSubExpr(TQQSubExpr* sub) {
    static const char* const P = "TQDatastoreFed::logQSubExpr(TQQSubExpr) ";
    if (sub == nullptr || _debugEnabled == 0) return;
    _debug(TQString(P) + " - entityName: " + sub->getEntityName() + " associateEntityName: " +
           sub->getAssociatedEntityName() + " mappingName: " + sub->getMappingName() +
           " mappingType: " + number(sub->getMappingType()));
    long count = 0;
    std::unique_ptr<TQString[]> display(sub->getDisplayList(count));
    _debug(TQString(P) + "number of displayList: " + number(count));
    for (long i = 0; i < count && display != nullptr; ++i) _debug(TQString(P) + "displayName: " + display[i]);
    TQNVPair* options = sub->getOptionList(count);
    pairLines(*this, &TQDatastoreFed::_debug, P, "number of options: ", "optionName: ", " optionValue: ", options, count);
    TQNVPair* params = sub->getParameterList(count);
    pairLines(*this, &TQDatastoreFed::_debug, P, "number of params: ", "parmName: ", " parmValue: ", params, count);
    logQTerm(sub->getQueryTerm());
}

// Walks the term tree left side, operator, right side, so the log keeps the order of an infix
// expression. For a AND (b OR c) the lines are a, AND, b, OR, c, with the operators as codes; the
// brackets are not shown.
void TQDatastoreFed::logQTerm(TQQTerm* term) {
    static const char* const P = "TQDatastoreFed::logQTerm(TQQTerm) ";
    if (term == nullptr || _debugEnabled == 0) return;
    if (term->isLeaf() == 1) {
        // Any nonzero answer of hasMultiValues is written as 1.
        _debug(TQString(P) + " - TQQTerm: " + term->toString() + " multi values: " +
               number(term->hasMultiValues() != 0 ? 1 : 0));
        return;
    }
    // A missing side is skipped, so an operator with a single operand logs its code and that
    // operand.
    if (term->getLeft() != nullptr) logQTerm(term->getLeft());
    _debug(TQString(P) + " - TQQTerm op Code: " + number(term->getOpCode()));
    if (term->getRight() != nullptr) logQTerm(term->getRight());
}
