// The federated query object over a datastore that records what it is
// asked: the options prepare passes on, a prepared cursor reopened instead
// of a second run, and an expression query that passes no options.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQFederatedQuery.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace {

// Lives in the datastore and is shared by reference with the cursors it hands out, so opens and
// closes add up over all of them. The datastore must outlive its cursors; the tests declare it
// first for that reason.
struct Record {
    std::vector<std::string> runs;  // "text:<option names>" or "expression"
    int opens = 0;
    int closes = 0;
};

class CountingCursor : public tqResultSetCursor {
public:
    explicit CountingCursor(Record& record) : _record(record) {}
    int isOpen() const override { return _open; }
    void open(const TQNVPair*) override { open(); }
    void open() override {
        ++_record.opens;
        _open = 1;
    }
    void close() override {
        ++_record.closes;
        _open = 0;
    }
    unsigned long cardinality() override { return 3; }

private:
    Record& _record;
    // A new cursor counts as open, like one fresh from execute(), so a reopening shows up as one
    // close followed by one open.
    int _open = 1;
};

class RecordingDatastore : public tqDatastore {
public:
    RecordingDatastore() : tqDatastore("Fed", "REC") {}
    using tqDatastore::execute;
    tqResultSetCursor* execute(const char*, short, const TQNVPair* options) override {
        std::string names = "text:";
        // The array has no length; the pair named End closes it. Null options leave the bare
        // prefix text: in the record.
        for (const TQNVPair* p = options; p != nullptr; ++p) {
            names += static_cast<char*>(p->getName());
            if (p->getName() == "End") break;
            names += ",";
        }
        record.runs.push_back(names);
        return new CountingCursor(record);
    }
    // This overload has no options parameter, so the record shows only that an expression was run.
    tqResultSetCursor* execute(TQCQExpr*) override {
        record.runs.push_back("expression");
        return new CountingCursor(record);
    }
    Record record;
};

TEST(FedQueryObject, PrepareAddsItsPairAndLaterExecutesReopen) {
    RecordingDatastore ds;
    TQFederatedQuery query(&ds, "PARAMETRIC_SEARCH=(COND=(a == 1))");
    TQNVPair given[3] = {TQNVPair("A", TQAny(1L)), TQNVPair("B"), TQNVPair("End")};
    query.prepare(given);
    // given + 2 points at the closing pair, which makes it an empty option list. The added pair is
    // placed before End, and a null list gives the same result.
    query.prepare(given + 2);
    query.prepare(nullptr);
    EXPECT_EQ(ds.record.runs, (std::vector<std::string>{"text:A,B,Prepare Query,End", "text:Prepare Query,End",
                                                         "text:Prepare Query,End"}));
    EXPECT_EQ(query.status(), TQ_QUERY_NO_RESULTS);
    query.execute(nullptr);
    query.execute(given);
    // Both executes used the prepared cursor: the runs stay at the three prepares, while the
    // cursor was closed and opened once per execute.
    EXPECT_EQ(ds.record.runs.size(), 3u);
    EXPECT_EQ(ds.record.closes, 2);
    EXPECT_EQ(ds.record.opens, 2);
    EXPECT_EQ(query.numberOfResults(), 3u);
    EXPECT_EQ(query.status(), TQ_QUERY_RESULTS_READY);
    // The cursor handed out ends the preparation: the next execute runs again.
    std::unique_ptr<tqResultSetCursor> cursor(query.resultSetCursor());
    ASSERT_NE(cursor, nullptr);
    query.execute(given);
    // The caller's options arrive unchanged here, without the pair that prepare() adds.
    EXPECT_EQ(ds.record.runs.back(), "text:A,B,End");
}

TEST(FedQueryObject, AnExpressionQueryPassesNoOptions) {
    RecordingDatastore ds;
    auto* expression = new TQCQExpr(new TQQExpr());
    expression->setQLType(6);
    TQFederatedQuery query(&ds, expression);
    EXPECT_EQ(query.qlType(), 6);
    EXPECT_EQ(query.queryExpression(), expression);
    TQNVPair given[2] = {TQNVPair("A"), TQNVPair("End")};
    query.prepare(given);
    query.execute(given);
    // prepare() ran the expression and execute() reopened its cursor, hence a single entry for two
    // calls.
    EXPECT_EQ(ds.record.runs, (std::vector<std::string>{"expression"}));
    // The copy gets an expression of its own with the same settings. It does not share the
    // prepared cursor either, so its execute() below is a second run.
    TQFederatedQuery copy(query);
    EXPECT_NE(copy.queryExpression(), expression);
    EXPECT_EQ(copy.queryExpression()->getQLType(), 6);
    copy.execute(nullptr);
    EXPECT_EQ(ds.record.runs.size(), 2u);
}

}  // namespace
