// The whole throw sequence against the real log: a catalogue error thrown
// through the throw helper reaches the log file of a temporary configuration
// tree as one multi-line error entry. Runs in its own process, since the log
// reads its configuration once.
#include <gtest/gtest.h>

#include <string>

#include "PThrow.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"
#include "TempConfigTree.h"

namespace {

TEST(ThrowProtocol, CatalogueErrorIsLoggedAsOneEntryAndThrownWhole) {
    vlotest::TempConfigTree tree;
    const std::string logFile = tree.base().file("logs/throws.log");
    tree.writeLogConfig("TQLogPriority=ERROR\nTQLogOutputFileName=" + logFile + "\n");
    tree.exportRoot();

    TQLogMessageInserts inserts;
    inserts.insert("KYTUT01001001");
    try {
        vloRaiseCore<TQUsageError>(341, {"common/tqDatastore", "tqDatastore::connect", 42}, nullptr, inserts);
        FAIL() << "nothing thrown";
    } catch (const TQUsageError& e) {
        // Insert 1 is not used by the text, so it is listed at the end.
        EXPECT_STREQ(e.text(0),
                     "PAV0341A: Function not available :tqDatastore::connect  [ADDITONAL INFO]: KYTUT01001001");
        ASSERT_EQ(e.locationCount(), 1u);
        EXPECT_EQ(e.locationAtIndex(0)->lineNumber(), 42u);
    }

    const std::string log = vlotest::readFile(logFile);
    const size_t entry = log.find("[EXC]: ");
    ASSERT_NE(entry, std::string::npos) << log;
    const std::string rest = log.substr(entry);
    EXPECT_NE(rest.find("TQUsageError # \n[USR]: "), std::string::npos) << rest;
    EXPECT_NE(rest.find("\n[THD]: "), std::string::npos);
    EXPECT_NE(rest.find("\n[PRS]: "), std::string::npos);
    EXPECT_NE(rest.find("\n[LOC]: (common/tqDatastore:tqDatastore::connect):42\n"
                        "[MSG]: PAV0341A: Function not available :tqDatastore::connect  [ADDITONAL INFO]: "
                        "KYTUT01001001\n"),
              std::string::npos)
        << rest;

    // The first five exceptions of one number are logged, later ones not.
    for (int i = 0; i < 6; ++i) {
        try {
            throwUsageError(341, "tqDatastore::connect");
        } catch (const TQUsageError&) {
        }
    }
    EXPECT_EQ(vlotest::countOf(vlotest::readFile(logFile), "[EXC]: "), 5u);
}

}  // namespace
