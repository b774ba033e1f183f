// Its own program, which nothing switches to record calls: the stand-in
// that users run keeps no record of what its procedures were sent.
#include "CliFixture.h"

using namespace clitest;

TEST_F(CliTest, NoCallIsRecordedUnlessATestSwitchesTheRecordOn) {
    tabracli::Procedures::add("QUIET", [](tabracli::ProcedureCall&) {});
    exec("CALL QUIET('plain', 'secret-token')");
    EXPECT_FALSE(tabracli::Procedures::recording());
    EXPECT_TRUE(tabracli::Procedures::calls().empty());
}
