// The log of the object operations: the entry and exit line of each of the
// 24 operations, and no password or member connect string anywhere. Its
// own executable: it installs a capturing log factory for the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../admin/AdminFixture.h"
#include "CapturingLog.h"
#include "FakeMember.h"
#include "TQDDO.h"
#include "TQLogAccessor.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQSequentialCollection.h"
#include "TQServerMapDefFed.h"

namespace {

vlotest::CapturingFactory factory;

const char* const MEMBER_CONNECT = "SCHEMA=FA;PWD=member-secret";

class ObjectLogTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        AdminTest::SetUp();
        fakemember::reset();
        fedtest::addWord(8, 20, "Recording server");
        fedtest::addServerType(4, "FAKE", 20);
        TQServerMapDefFed server(ds.get());
        server.setName("FAKEA");
        server.setServerType("FAKE");
        server.setConnectString(MEMBER_CONNECT);
        admin->addServer(&server);
    }
    void TearDown() override {
        AdminTest::TearDown();
        fakemember::reset();
    }
};

TEST_F(ObjectLogTest, EntryAndExitLinesOfEveryOperationAndNoSecrets) {
    factory.log.lines.clear();
    // Objects bound to a member go through their own methods: every single
    // form runs without a schema mapping.
    tqDatastore* member = ds->datastoreByServerName("FAKE", "FAKEA");
    TQPid pid;
    pid.setDatastoreName("FAKEA");
    pid.setObjectType("JOURNAL;FAKEA;NA");
    TQDDO bound(member, pid);
    TQSequentialCollection none;
    TQNVPair option("A", TQAny(1L));
    ds->addObject(&bound, &option, 1);
    ds->addObject(&bound, 1L);
    ds->addObject(&bound);
    ds->addObjects(&none, &option, 1);
    ds->addObjects(&none, 1L);
    ds->addObjects(&none);
    ds->deleteObject(&bound, &option, 1);
    ds->deleteObject(&bound, 1L);
    ds->deleteObject(&bound);
    ds->deleteObjects(&none, &option, 1);
    ds->deleteObjects(&none, 1L);
    ds->deleteObjects(&none);
    ds->retrieveObject(&bound, &option, 1);
    ds->retrieveObject(&bound, 1L);
    ds->retrieveObject(&bound);
    ds->retrieveObjects(&none, &option, 1);
    ds->retrieveObjects(&none, 1L);
    ds->retrieveObjects(&none);
    ds->updateObject(&bound, &option, 1);
    ds->updateObject(&bound, 1L);
    ds->updateObject(&bound);
    ds->updateObjects(&none, &option, 1);
    ds->updateObjects(&none, 1L);
    ds->updateObjects(&none);
    EXPECT_EQ(fakemember::state().operations.size(), 12u);

    const std::string self = std::to_string(reinterpret_cast<intptr_t>(ds.get()));
    std::vector<std::string> traced;
    for (const std::string& line : factory.log.lines)
        if ((line.rfind("Entry TQDatastoreFed::", 0) == 0 || line.rfind("Exit TQDatastoreFed::", 0) == 0) &&
            line.find("Object") != std::string::npos && line.size() > self.size() &&
            line.compare(line.size() - self.size(), self.size(), self) == 0)
            traced.push_back(line.substr(0, line.size() - self.size()));
    std::vector<std::string> expected;
    const char* families[] = {"add", "delete", "retrieve", "update"};
    for (const char* family : families) {
        const std::string f = family;
        const std::string pair = f == "update" ? "TQVPair" : "TQNVPair";
        for (const std::string& args : {"tqDataObject," + pair + ",long", std::string("tqDataObject,long"), std::string("tqDataObject")}) {
            expected.push_back("Entry TQDatastoreFed::" + f + "Object(" + args + ") ");
            expected.push_back("Exit TQDatastoreFed::" + f + "Object(" + args + ") ");
        }
        const bool spaced = f == "retrieve";
        const std::vector<std::pair<std::string, std::string>> collections = {
            {"tqCollection," + pair + ",long", spaced ? "tqCollection," + pair + ", long" : "tqCollection," + pair + ",long"},
            {"tqCollection,long", spaced ? "tqCollection, long" : "tqCollection,long"},
            {"tqCollection", "tqCollection"}};
        for (const auto& [entry, exit] : collections) {
            expected.push_back("Entry TQDatastoreFed::" + f + "Objects(" + entry + ") ");
            expected.push_back("Exit TQDatastoreFed::" + f + "Objects(" + exit + ") ");
        }
    }
    EXPECT_EQ(traced, expected);

    for (const std::string& line : factory.log.lines) {
        EXPECT_EQ(line.find(fedtest::PASSWORD), std::string::npos) << line;
        EXPECT_EQ(line.find("member-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("SCHEMA=FA"), std::string::npos) << line;
    }
}

}  // namespace
