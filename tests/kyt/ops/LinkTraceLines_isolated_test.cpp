// The link worker's entry and exit lines with the argument texts. Its own
// executable: it installs a capturing log factory for the whole process.
#include <algorithm>

#include "CapturingLog.h"
#include "ErrorOf.h"
#include "LinksFixture.h"
#include "TQLogAccessor.h"

namespace {

// Outlives every logger of the worker and the datastore.
vlotest::CapturingFactory logs;

class LinkTraceTest : public linktest::LinksTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs);
        linktest::LinksTest::SetUp();
        logs.log.lines.clear();
    }
    int count(const std::string& text) {
        return static_cast<int>(std::count_if(logs.log.lines.begin(), logs.log.lines.end(), [&](const std::string& line) {
            return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        }));
    }
};

TEST_F(LinkTraceTest, ArgumentsAndResultsInTheLines) {
    auto w = worker();
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    w->validateLink(a, b, "Cites");
    const std::string args = "(TQDDO*<Claim[@ITEMID=\"A\"]>,TQDDO*<Claim[@ITEMID=\"B\"]>,Cites)";
    EXPECT_EQ(count(" + PLinkCRUDKYT::validateLink" + args), 1);
    EXPECT_EQ(count(" - PLinkCRUDKYT::validateLink" + args + "  return(TRUE)"), 1);
    EXPECT_EQ(count(" - PLinkCRUDKYT::isRoot(TQDDO*<Claim[@ITEMID=\"A\"]>)  return(TRUE)"), 1);

    // An exception leaving an operation leaves its exit line unwritten.
    logs.log.lines.clear();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->validateLink(a, item("A"), "Cites"); }), 5143u);
    EXPECT_EQ(count(" + PLinkCRUDKYT::validateLink(TQDDO*<Claim[@ITEMID=\"A\"]>,TQDDO*<Claim[@ITEMID=\"A\"]>,Cites)"), 1);
    EXPECT_EQ(std::count_if(logs.log.lines.begin(), logs.log.lines.end(),
                            [](const std::string& l) { return l.find(" - PLinkCRUDKYT::validateLink") != std::string::npos; }),
              0);

    logs.log.lines.clear();
    linktest::Records empty(new PVector(10, 10));
    w->performLinkingOrUnlinking(empty.list);
    EXPECT_EQ(count(" + PLinkCRUDKYT::performLinkingOrUnlinking(PVector*[Size='0'])"), 1);
    EXPECT_EQ(count("   PLinkCRUDKYT::performLinkingOrUnlinking: There were no links to add or remove."), 1);
    delete w->getLinkChanges(a, PLinkCRUDKYT::DIRECTION_INBOUND, 7);
    EXPECT_EQ(count("Link Changes Found of change type 'Unknown <7>' and direction 'DIRECTION_INBOUND'"), 1);
}

}  // namespace
