// A copied server entry must still reach its server: a listing hands out
// copies, and connect reads the host, port and remote database from them.
#include <gtest/gtest.h>

#include "PServerListDef.h"

TEST(PServerListDef, ACopyKeepsEverythingConnectReads) {
    PServerListDef entry(nullptr);
    entry.setName("ARCHIVE2");
    entry.setRepositoryType("TABRA");
    entry.setSchemaName("ARCHV");
    entry.setSingleSignOn(1);
    entry.setServerAuthentication(0);
    entry.setRemote(1);
    entry.setHostName("archive.example.net");
    entry.setPortNumber(50123);
    entry.setRemoteDatabase("ARCHDB");
    entry.setNodeName("NODEA");
    entry.setOSType("LINUX");

    PServerListDef copy(entry);
    EXPECT_STREQ(copy.getName().GetString(), "ARCHIVE2");
    EXPECT_STREQ(copy.getRepositoryType().GetString(), "TABRA");
    EXPECT_STREQ(copy.getSchemaName().GetString(), "ARCHV");
    EXPECT_EQ(copy.isSingleSignOn(), 1);
    EXPECT_EQ(copy.isServerAuthentication(), 0);
    EXPECT_EQ(copy.isRemote(), 1);
    EXPECT_STREQ(copy.getHostName().GetString(), "archive.example.net");
    EXPECT_EQ(copy.getPortNumber(), 50123);
    EXPECT_STREQ(copy.getRemoteDatabase().GetString(), "ARCHDB");
    EXPECT_STREQ(copy.getNodeName().GetString(), "NODEA");
    EXPECT_STREQ(copy.getOSType().GetString(), "LINUX");

    // The copy is its own: changing it leaves the listing's entry alone.
    copy.setHostName("other.example.net");
    EXPECT_STREQ(entry.getHostName().GetString(), "archive.example.net");
}
