// One call of an item stored procedure: the shared parameters from 10 on,
// the transaction id and state that go out, and the transaction id and
// resource-manager token the preparing calls hand to the transaction manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"

namespace {

const std::string kNoTransaction = "0000-00-00-00.00.00.000000";

struct Seen {
    int calls = 0;
    long long library = -1, items = -1, flag = -1;
    std::string tranId;
    std::vector<lsdouble::Element> elements;
};

class SPBuilderTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;

    void SetUp() override {
        ConnectTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("VLOLIB", "alice", "secret1", "");
        ASSERT_EQ(ds->isConnected(), 1);
    }
    void TearDown() override {
        ds.reset();
        ConnectTest::TearDown();
    }

    // `procedure` records what it was sent and answers `id` and `token`.
    void answer(const std::string& procedure, Seen& seen, const std::string& id, const std::string& token) {
        tabracli::Procedures::add(procedure, [&seen, id, token](tabracli::ProcedureCall& call) {
            ++seen.calls;
            seen.library = call.param(10).integer();
            seen.items = call.param(11).integer();
            seen.flag = call.param(15).integer();
            seen.tranId = call.param(16).bytes();
            const lsdouble::Parts in = lsdouble::receivedBlock(call, 12);
            std::string error;
            lsdouble::readBlock(in.clob, in.blob, seen.elements, error);
            call.param(16).setBytes(id);
            call.param(17).setBytes(token);
            lsdouble::answerCodes(call, 0);
        });
    }

    // One call of `operation` with a one-element request.
    void run(int operation, PSPBuilderKYT* keep = nullptr) {
        TQDDO ddo(ds.get(), "Invoice");
        std::unique_ptr<PSPBuilderKYT> owned;
        PSPBuilderKYT* builder = keep;
        if (builder == nullptr) {
            owned = std::make_unique<PSPBuilderKYT>(&ddo, operation);
            builder = owned.get();
        }
        std::unique_ptr<PSpParmKYT> parm(builder->createSpParm());
        parm->store(static_cast<short>(16), 1300L);
        builder->setSpParm(parm.get());
        builder->execute();
        builder->closeStatement();
    }
};

TEST_F(SPBuilderTest, ACreateOutsideATransactionSendsTheNoTransactionIdAndLeavesTheManagerAlone) {
    Seen seen;
    answer("KYTCREATEITEMS", seen, "A1234567890123456789012345", "tokenfromserver");
    PTxManagerKYT* tx = ds->getTxManagerKYT();
    const TQString idBefore = tx->getTxID();
    const TQString tokenBefore = tx->getTxToken();
    run(1);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.library, 0);
    EXPECT_EQ(seen.items, 1);
    EXPECT_EQ(seen.flag, 0);
    EXPECT_EQ(seen.tranId.substr(0, 26), kNoTransaction);
    ASSERT_EQ(seen.elements.size(), 1u);
    EXPECT_EQ(seen.elements[0].asLong(), 1300);
    EXPECT_EQ(tx->getTxID(), idBefore);
    EXPECT_EQ(tx->getTxToken(), tokenBefore);
}

TEST_F(SPBuilderTest, APrepareHandsTheReturnedIdAndTheTokenUpToItsSemicolonToTheManager) {
    struct Case {
        const char* token;
        std::string kept;
    } cases[] = {{"abc; def", "abc;"},
                 {"abc;def", "abc;def"},
                 // a token of the full declared length comes back whole and terminated
                 {nullptr, std::string(259, 'k')}};
    for (const Case& c : cases) {
        Seen seen;
        const std::string token = c.token != nullptr ? c.token : c.kept;
        answer("KYTPREPCRTRSITEM", seen, "B1234567890123456789012345", token);
        PTxManagerKYT* tx = ds->getTxManagerKYT();
        ASSERT_NE(tx->startImplicitTx(), nullptr);
        TQDDO ddo(ds.get(), "Invoice");
        PSPBuilderKYT builder(&ddo, 3);
        builder.setNumOfItems(4);
        run(3, &builder);
        EXPECT_EQ(seen.flag, 1) << token;
        EXPECT_EQ(seen.items, 4) << token;
        EXPECT_EQ(std::string(static_cast<const char*>(builder.getTxToken())), c.kept);
        EXPECT_EQ(std::string(static_cast<const char*>(tx->getTxToken())), c.kept);
        EXPECT_EQ(std::string(static_cast<const char*>(tx->getTxID())), "B1234567890123456789012345");
        tx->rollbackImplicitTx();
    }
}

TEST_F(SPBuilderTest, APrepareAnsweredWithoutATransactionIdGoesOn) {
    Seen seen;
    answer("KYTPREPSMSTOKEN", seen, "", "t");
    PTxManagerKYT* tx = ds->getTxManagerKYT();
    ASSERT_NE(tx->startImplicitTx(), nullptr);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { run(11); }), 0u);
    EXPECT_EQ(seen.calls, 1);
    tx->rollbackImplicitTx();
}

TEST_F(SPBuilderTest, ABuilderForADatastoreThatIsNotConnectedRefusesToCall) {
    TQDatastoreKYT offline;
    TQDDO ddo(&offline, "Invoice");
    PSPBuilderKYT builder(&ddo, 1);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete builder.createSpParm(); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { builder.execute(); }), 310u);
}

TEST(SPBuilderFields, TextSettersKeepTheirDeclaredLengthsAndTheProceduresFollowTheCodes) {
    PSPBuilderKYT builder(nullptr, 1);
    EXPECT_EQ(builder.getNumOfItems(), 1);
    EXPECT_EQ(builder.getLibraryID(), 0);
    builder.setTranID(std::string(40, 'i').c_str());
    builder.setTxToken(std::string(300, 't').c_str());
    EXPECT_EQ(std::string(static_cast<const char*>(builder.getTranID())), std::string(26, 'i'));
    EXPECT_EQ(std::string(static_cast<const char*>(builder.getTxToken())), std::string(259, 't'));
    const char* names[] = {nullptr,           "KYTCREATEITEMS",    "KYTUPDATEITEMS",   "KYTPREPCRTRSITEM",
                           "KYTPREPUPDRSITEM", "KYTCREATEDOCPART", "KYTUPDATEDOCPART", "KYTPREPCRTDOCPART",
                           "KYTPREPUPDDOCPART", "KYTUPDATEOBJDATA", nullptr,           "KYTPREPSMSTOKEN"};
    for (int code = 0; code < 12; ++code) {
        const char* name = PSPBuilderKYT::procedureName(code);
        EXPECT_EQ(std::string(name ? name : "-"), std::string(names[code] ? names[code] : "-")) << code;
    }
    EXPECT_EQ(PSPBuilderKYT::procedureName(12), nullptr);
}

}  // namespace
