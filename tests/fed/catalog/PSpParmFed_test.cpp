// A federated stored-procedure call over the stand-in: the common
// parameters as the server sees them, the session buffers bound in place,
// the codes and the block coming back, and blocks that must never be sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ErrorOf.h"
#include "FedConnection.h"
#include "KYTParm.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PVector.h"
#include "TQException.h"
#include "TabraProcedures.h"
#include "tabracli.h"

namespace {

std::string str(const TQString& s) { return static_cast<const char*>(s); }

// One statement on an open catalogue connection, as the connector holds it.
class FedCallTest : public fedtest::FedConnectionTest {
protected:
    SQLHSTMT stmt = nullptr;

    void SetUp() override {
        FedConnectionTest::SetUp();
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    }
    void TearDown() override {
        // The procedures registered by a test capture its locals by reference, so they are dropped
        // before anything could call them after those locals are gone.
        tabracli::Procedures::clear();
        // The statement was allocated on the base fixture's dbc, so it is freed before that
        // fixture tears down.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        FedConnectionTest::TearDown();
    }
};

// The server reads the common parameters and the block, writes a new token
// into parameter 8 and answers codes and a block of its own.
TEST_F(FedCallTest, CommonParametersAndTheBlockRoundTrip) {
    std::string sentInfo, sentToken, sentClob;
    // The starting values differ from the expected 3, -1 and -1, so a procedure that never ran
    // cannot pass the checks below.
    long sentTrace = -5, sentSixth = 0, sentNinth = 0;
    tabracli::Procedures::add("KYTFEDECHO", [&](tabracli::ProcedureCall& call) {
        sentTrace = static_cast<long>(call.param(5).integer());
        sentSixth = static_cast<long>(call.param(6).integer());
        sentInfo = call.param(7).bytes();
        sentToken = call.param(8).bytes();
        sentNinth = static_cast<long>(call.param(9).integer());
        sentClob = call.param(10).bytes();
        call.param(1).setInteger(0);
        call.param(2).setInteger(0);
        call.param(3).setInteger(-911);
        call.param(4).setInteger(0);
        call.param(8).setBytes("NEXT-TOKEN");
        _KYTPARMLOB_STRUCT answer;
        KYTParmInitNULL(&answer);
        KYTParmInitForBuildDefault(&answer);
        const int32_t value = 77;
        // Lengths are given explicitly: 4 bytes for the integer, 5 for hello without its
        // terminator.
        KYTParmBuild(&answer, 3, 3, 4, &value);
        KYTParmBuild(&answer, 4, 1, 5, "hello");
        KYTParmPrepForSend(&answer);
        // Both parts are copied by their used length, so zero bytes inside them survive, and
        // before KYTParmFree releases the buffers they come from.
        call.param(10).setBytes(std::string(answer.clob, static_cast<size_t>(answer.clobUsed)));
        call.param(11).setBytes(std::string(answer.blob, static_cast<size_t>(answer.blobUsed)));
        KYTParmFree(&answer);
    });

    PConnectHandleFed handle(dbc, env);
    handle.setLogonInfo("INFO;LID=1;", "TOKEN-A", "Alice", "ENU", 0, "", 0, "", 0, "", 0, "", 0, "", nullptr, 0, 0,
                        -1, 0);
    handle.setTraceServerLevel(3);
    // Of the eleven markers, nine are the common parameters and the last two are the clob and blob
    // of the block, which is why bindBlock is given 10. The logoff test below has no block and so
    // nine markers.
    PSpParmFed parms(stmt, &handle, 1, "CALL KYTFEDECHO(?,?,?,?,?,?,?,?,?,?,?)");
    // Until a call has run, all four codes stand at -1, so an object that was never called does
    // not look like a success.
    EXPECT_EQ(parms.returnCode(), -1);
    EXPECT_EQ(str(parms.getState()), "[LS RC = -1, LS reasonCode = -1, SQL RC = -1, SQL state = -1]");
    parms.store(1, 42L);
    parms.store(2, "abc");
    ASSERT_EQ(parms.bindBlock(10), SQL_SUCCESS);
    ASSERT_EQ(parms.callSP(), SQL_SUCCESS);

    EXPECT_EQ(sentTrace, 3);
    EXPECT_EQ(sentSixth, -1);
    EXPECT_EQ(sentNinth, -1);
    EXPECT_EQ(sentInfo, "INFO;LID=1;");
    // Only the start is compared, so whatever follows the token's text in the parameter is left
    // open.
    EXPECT_EQ(sentToken.substr(0, 7), "TOKEN-A");
    // The text stands at the very front of the clob although the long 42 was stored before it.
    EXPECT_EQ(sentClob.substr(0, 3), "abc");
    EXPECT_EQ(parms.returnCode(), 0);
    // Parameters 2 and 4 came back 0 and their entries are left out; the LS return code is shown
    // even at 0, and the -911 of parameter 3 is the SQL RC.
    EXPECT_EQ(str(parms.getState()), "[LS RC = 0, SQL RC = -911]");
    // Bound in place: the server's token stays with the connection.
    EXPECT_STREQ(handle.getUserToken(), "NEXT-TOKEN");

    // The elements of the answer are read after this step, with the ids the procedure built them
    // under, not those stored for sending.
    parms.extractLobParameters();
    long number = 0;
    char text[16] = {};
    EXPECT_EQ(parms.extractLong(3, number), 0);
    EXPECT_EQ(number, 77);
    // One byte of the buffer is held back for the terminator, so at most 15 characters are asked
    // for.
    EXPECT_EQ(parms.extractString(4, sizeof text - 1, text), 0);
    EXPECT_STREQ(text, "hello");
}

TEST_F(FedCallTest, BeforeLogonTheSessionTextsAreEmpty) {
    // An x is neither a zero byte nor a blank, so the searches below fail if the procedure never
    // ran.
    std::string sentInfo = "x", sentToken = "x";
    tabracli::Procedures::add("KYTLOGOFF", [&](tabracli::ProcedureCall& call) {
        sentInfo = call.param(7).bytes();
        sentToken = call.param(8).bytes();
        call.param(1).setInteger(0);
    });
    PConnectHandleFed handle(dbc, env);
    PSpParmFed parms(stmt, &handle, 0, "CALL KYTLOGOFF(?,?,?,?,?,?,?,?,?)");
    ASSERT_EQ(parms.callSP(), SQL_SUCCESS);
    EXPECT_EQ(sentInfo.find_first_not_of('\0'), std::string::npos);
    // The length 2 is needed: without it the set of accepted characters would end at its leading
    // zero byte and be empty.
    EXPECT_EQ(sentToken.find_first_not_of(std::string("\0 ", 2)), std::string::npos);
}

// A refused element raises at once, and the block that lacks it is never
// bound for sending.
TEST(PSpParmFed, ARefusedElementStopsTheBlock) {
    struct Case { const char* what; void (*store)(PSpParmFed&); };
    // The last case shifts to 2 to the power of 40, which needs a long of 64 bits.
    const Case cases[] = {
        {"element id 0", [](PSpParmFed& p) { p.store(0, "x"); }},
        {"unknown type", [](PSpParmFed& p) { p.store(1, "x", 1, 9); }},
        {"text without value", [](PSpParmFed& p) { p.store(1, nullptr, 3); }},
        {"long beyond 32 bits", [](PSpParmFed& p) { p.store(1, 1L << 40); }},
    };
    for (const Case& c : cases) {
        PSpParmFed parms(nullptr, 1, "CALL X(?)");
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { c.store(parms); }), 303u) << c.what;
        // The refusal sticks: even a caller that swallowed the first exception gets 303 again here
        // instead of a block with an element missing.
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { parms.bindBlock(10); }), 303u) << c.what;
    }
}

TEST(PSpParmFed, NullableStoresAndThePartLimit) {
    PSpParmFed parms(nullptr, 1, "CALL X(?)");
    // A zero is stored as null and shows as a negative indicator on extraction, for short and long
    // alike; the 7 keeps its value and a non-negative indicator.
    parms.storeNullable(1, static_cast<short>(0));
    parms.storeNullable(2, static_cast<short>(7));
    parms.storeNullable(3, 0L);
    _KYTPARMLOB_STRUCT* b = parms.getParm();
    // No server is involved: the block is completed as for sending and then parsed again from its
    // own buffers.
    KYTParmPrepForSend(b);
    KYTParmInitForParseBounded(b, b->clob, b->clobSize, b->blob, b->blobSize, 0);
    short indicator = 0, value = 0;
    int32_t unused = 0;
    EXPECT_EQ(KYTParmExtract(b, 1, 502, 2, &indicator, &value), 0);
    EXPECT_LT(indicator, 0);
    EXPECT_EQ(KYTParmExtract(b, 2, 502, 2, &indicator, &value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_GE(indicator, 0);
    EXPECT_EQ(KYTParmExtract(b, 3, 503, 4, &indicator, &unused), 0);
    EXPECT_LT(indicator, 0);

    // One byte above the limit is enough. The statement handle is null, so the expected text has
    // to come from the size check and not from a database call.
    PSpParmFed big(nullptr, 1, PSpParmFed::MAX_PART_SIZE + 1, "CALL X(?)");
    try {
        big.bindBlock(10);
        ADD_FAILURE() << "an oversized block was bound";
    } catch (const TQException& e) {
        EXPECT_NE(std::string(e.text(0)).find("Clob/Blob size exceeds 5MB limit of library server"), std::string::npos);
    }
}

TEST(PConnectHandleFed, LogoffClearsTheSession) {
    PConnectHandleFed handle(nullptr, nullptr);
    EXPECT_EQ(handle.getMaxTxDuration(), -1);
    EXPECT_EQ(handle.getValue28(), -1);
    EXPECT_EQ(handle.getDBType(), -1);
    auto* privileges = new PVector;
    // The element is the number 40 carried in a pointer, not an address.
    privileges->addLast(reinterpret_cast<void*>(40L));
    const std::string longToken(60, 'T');
    handle.setLogonInfo("INFO", longToken.c_str(), "Alice", "ENU", 1, "a", 2, "b", 3, "c", 4, "rm", 5, "coll",
                        privileges, 16 | 512, 27, 28, 29);
    // Of the 60 characters handed in, the first 32 are kept.
    EXPECT_EQ(std::string(handle.getUserToken()), longToken.substr(0, 32));
    EXPECT_EQ(handle.adminDomainEnabled(), 1);
    EXPECT_EQ(handle.generateDDLEnabled(), 1);
    handle.setLUEnableServerFlag(1);
    // The logon brought 16 + 512 = 528; the setter adds 1024, giving 1552, and must leave the
    // earlier bits in place.
    EXPECT_EQ(handle.systemFlags(), 16 | 512 | 1024);
    ASSERT_NE(handle.getGeneralPrivileges(), nullptr);

    handle.clearLogonInfo();
    EXPECT_EQ(handle.getGeneralPrivileges(), nullptr);
    EXPECT_EQ(handle.adminDomainEnabled(), 0);
    EXPECT_STREQ(handle.getClientInfo(), "");
    EXPECT_STREQ(handle.getUserToken(), "");
    // Clearing restores the state of a new handle, so these two return to -1 and not to 0.
    EXPECT_EQ(handle.getDBType(), -1);
    EXPECT_EQ(handle.getValue28(), -1);
    EXPECT_EQ(handle.getValue27(), 0);
    EXPECT_STREQ(handle.getLanguageCode(), "");
}

}  // namespace
