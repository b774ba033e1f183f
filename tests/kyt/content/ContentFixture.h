#pragma once
// A connected datastore whose resource managers are loopback resource
// managers: RM 1 ("VLORM", the user's default from logon, collection 2) and
// RM 2 ("OWNERRM", collection 5), each answering on its own port with the
// "http" access type. Item types: "Letters" (a plain resource item type)
// and "Scans" (a document part type).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "LoopbackResourceManager.h"
#include "PResourceMetaKYT.h"
#include "PTxManagerKYT.h"
#include "TQByteArray.h"
#include "TQLobKYT.h"

// Runs `stmt`; an exception of the system fails the test with its text.
#define CONTENT_OK(stmt)                                                                                     \
    do {                                                                                                     \
        try {                                                                                                \
            stmt;                                                                                            \
        } catch (const TQExceptionBase& e) {                                                                 \
            FAIL() << #stmt << ": " << e.name() << " " << e.errorId() << " " << e.text(0);                   \
        }                                                                                                    \
    } while (0)

namespace contenttest {

inline std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = vlotest::LoopbackResourceManager::patternByte(i);
    return s;
}

class ContentTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    vlotest::LoopbackResourceManager rm1;
    vlotest::LoopbackResourceManager rm2;
    TQDatastoreKYT* ds = nullptr;

    static defstore::ResourceMgr loopback(short code, const char* name, int port) {
        defstore::ResourceMgr r{code, name, "127.0.0.1", {{1, "ftp", 21, "/ftp"}, {2, "http", port, "/vlorm/store"}}};
        r.rmUserid = "rmkeeper";
        r.rmPasswd = "rm-Secret-77";
        return r;
    }

    // Called before the datastore connects.
    virtual void configure() {}

    // A plain resource item type "Photo" (1200) with its view and component
    // type, for a configure() to add.
    void addPhotoType() {
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1200, 1200, "Photo"});
    }

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.rms = {loopback(1, "VLORM", rm1.port()), loopback(2, "OWNERRM", rm2.port())};
        store.collections = {{1, 2, "VLO.COLL01"}, {2, 5, "OWN.COLL05"}};
        store.itemTypes = {{1001, "Letters", 2}, {1002, "Scans", 3}};
        store.mimeTypes = {{1, "text/plain"}, {2, "video/mpeg"}, {3, "application/octet-stream"}};
        store.attrs = defstore::resourceSystemAttrs();
        configure();
        store.install();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }

    // An object that lives on `rm` / `coll` under `name`, as item retrieval
    // would leave it.
    std::unique_ptr<TQLobKYT> stored(int rm, int coll, const char* name, const char* type = "Letters") {
        auto lob = std::make_unique<TQLobKYT>(ds, type);
        lob->_setRMCode(rm);
        lob->_setCollCode(coll);
        lob->setResourceName(name);
        lob->_setMetaRetrieved(1);
        return lob;
    }

    PTxManagerKYT* tx() { return ds->getTxManagerKYT(); }

    // The requests of `rm` with order `order`.
    static std::vector<vlotest::RMRequest> ordersOf(const vlotest::LoopbackResourceManager& rm,
                                                    const std::string& order) {
        std::vector<vlotest::RMRequest> out;
        for (auto& r : rm.requests())
            if (r.order == order) out.push_back(r);
        return out;
    }
};

}  // namespace contenttest
