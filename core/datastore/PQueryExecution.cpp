/*
 * Runs a query against its datastore and hands the answer out once, either as a built collection
 * or as the raw cursor. PExecutedQuery forwards its six operations to one PQueryExecution and
 * passes itself along, so that datastore and query text are read at call time. execute() leaves a
 * cursor behind, fresh or reopened from prepare(); result() or resultSetCursor() then consumes it.
 * Consuming clears the prepared mark, the count and the status, so numberOfResults() has to be
 * read before the results are taken.
 */
#include "PQueryExecution.h"

#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQResults.h"
#include "tqDatastore.h"
#include "tqQuery.h"
#include "tqResultSetCursor.h"

PQueryExecution::PQueryExecution(const char* className, TQCQExpr* expression, bool ownsExpression,
                                 bool retainsResult)
    : _className(className), _prepared(0), _cursor(nullptr), _status(TQ_QUERY_NO_RESULTS), _resultsTaken(0),
      _numberOfResults(0), _retainsResult(retainsResult) {
    if (expression != nullptr) {
        // Without ownership the holder gets a deleter that does nothing: the caller's expression
        // must then outlive this object and its copies.
        if (ownsExpression)
            _expression.reset(expression);
        else
            _expression.reset(expression, [](TQCQExpr*) {});
    }
}

// A copy starts as if never executed; even a retained collection stays with the original.
PQueryExecution::PQueryExecution(const PQueryExecution& other)
    : _className(other._className), _prepared(0), _cursor(nullptr), _status(TQ_QUERY_NO_RESULTS),
      _resultsTaken(0), _numberOfResults(0), _expression(other._expression), _retainsResult(other._retainsResult) {}

// The collection a result value points to is the caller's and stays.
PQueryExecution::~PQueryExecution() { _dropCursor(); }

void PQueryExecution::prepare(tqQuery& query, const TQNVPair* options) {
    if (_resultsTaken == 1) _resultsTaken = 0;
    tqDatastore* datastore = _datastoreOf(query, "prepare");
    // The caller's options, then "Prepare Query" (only its name matters: the
    // datastore makes the cursor without opening it), then "End".
    long count = 0;
    if (options != nullptr)
        while (options[count].getName() != "End") ++count;
    // Two extra slots for the added entries: two caller options give an array of 4, with "Prepare
    // Query" at index 2 and "End" at 3. The caller's array must itself finish with an "End" entry,
    // since the count stops only there.
    std::unique_ptr<TQNVPair[]> prepared(new TQNVPair[count + 2]);
    for (long i = 0; i < count; ++i) prepared[i] = options[i];
    prepared[count].setName("Prepare Query");
    prepared[count + 1].setName("End");
    // The old cursor goes first, so a datastore that throws leaves a null pointer here and not a
    // dangling one.
    _dropCursor();
    if (_expression)
        _cursor = datastore->execute(_expression.get());
    else
        _cursor = datastore->execute(query.queryString(), query.qlType(), prepared.get());
    _prepared = 1;
}

void PQueryExecution::execute(tqQuery& query, const TQNVPair* options) {
    if (_resultsTaken == 1) _resultsTaken = 0;
    // A prepared query whose cursor is gone (a later prepare failed) runs
    // as an unprepared one.
    if (_prepared == 1 && _cursor == nullptr) _prepared = 0;
    if (_prepared == 0) {
        tqDatastore* datastore = _datastoreOf(query, "execute");
        _dropCursor();
        if (_expression)
            _cursor = datastore->execute(_expression.get());
        else
            _cursor = datastore->execute(query.queryString(), query.qlType(), options);
    } else {
        // A prepared cursor still open from an earlier execute is closed, so that the same query
        // can run again from its start.
        if (_cursor->isOpen()) _cursor->close();
        if (options != nullptr)
            _cursor->open(options);
        else
            _cursor->open();
    }
    // A datastore that answered no cursor has no results.
    _numberOfResults = _cursor ? _cursor->cardinality() : 0;
    _status = TQ_QUERY_RESULTS_READY;
}

TQQueryStatus PQueryExecution::status() const { return _status; }

// The first call after an execute drains the cursor into a new collection. A later call finds the
// results taken: a retaining class answers the same collection again until `release` clears it,
// any other class answers an empty value.
TQAny PQueryExecution::result(tqQuery& query, int release) {
    TQAny built;
    if (_resultsTaken == 0 && _cursor != nullptr) {
        // Held by a smart pointer while fetching, so a fetch that throws does not leak the
        // collection.
        std::unique_ptr<TQResults> results(new TQResults(*query.datastore()));
        while (_cursor->isValid()) {
            TQDDO* object = _cursor->fetchNext();
            if (object != nullptr) results->addElement(TQAny(static_cast<tqDataObjectBase*>(object)));
        }
        _dropCursor();
        // Ownership leaves with the value; from here nothing in this class deletes the collection.
        built = TQAny(static_cast<tqCollection*>(results.release()));
        if (_retainsResult) _result = built;
        _markTaken();
    }
    if (!_retainsResult) return built;
    TQAny value = _result;
    if (release) _result.setNull();
    return value;
}

tqResultSetCursor* PQueryExecution::resultSetCursor() {
    if (_resultsTaken == 1 || _cursor == nullptr) return nullptr;
    // The caller takes over the cursor. Clearing the member keeps the destructor and the next
    // execute from deleting it a second time.
    tqResultSetCursor* cursor = _cursor;
    _cursor = nullptr;
    _markTaken();
    return cursor;
}

unsigned long PQueryExecution::numberOfResults() const { return _numberOfResults; }

tqDatastore* PQueryExecution::_datastoreOf(tqQuery& query, const char* operation) {
    tqDatastore* datastore = query.datastore();
    if (datastore == nullptr) {
        TQString function = TQString(_className) + "::" + operation;
        throwUsageError(303, function.GetString(), "");
    }
    return datastore;
}

void PQueryExecution::_dropCursor() {
    delete _cursor;
    _cursor = nullptr;
}

// Shared end of both ways to take results. The prepared mark goes too because the cursor it stood
// for is gone, so the next execute asks the datastore for a new one.
void PQueryExecution::_markTaken() {
    _resultsTaken = 1;
    _numberOfResults = 0;
    _prepared = 0;
    _status = TQ_QUERY_NO_RESULTS;
}

// With no expression given, the execution runs the query string.
PExecutedQuery::PExecutedQuery(const Kind& kind, tqDatastore* datastore, const char* queryString)
    : tqQuery(datastore, queryString), _qlType(kind.qlType),
      _execution(kind.className, nullptr, kind.ownsExpression, kind.retainsResult) {
    setQLType(_qlType);
}

PExecutedQuery::PExecutedQuery(const Kind& kind, tqDatastore* datastore, TQCQExpr* expression)
    : tqQuery(datastore), _qlType(kind.qlType),
      _execution(kind.className, expression, kind.ownsExpression, kind.retainsResult) {
    setQLType(_qlType);
}

PExecutedQuery::PExecutedQuery(const PExecutedQuery& other)
    : tqQuery(other), _qlType(other._qlType), _execution(other._execution) {
    setQLType(_qlType);
}

PExecutedQuery::~PExecutedQuery() = default;

void PExecutedQuery::prepare(const TQNVPair* options) { _execution.prepare(*this, options); }

void PExecutedQuery::execute(const TQNVPair* options) { _execution.execute(*this, options); }

TQQueryStatus PExecutedQuery::status() { return _execution.status(); }

TQAny PExecutedQuery::result(int release) { return _execution.result(*this, release); }

tqResultSetCursor* PExecutedQuery::resultSetCursor() { return _execution.resultSetCursor(); }

unsigned long PExecutedQuery::numberOfResults() { return _execution.numberOfResults(); }
