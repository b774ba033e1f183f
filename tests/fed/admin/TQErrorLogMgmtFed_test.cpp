// The error log: entries with quotes, log times to the microsecond, removal
// by time, definitions without a datastore or a time, administrators only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdminFixture.h"
#include "TQAny.h"
#include "TQErrorLogMgmtFed.h"
#include "TQTimestamp.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using admintest::Raised;
using fedtest::queryText;

struct Entry {
    std::string time;
    std::string text;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> listed(TQErrorLogMgmtFed& mgmt) {
    std::unique_ptr<tqCollection> logs(mgmt.listLogs());
    std::unique_ptr<tqIterator> it(logs->createIterator());
    std::vector<Entry> out;
    while (it->more()) {
        std::unique_ptr<TQLogDefFed> log(static_cast<TQLogDefFed*>(it->next()->value()));
        EXPECT_EQ(log->getDatastore(), nullptr);
        out.push_back({static_cast<const char*>(log->getLogTime()->asString()),
                       static_cast<const char*>(log->getLogEntry())});
    }
    return out;
}

class ErrorLogTest : public admintest::AdminTest {};

TEST_F(ErrorLogTest, EntriesAndTimesReadBackAsWritten) {
    std::unique_ptr<TQErrorLogMgmtFed> mgmt(admin->logManagement());
    EXPECT_TRUE(listed(*mgmt).empty());
    TQLogDefFed log(ds.get());
    EXPECT_STREQ(log.getLogEntry(), "0");
    TQTimestamp at(2003, 7, 4, 9, 5, 3, 120000);
    log.setLogTime(&at);
    log.setLogEntry("server 'S' refused");
    log.add();
    // The definition keeps its text: adding it again stores the same entry.
    EXPECT_STREQ(log.getLogEntry(), "server 'S' refused");
    TQTimestamp later(2003, 7, 4, 9, 5, 3, 121000);
    log.setLogTime(&later);
    log.add();
    EXPECT_EQ(listed(*mgmt), (std::vector<Entry>{{"2003-07-04-09.05.03.000120", "server 'S' refused"},
                                                {"2003-07-04-09.05.03.000121", "server 'S' refused"}}));
    log.del();
    EXPECT_EQ(listed(*mgmt).size(), 1u);
}

TEST_F(ErrorLogTest, RemovalByTime) {
    std::unique_ptr<TQErrorLogMgmtFed> mgmt(admin->logManagement());
    const TQTimestamp t1(2001, 1, 1, 0, 0, 0, 0), t2(2001, 1, 1, 0, 0, 0, 5000), t3(2010, 12, 31, 23, 59, 59, 0);
    for (const TQTimestamp* t : {&t1, &t2, &t2, &t3}) {
        TQLogDefFed log("entry");
        log.setLogTime(const_cast<TQTimestamp*>(t));
        mgmt->addLog(&log);
    }
    mgmt->removeLog(t1);
    EXPECT_EQ(listed(*mgmt).size(), 3u);
    // Every row at the time goes, and every earlier one.
    mgmt->removeLogBefore(t2);
    EXPECT_EQ(listed(*mgmt), (std::vector<Entry>{{"2010-12-31-23.59.59.000000", "entry"}}));
}

TEST_F(ErrorLogTest, DefinitionsNeedADatastoreAndATime) {
    TQLogDefFed detached("text");
    EXPECT_EQ(Raised([&] { detached.add(); }).id, 458u);
    EXPECT_EQ(Raised([&] { detached.del(); }).id, 458u);
    EXPECT_EQ(Raised([&] { TQLogDefFed bad(static_cast<tqDatastore*>(nullptr)); }).id, 458u);
    TQLogDefFed untimed(ds.get());
    EXPECT_EQ(Raised([&] { untimed.add(); }).id, 303u);
    EXPECT_EQ(Raised([&] { untimed.del(); }).id, 303u);
    std::unique_ptr<TQErrorLogMgmtFed> mgmt(admin->logManagement());
    EXPECT_EQ(Raised([&] { mgmt->addLog(&untimed); }).id, 303u);
    detached.setDatastore(ds.get());
    detached.add();
    EXPECT_EQ(listed(*mgmt).size(), 1u);
}

TEST_F(ErrorLogTest, AFailedListingFreesWhatItBuilt) {
    std::unique_ptr<TQErrorLogMgmtFed> mgmt(admin->logManagement());
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"INSERT INTO FALOG VALUES ('2002-01-01-00.00.00.000000', 'a')",
                            "INSERT INTO FALOG VALUES ('2003-01-01-00.00.00.000000', 'b')"});
    // The second row cannot be read as a time stamp once the first
    // definition is made; the sanitizer sees whether that one leaks.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE FALOG SET LOGTIME = 'not a time' WHERE LOGTEXT = 'b'"});
    EXPECT_EQ(Raised([&] { delete mgmt->listLogs(); }).id, 394u);
}

TEST_F(ErrorLogTest, AFailedWriteIsRolledBack) {
    std::unique_ptr<TQErrorLogMgmtFed> mgmt(admin->logManagement());
    tabracli::Faults::failOnce("EXECUTE INSERT INTO FALOG", "58004", -1042, "injected failure");
    TQLogDefFed log("lost");
    EXPECT_NE(Raised([&] { mgmt->addLog(&log); }).id, 0u);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FALOG"), "0");
}

TEST(ErrorLogText, CatalogueTimeStampTexts) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"2003-07-04 09:05:03.000120", "2003-07-04-09.05.03.000120"},
        {"2003-07-04-09.05.03.000120", "2003-07-04-09.05.03.000120"},
        {"2003-07-04 09:05:03.00012", "2003-07-04 09:05:03.00012"},
        {"2003/07/04 09:05:03.000120", "2003/07/04 09:05:03.000120"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(TQErrorLogMgmtFed::_convertTimestampText(c.in), c.out) << c.in;
    EXPECT_EQ(TQTimestamp::fromString(TQErrorLogMgmtFed::_convertTimestampText("2003-07-04 09:05:03.000120")).getNanos(),
              120000);
}

class ErrorLogNonAdminTest : public admintest::NonAdminTest {};

TEST_F(ErrorLogNonAdminTest, LogManagementNeedsAnAdministrator) {
    EXPECT_EQ(Raised([&] { delete admin->logManagement(); }).id, 2402u);
    EXPECT_EQ(Raised([&] { TQErrorLogMgmtFed direct(ds.get(), 0); }).id, 2402u);
    EXPECT_EQ(Raised([&] { TQLogDefFed log(ds.get()); }).id, 2402u);
    TQLogDefFed later("x");
    later.setDatastore(ds.get());
    EXPECT_EQ(Raised([&] { later.add(); }).id, 2402u);
}

}  // namespace
