// Query objects against a datastore that records what it is asked and hands
// out scripted cursors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQImageQuery.h"
#include "TQNVPair.h"
#include "TQParametricQuery.h"
#include "TQSQLQuery.h"
#include "TQTextQuery.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqResultSetCursor.h"

namespace {

// Both counters are shared by the tests below, which compare them with absolute numbers. A test
// that leaves a cursor or an expression alive would upset the ones that run after it.
int liveCursors = 0;
int liveExprs = 0;

// Counts itself in and out, so a test can tell when the last owner has deleted the expression.
class CountedExpr : public TQCQExpr {
public:
    CountedExpr() { ++liveExprs; }
    ~CountedExpr() override { --liveExprs; }
};

// Yields `rows` data objects (a null one between them), then is invalid.
class ScriptedCursor : public tqResultSetCursor {
public:
    explicit ScriptedCursor(int rows, bool open) : _rows(rows), _open(open) { ++liveCursors; }
    ~ScriptedCursor() override { --liveCursors; }
    // One fetch more than the row count is allowed, to make room for the null answer. With 3 rows
    // the four fetches give object, null, object, object. The count comes out right for 1 row or
    // more.
    int isValid() const override { return _fetched < _rows + 1 ? 1 : 0; }
    int isOpen() const override { return _open ? 1 : 0; }
    // Each object is new and belongs to whoever fetched it. The fetch counter also moves on for
    // the null answer, so a loop over isValid comes to an end.
    TQDDO* fetchNext() override {
        // The second fetch answers no object; the walk goes on past it.
        return _fetched++ == 1 ? nullptr : new TQDDO("ROW", 2);
    }
    // Opening records which overload was used and does not rewind the fetch counter.
    void open(const TQNVPair*) override { calls.push_back("open(options)"), _open = true; }
    void open() override { calls.push_back("open()"), _open = true; }
    void close() override { calls.push_back("close"), _open = false; }
    unsigned long cardinality() override { return static_cast<unsigned long>(_rows); }
    std::vector<std::string> calls;

private:
    int _rows;
    int _fetched = 0;
    bool _open;
};

// Plays the datastore for the queries. Text commands and expressions arrive through separate
// overloads and are recorded in separate lists, so a test can tell which way a query went.
class QueryDatastore : public tqDatastore {
public:
    QueryDatastore() : tqDatastore("Q", "QDS") {}
    using tqDatastore::execute;
    // Collects option names up to the one called End, which must be present in a non-null array
    // because nothing else stops the loop. A null array is recorded as an empty list.
    tqResultSetCursor* execute(const char* command, short type, const TQNVPair* options) override {
        texts.push_back(command);
        types.push_back(type);
        std::vector<std::string> names;
        bool prepare = false;
        for (long i = 0; options && options[i].getName() != "End"; ++i) {
            names.emplace_back(options[i].getName());
            prepare = prepare || options[i].getName() == "Prepare Query";
        }
        optionNames.push_back(names);
        // A prepare request yields a closed cursor that the query has to open later; a plain
        // request yields one that is already open.
        return _make(!prepare);
    }
    // No options reach this overload, so its cursor is open even when the query was only being
    // prepared.
    tqResultSetCursor* execute(TQCQExpr* expr) override {
        exprs.push_back(expr);
        return _make(true);
    }
    std::vector<std::string> texts;
    std::vector<short> types;
    std::vector<std::vector<std::string>> optionNames;
    std::vector<TQCQExpr*> exprs;
    ScriptedCursor* last = nullptr;
    int rows = 3;
    bool fail = false;

private:
    tqResultSetCursor* _make(bool open) {
        // Raised before a cursor exists, so a refused request leaves the live count alone. The
        // caller has already recorded the request by then.
        if (fail) vloRaise<TQUsageError>("refused", 0, PThrowSite{"QueryDatastore::execute"});
        // The query owns the cursor. The pointer kept here is for inspection and dangles once the
        // query drops it.
        return last = new ScriptedCursor(rows, open);
    }
};

// A null result counts as 0, which keeps the cast away from a value that holds no collection.
unsigned long cardinalityOf(const TQAny& value) {
    return value.isNull() ? 0 : static_cast<tqCollection*>(value)->cardinality();
}

TEST(Query, EachClassCarriesItsLanguageType) {
    QueryDatastore ds;
    EXPECT_EQ(TQTextQuery(&ds, "t").qlType(), TQ_LU_TEXT_QL_TYPE);
    EXPECT_EQ(TQImageQuery(&ds, "t").qlType(), TQ_LU_IMAGE_QL_TYPE);
    EXPECT_EQ(TQParametricQuery(&ds, "t").qlType(), TQ_LU_PARAMETRIC_QL_TYPE);
    TQSQLQuery sql(&ds, "SELECT 1");
    EXPECT_EQ(sql.qlType(), TQ_LU_SQL_QL_TYPE);
    // A copy keeps both the language type and the query text of its source.
    EXPECT_EQ(TQSQLQuery(sql).qlType(), TQ_LU_SQL_QL_TYPE);
    EXPECT_STREQ(TQSQLQuery(sql).queryString(), "SELECT 1");
    EXPECT_EQ(sql.datastore(), &ds);
    EXPECT_EQ(sql.status(), TQ_QUERY_NO_RESULTS);
}

TEST(Query, PrepareAddsPrepareQueryBeforeEndAndExecuteReopens) {
    QueryDatastore ds;
    TQParametricQuery q(&ds, "ITEM");
    // Null options and an array holding only End both become a list with just the added option. In
    // the third call it goes after A and B, since anything placed behind End would not be read.
    q.prepare(nullptr);
    TQNVPair onlyEnd[] = {TQNVPair("End")};
    q.prepare(onlyEnd);
    TQNVPair two[] = {TQNVPair("A"), TQNVPair("B"), TQNVPair("End")};
    q.prepare(two);
    using Names = std::vector<std::string>;
    ASSERT_EQ(ds.optionNames.size(), 3u);
    EXPECT_EQ(ds.optionNames[0], (Names{"Prepare Query"}));
    EXPECT_EQ(ds.optionNames[1], (Names{"Prepare Query"}));
    EXPECT_EQ(ds.optionNames[2], (Names{"A", "B", "Prepare Query"}));
    EXPECT_EQ(ds.types[2], TQ_LU_PARAMETRIC_QL_TYPE);
    EXPECT_EQ(liveCursors, 1);  // each prepare dropped the cursor before
    EXPECT_EQ(q.status(), TQ_QUERY_NO_RESULTS);
    // The prepared cursor would report 3, but the query answers 0 until it has been executed.
    EXPECT_EQ(q.numberOfResults(), 0u);

    // Prepared: execute reopens the same cursor (closing it when open).
    ScriptedCursor* cursor = ds.last;
    // The prepared cursor is still closed, so the first execute only opens it. The second finds it
    // open and closes it first. The datastore is not asked again, so its text count stays at 3.
    q.execute(nullptr);
    q.execute(two);
    EXPECT_EQ(cursor->calls, (Names{"open()", "close", "open(options)"}));
    EXPECT_EQ(ds.texts.size(), 3u);
    EXPECT_EQ(q.status(), TQ_QUERY_RESULTS_READY);
    EXPECT_EQ(q.numberOfResults(), 3u);

    // result walks the cursor, skipping the null object, and drops it.
    TQAny first = q.result(0);
    // Four fetches gave three objects. The query has deleted the cursor by now, so the local
    // pointer to it must not be used from here on.
    EXPECT_EQ(cardinalityOf(first), 3u);
    EXPECT_EQ(liveCursors, 0);
    EXPECT_EQ(q.status(), TQ_QUERY_NO_RESULTS);
    EXPECT_EQ(q.numberOfResults(), 0u);
    // Retained: the same collection again, then released, then nothing.
    EXPECT_EQ(static_cast<tqCollection*>(q.result(0)), static_cast<tqCollection*>(first));
    EXPECT_EQ(static_cast<tqCollection*>(q.result(1)), static_cast<tqCollection*>(first));
    EXPECT_TRUE(q.result(0).isNull());
    delete static_cast<tqCollection*>(first);  // the caller's, with its objects

    // After the results are taken, execute asks the datastore afresh.
    q.execute(nullptr);
    EXPECT_EQ(ds.texts.size(), 4u);
    // An empty list shows that this request went out as a plain execute, without the prepare
    // option.
    EXPECT_EQ(ds.optionNames[3], Names{});
}

TEST(Query, ResultSetCursorHandsTheCursorOverOnce) {
    QueryDatastore ds;
    auto q = std::make_unique<TQTextQuery>(&ds, "word");
    // Before anything has run there is no cursor to hand over, and the answer is null instead of
    // an error.
    EXPECT_EQ(q->resultSetCursor(), nullptr);
    q->execute(nullptr);
    std::unique_ptr<tqResultSetCursor> cursor(q->resultSetCursor());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(q->resultSetCursor(), nullptr);
    // With the cursor gone, the query has nothing left to collect results from or to count.
    EXPECT_TRUE(q->result(0).isNull());
    EXPECT_EQ(q->numberOfResults(), 0u);
    q.reset();
    EXPECT_EQ(liveCursors, 1);  // the handed-out cursor survives its query
}

TEST(Query, SqlQueriesHandOutTheirCollectionOnlyOnce) {
    QueryDatastore ds;
    TQSQLQuery q(&ds, "SELECT *");
    q.execute(nullptr);
    std::unique_ptr<tqCollection> results(static_cast<tqCollection*>(q.result(0)));
    EXPECT_EQ(results->cardinality(), 3u);
    // Unlike the parametric query above, nothing is retained: the first call gives the collection
    // away and the next returns a null value.
    EXPECT_TRUE(q.result(0).isNull());
}

TEST(Query, ExpressionQueriesRunTheExpressionAndShareItWithCopies) {
    QueryDatastore ds;
    {
        auto* expr = new CountedExpr();
        auto original = std::make_unique<TQImageQuery>(&ds, expr);
        EXPECT_STREQ(original->queryString(), "");
        TQNVPair options[] = {TQNVPair("A"), TQNVPair("End")};
        // A query built on an expression passes the expression itself to the datastore, for
        // prepare as well as execute. Its text is empty and no text command is sent.
        original->prepare(options);
        TQImageQuery copy(*original);
        copy.execute(options);
        // The second entry comes from the copy, which made its own request instead of reusing the
        // cursor its source had prepared.
        EXPECT_EQ(ds.exprs, (std::vector<TQCQExpr*>{expr, expr}));
        EXPECT_TRUE(ds.texts.empty());
        original.reset();
        EXPECT_EQ(liveExprs, 1);  // the copy still holds it
    }
    EXPECT_EQ(liveExprs, 0);
    // An SQL query leaves the expression to its creator.
    CountedExpr mine;
    { TQSQLQuery sql(&ds, &mine); TQSQLQuery copy(sql); }
    // This expression lives on the stack, so a query that deleted it would free memory it does not
    // own. The count shows that it outlived both SQL queries.
    EXPECT_EQ(liveExprs, 1);
    EXPECT_EQ(liveCursors, 0);
}

TEST(Query, FailuresLeaveTheQueryWithoutACursorAndAPrepareFailureUnprepared) {
    QueryDatastore ds;
    TQTextQuery q(&ds, "x");
    q.prepare(nullptr);
    ds.fail = true;
    EXPECT_THROW(q.prepare(nullptr), TQUsageError);
    // The cursor from the first prepare was already dropped before the second one failed, so none
    // is left.
    EXPECT_EQ(liveCursors, 0);
    ds.fail = false;
    // The prepared mark is left without a cursor: execute asks afresh
    // (the datastore saw the failed prepare too).
    q.execute(nullptr);
    // Three requests: the first prepare, the refused one and this execute.
    EXPECT_EQ(ds.texts.size(), 3u);
    EXPECT_EQ(q.numberOfResults(), 3u);
    // A null datastore is accepted on construction. The error comes when the query first needs it,
    // in execute and in prepare alike.
    TQTextQuery orphan(nullptr, "x");
    EXPECT_THROW(orphan.execute(nullptr), TQUsageError);
    EXPECT_THROW(orphan.prepare(nullptr), TQUsageError);
}

}  // namespace
