// The search call as the library server receives it, the counting call, the
// retry with the union rewrite and the mapping of failed calls and row
// reads to the application's exceptions.
#include <gtest/gtest.h>

#include <string>

#include "ErrorOf.h"
#include "ResultCursorFixture.h"
#include "TQCQExpr.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TabraFaults.h"
#include "RecordedCalls.h"

using namespace cursortest;

namespace {

struct Expected {
    int16_t id;
    uint16_t type;
    std::string value;  // texts as sent; numbers in decimal
};

// An element type other than 1, 2 or 3 comes out as "?", which no expected value here uses, so the
// comparison fails instead of misreading the bytes.
std::string shown(const lsdouble::Element& e) {
    if (e.type == 1) return e.value;
    if (e.type == 2) return std::to_string(e.asShort());
    if (e.type == 3) return std::to_string(e.asLong());
    return "?";
}

// The size is asserted first because the loop indexes both lists by the same i. A failed ASSERT
// leaves only this helper, so the calling test still runs on to its later checks.
void expectElements(const lsdouble::SearchCall& call, const std::vector<Expected>& expected) {
    ASSERT_TRUE(call.blockError.empty()) << call.blockError;
    ASSERT_EQ(call.elements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(call.elements[i].id, expected[i].id) << "element " << i;
        EXPECT_EQ(call.elements[i].type, expected[i].type) << "element " << i;
        EXPECT_EQ(shown(call.elements[i]), expected[i].value) << "element " << i;
    }
}

using ResultCursorSearch = ResultCursorTest;

}  // namespace

// Later tests address elements by their position in this list: 1 for MAX_RESULTS, 5 for the
// latest-version flag, and 6 to 8 for OPT_ROWS, OPT_LEVEL and PRIVILEGE_CODE. The id alone would
// not do, as 90 occurs twice and 91 three times. An element inserted near the front therefore
// moves those checks too.
TEST_F(ResultCursorSearch, TheSearchBlockCarriesTheElementsInTheirOrderWithTheDefaults) {
    search->setPlainRows(3, kView, kItemType);
    auto c = cursor();
    // The fixture's cursor() opens by default, so the search has already been sent before any row
    // is fetched.
    ASSERT_EQ(search->callCount(), 1u);
    const lsdouble::SearchCall call = search->calls()[0];
    EXPECT_EQ(call.countFlag, 0);
    // The root table gets its access check: two pieces around one marker
    // group (alias, the marker's three columns, root flag, item type, view).
    expectElements(call, {{96, 3, "0"},
                          {90, 3, "0"},
                          {91, 3, "0"},
                          {127, 1, ""},
                          {163, 1, kQuery},
                          {172, 2, "0"},
                          {90, 3, "500"},
                          {91, 3, "-1"},
                          {91, 3, "-1"},
                          {165, 3, "2"},
                          {114, 3, "0"},
                          {166, 1,
                           "SELECT DISTINCT ClaimShort_1.ITEMID, ClaimShort_1.COMPONENTID, ClaimShort_1.VERSIONID, "
                           "2000 AS COMPONENTTYPEID, 1000 AS ITEMTYPEID FROM KYTUT01000001 ClaimShort_1 WHERE ("},
                          {170, 1, "ClaimShort_1"},
                          {167, 1, "ITEMID"},
                          {168, 1, " "},
                          {169, 1, "VERSIONID"},
                          {171, 2, "1"},
                          {55, 3, "1000"},
                          {138, 3, "1003"},
                          {166, 1, ")"}});
    EXPECT_EQ(drain(*c), 3);
    // Without options the block is retrieved with option 2 alone.
    ASSERT_EQ(retrievals->calls(), 1u);
    // The fixture records -1 when a list of options is given, so a 2 here also shows that no list
    // was passed.
    EXPECT_EQ(retrievals->options[0], 2);
}

TEST_F(ResultCursorSearch, OptionsReachTheBlockAndTheRetrievals) {
    search->setPlainRows(2, kView, kItemType);
    // The array carries no count; the pair named "End" closes it. PREFETCH_SIZE works twice: it
    // sets the cursor's block size to 4 and is still passed on to the retrieval, whereas the four
    // names that fill search elements do not appear there.
    TQNVPair options[] = {TQNVPair("MAX_RESULTS", TQAny(TQString("7"))), TQNVPair("OPT_ROWS", TQAny(TQString("20"))),
                          TQNVPair("OPT_LEVEL", TQAny(TQString("3"))),   TQNVPair("PRIVILEGE_CODE", TQAny(TQString("9"))),
                          TQNVPair("COLOUR", TQAny(TQString("blue"))),   TQNVPair("PREFETCH_SIZE", TQAny(TQString("4"))),
                          TQNVPair("End")};
    auto c = cursor(options);
    const lsdouble::SearchCall call = search->calls().at(0);
    ASSERT_GE(call.elements.size(), 9u);
    EXPECT_EQ(call.elements[1].asLong(), 7);
    EXPECT_EQ(call.elements[6].asLong(), 20);
    EXPECT_EQ(call.elements[7].asLong(), 3);
    EXPECT_EQ(call.elements[8].asLong(), 9);
    EXPECT_EQ(CursorAccess::blockSize(*c), 4);
    EXPECT_EQ(drain(*c), 2);
    // Unknown names pass through in their order, before the two the cursor adds.
    ASSERT_EQ(retrievals->calls(), 1u);
    EXPECT_EQ(retrievals->optionNames[0],
              (std::vector<std::string>{"COLOUR", "PREFETCH_SIZE", "RETRIEVE_OPTION", "NO_ERROR_IF_NOT_FOUND"}));
}

TEST_F(ResultCursorSearch, TheLatestVersionRequestIsSentOnEveryOpenButNeverRetrieved) {
    search->setPlainRows(2, kView, kItemType);
    // 258 is 256 + 2. The cursor keeps 2 as its retrieve option, and the rest shows up as 1 in
    // element 172, which is 0 by default.
    TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("258"))), TQNVPair("End")};
    auto c = cursor(options);
    EXPECT_EQ(drain(*c), 2);
    // The second open must send the flag again although the retrieve option is down to 2, so the
    // cursor has to remember the request apart from that option.
    c->close();
    c->open();
    EXPECT_EQ(drain(*c), 2);
    const auto calls = search->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        ASSERT_GE(call.elements.size(), 6u);
        EXPECT_EQ(call.elements[5].id, 172);
        EXPECT_EQ(call.elements[5].asShort(), 1);
    }
    EXPECT_EQ(CursorAccess::retrieveOption(*c), 2);
}

TEST_F(ResultCursorSearch, CountingSendsParameterTenAndNeedsAServerThatCounts) {
    search->setCount(42);
    EXPECT_EQ(ds().executeCount(kQuery, 7, nullptr), 42u);
    ASSERT_EQ(search->callCount(), 1u);
    EXPECT_EQ(search->calls()[0].countFlag, 1);
    EXPECT_EQ(search->calls()[0].elements.size(), 20u);  // the same block as the search
    // No transaction manager was passed in, so the call has to end the level it opened itself;
    // state 0 shows that nothing stays open.
    EXPECT_EQ(ds().getTxManagerKYT()->getState(), 0);

    // The server's version comes with the logon answer, so testing another version takes a new
    // connection.
    ds().disconnect();
    lsdouble::LogonAnswer older;
    older.users = {{"BOB", {"bobpw", false}}};
    older.version = "8.2.0.6";
    lsdouble::addLogon(older);
    ds().connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().executeCount(kQuery, 7, nullptr); }), 341u);
    // The count is still the 1 from before the reconnect: the refusal is raised on the client and
    // no search call is sent.
    EXPECT_EQ(search->callCount(), 1u);
}

namespace {

struct Failure {
    long lsRC, sqlRC;
    short kind;  // 0 Tabra, 1 Oracle
    unsigned long message;
    std::string state;  // "*": the bracketed state of the four codes
    bool inserts;
};

}  // namespace

// With lsRC 7015 the SQL code chooses the message: -401 gives 5052, -440 gives 5054, and -99 falls
// to the general 5050. The same condition has other numbers on the other kind, so 1031 there gives
// the 5259 that -551 gives here. A state of "*" only has to contain the lsRC in decimal, while
// other states must match exactly, the empty one included.
TEST_F(ResultCursorSearch, FailedCallsMapToOneMessagePerConditionOnBothKinds) {
    const std::vector<Failure> table = {
        {7148, -5, 0, 7148, "*", true},   {7005, 0, 0, 7005, "*", true},
        {7015, -401, 0, 5052, "", true}, {7015, -415, 0, 5052, "", true},  {7015, -440, 0, 5054, "", true},
        {7015, -21000, 0, 5056, "", true}, {7015, -551, 0, 5259, "*", false}, {7015, -130, 0, 5267, "*", false},
        {7015, -99, 0, 5050, "*", true}, {7015, 1031, 1, 5259, "check Library Server log for text", true},
        {7015, 1722, 1, 5052, "check Library Server log for text", true},
        {7015, 20000, 1, 5050, "check Library Server log for text", true},
        {7123, 4, 0, 5053, "", true},
    };
    search->setPlainRows(1, kView, kItemType);
    for (const Failure& f : table) {
        // The cursor is created closed so that its database kind can be set before the open that
        // fails.
        auto c = cursor(nullptr, 0);
        CursorAccess::setKind(*c, f.kind == 0 ? 0 : 1);
        // Two failing calls: a first 7146 would be retried once.
        search->failNext(2, f.lsRC, 3, f.sqlRC, 17);
        try {
            c->open();
            ADD_FAILURE() << f.lsRC << "/" << f.sqlRC << " opened";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), f.message) << f.lsRC << "/" << f.sqlRC;
            const std::string state = e.errorState();
            if (f.state == "*") {
                EXPECT_NE(state.find(std::to_string(f.lsRC)), std::string::npos) << state;
            } else {
                EXPECT_EQ(state, f.state) << f.lsRC << "/" << f.sqlRC;
            }
        }
        EXPECT_EQ(c->isOpen(), 0);
        EXPECT_EQ(ds().getTxManagerKYT()->getState(), 0) << "the implicit level of a failed open";
        // A failure that is not retried uses up only one of the two scripted calls; this drops the
        // other, so it can't reach the next row's search.
        search->failNext(0, 0, 0, 0, 0);
    }
}

TEST_F(ResultCursorSearch, TooLongForTheServerIsCompiledOnceMoreWithTheRewriteAndCalledOnceMore) {
    search->setPlainRows(2, kView, kItemType);
    for (long lsRC : {7074L, 7015L}) {
        // The double counts calls over the whole test, so each case compares with the count before
        // it: one refused call plus one repeat makes 2.
        const size_t before = search->callCount();
        search->failNext(1, lsRC, 0, lsRC == 7015 ? -101 : 0, 0);
        auto c = cursor();
        EXPECT_EQ(search->callCount() - before, 2u) << lsRC;
        EXPECT_NE(CursorAccess::optimizationFlags(*c) & 2UL, 0UL);
        EXPECT_EQ(drain(*c), 2);
    }
    // A second refusal reaches the caller as 7146.
    search->failNext(2, 7074, 0, 0, 0);
    // Both scripted refusals are needed here: with only one, the repeated call would succeed, as
    // in the loop above.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { cursor(); }), 7146u);
    // A cursor that already rewrites is not retried.
    const size_t before = search->callCount();
    // Only one refusal is scripted, so a repeat would have opened the cursor. The error and the
    // single call both show that none was made. The flags 0xFFFFFFFF already include bit 2, which
    // the retry would otherwise switch on.
    search->failNext(1, 7074, 0, 0, 0);
    TQNVPair flags[] = {TQNVPair("OPT_XQPE_OPT_FLAGS", TQAny(0xFFFFFFFFL)), TQNVPair("End")};
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { cursor(flags); }), 7146u);
    EXPECT_EQ(search->callCount() - before, 1u);
    EXPECT_EQ(ds().getTxManagerKYT()->getState(), 0);
}

TEST_F(ResultCursorSearch, RowReadFailuresMapBySqlState) {
    search->setPlainRows(3, kView, kItemType);
    struct Case {
        const char* state;
        unsigned long message;
    };
    for (const Case& k : {Case{"38798", 5057}, Case{"38784", 5055}, Case{"58004", 394}}) {
        auto c = cursor();
        // The fault is set after the cursor is open, so it strikes the read of the first row and
        // not the search call.
        tabracli::Faults::failOnce("SQLFetch", k.state, -443, "the text search failed");
        try {
            c->fetchNext();
            ADD_FAILURE() << k.state << " fetched";
        } catch (const TQDatastoreAccessError& e) {
            EXPECT_EQ(e.errorId(), k.message) << k.state;
            EXPECT_STREQ(e.errorState(), k.state);
            // 394 is the general message for a state without one of its own; its text must name
            // the call that failed, which is not checked for the two text-search states.
            if (k.message == 394) {
                EXPECT_NE(std::string(e.text(0)).find(":ResultSet.next() "), std::string::npos);
            }
        }
        // The failed load cleaned the cursor up and ended its level.
        EXPECT_EQ(c->isValid(), 0);
        EXPECT_EQ(c->isOpen(), 0);
        EXPECT_EQ(ds().getTxManagerKYT()->getState(), 0);
        tabracli::Faults::clear();
    }
}

// No options are passed, yet element 5 is 1 where the text query without options sends 0, so the
// request comes from the combined query itself. Closing and reopening must not lose it.
TEST_F(ResultCursorSearch, ACombinedQueryAsksForTheLatestVersionsOnEveryOpen) {
    search->setPlainRows(2, kView, kItemType);
    auto* term = new TQQTerm();
    term->setOpCode(1);
    term->setName("Amount");
    TQString values[] = {TQString("5")};
    term->setValues(values, 1);
    auto* sub = new TQQSubExpr();
    sub->setEntityName("ClaimShort");
    sub->setAssociatedEntityName("ClaimShort");
    sub->setQueryTerm(term);
    auto* leaf = new TQQExpr();
    leaf->setQLType(3);
    leaf->addSubQuery(sub);
    TQCQExpr expr(leaf);
    std::unique_ptr<tqResultSetCursor> c(ds().execute(&expr, ds().getTxManagerKYT(), 1));
    EXPECT_EQ(drain(*c), 2);
    c->close();
    c->open();
    EXPECT_EQ(drain(*c), 2);
    const auto calls = search->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        ASSERT_GE(call.elements.size(), 6u);
        EXPECT_EQ(call.elements[5].id, 172);
        EXPECT_EQ(call.elements[5].asShort(), 1);
    }
    // The processed options carry the request to the block retrievals.
    ASSERT_FALSE(retrievals->optionNames.empty());
    // A text query without options retrieves with a single option and records no names; here even
    // the first block goes out with an option list.
    EXPECT_EQ(retrievals->optionNames[0], (std::vector<std::string>{"RETRIEVE_OPTION", "NO_ERROR_IF_NOT_FOUND"}));
}
