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
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDDO.h"
#include "TQSchemaMappingFed.h"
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
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName("JOURNAL");
        m.setMappedEntityType(1);
        m.setServerName("FAKEA");
        m.setEntityName("NA");
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds.get());
            a->setName(side == 0 ? "TITLE" : "NTITLE");
            a->setType(1);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
        m.add();
    }
    // The debug lines that begin with `prefix`, without the datastore's
    // address at their end.
    std::vector<std::string> debugLines(const std::string& prefix) {
        const std::string self = " " + std::to_string(reinterpret_cast<intptr_t>(ds.get()));
        std::vector<std::string> out;
        for (const std::string& line : factory.log.lines) {
            if (line.rfind(prefix, 0) != 0) continue;
            const bool addressed = line.size() > self.size() && line.compare(line.size() - self.size(), self.size(), self) == 0;
            out.push_back(addressed ? line.substr(0, line.size() - self.size()) : line);
        }
        return out;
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

TEST_F(ObjectLogTest, AMemberLeftUnconnectedIsConnectedByTheOperation) {
    TQPid pid;
    pid.setDatastoreName("FAKEA");
    pid.setObjectType("JOURNAL;FAKEA;NA");
    TQDDO object(nullptr, pid);
    fakemember::failOnce("stayDisconnected");
    factory.log.lines.clear();
    ds->retrieveObject(&object, 1L);
    tqDatastore* member = object.getDatastore();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->isConnected(), 1);
    const std::string m = std::to_string(reinterpret_cast<intptr_t>(member));
    const std::string user = fedtest::USER;
    EXPECT_EQ(debugLines("TQDatastoreFed::retrieveObject()"),
              (std::vector<std::string>{
                  "TQDatastoreFed::retrieveObject() before BE ds.connect(): dsName: FAKEA userid: " + user + " ds: " + m,
                  "TQDatastoreFed::retrieveObject() after BE ds.connect(): dsName: FAKEA userid: " + user + " ds: " + m}));
    EXPECT_EQ(fakemember::state().connectArgs.back(), "FAKEA|" + user + "|" + MEMBER_CONNECT);

    // A connect that fails there: the failure line, a location, and the
    // member (not made by this call) stays.
    member->disconnect();
    object.setDatastore(nullptr);
    fakemember::failOnce("stayDisconnected");
    fakemember::failOnce("connect");
    factory.log.lines.clear();
    std::string function;
    try {
        ds->addObject(&object, 2L);
        ADD_FAILURE() << "no failure";
    } catch (const TQExceptionBase& e) {
        function = e.locationAtIndex(e.locationCount() - 1)->functionName();
    }
    EXPECT_EQ(function, "TQDatastoreFed::addObject");
    EXPECT_EQ(debugLines("TQDatastoreFed::addObject() ***"),
              (std::vector<std::string>{"TQDatastoreFed::addObject() *** connection fail at dsName: FAKEA userid: " + user}));
    EXPECT_EQ(object.getDatastore(), nullptr);
    for (const std::string& line : factory.log.lines) {
        EXPECT_EQ(line.find(fedtest::PASSWORD), std::string::npos) << line;
        EXPECT_EQ(line.find("member-secret"), std::string::npos) << line;
    }
}

}  // namespace
