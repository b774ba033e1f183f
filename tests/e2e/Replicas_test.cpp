// Replicas over the installed stand-ins: a replica rule of the storage
// collection makes a copy of stored content on its target collection; the
// content object lists the replica's URL beside its own, the replica reads
// back over that URL, and deleting the item takes the replica along.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

class Replicas : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        defineResourceType("Scan");
        // VLO.DOCS keeps a replica of everything on VLO.ARCHIVE.
        const short archive = addCollection("VLO.ARCHIVE");
        TQRMConfigurationMgmtKYT config(ds.get());
        std::unique_ptr<TQSMSCollectionDefKYT> docs(config.retrieveSMSCollection("VLO.DOCS", static_cast<short>(1)));
        ASSERT_NE(docs, nullptr);
        docs->addReplica(1, archive);
        config.updateReplicaRulesForSMSCollection(docs.get());
    }

    // Content stored under the rule is kept twice, both copies listed and
    // read over their URLs, and both go with the item.
    void replicatedListedReadAndDeleted() {
        std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO("Scan", 1)));
        ASSERT_NE(scan, nullptr);
        scan->setData(scan->dataId("ATTR", "Title"), TQAny(TQString("Receipt")));
        const std::string content = "scanned receipt, kept twice";
        scan->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        scan->add();
        const std::string itemId = itemIdOf(*scan);
        EXPECT_EQ(storedObjects(), (std::vector<std::string>{"VLO.ARCHIVE/" + itemId, "VLO.DOCS/" + itemId}));

        long count = 0;
        std::unique_ptr<TQString[]> urls;
        const Failure listed = failureOf([&] { urls.reset(scan->getContentURLs(1, -1, -1, -1, count, 2)); });
        ASSERT_FALSE(listed.raised) << listed.id << " " << listed.text;
        ASSERT_EQ(count, 2);
        const std::string primary = static_cast<const char*>(urls[0]), replica = static_cast<const char*>(urls[1]);
        EXPECT_NE(primary.find("collection=VLO.DOCS"), std::string::npos) << primary;
        EXPECT_NE(replica.find("collection=VLO.ARCHIVE"), std::string::npos) << replica;
        EXPECT_EQ(fetch(replica), content);
        EXPECT_EQ(fetch(primary), content);

        scan->del();
        EXPECT_TRUE(eventually([&] { return storedObjects().empty(); })) << storedObjects().size() << " objects";
    }
};

// The same on a server of the Oracle kind, where the replicas come back as
// the call's last (cursor) parameter.
class ReplicasOnOracle : public Replicas {
public:
    bool oracleKind() const override { return true; }
};

TEST_F(Replicas, StoredContentIsReplicatedListedReadAndDeletedWithItsItem) { replicatedListedReadAndDeleted(); }
TEST_F(ReplicasOnOracle, StoredContentIsReplicatedListedReadAndDeletedWithItsItem) { replicatedListedReadAndDeleted(); }

// Item retrieval names the copy on the user's own default collection: a
// user of the archive reads the replica, so his read holds when the
// primary copy is lost, while a user of the primary collection is refused.
TEST_F(Replicas, AUserOfTheReplicasCollectionReadsTheReplica) {
    TQUserDefKYT archivist(ds.get());
    archivist.setName("archivist");
    archivist.setDescription("archivist");
    archivist.setUserPWD("archivist-pw");
    archivist.setPrivSetName("VLOALL");
    archivist.setCollName("VLO.ARCHIVE");
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    static_cast<TQUserMgmtKYT*>(def->datastoreAdmin()->userManagement())->add(&archivist);
    const std::string content = "ledger page";
    std::string pid;
    {
        std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds->createDDO("Scan", 1)));
        scan->setData(scan->dataId("ATTR", "Title"), TQAny(TQString("Ledger")));
        scan->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        scan->add();
        pid = pidOf(*scan);
        ASSERT_TRUE(std::filesystem::remove(dir + "/rm/VLO.DOCS/" + itemIdOf(*scan)));
    }
    auto read = [&](TQDatastoreKYT& session) -> std::string {
        try {
            std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(session.createDDO(pid.c_str())));
            scan->retrieve();
            TQByteArray* bytes = scan->getContentBytes();
            return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId());
        }
    };
    auto theArchivist = connect("archivist", "archivist-pw");
    EXPECT_EQ(read(*theArchivist), content);
    theArchivist->disconnect();
    EXPECT_NE(read(*ds), content);
}

// LAN caching: a user whose default manager is a second vlorm, standing
// as the LAN cache of the first, reads through it once the application
// asks for the cache. The read names the owning manager ("rm-name"), and
// the cache passes it on to that manager. With the cache gone his read
// fails, while a user of the owning manager reads on.
class LanCache : public Connected {};

TEST_F(LanCache, AReadThroughTheUsersOwnManagerNamesTheOwnerAndIsPassedOn) {
    TQDatastoreKYT& ds = *this->ds;
    defineReport(ds);
    defineResourceType("Scan");
    auto cache = std::make_unique<vlostandins::ResourceManager>(
        VLO_E2E_BIN_DIR, dir + "/cache", kRMUser, kRMPassword, 0,
        std::vector<std::string>{"--name", "VLOCACHE", "--peer", "VLORM=127.0.0.1:" + std::to_string(rm->port())});
    TQRMConfigurationMgmtKYT config(&ds);
    TQResourceMgrDefKYT near("VLOCACHE", 1, kAdmin, "", 0, "127.0.0.1", 0, 86400);
    near.setRMUserid(kRMUser);
    near.setRMPasswd(kRMPassword);
    near.setLANCacheEnabled(1);
    auto* http = new TQAccessTypeDef(1, "http", "", "/vlorm/store");
    http->setPortNumber(cache->port());
    near.addAccessType(http);
    config.addResourceMgr(&near);
    TQSMSCollectionDefKYT nearby("VLO.NEAR");
    nearby.setRMCode(near.getRMCode());
    config.addSMSCollection(&nearby);
    TQUserDefKYT traveller(&ds);
    traveller.setName("traveller");
    traveller.setDescription("traveller");
    traveller.setUserPWD("traveller-pw");
    traveller.setPrivSetName("VLOALL");
    traveller.setObjServerName("VLOCACHE");
    traveller.setCollName("VLO.NEAR");
    static_cast<TQUserMgmtKYT*>(static_cast<TQDatastoreDefKYT*>(ds.datastoreDef())->datastoreAdmin()->userManagement())
        ->add(&traveller);

    const std::string content = "a map of the coast";
    std::string pid;
    {
        std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(ds.createDDO("Scan", 1)));
        scan->setData(scan->dataId("ATTR", "Title"), TQAny(TQString("Map")));
        scan->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        scan->add();
        pid = pidOf(*scan);
    }
    auto read = [&](TQDatastoreKYT& session) -> std::string {
        try {
            std::unique_ptr<TQLobKYT> scan(dynamic_cast<TQLobKYT*>(session.createDDO(pid.c_str())));
            scan->retrieve();
            TQByteArray* bytes = scan->getContentBytes();
            return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId());
        }
    };
    auto away = connect("traveller", "traveller-pw");
    TQAny viaCache(1L);
    away->setOption(1008, viaCache);
    EXPECT_EQ(read(*away), content);
    cache->stop();
    EXPECT_NE(read(*away), content);
    EXPECT_EQ(read(ds), content);
    away->disconnect();
}

}  // namespace
}  // namespace e2e
