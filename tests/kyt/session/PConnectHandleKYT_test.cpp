// The session handle: the log-id part of the client information, bounded
// copies of the logon texts, version thresholds and flag bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PConnectHandleKYT.h"
#include "PUIDKYT.h"
#include "PVector.h"
#include "TQException.h"

namespace {

// The constructor is overloaded on void* pairs as well, so two bare nullptr arguments would be
// ambiguous. The typed null selects the overload that takes a connection.
KYT::Connection* const kNoConnection = nullptr;

// Keeps the logon arguments the tests don't vary in one place. The 2 before the final 29 is the
// value platform() is expected to return after a logon.
void logon(PConnectHandleKYT& h, const char* info, const char* token, short flags = 0, PVector* privileges = nullptr) {
    h.setLogonInfo(info, token, "ALICE", "ENU", 1, "s", 2, "g", 3, "t", 4, "rm", 5, "c", privileges, flags, 27, 2, 29);
}

}  // namespace

// setLogID takes the id and applyLogID rewrites the client information with it. An older LID part
// is dropped wherever it stands, and the new one goes to the end.
TEST(PConnectHandleKYT, LogIdPartAlwaysClosesTheClientInformation) {
    struct Case {
        const char* before;
        const char* id;
        const char* after;
    };
    // Rows three and four differ just in the semicolon after B and must end in the same text. A
    // null id and an empty id are both written as "?".
    const Case cases[] = {
        {"APPL=x;", "4711", "APPL=x;;LID=4711;"},
        {"APPL=x;;LID=4711;", "4712", "APPL=x;;LID=4712;"},
        {"A;LID=1;B;", "2", "A;B;LID=2;"},
        {"A;LID=1;B", "2", "A;B;LID=2;"},
        {"", nullptr, ";LID=?;"},
        {"A", "", "A;LID=?;"},
    };
    for (const Case& c : cases) {
        PConnectHandleKYT h(kNoConnection, nullptr);
        logon(h, c.before, "");
        h.setLogID(c.id);
        h.applyLogID();   // what the next stored-procedure call does first
        EXPECT_STREQ(h.getClientInfo(), c.after) << c.before;
    }
    // A text that leaves no room keeps the new part and cuts the rest.
    PConnectHandleKYT h(kNoConnection, nullptr);
    // 254 characters fill the field completely. The new part takes 5 for ";LID=", 20 for the id
    // and 1 for the closing semicolon, 26 in all, so 228 of the a's remain in front of it.
    logon(h, std::string(254, 'a').c_str(), "");
    h.setLogID("12345678901234567890");
    h.applyLogID();
    const std::string info = h.getClientInfo();
    EXPECT_EQ(info.size(), 254u);
    EXPECT_EQ(info.substr(info.size() - 26), ";LID=12345678901234567890;");
    // A log id longer than the field leaves nothing of the text before it
    // and is cut itself.
    const std::string longId(300, '7');
    h.setLogID(longId.c_str());
    h.applyLogID();
    // ";LID=" takes 5 of the 254 characters, which leaves 249 for the id. The closing semicolon no
    // longer fits and is lost too.
    EXPECT_EQ(std::string(h.getClientInfo()), ";LID=" + longId.substr(0, 249));
}

TEST(PConnectHandleKYT, OverlongLogonTextsAreCutAndTerminated) {
    PConnectHandleKYT h(kNoConnection, nullptr);
    const std::string info(300, 'i');
    const std::string token(50, 't');
    logon(h, info.c_str(), token.c_str());
    EXPECT_EQ(std::strlen(h.getClientInfo()), 254u);
    EXPECT_EQ(std::strlen(h.getUserToken()), 32u);
    // A second logon on the same handle replaces the first, and nothing of the longer texts may
    // show behind the shorter ones.
    logon(h, "short", "tok");
    EXPECT_STREQ(h.getClientInfo(), "short");
    EXPECT_STREQ(h.getUserToken(), "tok");
}

TEST(PConnectHandleKYT, VersionThresholds) {
    struct Case {
        const char* version;
        int v82, v8220, atLeast8220, atLeast82300, v83, majorMinor83, v82300;
    };
    const Case cases[] = {
        {"8.2.0.20", 1, 1, 1, 0, 0, 0, 0}, {"8.3.0.5", 0, 0, 1, 1, 1, 1, 0}, {"8.2.1.20", 1, 1, 1, 1, 0, 0, 0},
        {"8.2.0.300", 1, 0, 1, 1, 0, 0, 1}, {"8.1.9.999", 0, 0, 0, 0, 0, 0, 0}, {"9.0.0.0", 0, 0, 1, 1, 1, 0, 0},
        {"8.2", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PConnectHandleKYT h(kNoConnection, nullptr);
        h.setLSVersion(c.version);
        EXPECT_EQ(h.isLSVersion82(), c.v82) << c.version;
        EXPECT_EQ(h.isLSVersion8220(), c.v8220) << c.version;
        EXPECT_EQ(h.isLSVersionAtLeast8220(), c.atLeast8220) << c.version;
        EXPECT_EQ(h.isLSVersionAtLeast82300(), c.atLeast82300) << c.version;
        EXPECT_EQ(h.isLSVersion83(), c.v83) << c.version;
        EXPECT_EQ(h.isLSVersionMajorMinor83(), c.majorMinor83) << c.version;
        EXPECT_EQ(h.isLSVersion82300(), c.v82300) << c.version;
    }
    PConnectHandleKYT h(kNoConnection, nullptr);
    EXPECT_EQ(h.isLSVersionAtLeast(0, 0, 0, 1), 0);   // no version yet
    h.setLSVersion("8.2.0.20");
    EXPECT_EQ(h.isLSVersionAtLeast(8, 2, 0, 20), 1);
    // The first three parts are equal, so the last decides: 20 is below 21.
    EXPECT_EQ(h.isLSVersionAtLeast(8, 2, 0, 21), 0);
}

TEST(PConnectHandleKYT, FlagBitsAndLogoff) {
    PConnectHandleKYT h(kNoConnection, nullptr);
    PVector* privileges = new PVector(10, 10);
    // The vector's void* slot carries the number 121 itself, not the address of a number.
    privileges->addLast(reinterpret_cast<void*>(121));
    logon(h, "i", "t", 0x1 | 0x10 | 0x800, privileges);
    h.setDBType(0);
    h.setMaxTxDuration(300);
    EXPECT_EQ(h.textSearchEnabled(), 1);
    EXPECT_EQ(h.workflowEnabled(), 1);
    EXPECT_EQ(h.adminDomainEnabled(), 1);
    EXPECT_EQ(h.isTransDoomedEnabled(), 1);
    // One sum covers three answers whose bits were not set.
    EXPECT_EQ(h.informationMiningEnabled() + h.LDAPEnabled() + h.systemFlagBit12(), 0);
    h.setGenerateDDLEnabled(1);
    EXPECT_EQ(h.generateDDLEnabled(), 1);
    h.setGenerateDDLEnabled(0);
    // Switching the DDL setting on and off again must leave the logon's bits as they were: 0x1,
    // 0x10 and 0x800 make 0x811.
    EXPECT_EQ(h.systemFlags(), 0x811);
    EXPECT_EQ(h.platform(), 2);

    // Logoff puts platform and database type back to -1, not 0, because 0 is a real database type,
    // the one set above. The transaction duration isn't part of the logon and keeps its 300.
    h.clearLogonInfo();
    EXPECT_EQ(h.platform(), -1);
    EXPECT_EQ(h.getDBType(), -1);
    EXPECT_EQ(h.getPrivileges(), nullptr);
    EXPECT_STREQ(h.getUserToken(), "");
    EXPECT_EQ(h.systemFlags(), 0);
    EXPECT_EQ(h.getMaxTxDuration(), 300);
}

TEST(PConnectHandleKYT, OlderConstructorIsRefusedAndSessionIdsAreShort) {
    try {
        // The casts choose the void* overload, which throws, so no handle comes into being. The
        // error text must quote the signature exactly, including the space before its comma.
        PConnectHandleKYT h(static_cast<void*>(nullptr), static_cast<void*>(nullptr));
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_NE(std::string(e.text(0)).find("PConnectHandleKYT::PConnectHandleKYT(void* hdbc , void* henv)"),
                  std::string::npos);
    }
    PConnectHandleKYT a(kNoConnection, nullptr);
    EXPECT_GT(std::strlen(a.getSessionId()), 0u);
    EXPECT_LE(std::strlen(a.getSessionId()), 20u);

    // The address bytes are taken lowest first: 127 + 1 * 16777216 = 16777343.
    EXPECT_EQ(PUIDKYT::addressNumber("127.0.0.1"), 16777343u);
    char id[PUIDKYT::MAX_LENGTH + 1];
    // Four numbers of ten digits would need 40 characters. The text is cut to 20, so the first two
    // numbers fill it.
    PUIDKYT::format(id, 4294967295u, 4294967295u, 4294967295u, 4294967295u);
    EXPECT_STREQ(id, "42949672954294967295");
    PUIDKYT::format(id, 1, 2, 3, 4);
    EXPECT_STREQ(id, "1234");
}

// A log id is the four numbers in plain decimal, as printf writes them,
// cut to its length: zeros and powers of ten keep all their digits.
TEST(PConnectHandleKYT, LogIdNumbersAreWrittenInFullDecimal) {
    char id[PUIDKYT::MAX_LENGTH + 1];
    PUIDKYT::format(id, 0, 0, 0, 0);
    EXPECT_STREQ(id, "0000");
    PUIDKYT::format(id, 10, 100, 0, 1000000000u);
    EXPECT_STREQ(id, "1010001000000000");
    // The first two numbers take 10 and 8 digits, which leaves room for two more: the "47" of
    // 4711. The 90 doesn't appear at all.
    PUIDKYT::format(id, 1715000000u, 16777343u, 4711, 90);
    EXPECT_STREQ(id, "17150000001677734347");
}
