// Whole compiles through PQueryEngineKYT::process over the scripted
// catalogue, for both database kinds, against SQL worked out by hand. Each
// access-control marker the optimizer joins to a WHERE prints as "1=1" in
// the SQL text (the query parts carry the checks themselves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "PQueryOptionsKYT.h"
#include "QEClassInstance.h"
#include "TQExceptionLocation.h"
#include "XQPELexer.h"

using namespace enginetest;

namespace {
constexpr const char* JOURNAL_COLUMNS =
    "SELECT DISTINCT Journal_1.ITEMID, Journal_1.COMPONENTID, Journal_1.VERSIONID, 1001 AS COMPONENTTYPEID, "
    "1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_1";

// Journal's own check is its table's marker.
const std::string JOURNAL = std::string(JOURNAL_COLUMNS) + " WHERE (1=1)";

std::string journalWhere(const std::string& condition) {
    return std::string(JOURNAL_COLUMNS) + " WHERE (" + condition + ") AND ((1=1))";
}

struct Case {
    const char* query;
    std::string tabra;
    std::string oracle;  // empty: the same as on Tabra
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"//Journal", JOURNAL, ""},
        {"/Journal[@Title = \"x\"]", journalWhere("Journal_1.Title = 'x'"), ""},
        // A child step after a step without predicate reads its own table only.
        {"/Journal/Entry",
         "SELECT DISTINCT Entry_3.ITEMID, Entry_3.COMPONENTID, Entry_3.VERSIONID, 1010 AS COMPONENTTYPEID, "
         "1001 AS ITEMTYPEID FROM KYTUT01010001 Entry_3 WHERE (1=1)",
         ""},
        // After a predicate it is joined on the parent's keys; the joined
        // child needs no check of its own beside its item's.
        {"/Journal[@Title = \"x\"]/Entry",
         "SELECT DISTINCT Entry_5.ITEMID, Entry_5.COMPONENTID, Entry_5.VERSIONID, 1010 AS COMPONENTTYPEID, "
         "1001 AS ITEMTYPEID FROM KYTUT01001001 Journal_1, KYTUT01010001 Entry_5 WHERE ((Journal_1.Title = 'x') AND "
         "((Journal_1.COMPONENTID = Entry_5.PARENTCOMPID) AND (Journal_1.VERSIONID = Entry_5.VERSIONID))) AND ((1=1))",
         ""},
        {"/Journal//Note",
         "SELECT DISTINCT Note_3.ITEMID, Note_3.COMPONENTID, Note_3.VERSIONID, 1011 AS COMPONENTTYPEID, "
         "1001 AS ITEMTYPEID FROM KYTUT01011001 Note_3 WHERE (1=1)",
         ""},
        // The target's identifiers come from the reference's own columns;
        // the target is checked beside the referencing table.
        {"/Citation/@CitedWork => Journal",
         "SELECT DISTINCT Citation_1.ATTR0110000021 AS ITEMID, Citation_1.ATTR0110000022 AS COMPONENTID, "
         "Citation_1.ATTR0110000023 AS VERSIONID, Citation_1.ATTR0110000024 AS COMPONENTTYPEID, "
         "Citation_1.ATTR0110000025 AS ITEMTYPEID FROM KYTUT01003001 Citation_1 WHERE "
         "((Citation_1.ATTR0110000024 = 1001) AND ((1=1))) AND ((1=1))",
         ""},
        {"/Journal[@Issued IN (\"2001-01-01\", \"O'Neil\")]",
         journalWhere("Journal_1.Issued IN ('2001-01-01','O''Neil')"),
         journalWhere("Journal_1.Issued IN (TO_DATE('2001-01-01', 'YYYY-MM-DD'),'O''Neil')")},
        {"/Journal[@Issued = \"2001-01-01\"]", journalWhere("Journal_1.Issued = '2001-01-01'"),
         journalWhere("Journal_1.Issued = TO_DATE('2001-01-01', 'YYYY-MM-DD')")},
        {"/Journal[@Title LIKE \"a'%\" ESCAPE \"'\"]", journalWhere("Journal_1.Title LIKE 'a''%' ESCAPE ''''"), ""},
        {"/Journal[contains-text-basic(@Title, \"word +x\") = 1]",
         journalWhere("contains(Journal_1.Title, '\"x\" &  FUZZY FORM OF 70 \"word\"') = 1"),
         journalWhere("contains(Journal_1.Title, '\"x\" &  ?\"word\"') > 0")},
        {"/Journal[@Issued = latest-version(.)]",
         std::string(JOURNAL_COLUMNS) +
             ", KYTSTITEMS001001 Items_3 WHERE (((Journal_1.ITEMID = Items_3.ITEMID) AND "
             "(Journal_1.Issued = Items_3.VERSIONID || '')) AND ((1=1))) AND ((1=1))",
         ""},
    };
    return table;
}

class QueryCompile : public ::testing::TestWithParam<short> {
protected:
    querycat::QueryCatalogue cat;
    KYTDBType kind{GetParam()};
    std::unique_ptr<PQueryEngineKYT> qe;
    void SetUp() override {
        querycat::QueryCatalogue::standard(cat);
        qe = std::make_unique<PQueryEngineKYT>(nullptr, &kind, &cat);
    }
    bool oracle() const { return GetParam() == 1; }
};

std::vector<std::string> locationsOf(TQException& e) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < e.locationCount(); ++i) out.push_back(e.locationAtIndex(i)->functionName());
    return out;
}
}  // namespace

TEST_P(QueryCompile, CompilesTheTableOfQueries) {
    for (const Case& c : cases()) {
        const std::string& expected = oracle() && !c.oracle.empty() ? c.oracle : c.tabra;
        EXPECT_EQ(str(qe->process(c.query)), expected) << c.query;
    }
}

TEST_P(QueryCompile, AValueQueryFailsWith5001AndTheThreadIsCleanAfterwards) {
    try {
        qe->process("/Journal/@Title");
        FAIL() << "no error";
    } catch (TQQueryException& e) {
        EXPECT_EQ(e.errorId(), 5001UL);
        EXPECT_EQ(str(e.queryString()), "/Journal/@Title");
        const auto locations = locationsOf(e);
        ASSERT_EQ(locations.size(), 2U);
        EXPECT_EQ(locations[0], "PQueryEngineKYT::sqlString");
        EXPECT_EQ(locations[1], "PQueryEngineKYT::sqlString");
    }
    // Nothing of the failed compile is left on the thread.
    EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr);
    EXPECT_EQ(str(qe->process("//Journal")), JOURNAL);
}

TEST_P(QueryCompile, AScannerErrorIsLocatedAtTheLexerFirst) {
    try {
        qe->process("/Journal[@Title = \"x]");
        FAIL() << "no error";
    } catch (TQQueryException& e) {
        const auto locations = locationsOf(e);
        ASSERT_GE(locations.size(), 2U);
        EXPECT_EQ(locations.front(), "XQPELexer::LexerError");
        EXPECT_EQ(locations.back(), "PQueryEngineKYT::sqlString");
    }
    EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr);
    // A second engine on the same thread compiles normally.
    PQueryEngineKYT other(nullptr, &kind, &cat);
    EXPECT_EQ(str(other.process("//Journal")), JOURNAL);
}

TEST_P(QueryCompile, ProcessWithoutTextParsesOnceAndNumbersAliasesAfresh) {
    EXPECT_EQ(str(qe->process("//Journal")), JOURNAL);
    const long lookUps = cat.lookUps;
    EXPECT_EQ(str(qe->process()), JOURNAL);
    EXPECT_EQ(cat.lookUps, lookUps);  // no second parse: the name was not looked up again
    qe->setQueryString("//Journal");
    EXPECT_EQ(str(qe->process()), JOURNAL);  // aliases start at 1 again
    EXPECT_GT(cat.lookUps, lookUps);
}

// The query writes a form feed of a value twice; the printed SQL keeps the
// pair, which the split into query parts reads back as one form feed, so a
// value never passes for a parameter marker: the one marker is Journal's.
TEST_P(QueryCompile, FormFeedsOfALiteralAreNoMarkers) {
    const std::string expected = journalWhere("Journal_1.Title = '(\f0\f)'");
    EXPECT_EQ(str(qe->process("/Journal[@Title = \"(\f\f0\f\f)\"]")), expected);
    long parts = 0;
    QueryPart** list = qe->getQueryParts(parts);
    ASSERT_EQ(parts, 2);
    EXPECT_EQ(str(list[0]->text), std::string(JOURNAL_COLUMNS) + " WHERE (Journal_1.Title = '(\f0\f)') AND ((");
    ASSERT_NE(list[0]->marker, nullptr);
    EXPECT_EQ(str(list[0]->marker->tableAlias), "Journal_1");
    EXPECT_EQ(str(list[1]->text), "))");
    EXPECT_EQ(list[1]->marker, nullptr);
    // A lone form feed is refused by the scanner.
    EXPECT_EQ(queryErrorOf([&] { qe->process("/Journal[@Title = \"a\fb\"]"); }).id, 7144);
}

TEST_P(QueryCompile, RefusesFunctionNamesThatAreNoIdentifiers) {
    for (const char* query : {"/Journal[\"f--x\"(@Title) = 1]", "/Journal[f--x(@Title) = 1]",
                              "/Journal[\"a b\"(@Title) = 1]"}) {
        QueryError e = queryErrorOf([&] { qe->process(query); });
        EXPECT_EQ(e.id, 5020) << query;
    }
    // A plain identifier and the language's own names pass.
    EXPECT_EQ(str(qe->process("/Journal[UPPER(@Title) = \"X\"]")), journalWhere("UPPER(Journal_1.Title) = 'X'"));
    EXPECT_EQ(str(qe->process("/Journal[SYS.F_1(@Title) = 1]")), journalWhere("SYS.F_1(Journal_1.Title) = 1"));
}

TEST_P(QueryCompile, DateFunctionsInAnyCase) {
    const std::string expected = oracle() ? journalWhere("TO_DATE('2001-01-01', 'YYYY-MM-DD') = Journal_1.Issued")
                                          : journalWhere("'2001-01-01' = Journal_1.Issued");
    EXPECT_EQ(str(qe->process("/Journal[lu-date(\"2001-01-01\") = @Issued]")), expected);
    EXPECT_EQ(str(qe->process("/Journal[LU-DATE(\"2001-01-01\") = @Issued]")), expected);
    // A time literal keeps its text when the predicate is translated once per branch.
    const std::string time = oracle() ? "TO_DATE('1970-01-01-10.30.00', 'YYYY-MM-DD-HH24.MI.SS')" : "'10.30.00'";
    const std::string both = str(qe->process("(/Journal/Entry/Note/Remark | //Remark)[@Slot = \"10.30.00\"]"));
    EXPECT_NE(both.find(time), std::string::npos) << both;
    EXPECT_EQ(both.find("1970-01-01-1970"), std::string::npos) << both;
}

TEST_P(QueryCompile, ARunawayQueryEndsInError5020) {
    QueryError e = queryErrorOf([&] { qe->process("//*[//*[//*[//*[//*[//*]]]]]"); });
    EXPECT_EQ(e.id, 5020);
    EXPECT_GT(e.left, 0);
    EXPECT_GE(e.right, e.left);
    EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr);
    EXPECT_EQ(str(qe->process("//Journal")), JOURNAL);
}

TEST_P(QueryCompile, OperatorsParentStepsAndLists) {
    const std::string entryOfJournal = "(Journal_1.COMPONENTID = Entry_3.PARENTCOMPID) AND (Journal_1.VERSIONID = Entry_3.VERSIONID)";
    const struct {
        const char* query;
        std::string sql;
    } table[] = {
        // Two conditions over one table share its WHERE, the operator as written.
        {"/Journal[@Title = \"a\" or @Title = \"b\"]", journalWhere("(Journal_1.Title = 'a') or (Journal_1.Title = 'b')")},
        {"/Journal[@Title = \"a\" and not(@Title = \"b\")]",
         journalWhere("(Journal_1.Title = 'a') and (not (Journal_1.Title = 'b'))")},
        // A path as a condition is an EXISTS test; NOT of it a NOT EXISTS.
        {"/Journal[not(Entry)]",
         // (The child's table needs no check of its own beside its item's.)
         journalWhere("not EXISTS (SELECT DISTINCT Entry_3.ITEMID, Entry_3.COMPONENTID, Entry_3.VERSIONID, 1010 AS "
                      "COMPONENTTYPEID, 1001 AS ITEMTYPEID FROM KYTUT01010001 Entry_3 WHERE " + entryOfJournal + ")")},
        {"/Journal[@Issued not between \"2001-01-01\" and \"2002-01-01\"]",
         journalWhere(GetParam() == 1 ? "Journal_1.Issued not between TO_DATE('2001-01-01', 'YYYY-MM-DD') AND "
                                        "TO_DATE('2002-01-01', 'YYYY-MM-DD')"
                                      : "Journal_1.Issued not between '2001-01-01' AND '2002-01-01'")},
        {"/Journal[@Title is not null]", journalWhere("Journal_1.Title is not null")},
        {"/Journal[@Title != \"x\"]", journalWhere("Journal_1.Title <> 'x'")},
        // One type a list: its numbers beside a text are texts.
        {"/Journal[@Title not in (\"a\", 1, 2.50)]", journalWhere("Journal_1.Title not in ('a','1','2.50')")},
        {"/Journal[@Title in (1, 2.50)]", journalWhere("Journal_1.Title in (1,2.50)")},
        // The parent step joins the parent's table, the parent on the left.
        {"//Entry[@Pages > 1]/..",
         "SELECT DISTINCT Journal_5.ITEMID, Journal_5.COMPONENTID, Journal_5.VERSIONID, 1001 AS COMPONENTTYPEID, 1001 AS "
         "ITEMTYPEID FROM KYTUT01010001 Entry_1, KYTUT01001001 Journal_5 WHERE ((Entry_1.Pages > 1) AND "
         "((Journal_5.COMPONENTID = Entry_1.PARENTCOMPID) AND (Journal_5.VERSIONID = Entry_1.VERSIONID))) AND ((1=1))"},
        // The wildcard under the root keeps to the item-version view.
        {"/*",
         "SELECT DISTINCT ItemVersions_1.ITEMID, ItemVersions_1.COMPONENTID, ItemVersions_1.VERSIONID, "
         "ItemVersions_1.COMPONENTTYPEID, ItemVersions_1.ITEMTYPEID FROM KYTSVALLITEM001001 ItemVersions_1 WHERE (1=1)"},
        {"/Journal[contains-text-tabra(@Title, \"'a b' & 'c''d'\") = 1]",
         GetParam() == 1 ? "error 7227" : journalWhere("contains(Journal_1.Title, '\"a b\" & \"c''d\"') = 1")},
    };
    for (const auto& row : table) {
        std::string got;
        try {
            got = str(qe->process(row.query));
        } catch (TQException& e) {
            got = "error " + std::to_string(e.errorId());
        }
        EXPECT_EQ(got, row.sql) << row.query;
    }
}

TEST_P(QueryCompile, ErrorsAtTheirPositions) {
    const struct {
        const char* query;
        long id;
        long left;
        long right;
    } table[] = {
        {"Journal", 5012, 1, 7},                           // a relative path at the root
        {".", 5012, 1, 1},                                 // the context item at the root
        {"/@Title", 5013, 0, 0},                           // an attribute under the root
        {"/Journal[1]", 5017, 10, 11},                     // a predicate that is a number
        {"\"a\"[@Title]", 5008, 1, 11},                  // a predicate after a literal
        {"/Journal[1 or @Title = 1]", 5003, 13, 25},       // a value as a condition: the right operand's positions
        {"/Journal[Entry = 1]", 5263, 10, 19},             // components compared
        {"/Journal[@Title in (\"a\", @Title)]", 5274, 21, 32},
        {"/Journal/Entry/@Pages => Journal", 5014, 16, 22},
        {"/Journal[current-version(.) = 1]", 7130, 0, 0},
        {"/Journal[latest-version(@Title) = 1]", 7131, 0, 0},
        {"latest-version(.)", 7132, 0, 0},
        {"/Journal[UPPER(Entry) = 1]", 7145, 0, 0},
        {"/Journal[contains-text-basic(@Title, 3) = 1]", 5016, 39, 39},
        {"/Journal[contains-text-basic(@Title, \"\") = 1]", 5015, 40, 40},
        {"/Journal[contains-text-basic(@Title, \"a\\b\") = 1]", 5015, -1, -1},  // a backslash before a letter
        {"/Journal[contains-text(@Title, \"'a\") = 1]", GetParam() == 1 ? 7227L : 5015L, GetParam() == 1 ? 0L : 36L,
         GetParam() == 1 ? 0L : 36L},
        {"/Journal[score-oracle(@Title, \"a\") = 1]", GetParam() == 1 ? 0L : 7227L, 0, 0},
    };
    for (const auto& row : table) {
        QueryError e = queryErrorOf([&] { qe->process(row.query); });
        EXPECT_EQ(e.id, row.id) << row.query;
        if (e.id != 0 && row.left >= 0) {
            EXPECT_EQ(e.left, row.left) << row.query;
            EXPECT_EQ(e.right, row.right) << row.query;
        }
    }
    // The basic search text's own syntax error is the text of 5015.
    EXPECT_EQ(queryErrorOf([&] { qe->process("/Journal[contains-text-basic(@Title, \"\") = 1]"); }).text.rfind(
                  "Tokenizer constructor, query string is empty", 0),
              0U);
}

TEST_P(QueryCompile, ResultItemTypesAndOptions) {
    EXPECT_EQ(idsOf(qe->getResultItemTypes()), Ids{});  // nothing compiled yet
    qe->process("//Note");
    EXPECT_EQ(idsOf(qe->getResultItemTypes()), Ids{1001});
    // Any item type stands for every active item-type view, once each.
    qe->process("/*");
    EXPECT_EQ(idsOf(qe->getResultItemTypes()), (Ids{1001, 1002, 1003, 1004}));
    EXPECT_EQ(qe->getOrderByString().length(), 0UL);
    // The options record is the engine's once set, freed with it (ASan).
    EXPECT_EQ(qe->getOptions(), nullptr);
    auto* options = new PQueryOptionsKYT();
    qe->setOptions(options);
    EXPECT_EQ(qe->getOptions(), options);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueryCompile, ::testing::Values(short{0}, short{1}),
                         [](const ::testing::TestParamInfo<short>& info) {
                             return std::string(info.param == 0 ? "Tabra" : "Oracle");
                         });
