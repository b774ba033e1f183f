// The info line a text-index sync writes before its call. Its own
// executable: it installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "LibraryServerDouble.h"
#include "OracleTextIndexManager.h"
#include "TQLogAccessor.h"
#include "TextIndexDouble.h"
#include "TextIndexFunctions.h"
#include "TextIndexSync.h"

using namespace TextIndexImpl;

namespace {

class SyncLineTest : public lsdouble::LibraryServerTest {
protected:
    vlotest::CapturingFactory factory;
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        LibraryServerTest::SetUp();
    }
};

TEST_F(SyncLineTest, TheLineNamesIndexMemoryAndDegree) {
    lsdouble::addTextIndexSync();
    KYT::Connection oci(KYT::DB_ORACLE, "VLOLIB", "");
    oci.open("alice", "secret1", nullptr);
    auto manager = OracleTextIndexImpl::ManagerImpl::create(nullptr);
    tqTextIndexKYT* made = manager->createTextIndex(TQString("CLAIMIDX"), TQString("Amount"), ComponentTypeId(1000));
    auto* index = dynamic_cast<tqOracleTextIndexKYT*>(made);
    tqOracleTextIndexKYT::UpdateFrequency* frequency = manager->createUpdateFrequency(TQString(""));
    frequency->memory(manager->createMemory(64));
    frequency->parallelDegree(manager->createParallelDegree(3));
    index->updateFrequency(frequency);

    SyncHandler sync(&oci);
    factory.log.lines.clear();
    sync.index(index);
    const std::string want =
        "TextIndexImpl::SyncHandler::index - about to sync index name: 'CLAIMIDX', memory: '64M', parallel degree: 3";
    bool found = false;
    for (const auto& line : factory.log.lines) found = found || line.find(want) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(factory.log.lines);
    EXPECT_EQ(lsdouble::textIndexSyncCalls(), (std::vector<lsdouble::SyncCall>{{"CLAIMIDX", "64M", 3}}));
    releaseTextIndex(made);
    manager->detach();
}

}  // namespace
