// Text and combined federated queries, which relational members refuse,
// run on recording members of type FAKE: what each member is sent. FAKE1
// holds JOURNAL (its native entity text searchable) and has FAKE2 as its
// search server; FAKE2 holds the text index FIDX of JOURNALTEXT, associated
// with FAKE1's mapping, and a JOURNAL mapping that no search server serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeMember.h"
#include "FedMappingCatalog.h"
#include "PQueryStringFed.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQCQExpr.h"
#include "TQException.h"
#include "TQQExpr.h"
#include "TQSchemaMappingFed.h"
#include "TQSearchCriteria.h"
#include "TQSearchTemplateFed.h"
#include "tqResultSetCursor.h"

namespace {

class FedFakeMemberTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        FedMappingTest::SetUp();
        fakemember::reset();
        fedtest::addWord(8, 30, "Recording server");
        fedtest::addServerType(4, "FAKE", 30);
        fedtest::addWord(7, 31, "Fake one");
        fedtest::addWord(7, 32, "Fake two");
        fedtest::addServer(4, "FAKE1", 4, "", 31);
        fedtest::addServer(5, "FAKE2", 4, "", 32);
        fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                               {"INSERT INTO FAASSOCSERV VALUES (5, 4)", "INSERT INTO FAOPTIONS VALUES (1)"});
        journal("FAKE1", "FJOURNALS", 1);
        journal("FAKE2", "FARTICLES", 0);
        TQSchemaMappingFed text(ds.get());
        text.setMappedEntityName("JOURNALTEXT");
        text.setMappedEntityType(2);
        text.setServerName("FAKE2");
        text.setEntityName("FIDX");
        text.setAssocMappedEntityName("JOURNAL");
        text.setAssocEntityName("FJOURNALS");
        text.add();
        catalogue()->commit();
    }
    void TearDown() override {
        FedMappingTest::TearDown();
        fakemember::reset();
    }
    void journal(const char* server, const char* native, int textSearchable) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName("JOURNAL");
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        m.setAssocEntityTextSearchable(textSearchable);
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds.get());
            a->setName(side == 0 ? "TITLE" : "FTITLE");
            a->setType(1);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
        m.add();
    }
    // Runs the query; the members answer no cursor, so the federated cursor
    // comes back empty. What the members were sent, in order.
    std::vector<std::string> sent(const std::string& query) {
        fakemember::state().described.clear();
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query.c_str(), 6, nullptr));
        EXPECT_EQ(cursor->cardinality(), 0u);
        return fakemember::state().described;
    }
    std::vector<std::string> sent(TQCQExpr* expression) {
        fakemember::state().described.clear();
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(expression));
        return fakemember::state().described;
    }
};

const std::string kParametric = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(TITLE == 'x'))";
const std::string kText = "TEXT_SEARCH=(COND=('annual'));OPTION=(SEARCH_INDEX=JOURNALTEXT;MAX_RESULTS=5)";
const std::string kFakeOneLeaf = "3@FAKE1/FAKE [JOURNAL;FAKE1;FJOURNALS:1 ";
const std::string kTextLeaf = "1@FAKE2/FAKE assoc=JOURNAL;FAKE1;FJOURNALS [JOURNALTEXT;FAKE2;FIDX:2 ";
const std::string kJoinedTextLeaf = "1@FAKE2/FAKE [JOURNALTEXT;FAKE2;FIDX:2 (annual) {MAX_RESULTS=5}])";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(FedFakeMemberTest, ATextQueryGoesToTheAssociatedServerWithItsRootOnTheTextServer) {
    const std::vector<std::string> queries = sent(kText);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].rfind("1 FAKE1/FAKE: " + kTextLeaf, 0), 0u) << queries[0];
    EXPECT_TRUE(has(queries[0], "annual")) << queries[0];
    EXPECT_TRUE(has(queries[0], "{MAX_RESULTS=5}")) << queries[0];
    EXPECT_EQ(fakemember::state().connects, (std::vector<std::string>{"FAKE1/" + std::string(static_cast<char*>(ds->userName()))}));

    // Through the associated entity: its text-searchable mappings only.
    const std::vector<std::string> associated = sent("TEXT_SEARCH=(COND=(annual));OPTION=(ASSOCIATED_ENTITY=JOURNAL)");
    ASSERT_EQ(associated.size(), 1u);
    EXPECT_EQ(associated[0].rfind("1 FAKE1/FAKE: 1@FAKE1/FAKE [JOURNAL;FAKE1;FJOURNALS:2 ", 0), 0u) << associated[0];
}

TEST_F(FedFakeMemberTest, AndJoinsBothHalvesOrAddsParametricQueries) {
    const std::vector<std::string> joined = sent(kParametric + " AND " + kText);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].rfind("6 FAKE1/FAKE: (" + kFakeOneLeaf, 0), 0u) << joined[0];
    EXPECT_TRUE(has(joined[0], " AND " + kJoinedTextLeaf)) << joined[0];

    const std::vector<std::string> either = sent(kParametric + " OR " + kText);
    ASSERT_EQ(either.size(), 2u);
    EXPECT_TRUE(has(either[0], " OR " + kJoinedTextLeaf)) << either[0];
    EXPECT_EQ(either[1].rfind("3 FAKE2/FAKE: 3@FAKE2/FAKE [JOURNAL;FAKE2;FARTICLES:1 ", 0), 0u) << either[1];

    // A member refusing the logon is skipped at 16, the others still run.
    TQAny skip(static_cast<unsigned short>(16));
    ds->disconnect();
    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    ds->setOption(300, skip);
    fakemember::failLogon("FAKE2");
    const std::vector<std::string> skipped = sent(kParametric + " OR " + kText);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].rfind("6 FAKE1/FAKE: ", 0), 0u) << skipped[0];
    // At 32 the refusal fails the query, naming server and account.
    TQAny fail(static_cast<unsigned short>(32));
    ds->setOption(300, fail);
    std::string text;
    try {
        sent(kParametric + " OR " + kText);
    } catch (const TQLogonFailure& e) {
        text = e.text(0);
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "FAKE2");
    }
    // The member's own text, then the server and account it was refused.
    EXPECT_EQ(text.rfind("fake logon refused", 0), 0u) << text;
    const std::string account = "[SERVER=FAKE2:USERID=" + std::string(static_cast<char*>(ds->userName())) + "]";
    EXPECT_NE(text.find(account), std::string::npos) << text;
}

TEST_F(FedFakeMemberTest, TemplateQueriesAskForAttributesAndSkipExcludedServers) {
    TQCQExpr expression(PQueryStringFed::parse((kParametric + ";OPTION=(CONTENT=IDONLY)").c_str()));
    expression.setQLType(6);
    expression.setSearchTemplateName("BYTITLE");
    std::vector<std::string> queries = sent(&expression);
    ASSERT_EQ(queries.size(), 2u);
    for (const std::string& q : queries) {
        EXPECT_TRUE(has(q, "CONTENT=ATTRONLY")) << q;
        EXPECT_FALSE(has(q, "IDONLY")) << q;
    }
    ds->excludeServer("FAKE2", "BYTITLE");
    queries = sent(&expression);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].rfind("3 FAKE1/FAKE: ", 0), 0u) << queries[0];
    // Without a template name nothing is excluded and IDONLY stays.
    expression.setSearchTemplateName("");
    queries = sent(&expression);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_TRUE(has(queries[1], "CONTENT=IDONLY")) << queries[1];
}

TEST_F(FedFakeMemberTest, WithoutTheCacheQueryOnlyRegistersTheQuerysOwnMappings) {
    auto registeredBy = [&](const char* connectString) {
        ds->disconnect();
        TQAny off(0L);
        ds->setOption(71, off);
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, connectString);
        fakemember::state().mappings.clear();
        sent(kText);
        std::vector<std::string> names = fakemember::state().mappings;
        std::sort(names.begin(), names.end());
        return names;
    };
    // Every mapping of the text server, and for a text mapping those of its
    // associated server too.
    EXPECT_EQ(registeredBy(""), (std::vector<std::string>{"JOURNAL;FAKE1;FJOURNALS", "JOURNAL;FAKE2;FARTICLES",
                                                          "JOURNALTEXT;FAKE2;FIDX"}));
    EXPECT_EQ(registeredBy("QUERYONLY=true"), (std::vector<std::string>{"JOURNALTEXT;FAKE2;FIDX"}));
}

}  // namespace

namespace {

// A template of a parametric and a text criterion runs as the combined
// query its expression makes: the members that hold both halves get them
// joined, with the template's name on the back-end query.
TEST_F(FedFakeMemberTest, ATemplateOfBothKindsSendsTheCombinedQuery) {
    TQSearchTemplateFed t(ds.get());
    t.setName("Titles with words");
    t.setEntityName("JOURNAL");
    auto* title = new TQSearchCriteria("JOURNAL", "TITLE");
    title->setName("Title");
    title->setType(1);
    title->setDataType(1);
    title->setOperator(1);
    title->setValue("x");
    t.addCriteria(title);
    auto* words = new TQSearchCriteria();
    words->setName("Words");
    words->setType(2);
    words->setEntityName("JOURNALTEXT");
    words->setValue("annual");
    t.addCriteria(words);
    std::unique_ptr<TQCQExpr> expression(t.createQueryExpr());
    const std::vector<std::string> queries = sent(expression.get());
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].rfind("6 FAKE1/FAKE: (" + kFakeOneLeaf, 0), 0u) << queries[0];
    EXPECT_TRUE(has(queries[0], "'x'")) << queries[0];
    EXPECT_TRUE(has(queries[0], " AND 1@FAKE2/FAKE [JOURNALTEXT;FAKE2;FIDX:2 (annual)")) << queries[0];
}

}  // namespace
