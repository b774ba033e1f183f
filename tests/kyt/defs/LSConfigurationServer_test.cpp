// The library server's control parameters written, read back and their keys
// flushed through the library-server configuration, against the double.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "NLSDouble.h"
#include "PTxManagerKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQLSCfgDefKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "RecordedCalls.h"

using vlotest::errorOf;

namespace {

class LSConfigTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;

    void connectTo(const std::string& version, int columns, int keyBytes = 0) {
        lsdouble::LogonAnswer answer;
        answer.version = version;
        lsdouble::addLogon(answer);
        lsdouble::addNLS();
        lsdouble::addControlParameters(columns, keyBytes);
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        if (ds && ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }
    static std::unique_ptr<TQLSCfgDefKYT> record() {
        auto c = std::make_unique<TQLSCfgDefKYT>();
        c->setLibraryServerID(4);
        c->setLibraryServerName("VLOLIB");
        c->setLibraryServerDesc("the library");
        c->setLanguageCode("ENU");
        c->setLibraryACLCode(1500);
        c->setMaxUsers(40);
        c->setNUVUserID("search");
        c->setNUVUserPassword("searchpw");
        c->setEncryptionKey("key-of-the-library");
        c->setTraceUser("tracer");
        c->setExtendedSystemFlag(9);
        return c;
    }
    static std::vector<int> ids(const std::vector<lsdouble::Element>& elements) {
        std::vector<int> out;
        for (const auto& e : elements) out.push_back(e.id);
        return out;
    }
    static std::vector<lsdouble::Element> sentBlock() {
        const auto call = lsdouble::lastCall("KYTDEFCNTRLPARMS");
        std::vector<lsdouble::Element> elements;
        std::string error;
        EXPECT_TRUE(lsdouble::readBlock(call.params[9].input, call.params[10].input, elements, error)) << error;
        return elements;
    }
};

const std::vector<int> kElements = {180, 15, 59, 189, 190, 191, 192, 136, 193, 194, 195, 196, 197, 15, 197, 198,
                                    186, 199, 200, 105, 188, 201, 43,  57,  202, 203, 184, 205, 204, 206, 204};

TEST_F(LSConfigTest, DefineThenRetrieveOnAn83Server) {
    connectTo("8.3.0.100", 36);
    TQDatastoreAdminKYT* admin = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin());
    admin->addNLSKeyword("ENU", 13, "ClaimsOnly", "claims");
    TQConfigurationMgmtKYT root(ds.get());
    TQLSConfigurationMgmtKYT* ls = root.lsConfigurationMgmt();
    EXPECT_EQ(root.lsConfigurationMgmt(), ls);
    auto c = record();
    c->setLibraryACLCode(1000);   // the keyword's code
    ls->defineConfigParameters(c.get());
    const auto elements = sentBlock();
    std::vector<int> expected = kElements;
    expected.insert(expected.end(), {214, 215, 217, 223});
    EXPECT_EQ(ids(elements), expected);
    EXPECT_EQ(elements[20].length, 48);   // the password's Base64, padded
    EXPECT_EQ(elements[20].value.substr(0, 12), "c2VhcmNocHc=");
    EXPECT_EQ(elements[22].length, 127);

    std::unique_ptr<TQLSCfgDefKYT> back(ls->retrieveConfigParameters());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLibraryServerID(), 4);
    EXPECT_EQ(std::string(back->getLibraryServerDesc()), "the library");
    EXPECT_EQ(std::string(back->getNUVUserID()), "search");
    EXPECT_EQ(std::string(back->getEncryptionKey()), "key-of-the-library");
    EXPECT_EQ(std::string(back->getTraceUser()), "tracer");
    EXPECT_EQ(back->getExtendedSystemFlag(), 9);
    EXPECT_EQ(std::string(back->getLibraryACLName()), "ClaimsOnly");
    ls->keyFlush();
    EXPECT_EQ(lsdouble::lastCall("KYTKEYMGMT").params[9].input, "2");
}

TEST_F(LSConfigTest, AnOlderServerGetsNeitherTheTrailingElementsNorColumns) {
    connectTo("8.2.0.100", 32);
    TQLSConfigurationMgmtKYT ls(ds.get());
    ls.defineConfigParameters(record().get());
    EXPECT_EQ(ids(sentBlock()), kElements);
    std::unique_ptr<TQLSCfgDefKYT> back(ls.retrieveConfigParameters());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->getTraceUser()), std::string(TQLSCfgDefKYT().getTraceUser()));
    EXPECT_EQ(back->getExtendedSystemFlag(), TQLSCfgDefKYT().getExtendedSystemFlag());
}

TEST_F(LSConfigTest, SecretsTooLongForTheirFieldsAreRefusedBeforeAnyCall) {
    connectTo("8.3.0.100", 36);
    TQLSConfigurationMgmtKYT ls(ds.get());
    auto c = record();
    c->setNUVUserPassword(std::string(37, 'p').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { ls.defineConfigParameters(c.get()); }), 3920u);
    c->setNUVUserPassword(std::string(36, 'p').c_str());
    c->setEncryptionKey(std::string(128, 'k').c_str());
    EXPECT_EQ(errorOf<TQUsageError>([&] { ls.defineConfigParameters(c.get()); }), 3920u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFCNTRLPARMS"), 0);
    c->setEncryptionKey(std::string(127, 'k').c_str());
    c->setNUVUserPassword("");
    ls.defineConfigParameters(c.get());
    EXPECT_EQ(sentBlock()[20].length, 0);   // an empty password: an empty element
}

TEST_F(LSConfigTest, AKeyColumnWithoutTerminatorIsReadBounded) {
    connectTo("8.3.0.100", 36, 257);
    TQLSConfigurationMgmtKYT ls(ds.get());
    ls.defineConfigParameters(record().get());
    std::unique_ptr<TQLSCfgDefKYT> back(ls.retrieveConfigParameters());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->getEncryptionKey()), std::string(257, 'k'));
}

TEST_F(LSConfigTest, NoRowReturnCodesAndBinding) {
    connectTo("8.3.0.100", 36);
    TQLSConfigurationMgmtKYT ls(ds.get());
    EXPECT_EQ(ls.retrieveConfigParameters(), nullptr);
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
    struct Case {
        const char* procedure;
        long rc;
        unsigned long expected;
        std::function<void()> call;
    };
    auto c = record();
    for (const Case& k : std::vector<Case>{{"KYTDEFCNTRLPARMS", 5357, 5357, [&] { ls.defineConfigParameters(c.get()); }},
                                           {"KYTDEFCNTRLPARMS", 7015, 3920, [&] { ls.defineConfigParameters(c.get()); }},
                                           {"KYTLISTCNTRLPARM", 7015, 3919, [&] { delete ls.retrieveConfigParameters(); }},
                                           {"KYTKEYMGMT", 7015, 3920, [&] { ls.keyFlush(); }}}) {
        lsdouble::scriptReturnCode(k.procedure, k.rc);
        try {
            k.call();
            ADD_FAILURE() << k.procedure;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), k.expected) << k.procedure;
            EXPECT_EQ(e.errorCode(), k.rc);
            EXPECT_EQ(std::string(e.text(0)).find("searchpw"), std::string::npos);
        }
        EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0) << k.procedure;
    }
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { ls.setDatastore(ds.get()); }), 310u);
    TQDatastoreKYT idle("");
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { TQLSConfigurationMgmtKYT other(&idle); }), 310u);
}

}  // namespace

// A disconnect frees the connection and its handle; a held configuration
// object refuses until the next connect and then uses the new session's.
TEST_F(LSConfigTest, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    connectTo("8.3.0.100", 36);
    TQLSConfigurationMgmtKYT ls(ds.get());
    delete ls.retrieveConfigParameters();
    ds->disconnect();
    auto c = record();
    for (const auto& call : std::vector<std::function<void()>>{[&] { delete ls.retrieveConfigParameters(); },
                                                              [&] { ls.defineConfigParameters(c.get()); },
                                                              [&] { ls.keyFlush(); }})
        EXPECT_EQ(errorOf<TQDatastoreError>(call), 310u);
    ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
    tabracli::Procedures::clearCalls();
    ls.defineConfigParameters(c.get());
    EXPECT_EQ(sentBlock().size(), kElements.size() + 4);   // the 8.3 server's trailing elements
    std::unique_ptr<TQLSCfgDefKYT> back(ls.retrieveConfigParameters());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->getNUVUserID()), "search");
    ls.keyFlush();
    EXPECT_EQ(lsdouble::lastCall("KYTKEYMGMT").params[9].input, "2");
}
