// Member-server passwords, their stored form and the logon token never
// reach a log line, whatever the level, whether a mapping operation
// succeeds or fails. Its own executable: it installs a capturing log
// factory for the whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccessControlDouble.h"
#include "CapturingLog.h"
#include "PBase64.h"
#include "TQUserDataFed.h"
#include "FedMappingCatalog.h"
#include "PUserMgmtImpFed.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "TabraProcedures.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

vlotest::CapturingFactory factory;

class MappingSecretsTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        FedMappingTest::SetUp();
        fedtest::setOptions(1);
    }
};

void dropList(tqCollection* list) {
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) delete static_cast<TQUserMapDataFed*>(it->next()->value());
}

TEST_F(MappingSecretsTest, NoPasswordStoredFormOrTokenInAnyLogLine) {
    const std::string password = "Sup3rSecret-pw";
    const std::string changed = "An0ther-Secret";
    const std::string stored = static_cast<const char*>(PUserMgmtImpFed::encryptPassword(password.c_str()));
    const std::string storedChanged = static_cast<const char*>(PUserMgmtImpFed::encryptPassword(changed.c_str()));
    factory.log.lines.clear();
    {
        PUserMgmtImpFed users(ds.get());
        TQUserMapDataFed map;
        map.setMapServerName("MEMBERA");
        map.setMapUserName("member");
        map.setMapPassword(password.c_str());
        users.addOwnMapUser(map);
        TQUserMapDataFed again;
        again.setMapServerName("MEMBERA");
        again.setMapPassword(password.c_str());
        EXPECT_THROW(users.addOwnMapUser(again), TQException);   // duplicate: logged
        EXPECT_THROW(users.changeMapPassword("MEMBERA", changed.c_str(), password.c_str()), TQException);
        users.changeMapPassword("MEMBERA", password.c_str(), changed.c_str());
        dropList(users.listMapUsers());
        tabracli::Faults::failOnce("SQLFetch", "58004", -901, "lost");
        EXPECT_THROW(users.listMapUsers(), TQException);
    }
    ASSERT_FALSE(factory.log.lines.empty());   // the failures above were logged
    for (const std::string& line : factory.log.lines) {
        for (const std::string& secret : {password, changed, stored, storedChanged, std::string("TOKEN-M1")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(MappingSecretsTest, NoUserPasswordOrItsBase64InAnyLogLine) {
    lsdouble::addAccessControl();
    const std::string password = "Fed3rated-Secret";
    PBase64 encoder;
    const std::string encoded = static_cast<const char*>(encoder.encode(password.c_str()));
    factory.log.lines.clear();
    {
        PUserMgmtImpFed users(ds.get());
        TQUserDataFed user("SECRETIVE");
        user.setUserPWD(password.c_str());
        users.defineUser(&user, 1);
        EXPECT_THROW(users.defineUser(&user, 1), TQException);   // exists: refused and logged
        user.setUserPWD((password + std::string(20, 'x')).c_str());
        EXPECT_THROW(users.defineUser(&user, 2), TQException);   // too long: refused and logged
    }
    ASSERT_FALSE(factory.log.lines.empty());
    for (const std::string& line : factory.log.lines) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(encoded), std::string::npos) << line;
        EXPECT_EQ(line.find("TOKEN-M1"), std::string::npos) << line;
    }
}

}  // namespace

namespace {

// A password tried by the user management's fresh logon stays out of every
// log line, whether the server refuses it or not.
TEST_F(MappingSecretsTest, PasswordsTriedByAFreshLogonStayOutOfTheLog) {
    lsdouble::AccessCatalogue c;
    c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
    lsdouble::DoubleUser self;
    self.id = "FEDADM";
    self.passwordMarker = "held";
    c.users = {self};
    lsdouble::addAccessControl(c);
    tabracli::Procedures::add("KYTLOGON", [](tabracli::ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        call.param(1).setInteger(7172);
    });
    const std::string tried = "Tr1ed-Secret";
    const std::string wanted = "Wan7ed-Secret";
    PBase64 encoder;
    const std::string encoded = static_cast<const char*>(encoder.encode(tried.c_str()));
    factory.log.lines.clear();
    {
        TQUserMgmtFed facade(ds.get());
        EXPECT_EQ(facade.checkUser("fedadm", tried.c_str()), 0);
        EXPECT_THROW(facade.validateUser("fedadm", tried.c_str()), TQException);
        EXPECT_THROW(facade.changePassword("fedadm", tried.c_str(), wanted.c_str()), TQException);
    }
    ASSERT_FALSE(factory.log.lines.empty());   // the refusals were logged
    for (const std::string& line : factory.log.lines)
        for (const std::string& secret : {tried, wanted, encoded})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
