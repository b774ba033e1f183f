// A federated query tree written to the datastore's log at debug level:
// the lines of each node in order, the option counts with the closing pair,
// the joining node without its operands, and nothing while debug is off.
// Its own executable: it installs a capturing log factory for the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "FedCatalog.h"
#include "PQueryStringFed.h"
#include "TQCQExpr.h"
#include "TQDatastoreFed.h"
#include "TQLogAccessor.h"
#include "TQQExpr.h"

// Opens the datastore's logging method and debug flag to the tests. It stays outside the unnamed
// namespace, because a class inside it would be a different type from one that the datastore's
// header can name as a friend.
class TQDatastoreFedAccess {
public:
    static void logCQExpr(TQDatastoreFed& ds, const char* label, TQCQExpr* e) { ds.logCQExpr(label, e); }
    static void debugOff(TQDatastoreFed& ds) { ds._debugEnabled = 0; }
};

namespace {

// Installed by address for the whole process, so it needs static lifetime: a factory local to a
// test would leave the log accessor with a dangling pointer.
vlotest::CapturingFactory factory;

class FedTraceTest : public fedtest::FedCatalogTest {
protected:
    void SetUp() override {
        // Installed before the base fixture runs, so that loggers requested from then on come from
        // the capturing factory.
        TQLogAccessor::setLogManagerFactory(&factory);
        FedCatalogTest::SetUp();
    }

    // The query lines written for the query string, without the address.
    std::vector<std::string> linesFor(const char* query, const char* label, bool debug = true) {
        TQDatastoreFed ds;
        if (!debug) TQDatastoreFedAccess::debugOff(ds);
        TQCQExpr expression(PQueryStringFed::parse(query));
        expression.setQLType(6);
        expression.setDatastoreType("Fed");
        // Cleared only after the datastore and the expression are built, so lines logged while
        // building them do not count.
        factory.log.lines.clear();
        TQDatastoreFedAccess::logCQExpr(ds, label, &expression);
        // The datastore ends its lines with a space and its own address in decimal. That number
        // changes from run to run, so it is checked here and cut off before the texts are
        // compared.
        const std::string address = " " + std::to_string(reinterpret_cast<intptr_t>(&ds));
        std::vector<std::string> out;
        for (const std::string& line : factory.log.lines) {
            // rfind with position 0 tests for a prefix; lines from other sources are skipped.
            if (line.rfind("TQDatastoreFed::log", 0) != 0) continue;
            // The length is compared first, because the unsigned subtraction would wrap around on
            // a line shorter than the address.
            EXPECT_TRUE(line.size() > address.size() && line.compare(line.size() - address.size(), address.size(), address) == 0)
                << line;
            out.push_back(line.substr(0, line.size() - address.size()));
        }
        return out;
    }
};

TEST_F(FedTraceTest, EveryNodeOfAParametricQueryInOrder) {
    const auto lines = linesFor("PARAMETRIC_SEARCH=(ENTITY=Journal,MAX_RESULTS=20,COND=(Title == 'x' AND Year >= 2001))",
                                "Fed TQCQExpr: ");
    const std::vector<std::string> expected = {
        "TQDatastoreFed::logCQExpr(TQCQExpr) Fed TQCQExpr:  - dsname:  dsType: Fed qlType: 6",
        // One sub-expression, not yet mapped: one empty mapping name.
        "TQDatastoreFed::logCQExpr(TQCQExpr) number of mappingNames: 1",
        "TQDatastoreFed::logCQExpr(TQCQExpr) mappingName: ",
        "TQDatastoreFed::logCQExpr(TQCQExpr) number of entityNames: 1",
        "TQDatastoreFed::logCQExpr(TQCQExpr) entityName: Journal",
        "TQDatastoreFed::logQExpr(TQQExpr)  - dsname:  dsType:  qlType: 3 associatedMapping:  associatedEntity: ",
        "TQDatastoreFed::logQExpr(TQQExpr) number of options: 0",
        "TQDatastoreFed::logQExpr(TQQExpr) number of params: 0",
        "TQDatastoreFed::logQSubExpr(TQQSubExpr)  - entityName: Journal associateEntityName:  mappingName:  "
        "mappingType: 0",
        "TQDatastoreFed::logQSubExpr(TQQSubExpr) number of displayList: 0",
        "TQDatastoreFed::logQSubExpr(TQQSubExpr) number of options: 2",
        "TQDatastoreFed::logQSubExpr(TQQSubExpr) optionName: MAX_RESULTS optionValue: 20",
        "TQDatastoreFed::logQSubExpr(TQQSubExpr) number of params: 0",
    };
    // Three term lines follow the 13 expected ones and are indexed below, so at least 16 must
    // exist before the test goes on.
    ASSERT_GE(lines.size(), expected.size() + 3);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    // The term in order: left leaf, operator, right leaf.
    EXPECT_EQ(lines[expected.size()].rfind("TQDatastoreFed::logQTerm(TQQTerm)  - TQQTerm: ", 0), 0u);
    // The AND between the two conditions appears as operator code 6.
    EXPECT_EQ(lines[expected.size() + 1], "TQDatastoreFed::logQTerm(TQQTerm)  - TQQTerm op Code: 6");
    EXPECT_NE(lines[expected.size() + 2].find("2001 multi values: 0"), std::string::npos);
}

TEST_F(FedTraceTest, AJoiningNodeShowsOnlyItself) {
    const auto lines = linesFor(
        "PARAMETRIC_SEARCH=(COND=(Year >= 2001)) AND TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=IX)", "");
    EXPECT_EQ(lines.front().rfind("TQDatastoreFed::logCQExpr(TQCQExpr)  - dsname: ", 0), 0u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("logQSubExpr") != std::string::npos; }),
              0);
    // The three lines are the node's own: its heading, its option count and its parameter count.
    // Logging the operands would add more of them and also logQSubExpr lines. The search text does
    // not match logCQExpr, where a C comes before the Q.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("logQExpr") != std::string::npos; }),
              3);
}

TEST_F(FedTraceTest, NothingWhileDebugIsOff) {
    // An empty result also means that no line of the nested nodes slipped through.
    EXPECT_TRUE(linesFor("PARAMETRIC_SEARCH=(COND=(a == 1 OR b == 2))", "Fed TQCQExpr: ", false).empty());
}

}  // namespace
