// The stored-procedure frame of federated user management as the password
// expiration shows it (the system duration read through KYTLISTCNTRLPARM:
// return codes, client failures, a failing fetch) and the conversions
// between a period and the server's date text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PUserMgmtImpFed.h"
#include "TQDate.h"
#include "TQException.h"
#include "TabraFaults.h"

namespace {

struct Raised {
    unsigned long id = 0;
    std::string text;
    std::string state;
    long code = 0;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
            state = e.errorState();
            code = e.errorCode();
        }
    }
};

std::string dateAfter(int days) {
    TQDate when;
    when.addDaysToCurrentDate(days);
    return std::to_string(when.getYear()) + "-" + std::to_string(when.getMonth()) + "-" +
           std::to_string(when.getDay());
}

class ExpiryTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        server = lsdouble::addAccessControl();
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
};

TEST_F(ExpiryTest, ExpireDatesFromPeriodsAndTheSystemDuration) {
    EXPECT_STREQ(users->getPswdExpireDate(0), "2099-12-31");
    EXPECT_STREQ(users->getPswdExpireDate(-2), "2099-12-31");   // duration 0 on this server
    EXPECT_STREQ(users->getPswdExpireDate(10), dateAfter(10).c_str());

    server->passwordDuration = 45;
    EXPECT_EQ(users->getSysPswdDurationTime(), 45);
    PUserMgmtImpFed fresh(ds.get());
    EXPECT_STREQ(fresh.getPswdExpireDate(-2), dateAfter(45).c_str());
    // Read once: a later change on the server is not seen by this object.
    server->passwordDuration = 0;
    EXPECT_STREQ(fresh.getPswdExpireDate(-2), dateAfter(45).c_str());
}

TEST(PswdExpireDurationTime, DatesToPeriods) {
    struct Case { std::string date; long want; };
    const Case cases[] = {
        {" 2099/12/31 ", 0}, {"2099-12-31", 0}, {dateAfter(-1), -1}, {dateAfter(0), -1},
        {dateAfter(1), 1},   {dateAfter(400), 400}, {"1999-1-1", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PUserMgmtImpFed::pswdExpireDurationTime(c.date.c_str()), c.want) << c.date;
    for (const char* bad : {"2030-13-01", "2030-0-10", "", "garbage", "2030/12/32"})
        EXPECT_EQ(Raised([&] { PUserMgmtImpFed::pswdExpireDurationTime(bad); }).id, 397u) << bad;
}

TEST_F(ExpiryTest, FrameFailures) {
    // A return code of the library server: the listing message with the
    // server's text, its code and the state of the call.
    server->scripted["KYTLISTCNTRLPARM"] = {7015, 3, 0};
    Raised refused([&] { users->getSysPswdDurationTime(); });
    EXPECT_EQ(refused.id, 2603u);
    EXPECT_EQ(refused.text.rfind("PAV2603A: Fail to list users;  ", 0), 0u) << refused.text;
    EXPECT_EQ(refused.code, 7015);
    EXPECT_EQ(refused.state.rfind("[LS RC = 7015", 0), 0u) << refused.state;
    server->scripted.clear();

    tabracli::Faults::failOnce("SQLExecDirect", "57011", -904, "no room");
    Raised execute([&] { users->getSysPswdDurationTime(); });
    EXPECT_EQ(execute.id, 394u);
    EXPECT_NE(execute.text.find("SQLExecDirect [SQLCODE=-904,SQLSTATE=57011]KYTLISTCNTRLPARM"), std::string::npos)
        << execute.text;
    EXPECT_EQ(users->lastSQLCode(), -904);
    EXPECT_STREQ(users->lastSQLState(), "57011");

    // A fetch that fails is a failure, not the end of the rows.
    tabracli::Faults::failOnce("SQLFetch", "58004", -901, "lost");
    EXPECT_EQ(Raised([&] { users->getSysPswdDurationTime(); }).id, 394u);
    // The object stays usable.
    server->passwordDuration = 12;
    EXPECT_EQ(users->getSysPswdDurationTime(), 12);
}

TEST_F(ExpiryTest, AnUnconnectedDatastoreIsRefused) {
    TQDatastoreFed idle;
    EXPECT_EQ(Raised([&] { PUserMgmtImpFed none(&idle); }).id, 310u);
}

}  // namespace
