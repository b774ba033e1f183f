/*
 * Runs a query string or an expression tree through the datastore and keeps the resulting cursor
 * until its outcome is taken. After prepare, execute closes and reopens the kept cursor; otherwise
 * it runs the query afresh. result drains the cursor into nested collections and deletes it, while
 * resultSetCursor gives it away; both leave the object unprepared, so the next execute runs the
 * query again. The copy helpers rebuild an expression node by node so that two query objects never
 * delete the same tree.
 */
#include "TQFederatedQuery.h"

#include <memory>

#include "PMappingNameFed.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQFederatedCollection.h"
#include "PThrow.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQResultSetCursorFed.h"
#include "TQResults.h"
#include "TQResultsFed.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace {

TQQSubExpr* copySub(TQQSubExpr* from) {
    auto to = std::make_unique<TQQSubExpr>();
    to->setEntityName(from->getEntityName());
    to->setAssociatedEntityName(from->getAssociatedEntityName());
    long count = 0;
    // The count is reused for the display list below. An empty or null list is not set at all,
    // which leaves the new object's own default in place.
    std::unique_ptr<TQString[]> entities(from->getEntityNames(count));
    if (entities != nullptr && count > 0) to->setEntityNames(entities.get(), count);
    to->setMappingName(from->getMappingName());
    to->setMappingType(from->getMappingType());
    to->setTranslation(from->isTranslation());
    std::unique_ptr<TQString[]> display(from->getDisplayList(count));
    if (display != nullptr && count > 0) to->setDisplayList(display.get(), count);
    // The term tree is cloned, since sharing it would tie the copy to the life of the original.
    if (from->getQueryTerm() != nullptr) to->setQueryTerm(from->getQueryTerm()->clone());
    fedquery::copyLists(from, to.get());
    return to.release();
}

TQQExpr* copyTree(TQQExpr* from) {
    if (from == nullptr) return nullptr;
    std::unique_ptr<TQQExpr> to;
    // A node with either child is an inner node and is rebuilt from its copied children; any other
    // node is a leaf and carries the subqueries. A missing child is copied as null.
    if (from->left() != nullptr || from->right() != nullptr) {
        std::unique_ptr<TQQExpr> left(copyTree(from->left()));
        std::unique_ptr<TQQExpr> right(copyTree(from->right()));
        to = std::make_unique<TQQExpr>(left.get(), from->opCode(), right.get());
        // The children are let go only after the parent exists, so an exception before that frees
        // them.
        left.release();
        right.release();
    } else {
        to = std::make_unique<TQQExpr>();
        for (long i = 0; i < from->subQueryCount(); ++i) to->addSubQuery(copySub(from->getSubQuery(i)));
    }
    to->setQLType(from->getQLType());
    to->setDatastoreType(from->getDatastoreType());
    to->setDatastoreName(from->getDatastoreName());
    to->setAssociatedMapping(from->getAssociatedMapping());
    fedquery::copyLists(from, to.get());
    return to.release();
}

// Null gives null, which is the case of a query made from text.
TQCQExpr* copyExpression(TQCQExpr* from) {
    if (from == nullptr) return nullptr;
    auto to = std::make_unique<TQCQExpr>(copyTree(from->getQueryExpr()));
    to->setQLType(from->getQLType());
    to->setDatastoreType(from->getDatastoreType());
    to->setDatastoreName(from->getDatastoreName());
    to->setSearchTemplateName(from->getSearchTemplateName());
    return to.release();
}

}  // namespace

TQFederatedQuery::TQFederatedQuery(tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString) {
    _reset();
}

TQFederatedQuery::TQFederatedQuery(tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _expression(expression) {
    _reset();
}

// Only the base part and the expression are copied. Cursor, result and count are not, so the copy
// of an executed query still has to be executed.
TQFederatedQuery::TQFederatedQuery(const TQFederatedQuery& other)
    : tqQuery(other), _expression(copyExpression(other._expression)) {
    _reset();
}

TQFederatedQuery::~TQFederatedQuery() {
    delete _cursor;
    delete _expression;
}

// Sets _cursor to null without deleting it, so this is for constructors only; called later it
// would lose a live cursor.
void TQFederatedQuery::_reset() {
    setQLType(6);
    _prepared = 0;
    _resultTaken = 0;
    _numberOfResults = 0;
    _cursor = nullptr;
    _status = TQ_QUERY_NO_RESULTS;
}

tqResultSetCursor* TQFederatedQuery::_run(const TQNVPair* options) {
    // A query made without a datastore has nothing to run on.
    if (datastore() == nullptr) throwUsageError(458, "TQFederatedQuery::execute", "");
    // An expression wins over the query string and is run without the options; those go along only
    // with text.
    if (_expression != nullptr) return datastore()->execute(_expression);
    // The local string keeps the character pointer alive for the length of the call.
    TQString text = queryString();
    return datastore()->execute(static_cast<const char*>(text), qlType(), options);
}

// The caller's list must end with a pair named "End", or the count runs past it. Two options give
// an array of four: the two copies, "Prepare Query" and a new "End".
void TQFederatedQuery::prepare(const TQNVPair* options) {
    _resultTaken = 0;
    long given = 0;
    if (options != nullptr)
        while (options[given].getName() != "End") ++given;
    std::unique_ptr<TQNVPair[]> withPrepare(new TQNVPair[given + 2]);
    for (long i = 0; i < given; ++i) withPrepare[i].set(options[i].getName(), options[i].getValue());
    withPrepare[given].setName("Prepare Query");
    withPrepare[given + 1].setName("End");
    delete _cursor;
    // Cleared before the run: if that raises, the destructor must not find the deleted cursor
    // again. execute does the same.
    _cursor = nullptr;
    _cursor = _run(withPrepare.get());
    _prepared = 1;
}

void TQFederatedQuery::execute(const TQNVPair* options) {
    _resultTaken = 0;
    if (_prepared == 0) {
        delete _cursor;
        _cursor = nullptr;
        _cursor = _run(options);
        _numberOfResults = _cursor != nullptr ? _cursor->cardinality() : 0;
    } else if (_cursor != nullptr) {
        // A federated cursor that is already open refuses open with 336, so it is closed first.
        if (_cursor->isOpen() != 0) _cursor->close();
        if (options != nullptr)
            _cursor->open(options);
        else
            _cursor->open();
        _numberOfResults = _cursor->cardinality();
    }
    _status = TQ_QUERY_RESULTS_READY;
}

TQQueryStatus TQFederatedQuery::status() { return _status; }

unsigned long TQFederatedQuery::numberOfResults() { return _numberOfResults; }

TQCQExpr* TQFederatedQuery::queryExpression() { return _expression; }

// After an execute, result(0) can be called repeatedly for the same value; result(1) hands it out,
// and a further call gives a null value until the next execute.
TQAny TQFederatedQuery::result(int handOver) {
    if (_resultTaken == 0 && _cursor != nullptr) {
        // If collecting raises, the cursor and the flags are still as they were, because they
        // change only after this line.
        TQResultsFed* results = _collectResults(_cursor);
        delete _cursor;
        _cursor = nullptr;
        _result = TQAny(static_cast<tqCollection*>(results));
        _resultTaken = 1;
        _numberOfResults = 0;
        _prepared = 0;
        _status = TQ_QUERY_NO_RESULTS;
    }
    if (handOver == 0) return _result;
    TQAny handed = _result;
    _result.setNull();
    return handed;
}

tqResultSetCursor* TQFederatedQuery::resultSetCursor() {
    // After result there is no cursor left to hand over, and the other way round.
    if (_resultTaken == 1 || _cursor == nullptr) return nullptr;
    tqResultSetCursor* handed = _cursor;
    _cursor = nullptr;
    _resultTaken = 1;
    _numberOfResults = 0;
    _prepared = 0;
    _status = TQ_QUERY_NO_RESULTS;
    return handed;
}

TQResultsFed* TQFederatedQuery::_collectResults(tqResultSetCursor* cursor) {
    auto all = std::make_unique<TQFederatedCollection>();
    // A cursor of another kind is not read and gives a result with no member collections.
    if (auto* fed = dynamic_cast<TQResultSetCursorFed*>(cursor)) {
        while (fed->isValid() != 0) {
            tqResultSetCursor* member = fed->fetchNextRSCursor();
            // Null marks the end in two steps. With two members, calls one and two return them,
            // the third returns null and sets the end, and the fourth returns null and makes
            // isValid 0, which ends the loop.
            if (member == nullptr) continue;
            auto results = std::make_unique<TQResults>(*datastore());
            while (member->isValid() != 0) {
                std::unique_ptr<TQDDO> object(member->fetchNext());
                // A member that hands out nothing more is at its end.
                if (object == nullptr) break;
                results->addElement(TQAny(static_cast<tqDataObjectBase*>(object.get())));
                // Let go only after the collection has taken the element, so an exception in
                // addElement does not leak the object; the collections below follow the same
                // pattern.
                object.release();
            }
            all->addElement(TQAny(static_cast<tqCollection*>(results.get())));
            results.release();
        }
    }
    auto collected = std::make_unique<TQResultsFed>(*datastore());
    collected->setFedColl(all.release());
    return collected.release();
}
