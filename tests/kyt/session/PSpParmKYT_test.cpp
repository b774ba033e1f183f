// The stored-procedure call end to end: common parameters, the parameter
// block in and out through the library-server double, the size limit, and
// the return codes that the call itself turns into exceptions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DatastoreAccess.h"
#include "KYTStatement.h"
#include "LibraryServerDouble.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"

namespace {

using lsdouble::Element;
using tabracli::ProcedureCall;

// A procedure whose 10th and 11th parameters are the parameter block.
const char* const kBlockProcedure = "KYTDEFCNTRLPARMS";

// Gives each test a datastore with an attached session handle on the base fixture's connection. A
// typical test registers a callback that plays the server's procedure, creates a statement and its
// PSpParmKYT, and runs callSP.
class SpCallTest : public lsdouble::LibraryServerTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    // A plain pointer to the handle attached to `ds`. The fixture doesn't delete it, and it
    // shouldn't be used once `ds` is reset.
    PConnectHandleKYT* handle = nullptr;

    void SetUp() override {
        // The connection comes from the base fixture, so its set-up has to run before `conn` is
        // used below.
        LibraryServerTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>("KYTSERVERSFILE=(srv.ini);KYTENVFILE=(env.ini)");
        handle = new PConnectHandleKYT(conn.get(), ds.get());
        // The first two texts go out with each call as common parameters 7 and 8, where the
        // callbacks below read them back.
        handle->setLogonInfo("APPL=test;", "TOKEN-1234", "ALICE", "ENU", 1, "set", 2, "grant", 3, "third", 4, "rm", 5,
                             "coll", nullptr, 0, 0, 1, 0);
        handle->setTraceServerLevel(2);
        TQDatastoreKYTTestAccess::attach(*ds, handle);
    }
    void TearDown() override {
        // The datastore has to go first, while the connection its handle was built on is still
        // there.
        ds.reset();
        LibraryServerTest::TearDown();
    }

    // Calls a procedure that only sets its codes; returns what callSP threw.
    template <class E>
    E failingCall(long rc, long reason, long sqlCode, long sqlState) {
        lsdouble::addReturnCodes("KYTLOGOFF", rc, reason, sqlCode, sqlState);
        // KYTLOGOFF takes the nine common parameters and no parameter block, hence the 0 as second
        // argument of PSpParmKYT in the next line.
        KYT::Statement st(*conn, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&st, 0, handle, 1, 0);
        try {
            ds->callSP(&parms);
        } catch (const E& e) {
            // Returned as a copy, so the test can read the error after the statement and its
            // parameters are gone. An exception of another type isn't caught here and fails the
            // test.
            return e;
        }
        throw std::runtime_error("no exception for return code " + std::to_string(rc));
    }
};

// Covers the full round trip: store, bind, call, then extract from the same object. The values
// expected back are worked out from the values that went out.
TEST_F(SpCallTest, EveryDataTypeGoesOutAndTheAnswerComesBackInTheSameBlock) {
    std::vector<Element> seen;
    std::string readError;
    std::vector<tabracli::ProcedureParam> common;
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        const lsdouble::Parts in = lsdouble::receivedBlock(call, 10);
        // An unreadable block ends the callback without an answer. The reason stays in `readError`
        // and is reported after the call.
        if (!lsdouble::readBlock(in.clob, in.blob, seen, readError)) return;
        common.assign(call.params.begin(), call.params.begin() + 9);
        EXPECT_EQ(call.param(7).bytes(), "APPL=test;");
        EXPECT_EQ(call.param(8).bytes(), "TOKEN-1234");
        EXPECT_EQ(call.param(5).integer(), 2);
        EXPECT_EQ(call.param(6).integer(), -1);
        lsdouble::BlockWriter answer;
        // Each value is changed in its own way, so that a block that merely came back untouched
        // would be noticed: 41 becomes 42, 70000 becomes 140000, 2.5 becomes 1.25 and "text"
        // becomes "text!".
        answer.shortValue(1, static_cast<int16_t>(seen[0].asShort() + 1))
            .longValue(2, seen[1].asLong() * 2)
            .doubleValue(3, seen[2].asDouble() / 2)
            .text(4, seen[3].value + "!")
            .null(5, 3);
        lsdouble::answerBlock(call, 10, answer.parts());
        lsdouble::answerCodes(call, 0);
    });

    KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    const char bytes[] = {'\x01', '\x00', '\xFF'};
    // Too large for a 32-bit element, so it is stored further down as its eight raw bytes with
    // type 6.
    const int64_t big = -5000000000LL;
    parms.store(1, short(41));
    parms.store(2, 70000L);
    parms.store(3, 2.5);
    parms.store(4, "text");
    // With the length given, the zero byte in the middle is data. Without it the text would end
    // after "a".
    parms.store(5, "a\0b", 3);
    parms.store(6, bytes, 3, 4);
    parms.store(7, reinterpret_cast<const char*>(&big), 8, 6);
    // A null pointer with length -1 stores a NULL. The type code still travels with it, as the
    // checks on seen[7] and seen[9] show.
    parms.store(8, nullptr, -1, 503);
    parms.store(9, nullptr, -1, 501);
    parms.store(10, nullptr, -1, 506);
    // The number names the first of two neighbouring parameters: 10 takes the text part and 11 the
    // binary part. The ForOutput form is used where the answer is to be read back from the same
    // block.
    parms.setLobParametersForOutput(10);
    // callSP's own result is separate from the procedure's return code, which is asked for in the
    // next line.
    EXPECT_EQ(ds->callSP(&parms), 0);
    EXPECT_EQ(parms.returnCode(), 0);
    EXPECT_EQ(parms.getState(), "");

    // Has to stop the test: after a failed read, `seen` might not hold the elements indexed below.
    ASSERT_TRUE(readError.empty()) << readError;
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[0].asShort(), 41);
    EXPECT_EQ(seen[1].asLong(), 70000);
    EXPECT_EQ(seen[2].asDouble(), 2.5);
    EXPECT_EQ(seen[3].value, "text");
    EXPECT_EQ(seen[4].value, std::string("a\0b", 3));
    EXPECT_EQ(seen[5].value, std::string(bytes, 3));
    EXPECT_EQ(seen[6].asBigInt(), big);
    for (size_t i = 7; i < 10; ++i) EXPECT_TRUE(seen[i].isNull) << i;
    EXPECT_EQ(seen[7].type, 503);
    EXPECT_EQ(seen[9].type, 506);

    // Must come after the call and before the first extract, because it prepares the returned
    // block for reading.
    parms.extractLobParameters();
    short s = 0;
    long l = 0;
    double d = 0;
    char text[16] = {};
    EXPECT_EQ(parms.extractShort(1, s), 0);
    EXPECT_EQ(parms.extractLong(2, l), 0);
    EXPECT_EQ(parms.extractDouble(3, d), 0);
    EXPECT_EQ(parms.extractString(4, sizeof text, text), 0);
    EXPECT_EQ(s, 42);
    EXPECT_EQ(l, 140000);
    EXPECT_EQ(d, 1.25);
    EXPECT_STREQ(text, "text!");
    EXPECT_EQ(parms.extractLong(5, l), 7056);   // NULL where the reader allows none
}

TEST_F(SpCallTest, AnAnswerIsReadOnlyWithinWhatCameBack) {
    // The answer's header claims far more of the buffer than the server
    // wrote: the rest of the buffer was never written, and is not read.
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        lsdouble::BlockWriter answer;
        answer.longValue(1, 7);
        lsdouble::Parts parts = answer.parts();
        // Offset 6 of the binary part holds its length, which is 10 for the bare header in the
        // next test. The real length here is 22, the header and 12 bytes for one long, so 1500
        // reaches far past what was sent.
        const int32_t claimed = 1500;
        std::memcpy(parts.blob.data() + 6, &claimed, sizeof claimed);
        lsdouble::answerBlock(call, 10, parts);
        lsdouble::answerCodes(call, 0);
    });
    KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    parms.store(1, 5L);
    parms.setLobParametersForOutput(10);
    ds->callSP(&parms);
    parms.extractLobParameters();
    EXPECT_EQ(parms.blobLength(), 22);   // header and one long element
    long value = 0;
    EXPECT_EQ(parms.extractLong(1, value), 0);
    EXPECT_EQ(value, 7);
    // Element 2 isn't in the answer. The result has to be the code for a missing element, not
    // something read from beyond byte 22.
    EXPECT_EQ(parms.extractLong(2, value), 7046);
}

TEST_F(SpCallTest, ABlockWithoutElementsAndAnObjectWithoutBlock) {
    std::vector<std::string> sent;
    bool nulls = false;
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        sent = {call.param(10).bytes(), call.param(11).bytes()};
        // A NULL parameter is different from an empty block, so it is recorded apart from the
        // bytes.
        nulls = call.param(10).isNull() && call.param(11).isNull();
        lsdouble::answerCodes(call, 0);
    });
    {
        KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
        // The 1 asks for a block. Nothing is stored in it, yet it still goes out as a header with
        // no elements.
        PSpParmKYT parms(&st, 1, handle, 1, 0);
        parms.setLobParameters(10);
        ds->callSP(&parms);
        // After the two leading bytes, the numbers are 32-bit with the lowest byte first. The last
        // one is the length, 10, which counts the header itself.
        const unsigned char header[] = {0xFE, 0xFF, 1, 0, 0, 0, 10, 0, 0, 0};
        EXPECT_EQ(sent[0], std::string(1, '\0'));
        EXPECT_EQ(sent[1], std::string(reinterpret_cast<const char*>(header), 10));
    }
    {
        KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
        // With 0 there is no block at all, and both parameters go out as NULL.
        PSpParmKYT parms(&st, 0, handle, 1, 0);
        parms.setLobParameters(10);
        ds->callSP(&parms);
        EXPECT_TRUE(nulls);
    }
}

TEST_F(SpCallTest, ARefusedElementIsRaisedAndTheBlockIsNeverSent) {
    int calls = 0;
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        ++calls;
        lsdouble::answerCodes(call, 0);
    });
    KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    parms.store(1, 5L);
    // Taken after one good element, to show below that refused elements add nothing to the block.
    const long before = parms.blobLength();
    try {
        parms.store(2, nullptr, -1, 3);   // NULL for a type that allows none
        FAIL() << "store accepted a NULL long";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
    }
    // Element numbers start at 1, so 0 is refused.
    EXPECT_THROW(parms.store(0, 1L), TQUsageError);
    EXPECT_THROW(parms.store(3, 5000000000L), TQUsageError);   // does not fit the 32-bit element
    EXPECT_EQ(parms.blobLength(), before);
    // One refusal spoils the whole block, even though element 1 was stored correctly. Binding
    // throws, so a caller can't send a block that lacks an element it meant to send.
    EXPECT_THROW(parms.setLobParameters(10), TQUsageError);
    EXPECT_EQ(calls, 0);
}

// PSpParmRunKYT stores several elements in one call. The block it leaves must match, byte for
// byte, the one built by single stores.
TEST_F(SpCallTest, ARunOfShortsLongsAndTextsSendsWhatItsElementsStoredOneByOneWould) {
    std::vector<lsdouble::Parts> sent;
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        sent.push_back(lsdouble::receivedBlock(call, 10));
        lsdouble::answerCodes(call, 0);
    });
    using Run = PSpParmRunKYT;
    // A block with room for the run, and blocks that run out of room (in
    // either part) before it, in it, and at its last element.
    for (long size : {0L, 12L, 24L, 40L, 70L, 88L}) {
        // Emptied for each size, so that sent[0] is the block stored one by one and sent[1] is the
        // run.
        sent.clear();
        for (bool asRun : {false, true}) {
            KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
            // Size 0 stands for the constructor without a size. The small sizes make the block
            // grow at different points of the run.
            std::unique_ptr<PSpParmKYT> parms(size == 0 ? new PSpParmKYT(&st, 1, handle, 1, 0)
                                                        : new PSpParmKYT(&st, 1, size, handle, 1, 0));
            parms->store(1, "head");
            if (asRun) {
                // The longs are the two ends of the 32-bit range. The numbers aren't in ascending
                // order, and elements have to keep the order they were stored in. The last text
                // has length 2, so just "xy" of "xyz!" is sent.
                Run::store(*parms, Run::asLong(2, -7L), Run::asShort(3, short(-2)), Run::asLong(4, 2147483647L),
                           Run::asText(8, "abc"), Run::asLong(5, -2147483648L), Run::asText(9, "", 0),
                           Run::asShort(6, short(32767)), Run::asText(11, "xyz!", 2));
            } else {
                parms->store(2, -7L);
                parms->store(3, short(-2));
                parms->store(4, 2147483647L);
                parms->store(8, "abc");
                parms->store(5, -2147483648L);
                parms->store(9, "");
                parms->store(6, short(32767));
                parms->store(11, "xy");
            }
            // One more element after the run shows that the run left the block ready for further
            // stores.
            parms->store(7, 9L);
            parms->setLobParameters(10);
            ds->callSP(parms.get());
        }
        ASSERT_EQ(sent.size(), 2u) << size;
        EXPECT_EQ(sent[1].clob, sent[0].clob) << size;
        EXPECT_EQ(sent[1].blob, sent[0].blob) << size;
        std::vector<Element> seen;
        std::string readError;
        ASSERT_TRUE(lsdouble::readBlock(sent[1].clob, sent[1].blob, seen, readError)) << readError;
        // One element before the run, eight in it and one after it. `seen` is indexed by position,
        // not by element number: seen[4] is element 8.
        ASSERT_EQ(seen.size(), 10u);
        EXPECT_EQ(seen[3].asLong(), 2147483647);
        EXPECT_EQ(seen[4].value, "abc");
        EXPECT_EQ(seen[6].value, "");
        EXPECT_EQ(seen[7].type, 2);
        EXPECT_EQ(seen[8].value, "xy");
    }

    // An element the block refuses is refused in a run as on its own, and
    // the block is never sent.
    sent.clear();
    KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    // The first element of this run is fine and the second is too large for 32 bits. The run as a
    // whole throws.
    EXPECT_THROW(Run::store(parms, Run::asLong(1, 1L), Run::asLong(2, 5000000000L)), TQUsageError);
    EXPECT_THROW(Run::store(parms, Run::asShort(0, short(1))), TQUsageError);
    EXPECT_THROW(Run::store(parms, Run::asShort(1, short(1)), Run::asText(0, "id")), TQUsageError);
    // Binding is refused after a failed run just as after a failed single store.
    EXPECT_THROW(parms.setLobParameters(10), TQUsageError);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SpCallTest, ARunReadsTheAnswerAsItsExtractsOneByOneWouldAndStopsAtTheFirstRefusal) {
    // Captured by reference, so each pass of the loop below chooses the byte order in which the
    // server double writes its answer.
    bool bigEndian = false;
    tabracli::Procedures::add(kBlockProcedure, [&](ProcedureCall& call) {
        lsdouble::BlockWriter answer(bigEndian);
        answer.shortValue(1, -3).longValue(2, 70000).text(3, "abc").text(4, "12345").text(5, "too long").null(6, 3)
            .shortValue(7, 9);
        lsdouble::answerBlock(call, 10, answer.parts());
        lsdouble::answerCodes(call, 0);
    });
    using Run = PSpParmRunKYT;
    struct Read {
        short s = 0, late = 0;
        long l = 0, null = 0;
        // Each array has one place more than the limit passed when reading, for the terminator.
        // `full` is the exact fit: five characters with a limit of 5.
        char text[9] = {}, full[6] = {}, cut[4] = {};
        long rcFirst = 0, rcCut = 0, rcNull = 0;
        short failedCut = 0, failedNull = 0;
    };
    // In this writer's byte order the run reads in place, in the other the
    // extracts read it.
    for (bool big : {false, true}) {
        bigEndian = big;
        // got[0] is read by single extracts and got[1] by runs, from answers with the same
        // content.
        Read got[2];
        for (int asRun = 0; asRun < 2; ++asRun) {
            KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
            PSpParmKYT parms(&st, 1, handle, 1, 0);
            parms.store(1, 5L);
            parms.setLobParametersForOutput(10);
            ds->callSP(&parms);
            parms.extractLobParameters();
            Read& r = got[asRun];
            if (asRun) {
                short failed = 0;
                r.rcFirst = Run::read(parms, failed, Run::into(1, r.s), Run::into(2, r.l), Run::into(3, 8, r.text),
                                      Run::into(4, 5, r.full));
                // "too long" has eight characters and the limit is 3, so the read is refused and
                // `failedCut` receives the element number, 5.
                r.rcCut = Run::read(parms, r.failedCut, Run::into(5, 3, r.cut));
                // Element 6 is NULL and is refused, so the run stops there. Element 7 holds a 9 in
                // the answer, but `late` has to stay 0.
                r.rcNull = Run::read(parms, r.failedNull, Run::into(6, r.null), Run::into(7, r.late));
            } else {
                r.rcFirst = parms.extractShort(1, r.s);
                // The codes are joined with OR, so the result is 0 only if each of the four
                // extracts returned 0.
                r.rcFirst |= parms.extractLong(2, r.l);
                r.rcFirst |= parms.extractString(3, 8, r.text);
                r.rcFirst |= parms.extractString(4, 5, r.full);
                r.rcCut = parms.extractString(5, 3, r.cut);
                // Single extracts don't report an element number, so it is filled in by hand.
                r.failedCut = 5;
                r.rcNull = parms.extractLong(6, r.null);
                r.failedNull = 6;
            }
        }
        EXPECT_EQ(got[1].rcFirst, 0) << big;
        EXPECT_EQ(got[1].s, -3) << big;
        EXPECT_EQ(got[1].l, 70000) << big;
        EXPECT_STREQ(got[1].text, "abc") << big;
        EXPECT_STREQ(got[1].full, "12345") << big;
        // What remains in the buffer after a refused text is compared with what the single extract
        // leaves, not with a fixed text.
        EXPECT_STREQ(got[1].cut, got[0].cut) << big;
        EXPECT_NE(got[1].rcCut, 0) << big;
        EXPECT_EQ(got[1].rcCut, got[0].rcCut) << big;
        EXPECT_EQ(got[1].failedCut, 5) << big;
        EXPECT_EQ(got[1].rcNull, 7056) << big;
        EXPECT_EQ(got[1].failedNull, 6) << big;
        EXPECT_EQ(got[1].late, 0) << big;   // never read past the refusal
    }
}

TEST_F(SpCallTest, PartsAboveTheServersLimitAreRefusedAtBind) {
    // The limit itself is still accepted: 5120000 binds and 5120001 doesn't.
    for (long size : {5120001L, 5120000L}) {
        KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&st, 1, size, handle, 1, 0);
        if (size > PSpParmKYT::MAX_PART_SIZE) {
            try {
                parms.setLobParameters(10);
                FAIL() << "bind accepted " << size;
            } catch (const TQException& e) {
                // The text of this error is fixed and doesn't come with a message number, so the
                // id is 0.
                EXPECT_EQ(e.errorId(), 0u);
                EXPECT_NE(std::string(e.text(0)).find("Clob/Blob size exceeds 5MB limit of library server"),
                          std::string::npos);
            }
        } else {
            EXPECT_NO_THROW(parms.setLobParameters(10));
        }
    }
    // Allocated size counts, not the bytes in use.
    KYT::Statement st(*conn, kBlockProcedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    // The text alone is 20000 bytes under the limit. The room the block makes for it goes over,
    // and binding is refused.
    const std::string text(5100000, 'x');
    parms.store(1, text.data(), long(text.size()));
    EXPECT_GT(parms.clobLength(), PSpParmKYT::MAX_PART_SIZE);
    EXPECT_THROW(parms.setLobParameters(10), TQException);
}

TEST_F(SpCallTest, FourReturnCodesBecomeUsageErrors) {
    // Gives the server double a name for privilege 121. There is none for 999, which is used below
    // for the unknown case.
    lsdouble::addPrivilegeList({{121, "ItemAdd"}});
    // The access-control implementation that names the privilege is made
    // for a connected datastore only.
    TQDatastoreKYTTestAccess::setConnected(*ds, 1);
    struct Case {
        long rc, reason, sqlCode, sqlState;
        unsigned long message;
        const char* state;
        const char* insert;
    };
    // 7000 and 7215 are reported under other connector messages, 3743 and 3688, while 7978 and
    // 7162 keep their numbers. The state text leaves out codes that are 0. For 7215 the reason
    // code is the privilege: 121 is named "ItemAdd", and 999 becomes "?".
    const Case cases[] = {
        {7000, 0, -911, 0, 3743, "[LS RC = 7000, SQL RC = -911]", nullptr},
        {7215, 121, 0, 0, 3688, "[LS RC = 7215, LS reasonCode = 121]", "ItemAdd"},
        {7215, 999, 0, 0, 3688, "[LS RC = 7215, LS reasonCode = 999]", "?"},
        {7978, 0, 0, 0, 7978, "[LS RC = 7978]", nullptr},
        {7162, 3, -204, 42704, 7162, "[LS RC = 7162, LS reasonCode = 3, SQL RC = -204, SQL state = 42704]", nullptr},
    };
    for (const Case& c : cases) {
        TQUsageError e = failingCall<TQUsageError>(c.rc, c.reason, c.sqlCode, c.sqlState);
        EXPECT_EQ(e.errorId(), c.message) << c.rc;
        // The error code stays the server's return code, even where the message has another
        // number.
        EXPECT_EQ(e.errorCode(), c.rc);
        EXPECT_STREQ(e.errorState(), c.state);
        const std::string text = e.text(0);
        EXPECT_NE(text.find(std::string("PAV") + std::to_string(c.message) + "A"), std::string::npos) << text;
        // The text joins both catalogues: the connector's message starting with PAV and the
        // library server's own starting with LSM, which carries the server's code.
        EXPECT_NE(text.find(std::string("LSM") + std::to_string(c.rc) + "A"), std::string::npos) << text;
        if (c.insert != nullptr) {
            EXPECT_NE(text.find(std::string(": ") + c.insert), std::string::npos) << text;
        }
    }
    // Put back before TearDown, so the datastore isn't destroyed while it counts as connected.
    TQDatastoreKYTTestAccess::setConnected(*ds, 0);
}

TEST_F(SpCallTest, OtherReturnCodesAreTheCallersAndNullDoesNothing) {
    EXPECT_EQ(ds->callSP(nullptr), 0);
    lsdouble::addReturnCodes("KYTLOGOFF", 7015, 4, 0, 0);
    KYT::Statement st(*conn, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 0, handle, 1, 0);
    // Before the first call all four codes are -1. None of them is 0, so the state text lists them
    // all.
    EXPECT_EQ(parms.returnCode(), -1);
    EXPECT_EQ(parms.getState(), "[LS RC = -1, LS reasonCode = -1, SQL RC = -1, SQL state = -1]");
    // A return code such as 7015 raises nothing here and callSP still returns 0. The caller has to
    // ask returnCode() itself.
    EXPECT_EQ(ds->callSP(&parms), 0);
    EXPECT_EQ(parms.returnCode(), 7015);
    EXPECT_EQ(parms.reasonCode(), 4);
    EXPECT_EQ(parms.getState(), "[LS RC = 7015, LS reasonCode = 4]");
    EXPECT_EQ(parms.getName(), "KYTLOGOFF");

    // A zero return code with a reason code says nothing.
    lsdouble::addReturnCodes("KYTLOGOFF", 0, 12, 0, 0);
    // The same object is called a second time, and nothing of the earlier 7015 and 4 may remain in
    // its state.
    EXPECT_EQ(ds->callSP(&parms), 0);
    EXPECT_EQ(parms.getState(), "");
}

TEST_F(SpCallTest, InOutCommonParametersTakeTheServersTexts) {
    tabracli::Procedures::add("KYTLOGOFF", [](ProcedureCall& call) {
        lsdouble::answerCodes(call, 0);
        call.param(7).setBytes("APPL=test;LID=9;");
        call.param(8).setBytes(std::string(40, 'T'));   // longer than the field
    });
    KYT::Statement st(*conn, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
    // The last argument is 1 here and 0 in the tests above. With it, parameters 7 and 8 are also
    // read back, and the handle takes over what the server wrote into them.
    PSpParmKYT parms(&st, 0, handle, 1, 1);
    ds->callSP(&parms);
    EXPECT_STREQ(handle->getClientInfo(), "APPL=test;LID=9;");
    EXPECT_EQ(std::strlen(handle->getUserToken()), 32u);   // cut to the field, terminated
}

}  // namespace
