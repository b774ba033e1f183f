/*
 * Checks how resource manager definitions get from a definition store, through the configuration
 * and its cache, into TQRMInfoKYT records, the http access type helper and the transaction's list.
 * The fixture installs the store before it connects, and most expectations come from the two
 * managers and two collections defined there. Counts of readResourceMgr calls show whether an
 * answer came from the cache. The last test removes the store and connects a second datastore, so
 * its look-ups are answered by the server double.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "PLobUtilKYT.h"
#include "PTxManagerKYT.h"
#include "TQAccessTypeDef.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQLobKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"

namespace {

// A connected datastore whose resource-manager configuration is read from
// a definition store: RM 1 reached by "ftp" and "http", RM 2 by "ftp" only.
class RMConfigurationTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Code, name, host, then access types as number, name, port and access data. RM 1's "http"
        // entry is thus where port 8081 and servlet "/vlorm/store" come from in the tests below.
        store.rms = {{1, "RMONE", "rm1.example.net", {{1, "ftp", 21, "/ftp"}, {2, "http", 8081, "/vlorm/store"}}},
                     {2, "RMTWO", "rm2.example.net", {{1, "ftp", 21, "/ftp"}}}};
        // Resource manager code, collection code, name: collection 10 belongs to RM 1 and 20 to RM
        // 2.
        store.collections = {{1, 10, "COLL.TEN"}, {2, 20, "COLL.TWENTY"}};
        store.install();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        // The last test has already uninstalled the store when this runs, so uninstalling twice
        // has to be harmless.
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(RMConfigurationTest, ARecordIsCompletedFromTheResourceManagersHttpAccessType) {
    TQReplicaInfoKYT set;
    set.setDatastore(ds);
    TQRMInfoKYT* rm = new TQRMInfoKYT();
    rm->setRMCode(1);
    rm->setCollectionId(10);
    // Filing is what completes the record: the set looks up both codes through its datastore, so
    // they must be set before this call. The set takes the record over, which is why the test
    // never deletes it.
    set.addRMInfo(rm);
    EXPECT_STREQ(rm->getRMName(), "RMONE");
    EXPECT_STREQ(rm->getCollection(), "COLL.TEN");
    EXPECT_EQ(rm->getCollectionId(), 10);
    EXPECT_STREQ(rm->getHost(), "rm1.example.net");
    EXPECT_STREQ(rm->getProtocol(), "http");
    EXPECT_EQ(rm->getPort(), 8081);
    EXPECT_STREQ(rm->getServlet(), "/vlorm/store");

    // RM 2 has no "http" access type: name and host are filled, the
    // transfer fields stay as they were.
    TQRMInfoKYT* other = new TQRMInfoKYT();
    other->setRMCode(2);
    other->setCollectionId(20);
    other->setPort(7);
    set.addRMInfo(other);
    EXPECT_STREQ(other->getRMName(), "RMTWO");
    EXPECT_STREQ(other->getProtocol(), "");
    EXPECT_EQ(other->getPort(), 7);

    // An unknown resource manager, or a record without codes, is filed as it is.
    TQRMInfoKYT* unknown = new TQRMInfoKYT();
    unknown->setRMCode(9);
    unknown->setCollectionId(1);
    set.addRMInfo(unknown);
    EXPECT_STREQ(unknown->getRMName(), "");
    // Counted after the look-up of unknown RM 9, so that the comparison covers the bare record
    // alone: its codes are still -1, and filing it must not read at all.
    const long reads = store.calls("readResourceMgr");
    TQRMInfoKYT* bare = new TQRMInfoKYT();
    set.addRMInfo(bare);
    EXPECT_EQ(store.calls("readResourceMgr"), reads);
    EXPECT_EQ(set.getCount(), 4);
}

TEST_F(RMConfigurationTest, ResourceManagersAreReadOnceWhileCachingIsOn) {
    // These static_casts are unchecked and rely on the datastore handing out the KYT kinds of
    // admin and configuration.
    auto* admin = static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin());
    auto* config = static_cast<TQConfigurationMgmtKYT*>(admin->configurationManagement());
    TQRMConfigurationMgmtKYT* rms = config->rmConfigurationMgmt();
    EXPECT_EQ(config->rmConfigurationMgmt(), rms);
    std::unique_ptr<TQResourceMgrDefKYT> a(rms->retrieveResourceMgrByID(1));
    // Two calls give two objects, each the caller's to delete, but cost a single read of the
    // store.
    std::unique_ptr<TQResourceMgrDefKYT> b(rms->retrieveResourceMgrByID(1));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(store.calls("readResourceMgr"), 1);
    // Starts at a value the call would not leave by chance, so the 0 below shows that it was
    // written. With 0 the definition is not the caller's, and the test does not delete it.
    int owns = 7;
    EXPECT_EQ(rms->_getResourceMgrDefById_RO(1, &owns)->getName(), "RMONE");
    EXPECT_EQ(owns, 0);
    // The root's clearCache leaves the managers' cache alone; only the
    // manager configuration's own clearCache reads again.
    config->clearCache();
    delete rms->retrieveResourceMgrByID(1);
    EXPECT_EQ(store.calls("readResourceMgr"), 1);
    rms->clearCache();
    delete rms->retrieveResourceMgrByID(1);
    EXPECT_EQ(store.calls("readResourceMgr"), 2);
    // An unknown code gives null, whereas code 0 is refused with error 3901.
    EXPECT_EQ(rms->retrieveResourceMgrByID(5), nullptr);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { rms->retrieveResourceMgrByID(0); }), 3901u);
    std::unique_ptr<TQSMSCollectionDefKYT> byName(rms->retrieveSMSCollection("COLL.TWENTY", "RMTWO"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getSMSCollectionCode(), 20);
    // The collection exists, but under RMTWO: both names have to match.
    EXPECT_EQ(rms->retrieveSMSCollection("COLL.TWENTY", "RMONE"), nullptr);
    // RM 2 has not been fetched by code yet, so this call must read and meets the failure. RM 1 is
    // cached again by now and would hide it.
    store.failOnce("readResourceMgr");
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { rms->retrieveResourceMgrByID(2); }), 9999u);
}

TEST_F(RMConfigurationTest, TheHttpAccessTypeIsTheLastEntryNamedExactlyHttp) {
    PLobUtilKYT helper(ds);
    EXPECT_EQ(helper.getDatastore(), ds);
    struct Case {
        std::vector<defstore::AccessType> types;
        const char* wantData;   // null: no http access type
    };
    const Case cases[] = {
        {{{1, "ftp", 21, "/ftp"}, {2, "http", 80, "/a"}}, "/a"},
        {{{1, "ftp", 21, "/ftp"}}, nullptr},
        {{{2, "http", 80, "/first"}, {3, "http", 81, "/second"}}, "/second"},
        {{{2, "HTTP", 80, "/caps"}}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh definition for each case, so no access types carry over. The types added to it
        // are left for it to delete.
        TQResourceMgrDefKYT rm;
        for (auto& t : c.types) {
            auto* type = new TQAccessTypeDef(t.type, t.name.c_str(), "", t.accessData.c_str());
            type->setPortNumber(t.port);
            rm.addAccessType(type);
        }
        // The result is deleted here while rm still holds its own access types, so it has to be a
        // separate copy; a pointer into rm would be deleted twice.
        std::unique_ptr<TQAccessTypeDef> http(helper.getHttpAccessType(&rm));
        if (c.wantData == nullptr) {
            EXPECT_EQ(http, nullptr);
            continue;
        }
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->getAccessData(), c.wantData);
    }
    std::unique_ptr<TQAccessTypeDef> byCode(helper.getHttpAccessType(1));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->getPortNumber(), 8081);
    // By code there are three outcomes: RM 1 gives its entry, RM 2 exists without "http" and gives
    // null, and unknown RM 9 throws 3854.
    EXPECT_EQ(helper.getHttpAccessType(2), nullptr);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { helper.getHttpAccessType(9); }), 3854u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([] { PLobUtilKYT unbound(nullptr); }), 391u);
}

TEST_F(RMConfigurationTest, AContentObjectReportsItsResourceManagerToTheTransaction) {
    TQLobKYT lob(ds, "KYTBASEPART");
    lob._setRMCode(1);
    lob._setCollCode(10);
    PTxManagerKYT* m = ds->getTxManagerKYT();
    m->startImplicitTx();
    lob._updateObjectData();   // no record yet: made and completed from the configuration
    EXPECT_EQ(m->getRMInfoCount(), 1u);
    ASSERT_NE(lob.getReplicaInfo()->getRMInfo(1, 10), nullptr);
    EXPECT_STREQ(lob.getReplicaInfo()->getRMInfo(1, 10)->getServlet(), "/vlorm/store");
    // Collection 11 is not in the store, yet the new pair (1, 11) is filed as a second record. The
    // transaction counts resource managers rather than records, so it stays at 1 while the set
    // grows to 2.
    lob._setCollCode(11);
    lob._updateObjectData();   // the same resource manager again: one notice
    EXPECT_EQ(m->getRMInfoCount(), 1u);
    EXPECT_EQ(lob.getReplicaInfo()->getCount(), 2);
    // Ends the implicit transaction before TearDown disconnects the datastore.
    m->rollbackImplicitTx();
}

// Without an installed source managers and collections are read from the
// library server.
TEST_F(RMConfigurationTest, WithoutASourceLookUpsGoToTheServer) {
    defstore::DefStore::uninstall();
    lsdouble::addResourceManagers();
    // A second datastore, because ds was connected while the store was still installed.
    TQDatastoreKYT other("");
    other.connect("VLOLIB", "alice", "secret1", "");
    {
        TQRMConfigurationMgmtKYT config(&other);
        TQResourceMgrDefKYT def("RMSERVER");
        def.setINETAddress("rm.example");
        auto* http = new TQAccessTypeDef(1, "http", "", "/rm");
        http->setPortNumber(80);
        def.addAccessType(http);
        // Adding writes the assigned code back into def. The record filed further down relies on
        // that code being 1.
        config.addResourceMgr(&def);
        ASSERT_EQ(def.getRMCode(), 1);
        std::unique_ptr<TQSMSCollectionDefKYT> byName(config.retrieveSMSCollection("CBR.CLLCT001", "RMSERVER"));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->getSMSCollectionCode(), 1);
        // The cast picks the overload that takes a resource manager code instead of a name.
        EXPECT_EQ(config.retrieveSMSCollection("NOSUCH", static_cast<short>(1)), nullptr);
    }
    TQReplicaInfoKYT set;
    set.setDatastore(&other);
    TQRMInfoKYT* rm = new TQRMInfoKYT();
    rm->setRMCode(1);
    rm->setCollectionId(1);
    // The configuration used above is gone by now, so the set completes this record through the
    // datastore alone, from what was added to the server.
    set.addRMInfo(rm);
    ASSERT_EQ(set.getCount(), 1);
    TQRMInfoKYT* filed = set.getSpecificRMInfo(0);
    EXPECT_EQ(std::string(filed->getCollection()), "CBR.CLLCT001");
    EXPECT_EQ(std::string(filed->getServlet()), "/rm");
    EXPECT_EQ(filed->getPort(), 80);
    other.disconnect();
}

}  // namespace
