// Federated queries end to end: the query string split into one query per
// member, run on relational members MEMBERA and MEMBERB through their
// mappings and read through one cursor, evaluated into results grouped by
// member, or run through a query object; member failures by the
// member-failure option; members kept in one place at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "PEnDeCrypt.h"
#include "PQueryStringFed.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQFederatedCollection.h"
#include "TQFederatedQuery.h"
#include "TQQExpr.h"
#include "TQResultsFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqQuery.h"
#include "tqResultSetCursor.h"

namespace {

const char* const SINCE_2001 = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR >= 2001))";

struct Raised {
    unsigned long id = 0;
    std::string name, text, state;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            name = e.name();
            text = e.text(0);
            state = e.errorState();
        }
    }
};

std::string str(TQString t) { return static_cast<char*>(t); }

std::string titleOf(TQDDO* row) { return str(row->getData(1).toString()); }

// Every title the cursor delivers, in order.
std::vector<std::string> titles(tqResultSetCursor* cursor) {
    std::vector<std::string> out;
    while (cursor != nullptr && cursor->isValid() != 0) {
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        if (row == nullptr) break;
        out.push_back(titleOf(row.get()));
    }
    return out;
}

// The titles of each member collection of federated results.
std::vector<std::vector<std::string>> byMember(TQResultsFed* results) {
    std::vector<std::vector<std::string>> out;
    std::unique_ptr<tqIterator> members(results->createMemberIterator());
    while (members->more() != 0) {
        auto* member = static_cast<tqCollection*>(members->next()->value());
        out.emplace_back();
        std::unique_ptr<tqIterator> it(member->createIterator());
        while (it->more() != 0) out.back().push_back(titleOf(static_cast<TQDDO*>(it->next()->value())));
    }
    return out;
}

const std::vector<std::string> kSince2001{"Bulletin", "Chronicle", "Notes", "Review"};

class FedExecuteTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        FedMappingTest::SetUp();
        fedtest::seedRelationalMembers(ds.get(), {{"Annals", 2000}, {"Bulletin", 2001}, {"Chronicle", 2003}},
                                       {{"Old", 1999}, {"Notes", 2002}, {"Review", 2005}});
        catalogue()->commit();
    }
    void setFailureOption(unsigned short value) {
        TQAny v(value);
        ds->setOption(300, v);
    }
    void catalogueStatement(const std::string& statement) {
        fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, {statement});
    }
    // MEMBERB's mapped account: a user its data source does not know.
    void refuseMemberB() {
        PEnDeCrypt cipher;
        char plain[] = "none";
        const std::string stored = static_cast<char*>(cipher.encrypt(plain));
        std::string user = str(ds->userName());
        for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        catalogueStatement("INSERT INTO FAUSERMAP VALUES ('" + user + "', 2, 'nobody', '" + stored + "')");
    }
    std::unique_ptr<tqResultSetCursor> run(const char* query = SINCE_2001) {
        return std::unique_ptr<tqResultSetCursor>(ds->execute(query, 6, nullptr));
    }
};

TEST_F(FedExecuteTest, OneCursorReadsEachMemberInTurnAndGivesTheMembersBack) {
    std::unique_ptr<tqResultSetCursor> cursor = run();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);
    EXPECT_EQ(cursor->cardinality(), 4u);
    EXPECT_EQ(titles(cursor.get()), kSince2001);

    // Deleting the cursor puts both members back: the next query connects
    // nothing.
    cursor.reset();
    tabracli::Faults::failOnce("SQLDriverConnect", "08001", -30081, "no member connect expected");
    cursor = run();
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    tabracli::Faults::clear();
    EXPECT_EQ(titles(cursor.get()), kSince2001);

    // While that cursor reads its members, another query gets members of
    // its own; both read to the end, in any interleaving.
    std::unique_ptr<tqResultSetCursor> other = run("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR < 2001))");
    cursor = run();
    std::unique_ptr<TQDDO> first(cursor->fetchNext());
    EXPECT_EQ(titles(other.get()), (std::vector<std::string>{"Annals", "Old"}));
    EXPECT_EQ(titleOf(first.get()), "Bulletin");
    EXPECT_EQ(titles(cursor.get()), (std::vector<std::string>{"Chronicle", "Notes", "Review"}));
    // Cursors still open at disconnect go with it, members too (once each).
    ds->disconnect();
    cursor.release();
    other.release();
}

TEST_F(FedExecuteTest, EvaluateGroupsTheResultsByMember) {
    TQAny value = ds->evaluate(SINCE_2001, 6, nullptr);
    ASSERT_EQ(value.typeCode(), TQAny::tc_collection);
    std::unique_ptr<TQResultsFed> results(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(results->memberCardinality(), 2u);
    EXPECT_EQ(results->cardinality(), 4u);
    EXPECT_EQ(byMember(results.get()),
              (std::vector<std::vector<std::string>>{{"Bulletin", "Chronicle"}, {"Notes", "Review"}}));
    EXPECT_EQ(Raised([&] { results->evaluate(SINCE_2001, 6, nullptr); }).id, 341u);

    // A member without rows adds no member collection.
    value = ds->evaluate("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR == 2003))", 6, nullptr);
    results.reset(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(results->memberCardinality(), 1u);
    EXPECT_EQ(byMember(results.get()), (std::vector<std::vector<std::string>>{{"Chronicle"}}));

    // The expression form gives the same, and so does a query object.
    TQCQExpr expression(PQueryStringFed::parse(SINCE_2001));
    expression.setQLType(6);
    value = ds->evaluate(&expression);
    results.reset(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(results->cardinality(), 4u);
    std::unique_ptr<tqQuery> query(ds->createQuery(SINCE_2001, 6, nullptr));
    value = ds->evaluate(query.get());
    results.reset(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(results->memberCardinality(), 2u);

    // Results without a federated collection hold nothing.
    TQResultsFed bare(*ds);
    EXPECT_EQ(bare.cardinality(), 0u);
    EXPECT_EQ(bare.createIterator(), nullptr);
    EXPECT_EQ(bare.createMemberIterator(), nullptr);
    bare.addElement(TQAny(TQString("x")));
    EXPECT_EQ(bare.cardinality(), 0u);
    std::unique_ptr<TQResultsFed> none(ds->toFedResults(nullptr));
    EXPECT_EQ(none->cardinality(), 0u);
    EXPECT_EQ(none->memberCardinality(), 0u);
}

TEST_F(FedExecuteTest, AQueryObjectHandsItsOutcomeOutOnce) {
    std::unique_ptr<tqQuery> query(ds->createQuery(SINCE_2001, 6, nullptr));
    EXPECT_EQ(query->qlType(), 6);
    EXPECT_EQ(query->status(), TQ_QUERY_NO_RESULTS);
    query->execute(nullptr);
    EXPECT_EQ(query->status(), TQ_QUERY_RESULTS_READY);
    EXPECT_EQ(query->numberOfResults(), 4u);
    TQAny first = query->result(1);
    ASSERT_EQ(first.typeCode(), TQAny::tc_collection);
    std::unique_ptr<TQResultsFed> results(static_cast<TQResultsFed*>(static_cast<tqCollection*>(first.value())));
    EXPECT_EQ(results->cardinality(), 4u);
    EXPECT_TRUE(query->result(1).isNull());
    EXPECT_EQ(query->status(), TQ_QUERY_NO_RESULTS);
    EXPECT_EQ(query->numberOfResults(), 0u);

    // Executed again, the cursor is handed out once; results then are none.
    query->execute(nullptr);
    std::unique_ptr<tqResultSetCursor> cursor(query->resultSetCursor());
    EXPECT_EQ(query->resultSetCursor(), nullptr);
    EXPECT_TRUE(query->result(0).isNull());
    EXPECT_EQ(titles(cursor.get()), kSince2001);
    cursor.reset(ds->execute(query.get()));
    EXPECT_EQ(cursor->cardinality(), 4u);

    // result(0) keeps the results for later calls; a member without rows
    // still has its (empty) member collection.
    auto* expression = new TQCQExpr(PQueryStringFed::parse("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR == 2003))"));
    expression->setQLType(6);
    query.reset(ds->createQuery(expression));
    auto* federated = static_cast<TQFederatedQuery*>(query.get());
    EXPECT_EQ(federated->queryExpression(), expression);
    // A copy holds an expression of its own; each deletes its own.
    {
        TQFederatedQuery copy(*federated);
        ASSERT_NE(copy.queryExpression(), nullptr);
        EXPECT_NE(copy.queryExpression(), expression);
        copy.execute(nullptr);
        EXPECT_EQ(copy.numberOfResults(), 1u);
    }
    query->execute(nullptr);
    TQAny kept = query->result(0);
    EXPECT_EQ(query->result(0).value(), kept.value());
    results.reset(static_cast<TQResultsFed*>(static_cast<tqCollection*>(kept.value())));
    EXPECT_EQ(results->memberCardinality(), 2u);
    EXPECT_EQ(results->cardinality(), 1u);

    // Prepared once, executed twice: the same cursor reopened.
    query.reset(ds->createQuery(SINCE_2001, 6, nullptr));
    query->prepare(nullptr);
    query->execute(nullptr);
    query->execute(nullptr);
    EXPECT_EQ(query->numberOfResults(), 4u);

    EXPECT_EQ(Raised([&] { delete ds->createQuery(SINCE_2001, 3, nullptr); }).id, 303u);
    TQCQExpr wrongType(PQueryStringFed::parse(SINCE_2001));
    wrongType.setQLType(3);
    EXPECT_EQ(Raised([&] { delete ds->createQuery(&wrongType); }).id, 303u);
    EXPECT_EQ(Raised([&] { delete ds->createQuery(static_cast<TQCQExpr*>(nullptr)); }).id, 303u);
    EXPECT_EQ(Raised([&] { delete ds->execute(static_cast<tqQuery*>(nullptr)); }).id, 303u);
}

TEST_F(FedExecuteTest, AMemberRefusingTheAccountIsSkippedOrFailsTheQuery) {
    refuseMemberB();
    setFailureOption(16);
    std::unique_ptr<tqResultSetCursor> cursor = run();
    EXPECT_EQ(titles(cursor.get()), (std::vector<std::string>{"Bulletin", "Chronicle"}));
    cursor.reset();

    for (unsigned short option : {32, 8}) {
        setFailureOption(option);
        Raised refused([&] { run(); });
        EXPECT_EQ(refused.name, "TQLogonFailure") << option;
        EXPECT_EQ(refused.state, "MEMBERB");
        // The relational member names server and account itself: the text
        // says so once.
        const std::string account = "[SERVER=MEMBERB:USERID=nobody]";
        EXPECT_NE(refused.text.find(account), std::string::npos) << refused.text;
        EXPECT_EQ(refused.text.find("[SERVER="), refused.text.rfind("[SERVER=")) << refused.text;
        EXPECT_EQ(ds->_isQueryCacheActive(), 0);
    }
    // The failed queries left nothing behind: the next one runs as before.
    setFailureOption(16);
    cursor = run();
    EXPECT_EQ(titles(cursor.get()), (std::vector<std::string>{"Bulletin", "Chronicle"}));
}

TEST_F(FedExecuteTest, AMemberExecuteFailureIsPassedOnAs484) {
    fedtest::runStatements("MEMBERB", fedtest::USER, fedtest::PASSWORD, {"DROP TABLE ARTICLES"});
    Raised failed([&] { run(); });
    EXPECT_EQ(failed.id, 484u);
    EXPECT_EQ(failed.name, "TQDatastoreAccessError");
    EXPECT_EQ(failed.state, "MEMBERB");
    EXPECT_NE(failed.text.find("ARTICLES"), std::string::npos) << failed.text;
    EXPECT_NE(failed.text.find("[SERVER=MEMBERB:USERID="), std::string::npos) << failed.text;
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);

    // The failed query handed MEMBERA's member back to the pool and freed
    // MEMBERB's: the next query connects MEMBERB only (a second connect
    // would meet the armed fault and be skipped).
    setFailureOption(16);
    tabracli::Faults::failNth("SQLDriverConnect", 2, "08001", -30081, "one member connect expected");
    std::unique_ptr<tqResultSetCursor> cursor = run();
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    tabracli::Faults::clear();
    EXPECT_EQ(titles(cursor.get()), (std::vector<std::string>{"Bulletin", "Chronicle"}));
}

TEST_F(FedExecuteTest, AMemberFailingWhileEvaluatedLeavesNothingBehind) {
    // The third row fetched fails: what was read is freed with the cursor.
    tabracli::Faults::failNth("SQLFetch", 3, "58004", -1042, "injected fetch failure");
    EXPECT_NE(Raised([&] { ds->evaluate(SINCE_2001, 6, nullptr); }).id, 0u);
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    std::unique_ptr<tqQuery> query(ds->createQuery(SINCE_2001, 6, nullptr));
    query->execute(nullptr);
    tabracli::Faults::failNth("SQLFetch", 2, "58004", -1042, "injected fetch failure");
    EXPECT_NE(Raised([&] { query->result(1); }).id, 0u);
    tabracli::Faults::clear();
    // The members are usable again.
    TQAny value = ds->evaluate(SINCE_2001, 6, nullptr);
    std::unique_ptr<TQResultsFed> results(static_cast<TQResultsFed*>(static_cast<tqCollection*>(value.value())));
    EXPECT_EQ(results->cardinality(), 4u);
}

TEST_F(FedExecuteTest, WithoutUserMappingTheAccountMustBeRequested) {
    catalogueStatement("UPDATE FAOPTIONS SET CONTROL = 2");
    Raised prompt([&] { run(); });
    EXPECT_EQ(prompt.id, 483u);
    EXPECT_EQ(prompt.name, "TQLogonFailure");
    EXPECT_EQ(prompt.text, "PAV0483A: Prompt for User ID and Password for Server : ");
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);

    ds->requestConnection("MEMBERA", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBA");
    ds->requestConnection("MEMBERB", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBB");
    std::unique_ptr<tqResultSetCursor> cursor = run();
    EXPECT_EQ(titles(cursor.get()), kSince2001);
    // The requested members are this cursor's alone: a second query while
    // it is open connects members of its own, and each reads its rows.
    cursor = run();
    std::unique_ptr<TQDDO> first(cursor->fetchNext());
    std::unique_ptr<tqResultSetCursor> other = run();
    EXPECT_EQ(titles(other.get()), kSince2001);
    EXPECT_EQ(titles(cursor.get()), (std::vector<std::string>{"Chronicle", "Notes", "Review"}));
    other.reset();
    cursor.reset();
    // Back in the pool, both are found again without a connect.
    tabracli::Faults::failOnce("SQLDriverConnect", "08001", -30081, "no member connect expected");
    cursor = run();
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    tabracli::Faults::clear();
    EXPECT_EQ(cursor->cardinality(), 4u);
}

TEST_F(FedExecuteTest, Refusals) {
    EXPECT_EQ(Raised([&] { ds->execute(static_cast<TQCQExpr*>(nullptr)); }).id, 303u);
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);
    EXPECT_EQ(Raised([&] { run("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR >= 2001))"); }).id, 0u);
    EXPECT_EQ(Raised([&] { delete ds->execute(SINCE_2001, 3, nullptr); }).id, 303u);
    Raised parse([&] { run("PARAMETRIC_SEARCH=(COND=(Title = 'x'))"); });
    EXPECT_EQ(parse.id, 408u);
    EXPECT_NE(parse.text.find(" [=]"), std::string::npos) << parse.text;
    // No member query at all: an empty cursor.
    std::unique_ptr<tqResultSetCursor> none = run("TEXT_SEARCH=(COND=(x));OPTION=(ASSOCIATED_ENTITY=JOURNAL)");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cardinality(), 0u);
    EXPECT_EQ(none->fetchNext(), nullptr);
    none.reset();
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);
    // An entity the catalogue does not know: nothing is left running.
    TQCQExpr unknown(PQueryStringFed::parse("PARAMETRIC_SEARCH=(ENTITY=NOSUCH,COND=(YEAR >= 2001))"));
    unknown.setQLType(6);
    EXPECT_EQ(Raised([&] { delete ds->execute(&unknown); }).id, 470u);
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);

    ds->disconnect();
    TQCQExpr expression(PQueryStringFed::parse(SINCE_2001));
    expression.setQLType(6);
    EXPECT_EQ(Raised([&] { ds->execute(&expression); }).id, 391u);
    EXPECT_EQ(Raised([&] { run(); }).id, 310u);
    EXPECT_EQ(ds->_isQueryCacheActive(), 0);
}

}  // namespace
