#include <gtest/gtest.h>

#include <string>

#include "DefsFixture.h"
#include "PBase64.h"
#include "TQLSCfgDefKYT.h"

namespace {

TEST(TQLSCfgDefKYTTest, ANewRecordAnswersItsInitialValues) {
    TQLSCfgDefKYT record;
    EXPECT_EQ(record.getDatastore(), nullptr);
    EXPECT_EQ(record.datastoreType(), "");
    for (short v : {record.getPlatform(), record.getInterval(), record.getTimeOut(), record.getNuvInterval(),
                    record.getMaxLogfileNum()})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(record.getMaxLogfileSize(), -1);
    EXPECT_EQ(record.getExtendedSystemFlag(), 0);
    EXPECT_EQ(record.getSystemFlag(), 0);
    for (const TQString& t : {record.getEncryptionKey(), record.getNUVUserPassword(), record.getTraceUser(),
                              record.getLibraryServerName(), record.getLibraryACLName(), record.getLanguageCode()})
        EXPECT_EQ(t, "");
    EXPECT_EQ(record.isNUVEnabled() + record.isWorkFlowEnabled() + record.isRVBEnabled() + record.isLDAPEnabled() +
                  record.isAdminDomainEnabled() + record.isAclUserExitEnabled() +
                  record.isExpTransAutoRollbackDoomedEnabled() + record.isIgnoreACLNameCheckingEnabled(),
              0);
}

TEST(TQLSCfgDefKYTTest, TheSystemFlagWordAnswersEachTestByItsBit) {
    TQLSCfgDefKYT record;
    record.setSystemFlag(0x0805);
    const int got[] = {record.isNUVEnabled(), record.isWorkFlowEnabled(), record.isRVBEnabled(),
                       record.isLDAPEnabled(), record.isAdminDomainEnabled(), record.isAclUserExitEnabled(),
                       record.isExpTransAutoRollbackDoomedEnabled(), record.isIgnoreACLNameCheckingEnabled()};
    const int want[] = {1, 0, 1, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << "test " << i;
    record.setSystemFlag(0x1000 | 0x0080 | 0x0020);
    EXPECT_EQ(record.isIgnoreACLNameCheckingEnabled(), 1);
    EXPECT_EQ(record.isAclUserExitEnabled(), 1);
    EXPECT_EQ(record.getSystemFlag(), 0x10A0);
}

TEST(TQLSCfgDefKYTTest, ThePasswordIsKeptInItsBase64FormAndTheKeyAsGiven) {
    struct Case {
        const char* password;
        bool stored;
    };
    const Case cases[] = {{"", false}, {" lead", false}, {"s3cret", true}, {"trail ", true}};
    for (const Case& c : cases) {
        TQLSCfgDefKYT record;
        record.setNUVUserPassword(c.password);
        PBase64 encoder;
        EXPECT_EQ(record.getNUVUserPassword(), c.stored ? encoder.encode(c.password) : TQString(""))
            << "'" << c.password << "'";
    }
    TQLSCfgDefKYT record;
    record.setNUVUserPassword("first");
    record.setNUVUserPassword(" ");
    EXPECT_EQ(record.getNUVUserPassword(), "");
    record.setEncryptionKey("K3Y-0001");
    EXPECT_EQ(record.getEncryptionKey(), "K3Y-0001");
    record.setEncryptionKey(nullptr);
    EXPECT_EQ(record.getEncryptionKey(), "");
}

TEST(TQLSCfgDefKYTTest, TheExtensionCarriesTheLaterSettings) {
    defstest::StubDatastore ds;
    TQLSCfgDefKYT record(&ds);
    EXPECT_EQ(record.getDatastore(), &ds);
    EXPECT_EQ(record.datastoreType(), ds.datastoreType());
    record.setTimeOut(30);
    record.setInterval(5);
    record.setNuvInterval(6);
    record.setTraceUser("tracer");
    record.setMaxLogfileNum(4);
    record.setMaxLogfileSize(1 << 20);
    record.setExtendedSystemFlag(0x10000);
    EXPECT_EQ(record.getTimeOut(), 30);
    EXPECT_EQ(record.getInterval(), 5);
    EXPECT_EQ(record.getNuvInterval(), 6);
    EXPECT_EQ(record.getTraceUser(), "tracer");
    EXPECT_EQ(record.getMaxLogfileNum(), 4);
    EXPECT_EQ(record.getMaxLogfileSize(), 1 << 20);
    EXPECT_EQ(record.getExtendedSystemFlag(), 0x10000);
}

}  // namespace
