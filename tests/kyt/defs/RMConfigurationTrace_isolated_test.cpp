// The read-only look-up of a resource manager by code traces its entry and
// exit, on a hit and on a miss alike; the copying look-up by code writes
// neither line. Its own executable: it installs a capturing log factory for
// the whole process.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "CapturingLog.h"
#include "DefinitionDouble.h"
#include "TQDatastoreKYT.h"
#include "TQLogAccessor.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"

namespace {

// Outlives every logger, whose owners still write as they go.
vlotest::CapturingFactory logs;

const std::string kEntry = "+ TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO";
const std::string kExit = "- TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO";

class RMTraceTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    std::unique_ptr<TQRMConfigurationMgmtKYT> config;

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs);
        kyttest::ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addResourceManagers();
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        config = std::make_unique<TQRMConfigurationMgmtKYT>(ds.get());
        TQResourceMgrDefKYT rm("RMTRACE");
        auto* http = new TQAccessTypeDef(1, "http", "", "/rm");
        http->setPortNumber(80);
        rm.addAccessType(http);
        config->addResourceMgr(&rm);
        code = rm.getRMCode();
        logs.log.clear();
    }
    void TearDown() override {
        config.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }
    // The lines with this text at their end, as a prefix may come before it.
    int count(const std::string& text) const {
        return static_cast<int>(std::count_if(logs.log.lines.begin(), logs.log.lines.end(), [&](const std::string& line) {
            return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        }));
    }
    short code = 0;
};

TEST_F(RMTraceTest, TheReadOnlyLookUpTracesEntryAndExitAndTheCopyingOneDoesNot) {
    ASSERT_GT(code, 0);
    int owns = -1;
    TQResourceMgrDefKYT* first = config->_getResourceMgrDefById_RO(code, &owns);  // read from the server
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(owns, 0);
    EXPECT_EQ(config->_getResourceMgrDefById_RO(code, &owns), first);  // held
    EXPECT_EQ(count(kEntry), 2);
    EXPECT_EQ(count(kExit), 2);
    // Each exit follows its own entry.
    std::vector<std::string> ends;
    for (const std::string& line : logs.log.lines)
        if (line.find("TQRMConfigurationMgmtKYT::_getResourceMgrDefById_RO") != std::string::npos) ends.push_back(line.substr(line.rfind("TQRM") - 2, 1));
    EXPECT_EQ(ends, (std::vector<std::string>{"+", "-", "+", "-"}));

    logs.log.clear();
    std::unique_ptr<TQResourceMgrDefKYT> copy(config->retrieveResourceMgrByID(code));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRMCode(), code);
    EXPECT_EQ(count(kEntry), 0);
    EXPECT_EQ(count(kExit), 0);
}

}  // namespace
