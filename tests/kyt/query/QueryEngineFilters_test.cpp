// View filters: which views, lists and scopes need filtering, the filtered
// form of a step, and whole compiles over a catalogue with filtered views.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "PFilterAnalyzerKYT.h"
#include "QEClassInstance.h"
#include "XQPEPathNodes.h"

using namespace enginetest;

namespace {
// The vector is made with new and not freed here; the tests pass it to idsOf or pathsOf once they
// are done with it.
PVector* idVector(const Ids& ids) {
    auto* v = new PVector(10, 0);
    for (long id : ids) PQueryUtilKYT::PVectorAddLong(v, id);
    return v;
}

// Parse-tree nodes made outside a compile need a registry of their own.
struct NodeRegistry {
    // The constructor and destructor pair up: the nodes a test makes are deleted when this object
    // leaves scope, even if the test returns early. It has to be declared before the first node is
    // made.
    NodeRegistry() { QEClassInstance::InitializeForCurrentThread(); }
    ~NodeRegistry() { QEClassInstance::deleteInstanceList(QEClassInstance::DetachForCurrentThread()); }
};

// Matched as text inside the printed NOT IN list, so the order of the ids and the missing spaces
// matter.
constexpr const char* FILTERED_ROOTS = "1005,1006,1007,1008,1009,1015";
}  // namespace

class EngineFilters : public EngineTest {
protected:
    // Fills the catalogue before making the engine over it. The copies setting follows the test
    // parameter, so the same expectations must hold for each of its values.
    void SetUp() override {
        querycat::QueryCatalogue::filtered(cat);
        cat.copies = GetParam();
        qe = std::make_unique<PQueryEngineKYT>(nullptr, &kind, &cat);
    }
    PFilterAnalyzerKYT* analyzer() { return qe->getFilterAnalyzer(); }
    std::string compile(const char* query) { return str(qe->process(query)); }
};
VLO_ENGINE_SUITE(EngineFilters);

// A filter acts like a predicate on its step. In /Ledger/Draft the filter on Ledger therefore
// forces a join with the parent, and Draft gets alias 5, whereas an unfiltered /Journal/Entry
// reads Entry_3 alone.
TEST_P(EngineFilters, StepsOntoFilteredViewsCarryTheirFilters) {
    const struct {
        const char* query;
        const char* condition;
    } cases[] = {
        // The filter, then the table's access-control marker (printed "1=1").
        {"//Ledger", "FROM KYTUT01005001 Ledger_1 WHERE (Ledger_1.Pages = 5) AND ((1=1))"},
        {"//Roster", "WHERE (Roster_1.Title = 'O''Neil') AND ((1=1))"},
        {"//Tariff", "WHERE (Tariff_1.Price = 12.50) AND ((1=1))"},
        {"//Almanac", "WHERE (Almanac_1.Issued = '2020-01-31') AND ((1=1))"},
        {"//Digest", "WHERE (Digest_1.Title = 'cited') AND ((1=1))"},
        {"//Folio", "WHERE (Folio_1.Title = 'bound') AND ((1=1))"},
        // A filtered child under a filtered root: both filters hold.
        {"/Ledger/Draft", "WHERE ((Ledger_1.Pages = 5) AND (((Ledger_1.COMPONENTID = Draft_5.PARENTCOMPID) AND "
                          "(Ledger_1.VERSIONID = Draft_5.VERSIONID)) AND (Draft_5.Pages = 7))) AND ((1=1))"},
        // The user's own predicate comes after the filter.
        {"//Ledger[@Pages = 9]", "WHERE ((Ledger_1.Pages = 5) AND (Ledger_1.Pages = 9)) AND ((1=1))"},
    };
    for (const auto& c : cases) {
        const std::string sql = compile(c.query);
        EXPECT_NE(sql.find(c.condition), std::string::npos) << c.query << "\n" << sql;
        // The SQL must also end with the condition, so nothing may follow the filter and the
        // marker.
        EXPECT_EQ(sql.substr(sql.size() - std::string(c.condition).size()), c.condition) << c.query;
    }
    // Unfiltered views compile as before: the marker is their only condition.
    const std::string entry = compile("//Entry");
    EXPECT_EQ(entry.substr(entry.find("WHERE")), "WHERE (1=1)");
}

TEST_P(EngineFilters, ADateFilterPrintsTheDatabasesDateFunction) {
    // The second engine shares the catalogue, so only the database kind differs: the same stored
    // date prints as a plain literal on one and inside TO_DATE on the other.
    KYTDBType oracle{1};
    PQueryEngineKYT other(nullptr, &oracle, &cat);
    const std::string sql = str(other.process("//Almanac"));
    EXPECT_NE(sql.find("WHERE (Almanac_1.Issued = TO_DATE('2020-01-31', 'YYYY-MM-DD')) AND ((1=1))"), std::string::npos)
        << sql;
}

TEST_P(EngineFilters, AStepOverFilteredAndUnfilteredCandidatesUnitesBoth) {
    // Ledger has a filtered child type, 1014, and an unfiltered one, 1016. One SELECT cannot hold
    // a condition for just one of them, so each gets its own branch.
    const std::string sql = compile("/Ledger/*");
    EXPECT_NE(sql.find("1014 AS COMPONENTTYPEID"), std::string::npos) << sql;
    EXPECT_NE(sql.find("Pages = 7"), std::string::npos) << sql;
    EXPECT_NE(sql.find("1016 AS COMPONENTTYPEID"), std::string::npos) << sql;
    EXPECT_NE(sql.find(") UNION ("), std::string::npos) << sql;
    // The parent step keeps the filter of the view it lands on.
    const std::string parent = compile("//Draft/..");
    // Draft is read first as alias 1, so Ledger is joined as alias 5 and its filter is added after
    // the join on the keys.
    EXPECT_NE(parent.find("AND (Ledger_5.Pages = 5)"), std::string::npos) << parent;
}

TEST_P(EngineFilters, TheWildcardUnderAFilteredRootScopeExcludesTheFilteredTypes) {
    const std::string sql = compile("/*");
    // The shared view would return rows of filtered types without their filters. They are excluded
    // there and selected again in branches of their own, as the Ledger condition below shows.
    EXPECT_NE(sql.find(std::string("COMPONENTTYPEID NOT IN (") + FILTERED_ROOTS + ")"), std::string::npos) << sql;
    EXPECT_NE(sql.find("Ledger_1.Pages = 5"), std::string::npos) << sql;
}

TEST_P(EngineFilters, AnalyzerAnswersScopesWildcardsAndViews) {
    querycat::QueryCatalogue plain;
    querycat::QueryCatalogue::standard(plain);
    plain.copies = GetParam();
    PQueryEngineKYT unfiltered(nullptr, &kind, &plain);
    const struct {
        long id;
        int plain;     // over the standard catalogue (-1: no such view there)
        int filtered;  // over the filtered one
    } cases[] = {
        {-303, 1, 1}, {-304, 1, 1}, {-301, 0, 1}, {-208, 0, 1}, {-210, 0, 1}, {-302, 0, 1},
        {-202, 0, 0}, {-203, 0, 0}, {-215, 0, 0}, {1001, 0, 0}, {1005, -1, 1}, {1014, -1, 1},
        {1016, -1, 0},
    };
    // Some scopes, such as -303, need filtering over either catalogue; others, such as -301, only
    // once filtered views exist. Ids marked -1 are not asked of the standard catalogue.
    for (const auto& c : cases) {
        if (c.plain >= 0) {
            EXPECT_EQ(unfiltered.getFilterAnalyzer()->isFilteringNecessary(c.id), c.plain) << c.id;
        }
        EXPECT_EQ(analyzer()->isFilteringNecessary(c.id), c.filtered) << c.id;
    }
    // These ids get error 5002 instead of a yes or no answer.
    for (long refused : {-216L, -211L, -209L, -214L, -1L}) {
        QueryError e = queryErrorOf([&] { analyzer()->isFilteringNecessary(refused); });
        EXPECT_EQ(e.id, 5002) << refused;
    }
}

TEST_P(EngineFilters, ListsStopAtTheFirstFilteredComponentAndPathsCountTheirTargets) {
    // 1001 needs no filter and 1005 does, so the answer is settled before the third id is looked
    // at.
    PVector* list = idVector({1001, 1005, -211});  // -211 would be refused
    EXPECT_EQ(analyzer()->isFilteringNecessaryOnListOfComponents(list), 1);
    idsOf(list);
    list = idVector({});
    EXPECT_EQ(analyzer()->isFilteringNecessaryOnListOfComponents(list), 0);
    idsOf(list);

    auto* paths = new PVector(10, 0);
    // Only the last id of a path counts. The first two paths both end in 1011, which is listed
    // once, the empty path adds nothing, and 1005 makes the whole set need filtering.
    for (const Ids& p : Paths{{1010, 1011}, {1030, 1011}, {}, {1005}}) paths->addLast(idVector(p));
    EXPECT_EQ(idsOf(analyzer()->getListOfComponentsFromPathsOfComponents(paths)), (Ids{1011, 1005}));
    EXPECT_EQ(analyzer()->isFilteringNecessaryOnPathsToComponents(paths), 1);
    pathsOf(paths);
}

TEST_P(EngineFilters, FilteredFormsAreRefusedForScopesEmptyListsAndMissingElements) {
    NodeRegistry nodes;
    // The registry frees the node.
    auto& element = *new ElementNodeGenerator(1005, 3, 9);
    // The analyzer answers whether -301 needs filtering, but cannot build a filtered step for it.
    // The error carries the element's positions, 3 and 9.
    QueryError scope = queryErrorOf([&] { analyzer()->getXqpe(-301, &element); });
    EXPECT_EQ(scope.id, 5002);
    EXPECT_EQ(scope.left, 3);
    EXPECT_EQ(scope.right, 9);
    EXPECT_EQ(queryErrorOf([&] { analyzer()->getXqpeForWildcard(-1, 3, 9); }).id, 5002);
    // An empty list is refused here, although the question whether it needs filtering is answered
    // with 0.
    PVector* empty = idVector({});
    EXPECT_EQ(queryErrorOf([&] { analyzer()->getSqlUsingListOfComponents(empty, nullptr, &element); }).id, 5002);
    idsOf(empty);
    PVector* one = idVector({1005});
    EXPECT_EQ(queryErrorOf([&] { analyzer()->getSqlUsingListOfComponents(one, nullptr, nullptr); }).id, 5002);
    idsOf(one);
}

TEST_P(EngineFilters, AWildcardWithNothingFilteredGetsNoPredicate) {
    NodeRegistry nodes;
    querycat::QueryCatalogue plain;
    querycat::QueryCatalogue::standard(plain);
    PQueryEngineKYT unfiltered(nullptr, &kind, &plain);
    // A step comes back even when there is nothing to filter; callers have to test its predicate
    // for null.
    Step* step = unfiltered.getFilterAnalyzer()->getXqpeForWildcard(-303, 1, 2);
    EXPECT_EQ(step->predicate, nullptr);
    Step* filtered = analyzer()->getXqpeForWildcard(-303, 1, 2);
    EXPECT_NE(filtered->predicate, nullptr);
}

// Numbers are printed without quotes, so the whole value must parse as one. Pages has to fit 32
// bits signed: -2147483648 passes and 4294967296 does not. Price needs a digit on at least one
// side of a single point, so "-.5" and "7." pass and "." fails.
TEST_P(EngineFilters, CompareValuesThatAreNoNumbersOfTheirKindAreRefused) {
    const struct {
        long view;
        const char* attr;
        const char* value;
        const char* query;
        bool refused;
    } cases[] = {
        {1005, "Pages", "42abc", "//Ledger", true},
        {1005, "Pages", "abc", "//Ledger", true},
        {1005, "Pages", "", "//Ledger", true},
        {1005, "Pages", "4294967296", "//Ledger", true},
        {1005, "Pages", "-2147483648", "//Ledger", false},
        {1005, "Pages", "+42", "//Ledger", false},
        {1007, "Price", "1 OR 1=1", "//Tariff", true},
        {1007, "Price", "12.5.0", "//Tariff", true},
        {1007, "Price", ".", "//Tariff", true},
        {1007, "Price", "-.5", "//Tariff", false},
        {1007, "Price", "7.", "//Tariff", false},
    };
    for (const auto& c : cases) {
        // Changes the view's filter under a living engine; the next compile must already use it.
        // An id of 0 means that no error was thrown.
        cat.filter(c.view, c.attr, c.value);
        QueryError e = queryErrorOf([&] { qe->process(c.query); });
        EXPECT_EQ(e.id, c.refused ? 5002 : 0) << c.value;
    }
    // Set again because the loop leaves the Pages filter of 1005 at "+42".
    cat.filter(1005, "Pages", "-2147483648");
    EXPECT_NE(compile("//Ledger").find("Ledger_1.Pages = -2147483648"), std::string::npos);
}

TEST_P(EngineFilters, FilterDefinitionsThatCannotBeReadAreInternalErrors) {
    // Not filtered, yet asked for its filter.
    EXPECT_EQ(queryErrorOf([&] { delete qe->getFilterAnalyzer()->getXqpe(1001, nullptr); }).id, 5002);
    // The filter engine refuses an unfiltered view by itself too, without the analyzer in front of
    // it. The delete only matters if no error is thrown.
    QueryError notFiltered = queryErrorOf([&] {
        PFilterQueryEngineKYT filters(qe.get(), nullptr);
        delete filters.getFilter(1001);
    });
    EXPECT_EQ(notFiltered.id, 5002);
    // An operator other than equality, and an attribute the view lacks.
    cat.filter(1006, "Title", "x", 2);
    EXPECT_EQ(queryErrorOf([&] { qe->process("//Roster"); }).id, 5002);
    // Without the fourth argument the operator is equality again, so the refusal here is due to
    // the attribute name alone.
    cat.filter(1006, "Nothing", "x");
    EXPECT_EQ(queryErrorOf([&] { qe->process("//Roster"); }).id, 5002);
}
