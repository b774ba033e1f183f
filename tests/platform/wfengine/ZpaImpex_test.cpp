// The engine's import/export tool as the workflow bridge starts it: an
// argument vector, the definition and log files, the shared state file and
// the exit codes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "os/OsSpawn.h"
#include "zpactl.h"

namespace {

std::string control(const char* command, const char* argument = "") {
    char answer[65536];
    EXPECT_EQ(ZpaControl(command, argument, answer, sizeof answer), 0) << command << " " << answer;
    return answer;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

const char* const DEFINITION = "PROCESS Claim\nDESCRIPTION Claims \"handled\"\nACTIVITY 3 Review\nACTIVITY 1 Approve\n";

class ZpaImpexTest : public ::testing::Test {
protected:
    std::string dir = ::testing::TempDir() + "zpaimpex-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                      std::to_string(getpid()) + "/";
    std::string vxl = dir + "a b \"c\".vxl";
    std::string log = dir + "run.log";

    void SetUp() override {
        ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
        setenv("ZPASTATE", (dir + "state.db").c_str(), 1);
        control("reset");
        control("sql", "INSERT INTO accounts(userid, password) VALUES('VLO_ADA', 'p w \"q\"')");
    }

    // `input`, when set, is what the tool reads on its standard input.
    int run(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt) {
        arguments.insert(arguments.begin(), std::string(ZPA_TEST_DIR) + "/bin/zpaimpex");
        os::ProgramStreams streams;
        streams.secretInput = input;
        pid_t child = 0;
        EXPECT_EQ(os::startProgram(arguments, streams, child), 0);
        return os::waitProgram(child);
    }
    int importAs(const char* password, const std::vector<std::string>& options = {}) {
        std::vector<std::string> a = {"-u", "VLO_ADA", "-p", password, "-i", vxl};
        a.insert(a.end(), options.begin(), options.end());
        a.insert(a.end(), {"-l", log});
        return run(a);
    }
};

TEST_F(ZpaImpexTest, ImportedDefinitionsComeBackAsTheyWentIn) {
    spit(vxl, std::string("# ours\n\n") + DEFINITION);
    ASSERT_EQ(importAs("p w \"q\""), 0) << slurp(log);
    EXPECT_NE(slurp(log).find("imported process Claim with 2 activities"), std::string::npos) << slurp(log);
    EXPECT_EQ(control("rows", "SELECT node || ':' || priority FROM template_nodes WHERE template = 'Claim'"),
              "Review:3\nApprove:1\n");

    ASSERT_EQ(run({"-u", "VLO_ADA", "-p", "p w \"q\"", "-e", dir + "out.vxl", "-c", "Claim", "-l", log}), 0);
    EXPECT_EQ(slurp(dir + "out.vxl"), DEFINITION);
    EXPECT_EQ(slurp(log), "zpaimpex export " + dir + "out.vxl\nexported 1 processes\ndone\n");
    // Without -c every process goes out.
    control("sql", "INSERT INTO templates(name) VALUES('Other')");
    ASSERT_EQ(run({"-u", "VLO_ADA", "-p", "p w \"q\"", "-e", dir + "all.vxl", "-l", log}), 0);
    EXPECT_EQ(slurp(dir + "all.vxl"), std::string(DEFINITION) + "PROCESS Other\n");
}

TEST_F(ZpaImpexTest, ExistingProcessesAreReplacedOnlyWhenAsked) {
    spit(vxl, DEFINITION);
    ASSERT_EQ(importAs("p w \"q\""), 0);
    EXPECT_EQ(importAs("p w \"q\""), 3);
    EXPECT_NE(slurp(log).find("process Claim exists"), std::string::npos);
    spit(vxl, "PROCESS Claim\nACTIVITY 2 Only\n");
    EXPECT_EQ(importAs("p w \"q\"", {"-o"}), 0);
    EXPECT_EQ(control("rows", "SELECT node FROM template_nodes WHERE template = 'Claim'"), "Only\n");
    EXPECT_EQ(control("rows", "SELECT count(*) FROM templates WHERE name = 'Claim'"), "1\n");
}

TEST_F(ZpaImpexTest, RefusedRunsEndWithTheirCodeAndChangeNothing) {
    struct Case {
        const char* what;
        std::string definition;
        std::vector<std::string> arguments;
        int code;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"wrong password", DEFINITION, {"-u", "VLO_ADA", "-p", "p w", "-i", vxl, "-l", log}, 2, "logon refused"},
        {"unknown user", DEFINITION, {"-u", "VLO_BEN", "-p", "p w \"q\"", "-i", vxl, "-l", log}, 2, "logon refused"},
        {"a line of no kind", "PROCESS Claim\nSTEP 1 Review\n", {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", vxl, "-l", log},
         3, "line 2: not a definition line"},
        {"an activity without a process", "ACTIVITY 1 Review\n",
         {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", vxl, "-l", log}, 3, "line 1"},
        {"an activity without a priority", "PROCESS Claim\nACTIVITY Review\n",
         {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", vxl, "-l", log}, 3, "line 2"},
        {"no definition file", "", {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", dir + "none.vxl", "-l", log}, 4, "cannot read"},
        {"export of a missing process", "", {"-u", "VLO_ADA", "-p", "p w \"q\"", "-e", vxl, "-c", "Nope", "-l", log}, 3,
         "no process Nope"},
        {"no log", DEFINITION, {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", vxl}, 1, nullptr},
        {"an option of no kind", DEFINITION, {"-u", "VLO_ADA", "-p", "p w \"q\"", "-i", vxl, "-z", "-l", log}, 1, nullptr},
        {"both modes", DEFINITION, {"-u", "VLO_ADA", "-p", "x", "-i", vxl, "-e", vxl, "-l", log}, 1, nullptr},
    };
    for (const Case& c : cases) {
        unlink(log.c_str());
        if (!c.definition.empty()) spit(vxl, c.definition);
        EXPECT_EQ(run(c.arguments), c.code) << c.what;
        if (c.logged) {
            EXPECT_NE(slurp(log).find(c.logged), std::string::npos) << c.what << ": " << slurp(log);
        }
        EXPECT_EQ(control("rows", "SELECT count(*) FROM templates"), "0\n") << c.what;
    }
}

// -P takes the password from standard input, whole, so that it never
// shows among the arguments; one line end after it is not part of it.
TEST_F(ZpaImpexTest, ThePasswordMayComeOnStandardInput) {
    spit(vxl, DEFINITION);
    EXPECT_EQ(run({"-u", "VLO_ADA", "-P", "-i", vxl, "-l", log}, "p w"), 2) << slurp(log);
    EXPECT_EQ(run({"-u", "VLO_ADA", "-P", "-i", vxl, "-l", log}, ""), 2) << slurp(log);
    EXPECT_EQ(control("rows", "SELECT count(*) FROM templates"), "0\n");
    EXPECT_EQ(run({"-u", "VLO_ADA", "-P", "-i", vxl, "-l", log}, "p w \"q\"\n"), 0) << slurp(log);
    ASSERT_EQ(run({"-u", "VLO_ADA", "-P", "-e", dir + "out.vxl", "-l", log}, "p w \"q\""), 0) << slurp(log);
    EXPECT_EQ(slurp(dir + "out.vxl"), DEFINITION);
}

TEST_F(ZpaImpexTest, WithoutAStateFileNothingRuns) {
    spit(vxl, DEFINITION);
    unsetenv("ZPASTATE");
    EXPECT_EQ(importAs("p w \"q\""), 4);
    EXPECT_NE(slurp(log).find("state is not available"), std::string::npos);
}

}  // namespace
