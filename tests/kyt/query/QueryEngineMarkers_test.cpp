// Alias numbers, access-control markers and the split of the printed SQL
// into query parts; the query utilities.
#include "EngineFixture.h"
#include "PQuerySyntaxExceptionKYT.h"
#include "TQLogMessageInserts.h"

using namespace enginetest;

// The engine's compile result, set as its pipeline sets it.
class PQueryEngineTestAccessKYT {
public:
    static void split(PQueryEngineKYT& qe, const std::string& raw) {
        qe._rawSqlString = TQString(raw.c_str());
        qe.parseRawQuery();
    }
    static std::string sql(PQueryEngineKYT& qe) { return str(qe._sqlString); }
};

namespace {
class EngineMarkers : public ::testing::Test {
protected:
    querycat::QueryCatalogue cat;
    KYTDBType kind{0};
    PQueryEngineKYT qe{nullptr, &kind, &cat};

    std::vector<MarkerInfo*> addMarkers(int n) {
        std::vector<MarkerInfo*> out;
        for (int i = 0; i < n; ++i) {
            const std::string alias = "T" + std::to_string(i + 1);
            out.push_back(new MarkerInfo(alias.c_str(), "ITEMID", "ITEMTYPEID", "VERSIONID"));
            qe.addMarker(out.back());
        }
        return out;
    }
    // Part texts and the marker each part owns.
    std::vector<std::pair<std::string, MarkerInfo*>> parts() {
        long n = 0;
        QueryPart** all = qe.getQueryParts(n);
        std::vector<std::pair<std::string, MarkerInfo*>> out;
        for (long i = 0; i < n; ++i)
            if (all[i] != nullptr) out.emplace_back(str(all[i]->text), all[i]->marker);
        return out;
    }
};
}  // namespace

TEST_F(EngineMarkers, AliasesAndMarkerNumbersStartAfresh) {
    EXPECT_EQ(qe.markerNumber(), 0);
    long n = 5;
    EXPECT_EQ(qe.getQueryParts(n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(qe.aliasNumber(), 1);
    EXPECT_EQ(qe.aliasNumber(), 2);
    addMarkers(2);
    EXPECT_EQ(qe.markerNumber(), 2);
}

TEST_F(EngineMarkers, MarkersCutTheSqlIntoParts) {
    const std::vector<MarkerInfo*> markers = addMarkers(2);
    PQueryEngineTestAccessKYT::split(qe, "A(\f0\f)B(\f1\f)C");
    const auto got = parts();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(std::string("A("), markers[0]));
    EXPECT_EQ(got[1], std::make_pair(std::string(")B("), markers[1]));
    EXPECT_EQ(got[2], std::make_pair(std::string(")C"), static_cast<MarkerInfo*>(nullptr)));
    EXPECT_EQ(PQueryEngineTestAccessKYT::sql(qe), "A(1=1)B(1=1)C");
}

TEST_F(EngineMarkers, TextsWithoutMarkersAndLiteralFormFeeds) {
    const struct {
        const char* raw;
        int markers;
        std::vector<std::string> texts;
        const char* sql;
    } cases[] = {
        {"SELECT 1", 0, {"SELECT 1"}, "SELECT 1"},
        {"AB\f\fC", 0, {"AB\fC"}, "AB\fC"},
        {"A(\f0\f", 1, {"A(", ""}, "A(1=1"},
        {"X\f\f(\f0\f)", 1, {"X\f(", ")"}, "X\f(1=1)"},
        {"(\f2\f)(\f0\f)(\f1\f)", 3, {"(", ")(", ")(", ")"}, "(1=1)(1=1)(1=1)"},
    };
    for (const auto& c : cases) {
        querycat::QueryCatalogue emptyCat;
        PQueryEngineKYT engine(nullptr, &kind, &emptyCat);
        for (int i = 0; i < c.markers; ++i) engine.addMarker(new MarkerInfo("T", "ITEMID", "ITEMTYPEID", "VERSIONID"));
        PQueryEngineTestAccessKYT::split(engine, c.raw);
        long n = 0;
        QueryPart** all = engine.getQueryParts(n);
        std::vector<std::string> texts;
        for (long i = 0; i < n; ++i) texts.push_back(str(all[i]->text));
        EXPECT_EQ(texts, c.texts) << c.raw;
        EXPECT_EQ(PQueryEngineTestAccessKYT::sql(engine), c.sql);
    }
}

// The text between form feeds is checked: each record goes to one part at
// most and is freed exactly once (AddressSanitizer), whatever the text.
TEST_F(EngineMarkers, DamagedMarkersAreRefused) {
    for (const char* raw : {"A\f", "A(\f0", "A(\fx\f)", "A(\f\f0\f)", "A(\f-1\f)", "A(\f2\f)", "A(\f0\f)(\f0\f)",
                            "A(\f 1\f)", "A(\f99999999999\f)",
                            "A(\f1111111111111111111111111\f)"}) {
        PQueryEngineKYT engine(nullptr, &kind, &cat);
        engine.addMarker(new MarkerInfo("T1", "ITEMID", "ITEMTYPEID", "VERSIONID"));
        engine.addMarker(new MarkerInfo("T2", "ITEMID", "ITEMTYPEID", "VERSIONID"));
        EXPECT_EQ(queryErrorOf([&] { PQueryEngineTestAccessKYT::split(engine, raw); }).id, 5002) << raw;
    }
    // The parts built before the damage stay with the engine.
    addMarkers(2);
    EXPECT_EQ(queryErrorOf([&] { PQueryEngineTestAccessKYT::split(qe, "A(\f1\f)B(\f1\f)"); }).id, 5002);
    ASSERT_EQ(parts().size(), 1u);
    EXPECT_EQ(parts()[0].first, "A(");
}

// A compile that fails leaves no SQL text, order-by text or query parts of
// the query compiled before it.
TEST(EngineResult, AFailedCompileKeepsNothingOfThePreviousQuery) {
    querycat::QueryCatalogue cat;
    querycat::QueryCatalogue::standard(cat);
    KYTDBType kind(0);
    PQueryEngineKYT qe(nullptr, &kind, &cat);
    auto expectEmpty = [&](const char* after) {
        EXPECT_EQ(PQueryEngineTestAccessKYT::sql(qe), "") << after;
        EXPECT_EQ(str(qe.getOrderByString()), "") << after;
        long n = 0;
        EXPECT_EQ(qe.getQueryParts(n), nullptr) << after;
        EXPECT_EQ(n, 0) << after;
    };
    const char* sorted = "//Journal SORTBY (@Title)";
    // A query the translation refuses, and one the scanner refuses.
    for (const char* failing : {"/Journal/@Title", "/Journal[@Title = \"x]"}) {
        ASSERT_NE(str(qe.process(sorted)), "");
        ASSERT_NE(str(qe.getOrderByString()), "");
        EXPECT_NE(queryErrorOf([&] { qe.process(failing); }).id, 0) << failing;
        expectEmpty(failing);
    }
    // The next compile starts afresh.
    EXPECT_NE(str(qe.process(sorted)), "");
}

TEST_F(EngineMarkers, MarkerDump) {
    MarkerInfo* m = addMarkers(1)[0];
    m->itemTypeId = 1001;
    m->itemTypeViewId = 1001;
    m->hasACL = 1;
    EXPECT_EQ(str(qe.getMarkerInfo()),
              "Marker 0\n"
              "\tTable Alias:         T1\n"
              "\tItem ID Column:      ITEMID\n"
              "\tItem Type ID Column: ITEMTYPEID\n"
              "\tVersion ID Column:   VERSIONID\n"
              "\tItem Type ID:        1001\n"
              "\tItem Type View ID:   1001\n"
              "\tHas ACL:             1\n"
              "---------------------\n");
}

namespace {
PVector* longs(std::initializer_list<long> values) {
    auto* v = new PVector(10);
    for (long value : values) PQueryUtilKYT::PVectorAddLong(v, value);
    return v;
}
}  // namespace

TEST(QueryUtil, ListsPrintFindAndCombine) {
    PVector* a = longs({5, -3});
    PVector* empty = longs({});
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfLongToString(a)), "{5,-3}");
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfLongToString(empty)), "{}");
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfLongToString(nullptr)), "NULL");
    auto* outer = new PVector(10);
    outer->addLast(longs({1, 2}));
    outer->addLast(nullptr);
    outer->addLast(longs({}));
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfPVectorsToString(outer)), "{{1,2},NULL,{}}");
    PQueryUtilKYT::PVectorOfPVectorsDeleteElements(outer);
    delete outer;

    PVector* sevens = longs({7, 9, 7});
    EXPECT_EQ(PQueryUtilKYT::PVectorFindLong(sevens, 7), 2);
    EXPECT_EQ(PQueryUtilKYT::PVectorFindLong(sevens, 8), -1);
    EXPECT_EQ(PQueryUtilKYT::PVectorFindLong(empty, 7), -1);

    // Combining moves pointers only.
    EXPECT_EQ(PQueryUtilKYT::PVectorCombineThreeVectors(nullptr, nullptr, nullptr), nullptr);
    PVector* copy = PQueryUtilKYT::PVectorCombineThreeVectors(nullptr, a, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->size(), 2u);
    EXPECT_EQ((*copy)[0], (*a)[0]);
    delete copy;
    PVector* all = PQueryUtilKYT::PVectorCombineThreeVectors(a, empty, sevens);
    EXPECT_EQ(all->size(), 5u);
    delete all;

    PVector* front = longs({1, 2});
    PVector* target = longs({3, 4});
    PVector* oldTarget = target;
    PQueryUtilKYT::PVectorPrepend(target, front);
    EXPECT_NE(target, oldTarget);
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfLongToString(target)), "{1,2,3,4}");
    EXPECT_EQ(front->size(), 2u);
    delete front;  // its elements live on in target
    EXPECT_EQ(PQueryUtilKYT::PVectorCombineAndDelete(nullptr, empty), empty);
    PVector* joined = PQueryUtilKYT::PVectorCombineAndDelete(target, sevens);
    EXPECT_EQ(str(PQueryUtilKYT::PVectorOfLongToString(joined)), "{1,2,3,4,7,9,7}");
    PQueryUtilKYT::PVectorDeleteElements(a);
    PQueryUtilKYT::PVectorRemoveAll(a);
    EXPECT_EQ(a->size(), 0u);
    delete a;
    PQueryUtilKYT::PVectorDeleteElements(joined);
    delete joined;
    delete empty;
}

TEST(QueryUtil, QuotesAreDoubledOnceAndInternalErrorsAre5002) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {{"it's 'x'", "it''s ''x''"}, {"'a'", "''a''"}, {"plain", "plain"}, {"", ""}};
    for (const auto& c : cases) {
        TQString text(c.text);
        PQueryUtilKYT::TQStringReplace(text, "'", "''");
        EXPECT_EQ(str(text), c.quoted);
    }
    EXPECT_EQ(queryErrorOf([] { PQueryUtilKYT::internalError("whatever went wrong"); }).id, 5002);
}

TEST(QuerySyntaxException, CarriesItsTextAndNumber) {
    PQuerySyntaxExceptionKYT plain("empty search text");
    EXPECT_EQ(plain.errorId(), 0u);
    EXPECT_EQ(std::string(plain.text(0)).rfind("empty search text", 0), 0u);
    TQLogMessageInserts inserts;
    PQuerySyntaxExceptionKYT numbered("unbalanced quotes", 5040, inserts);
    EXPECT_EQ(numbered.errorId(), 5040u);
    EXPECT_STREQ(numbered.name(), plain.name());
}
