// Content objects whose resource managers and MIME types come from the
// library server's listing procedures, as a datastore without a local
// definition source reads them: a manager defined through the
// configuration serves a store and the retrieve of the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "ContentFixture.h"
#include "DefinitionDouble.h"
#include "LoopbackResourceManager.h"
#include "MimeTypeDouble.h"
#include "TQAccessTypeDef.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "RecordedCalls.h"

namespace {

using contenttest::pattern;

// The manager is defined through the configuration while connected, and the content object later
// finds it by its code. The loopback manager is a member, so it listens before SetUp() runs and
// until after TearDown() has disconnected.
class ListedManagerTest : public kyttest::ConnectTest {
protected:
    vlotest::LoopbackResourceManager rm;
    TQDatastoreKYT* ds = nullptr;
    long rmCode = 0;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Scripts left by an earlier test would answer in place of the ones added here, and these
        // must be there before the connect.
        lsdouble::clearScripts();
        lsdouble::addResourceManagers();
        lsdouble::addMimeTypes({{1, 0, "text/plain", "", "", ".txt", "text", "Text"},
                                {2, 0, "application/octet-stream", "", "", ".bin", "binary", "Binary"}});
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        TQRMConfigurationMgmtKYT config(ds);
        TQResourceMgrDefKYT def("LISTEDRM", 1, "admin", "", 0, "127.0.0.1", 0, 3600);
        def.setRMUserid("rmuser");
        def.setRMPasswd("listed-pw");
        auto* http = new TQAccessTypeDef(1, "http", "", vlotest::LoopbackResourceManager::servlet());
        // The loopback manager's actual port goes into the definition, which is what leads the
        // orders to it.
        http->setPortNumber(rm.port());
        def.addAccessType(http);
        config.addResourceMgr(&def);
        // The code is known only after the manager has been added, so it is read back from def,
        // which ends with this method.
        rmCode = def.getRMCode();
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }

    // No item stands behind the object, so the manager, the collection and the name are set by
    // hand and the metadata is marked as already retrieved.
    std::unique_ptr<TQLobKYT> object(const char* name) {
        auto lob = std::make_unique<TQLobKYT>(ds, "Letters");
        lob->_setRMCode(static_cast<int>(rmCode));
        lob->_setCollCode(1);
        lob->setResourceName(name);
        lob->_setMetaRetrieved(1);
        return lob;
    }
};

TEST_F(ListedManagerTest, AListedManagerStoresAndServesTheSameBytes) {
    // Without an assigned code the object would name no manager, and the steps below would fail
    // for a misleading reason.
    ASSERT_GT(rmCode, 0);
    const std::string bytes = pattern(5000);
    auto lob = object("listed");
    lob->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
    lob->setMimeType(TQString("text/plain"));
    ds->getTxManagerKYT()->startImplicitTx();
    CONTENT_OK(lob->storeResource());
    ds->getTxManagerKYT()->commitImplicitTx();

    // A second object holds no content of its own, so the bytes compared below can come only from
    // the manager.
    auto back = object("listed");
    // The length is normally part of the metadata, which is not read here.
    back->_getResourceMeta()->setContentLength(static_cast<double>(bytes.size()));
    CONTENT_OK(back->retrieve(-1, -1L, -1L));
    ASSERT_NE(back->getContentBytes(), nullptr);
    EXPECT_EQ(std::string(back->getContentBytes()->getData(), back->getContentBytes()->length()), bytes);

    const auto requests = rm.requests();
    // Other orders may lie between the two, so the store is looked for at the front and the
    // retrieve at the back.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].order, "store");
    EXPECT_EQ(requests[0].field("content-type"), "text/plain");
    EXPECT_EQ(requests.back().order, "retrieve");
    // The first complaint is read only when the check fails, so an empty list is not indexed.
    for (const auto& r : requests) EXPECT_TRUE(r.checkProtocol().empty()) << r.order << ": " << r.checkProtocol()[0];
    EXPECT_GE(lsdouble::callCount("KYTLISTRESOURCEMGR"), 1);
}

}  // namespace
