// Hostile texts through the federated catalogue's writers and look-ups:
// server, entity, attribute, text-index, mapping, member-account and log
// texts are stored and found again byte for byte, an unknown server type of
// such a name is simply not found, and no text ends the literal it is
// written in (the catalogue's other rows stay as they were).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdminFixture.h"
#include "FedLogonUser.h"
#include "FedMappingCatalog.h"
#include "HostileTexts.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreDefFed.h"
#include "TQEntityDefFed.h"
#include "TQErrorLogMgmtFed.h"
#include "TQInventoryDefFed.h"
#include "TQSchemaMappingFed.h"
#include "TQServerTypeDefFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "TQServerMapDefFed.h"
#include "TQTimestamp.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSysAdminImpFed.h"
#include "PSqlText.h"

namespace {

using admintest::Raised;

std::string str(const TQString& t) { return static_cast<const char*>(t); }

// What a step is handed: the hostile text, its place among the texts that
// were run, and the server of that name as read back after it was added.
struct Hostile {
    const std::string& text;
    long number;
    TQServerMapDefFed& server;
};

class CatalogueHostileTexts : public fedtest::FedMappingTest {
protected:
    TQDatastoreAdminFed* admin = nullptr;
    void SetUp() override {
        FedMappingTest::SetUp();
        fedtest::addLogonUser({40, 800});
        admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    }
    TQAttrDefFed* attr(const std::string& name) {
        auto* a = new TQAttrDefFed(ds.get());
        a->setName(name.c_str());
        a->setType(1);
        a->setSize(40);
        return a;
    }
    // Runs a step for every hostile text that fits a catalogue name (254
    // characters; the long texts are the SQL-text module's own round trip),
    // with a server of that name, its description and strings, added before
    // it and taken away after it by the same name.
    void forEachHostileServer(const std::function<void(const Hostile&)>& step) {
        long number = 0;
        for (const std::string& h : hostile::texts()) {
            if (h.size() > 254) continue;
            SCOPED_TRACE(h);
            ++number;
            TQServerMapDefFed s(ds.get());
            s.setName(h.c_str());
            s.setServerType("KYT");
            s.setDescription(h.c_str());
            s.setRemoteHost(h.c_str());
            s.setConnectString(h.c_str());
            s.setRefreshTime(h.c_str());
            admin->addServer(&s);
            std::unique_ptr<TQServerMapDefFed> read(admin->getServer(h.c_str()));
            ASSERT_NE(read, nullptr);
            ASSERT_NO_FATAL_FAILURE(step(Hostile{h, number, *read}));
            admin->removeServer(h.c_str());
            EXPECT_EQ(admin->getServer(h.c_str()), nullptr);
        }
        EXPECT_GT(number, 10);
        // Nothing a text held ran as a statement: the seeded servers are intact.
        long count = 0;
        std::unique_ptr<TQString[]> servers(admin->listServerNames(count));
        EXPECT_EQ(count, 2);
    }
};

TEST_F(CatalogueHostileTexts, ServersWrittenAndFoundAgainUnchanged) {
    forEachHostileServer([&](const Hostile& h) {
        EXPECT_EQ(str(h.server.getName()), h.text);
        EXPECT_EQ(str(h.server.getDescription()), h.text);
        EXPECT_EQ(str(h.server.getRemoteHost()), h.text);
        EXPECT_EQ(str(h.server.getConnectString()), h.text);
        EXPECT_EQ(str(h.server.getRefreshTime()), h.text);

        // A server type of that name is not catalogued.
        EXPECT_EQ(Raised([&] { delete admin->getServerType(h.text.c_str()); }).id, 2414u);
        EXPECT_EQ(Raised([&] { admin->sysAdmin()->checkServerType(h.text.c_str()); }).id, 2414u);
    });
}

TEST_F(CatalogueHostileTexts, MappingsAndTextIndexesWrittenAndFoundAgainUnchanged) {
    forEachHostileServer([&](const Hostile& hostile) {
        const std::string& h = hostile.text;
        // A mapping of a federated entity and attribute of that name onto a
        // native entity and attribute of that name on that server.
        const std::string entity = h + " E" + std::to_string(hostile.number);
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity.c_str());
        m.setMappedEntityType(1);
        m.setServerName(h.c_str());
        m.setEntityName(h.c_str());
        auto* am = new TQAttrMappingFed(&m);
        am->addMappedAttr(attr(h));
        am->addMapToAttr(attr(h));
        m.addAttrMapping(am);
        m.add();
        TQSchemaMappingFed mapped(ds.get());
        mapped.setMappedEntityName(entity.c_str());
        mapped.setMappedEntityType(1);
        mapped.setServerName(h.c_str());
        mapped.setEntityName(h.c_str());
        mapped.retrieve();
        long count = 0;
        std::unique_ptr<TQString[]> names(mapped.listAttrMappingNames(count));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(str(names[0]), h);
        std::unique_ptr<TQEntityDefFed> fed(static_cast<TQEntityDefFed*>(ds->datastoreDef()->getEntity(entity.c_str())));
        ASSERT_NE(fed, nullptr);
        EXPECT_GT(fed->getIntId(), 0);
        names.reset(static_cast<TQDatastoreDefFed*>(ds->datastoreDef())->listNativeEntityNames(entity.c_str(), h.c_str(), count));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(str(names[0]), h);

        // A text index of that name, mapped from a text entity.
        const std::string textEntity = h + " T" + std::to_string(hostile.number);
        TQSchemaMappingFed t(ds.get());
        t.setMappedEntityName(textEntity.c_str());
        t.setMappedEntityType(2);
        t.setServerName(h.c_str());
        t.setEntityName(h.c_str());
        t.setAssocMappedEntityName(entity.c_str());
        t.setAssocEntityName(h.c_str());
        t.add();
        TQSchemaMappingFed text(ds.get());
        text.setMappedEntityName(textEntity.c_str());
        text.setMappedEntityType(2);
        text.setServerName(h.c_str());
        text.setEntityName(h.c_str());
        text.retrieve();
        EXPECT_EQ(str(text.getAssocMappedEntityName()), entity);
        EXPECT_EQ(str(text.getAssocEntityName()), h);

        // Taken away again by the same names.
        t.del();
        m.del();
    });
}

TEST_F(CatalogueHostileTexts, InventoryWrittenAndFoundAgainUnchanged) {
    forEachHostileServer([&](const Hostile& hostile) {
        const std::string& h = hostile.text;
        // The inventory of that server, entity and attribute.
        std::unique_ptr<TQServerInventoryMgmtFed> inventory(admin->inventoryManagement());
        TQAttrInventoryDefFed item(ds.get());
        item.setServerName(h.c_str());
        item.setServerID(static_cast<int>(hostile.server.getServerId()));
        item.setEntityName(h.c_str());
        item.setName(h.c_str());
        item.add();
        std::unique_ptr<TQAttrInventoryDefFed> found(inventory->getInventory(h.c_str(), h.c_str(), h.c_str()));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(str(found->getEntityName()), h);
        long count = 0;
        std::unique_ptr<TQString[]> names(inventory->listServerEntityNames(h.c_str(), count));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(str(names[0]), h);
        inventory->removeInventory(h.c_str());
    });
}

TEST_F(CatalogueHostileTexts, MemberAccountsAndLogEntriesWrittenAndFoundAgainUnchanged) {
    forEachHostileServer([&](const Hostile& hostile) {
        const std::string& h = hostile.text;
        // The logged-on user's account of that name on that server.
        TQUserMgmtFed users(ds.get());
        TQUserMapDataFed own;
        own.setFedUserName(fedtest::USER);
        own.setMapServerName(h.c_str());
        own.setMapUserName(h.c_str());
        own.setMapPassword("member-pw");
        users.addMapUser(own);
        std::unique_ptr<tqCollection> accounts(users.listMapUsers());
        bool seen = false;
        std::unique_ptr<tqIterator> it(accounts->createIterator());
        while (it->more()) {
            std::unique_ptr<TQUserMapDataFed> a(static_cast<TQUserMapDataFed*>(it->next()->value()));
            seen = seen || (str(a->getMapUserName()) == h && str(a->getMapServerName()) == h);
        }
        EXPECT_TRUE(seen);
        users.removeMapUser(h.c_str(), h.c_str());

        // An error-log entry of that text.
        std::unique_ptr<TQErrorLogMgmtFed> log(admin->logManagement());
        TQLogDefFed entry;
        TQTimestamp at("2026-01-01-00.00.00.000000");
        entry.setLogTime(&at);   // copied
        entry.setLogEntry(h.c_str());
        log->addLog(&entry);
        EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM FALOG WHERE LOGTEXT = " +
                                     std::string(PSqlText::quoteLiteral(h.c_str(), PSqlText::Kind::tabra))),
                  "1");
        log->removeLog(at);
        EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM FALOG"), "0");
    });
}

}  // namespace
