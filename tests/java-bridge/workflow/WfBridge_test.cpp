// The workflow bridge's frame without a JVM: the registry that stands
// between Java and addresses, the order and codes of the entry table, the
// return-code names, the lookup filters and the tool's argument vectors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "WfBridge.h"
#include "WfFiles.h"
#include "ZpaFilter.h"

namespace {

// Both kinds draw ids from one rising sequence, and a lookup needs the id and the kind together.
// The registry hands back the very pointer it was given, so a and b serve only as two distinct
// addresses.
TEST(WfRegistry, IdsAreSmallOfOneKindAndNeverReused) {
    int a = 0, b = 0;
    int32_t table = wfb::issue(wfb::Kind::engine, &a);
    int32_t module = wfb::issue(wfb::Kind::module, &b);
    EXPECT_GT(table, 0);
    EXPECT_NE(table, module);
    EXPECT_EQ(wfb::lookup(table, wfb::Kind::engine), &a);
    EXPECT_EQ(wfb::lookup(table, wfb::Kind::module), nullptr);
    EXPECT_EQ(wfb::lookup(module, wfb::Kind::cell), nullptr);
    EXPECT_EQ(wfb::lookup(0, wfb::Kind::engine), nullptr);
    // A withdrawal under the wrong kind has to leave the entry in place, or the correct one on the
    // next line would fail. The second correct withdrawal then finds nothing and says so.
    EXPECT_FALSE(wfb::withdraw(table, wfb::Kind::module));
    EXPECT_TRUE(wfb::withdraw(table, wfb::Kind::engine));
    EXPECT_FALSE(wfb::withdraw(table, wfb::Kind::engine));
    EXPECT_EQ(wfb::lookup(table, wfb::Kind::engine), nullptr);
    // The same address gets a higher id than module, although the lower one held by table is free
    // by now. An old id kept on the Java side therefore cannot reach a newer object.
    EXPECT_GT(wfb::issue(wfb::Kind::engine, &a), module) << "a withdrawn id is not handed out again";

    // A cell is issued from a value rather than an address, and its content is read through the
    // pointer that cell() returns.
    int32_t cell = wfb::issueCell(42);
    ASSERT_NE(wfb::cell(cell), nullptr);
    EXPECT_EQ(*wfb::cell(cell), 42u);
    EXPECT_EQ(wfb::cell(module), nullptr);
    wfb::dropCell(module);  // not a cell: left alone
    EXPECT_EQ(wfb::lookup(module, wfb::Kind::module), &b);
    wfb::dropCell(cell);
    EXPECT_EQ(wfb::cell(cell), nullptr);
    // Dropping a cell twice must do nothing the second time.
    wfb::dropCell(cell);
}

// An entry's code is its library number times 100 plus its place in that library, counted from 2.
// Library 1 thus has 102 and 103, and library 2 with its 85 entries runs from 202 to 286.
// Inserting an entry in the middle shifts the codes of those after it in the same library.
TEST(WfEntryTable, EachLibraryResolvesItsEntriesInTheOrderOfTheirCodes) {
    const auto& order = wfb::resolutions();
    ASSERT_EQ(order.size(), 128u);
    std::map<int, int> perLibrary;
    std::set<int> fields;
    int last = 0;
    for (const auto& r : order) {
        const int library = r.code / 100;
        EXPECT_GT(r.code, last);
        EXPECT_EQ(r.code % 100, ++perLibrary[library] + 1) << r.code;
        last = r.code;
        fields.insert(r.field);
    }
    EXPECT_EQ(perLibrary, (std::map<int, int>{{1, 2}, {2, 85}, {3, 34}, {4, 7}}));
    // There are 128 resolutions but one field fewer, because one field is resolved twice. The loop
    // below finds the name that occurs under two codes.
    EXPECT_EQ(fields.size(), 127u);
    std::vector<int> deallocations;
    for (const auto& r : order)
        if (std::string(wfb::entryName(r.field)) == "ZpajWorkitemDeallocate") deallocations.push_back(r.code);
    EXPECT_EQ(deallocations, (std::vector<int>{209, 211}));
    EXPECT_STREQ(wfb::entryName(order.front().field), "ZpajGlobalConnect");
    EXPECT_STREQ(wfb::entryName(order.back().field), "ZpajReadWriteContainerDeallocate");
}

// ZPA_ERROR_UNKNOWN is the engine's own name for 102, whereas plain UNKNOWN is the answer for a
// number without a name, negative ones included.
TEST(WfReturnCodes, OnlyTheEnginesCodesHaveNames) {
    const std::map<int32_t, std::string> cases = {
        {0, "ZPA_OK"}, {102, "ZPA_ERROR_UNKNOWN"}, {2000, "ZPA_ERROR_INVALID_QUEUE_SCOPE"},
        {1025, "ZPA_ERROR_MIGRATION_NO_SUBPROCESS"}, {-1, "UNKNOWN"}, {-2, "UNKNOWN"}, {-3, "UNKNOWN"},
        {803, "UNKNOWN"}, {3000, "UNKNOWN"}};
    for (const auto& [rc, name] : cases) EXPECT_EQ(wfb::returnCodeName(rc), name) << rc;
}

TEST(WfFilters, ANameIsOneValueWhateverItHolds) {
    EXPECT_EQ(wfb::nameFilter("Claim17"), "NAME = \"Claim17\"");
    EXPECT_EQ(wfb::itemFilter("A", "P", "O"), "NAME = \"A\" AND PROCESS_NAME = \"P\" AND OWNER = \"O\"");
    EXPECT_EQ(wfb::processNoteFilter("P", "O"), "PROCESS_NAME = \"P\" AND OWNER = \"O\"");
    // Pasted in unquoted, this name would end its value after X and add an OWNER condition, giving
    // four conditions instead of three. Parsing the filter back shows that each name stays a
    // single value, even when it is empty or made of quotes alone.
    const std::string hostile = "X\" AND OWNER = \"VLO_ada";
    const std::string longName(1000, 'n');
    for (const std::string& name : {hostile, longName, std::string("\"\""), std::string()}) {
        std::vector<zpa::Condition> conditions;
        ASSERT_TRUE(zpa::parseFilter(wfb::itemFilter(name, "P", "O").c_str(), conditions)) << name;
        ASSERT_EQ(conditions.size(), 3u) << name;
        EXPECT_EQ(conditions[0].field, "NAME");
        EXPECT_EQ(conditions[0].value, name);
        EXPECT_EQ(conditions[2].value, "O");
    }
}

// The password is never an argument (any local user reads those in the
// process list): "-P" has the tool take it from its standard input.
TEST(WfTool, ArgumentsKeepEachPathWholeAndHoldNoPassword) {
    using V = std::vector<std::string>;
    EXPECT_EQ(wfb::importArguments("u", "/d/a b.vxl", "", "/d/l og"),
              (V{"zpaimpex", "-u", "u", "-P", "-i", "/d/a b.vxl", "-l", "/d/l og"}));
    // The options text is split at blanks, and the two blanks between -o and -x yield no empty
    // argument. A path with a blank, as above, stays one argument.
    EXPECT_EQ(wfb::importArguments("u", "/v", "-o  -x", "/l"),
              (V{"zpaimpex", "-u", "u", "-P", "-i", "/v", "-o", "-x", "-l", "/l"}));
    EXPECT_EQ(wfb::exportArguments("u", "/v", "", "/l"), (V{"zpaimpex", "-u", "u", "-P", "-e", "/v", "-l", "/l"}));
    // Unlike the import options, the name after -c is kept whole. When it is empty, as in the case
    // before, -c is left out as well.
    EXPECT_EQ(wfb::exportArguments("u", "/v", "Claim 17", "/l"),
              (V{"zpaimpex", "-u", "u", "-P", "-e", "/v", "-c", "Claim 17", "-l", "/l"}));
    // A tool that cannot be started gives -1.
    EXPECT_EQ(wfb::runTool({"/nonexistent/zpaimpex"}, "pw"), -1);
}

// What the tool reads on its standard input is the password, byte for byte,
// then the end of input.
TEST(WfTool, ThePasswordGoesOverStandardInput) {
    // The process id keeps test processes that run at the same time from sharing the file.
    const std::string file = ::testing::TempDir() + "wftool-input-" + std::to_string(getpid());
    for (const std::string& password : {std::string("p w \"q\""), std::string(5000, 'x'), std::string("")}) {
        // With sh -c, the argument after the script becomes $0, so the path is not parsed as shell
        // text. cat returns only at the end of its input, so runTool has to close its end even
        // after an empty password, or this line would hang.
        ASSERT_EQ(wfb::runTool({"sh", "-c", "cat > \"$0\"", file}, password), 0);
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(read, password);
    }
    unlink(file.c_str());
}

// A name is refused when it is empty or holds a slash or two dots in a row, so a..b fails too,
// although it would stay in the folder. Single dots, blanks and quotes are accepted.
TEST(WfTool, FileNamesStayInTheFolder) {
    for (const char* good : {"a.vxl", "a b.vxl", "x.", ".hidden", "\"q\".log"}) EXPECT_TRUE(wfb::plainFileName(good)) << good;
    for (const char* bad : {"", "../a", "/etc/x", "d/a", "..", "a..b", "a/"}) EXPECT_FALSE(wfb::plainFileName(bad)) << bad;
}

}  // namespace
