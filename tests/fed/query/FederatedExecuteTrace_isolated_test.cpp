// The lines a federated query writes: entry and exit, each member's connect
// and execute with the member and account named, a member failure with
// the member's text; never a password or a connect string. Its own
// executable: it installs a capturing log factory for the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "tqResultSetCursor.h"

namespace {

// Captures the log of real federated queries and compares the datastore's own lines with the
// expected wording. The factory has static lifetime because the logging library is given its
// address and the tests keep reading its lines. Each test runs one query, then takes the filtered
// lines, from which the varying object address has been cut.
vlotest::CapturingFactory factory;

// Matches both seeded rows, 2001 at MEMBERA and 2002 at MEMBERB.
const char* const QUERY = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR >= 2001))";

class FedExecuteTraceTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        // Installed before the base set-up, so that whatever logs from there on already meets this
        // factory.
        TQLogAccessor::setLogManagerFactory(&factory);
        FedMappingTest::SetUp();
        fedtest::seedRelationalMembers(ds.get(), {{"Bulletin", 2001}}, {{"Notes", 2002}});
        catalogue()->commit();
        // Drops the lines written during set-up; otherwise the first line would not be the entry
        // into execute.
        factory.log.lines.clear();
    }
    // The federated datastore's own lines, without its address.
    std::vector<std::string> datastoreLines() {
        const std::string address = " " + std::to_string(reinterpret_cast<intptr_t>(ds.get()));
        std::vector<std::string> out;
        for (const std::string& line : factory.log.lines) {
            const bool own = line.rfind("TQDatastoreFed::execute", 0) == 0 ||
                             line.rfind("Entry TQDatastoreFed::execute", 0) == 0 ||
                             line.rfind("Exit TQDatastoreFed::execute", 0) == 0;
            if (!own) continue;
            EXPECT_EQ(line.find(fedtest::PASSWORD), std::string::npos) << line;
            EXPECT_EQ(line.find("SCHEMA="), std::string::npos) << line;
            // The length is tested first, so the subtraction in the comparison cannot wrap.
            EXPECT_TRUE(line.size() > address.size() &&
                        line.compare(line.size() - address.size(), address.size(), address) == 0)
                << line;
            out.push_back(line.substr(0, line.size() - address.size()));
        }
        return out;
    }
    static bool startsWith(const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(FedExecuteTraceTest, EachMemberIsNamedWithItsAccount) {
    // The cursor is not needed, only the lines its making wrote.
    delete ds->execute(QUERY, 6, nullptr);
    const std::vector<std::string> lines = datastoreLines();
    // Stops the test here if there are too few lines, since the checks below index directly.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Entry TQDatastoreFed::execute(char*,short,TQNVPair)");
    EXPECT_EQ(lines[1], std::string("TQDatastoreFed::execute(char*,short,TQNVPair) command: ") + QUERY + " langType: 6");
    // The string form passes the work to the expression form, whose entry follows and whose exit
    // is the last line.
    EXPECT_EQ(lines[2], "Entry TQDatastoreFed::execute(TQCQExpr)");
    EXPECT_EQ(lines.back(), "Exit TQDatastoreFed::execute(TQCQExpr)");
    const std::string user = static_cast<char*>(ds->userName());
    for (const char* server : {"MEMBERA", "MEMBERB"}) {
        // Only the beginning is compared, because each line goes on with an object address that
        // differs between runs.
        for (const char* when : {"before", "after"}) {
            EXPECT_TRUE(startsWith(lines, std::string("TQDatastoreFed::execute(TQCQExpr) ") + when +
                                              " BE ds.connect(): dsName: " + server + " userid: " + user + " ds: "))
                << server << " " << when;
            EXPECT_TRUE(startsWith(lines, std::string("TQDatastoreFed::execute(TQCQExpr) ") + when +
                                              " BE ds.execute(): dsName: " + server + " dsType: TABRA ds: "))
                << server << " " << when;
        }
    }
}

TEST_F(FedExecuteTraceTest, AMemberFailureIsWrittenWithTheMembersText) {
    // Without its table MEMBERB still connects but fails when the query is executed.
    fedtest::runStatements("MEMBERB", fedtest::USER, fedtest::PASSWORD, {"DROP TABLE ARTICLES"});
    TQAny skip(static_cast<unsigned short>(16));
    // With the failed member skipped, execute returns normally and the exit line is still written.
    ds->setOption(300, skip);
    delete ds->execute(QUERY, 6, nullptr);
    const std::vector<std::string> lines = datastoreLines();
    const std::string user = static_cast<char*>(ds->userName());
    EXPECT_TRUE(startsWith(lines, "TQDatastoreFed::execute(TQCQExpr) *** execution failure, at = MEMBERB username: " +
                                      user + " excName: TQUsageError excText: "));
    EXPECT_EQ(lines.back(), "Exit TQDatastoreFed::execute(TQCQExpr)");
}

}  // namespace
