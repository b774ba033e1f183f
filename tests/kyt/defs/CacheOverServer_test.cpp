// The definition cache over its real datastore worker and the library
// server double: attributes and NLS keywords, the parts of the worker that
// reach the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQNLSKeywordDefKYT.h"

namespace {

class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

class CacheOverServerTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 448, 40, 0, 0, "Amount", "amount"}, {1101, 384, 10, 0, 0, "Filed", "filed"}});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(CacheOverServerTest, AttributesLoadOnceAndChangesKeepTheCacheInStep) {
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TQAttrDefKYT> amount(cache->getAttr("Amount"));
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->getGroupMemberId(), 1100);
        std::unique_ptr<TQAttrDefKYT> filed(cache->getAttr(1101L));
        ASSERT_NE(filed, nullptr);
        EXPECT_EQ(filed->getType(), 7);
    }
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 1);

    TQAttrDefKYT added(ds.get());
    added.setName("Notes");
    added.setType(1);
    added.setSize(200);
    cache->addAttr(&added);
    std::unique_ptr<TQAttrDefKYT> notes(cache->getAttr("Notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->getGroupMemberId(), 1102);
    EXPECT_EQ(notes->getMax(), 200);
    cache->delAttr(&added);
    EXPECT_EQ(std::unique_ptr<TQAttrDefKYT>(cache->getAttr("Notes")), nullptr);

    ds->caching = 0;
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 2; ++i) delete cache->getAttr("Amount");
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 2);
}

TEST_F(CacheOverServerTest, KeywordTablesAndDescriptions) {
    for (auto [cls, name] : std::vector<std::pair<short, const char*>>{{2, "Claim"}, {5, "ClaimPart"}, {13, "OpenACL"}}) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setName(name);
        k.setDescription((std::string(name) + " described").c_str());
        cache->defineNLSKeyword(&k, 1);
    }
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(cache->retrieveID(2, "Claim"), 1000);
    EXPECT_EQ(std::string(cache->retrieveName(5, 1000)), "ClaimPart");
    EXPECT_EQ(cache->retrieveID(13, "OpenACL"), 1000);
    EXPECT_EQ(cache->retrieveID(2, "Nothing"), -1);
    const int loads = lsdouble::callCount("KYTLISTNLSKEYWRD");
    EXPECT_EQ(cache->retrieveID(5, "ClaimPart"), 1000);
    EXPECT_EQ(std::string(cache->retrieveName(2, 1000)), "Claim");
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), loads);   // from the tables
    EXPECT_EQ(std::string(cache->retrieveDesc(2, 1000, "ENU")), "Claim described");
}

}  // namespace
