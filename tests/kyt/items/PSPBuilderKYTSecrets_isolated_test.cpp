// The resource-manager token a preparing call sends and receives never
// reaches a log line, whatever the level. Its own executable: it installs a
// capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "CapturingLog.h"
#include "LibraryServerDouble.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQLogAccessor.h"

namespace {

vlotest::CapturingFactory factory;

class SPBuilderSecretsTest : public kyttest::ConnectTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        ConnectTest::SetUp();
    }
};

TEST_F(SPBuilderSecretsTest, TheTokenIsMaskedInEveryTraceLine) {
    tabracli::Procedures::add("KYTPREPCRTRSITEM", [](tabracli::ProcedureCall& call) {
        call.param(16).setBytes("C1234567890123456789012345");
        call.param(17).setBytes("rm-secret-token-91; comment");
        lsdouble::answerCodes(call, 0);
    });
    {
        TQDatastoreKYT ds;
        ds.connect("VLOLIB", "alice", "secret1", "");
        PTxManagerKYT* tx = ds.getTxManagerKYT();
        ASSERT_NE(tx->startImplicitTx(), nullptr);
        TQDDO ddo(&ds, "Invoice");
        PSPBuilderKYT builder(&ddo, 3);
        std::unique_ptr<PSpParmKYT> parm(builder.createSpParm());
        parm->store(static_cast<short>(16), 1L);
        builder.setSpParm(parm.get());
        factory.log.lines.clear();
        builder.execute();
        builder.closeStatement();
        EXPECT_EQ(std::string(static_cast<const char*>(tx->getTxToken())), "rm-secret-token-91;");
        tx->rollbackImplicitTx();
    }
    bool sawMasked = false;
    for (const std::string& line : factory.log.lines) {
        EXPECT_EQ(line.find("rm-secret-token"), std::string::npos) << line;
        if (line.find("_szTxToken from LS:   <********>") != std::string::npos) sawMasked = true;
    }
    EXPECT_TRUE(sawMasked);
}

}  // namespace
