// The catalogue cache switch of the federated datastore definition: a cache
// exists only while option 71 is 1 and a query runs, and a mapping written
// meanwhile marks it invalid.
#include <gtest/gtest.h>

#include <memory>

#include "../core/FedAccess.h"
#include "FedMappingCatalog.h"
#include "PCacheFed.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQDatastoreDefFed.h"
#include "TQSchemaMappingFed.h"

namespace {

class CacheSwitchTest : public fedtest::FedMappingTest {
protected:
    TQDatastoreDefFed* definition() { return dynamic_cast<TQDatastoreDefFed*>(ds->datastoreDef()); }
    void setOption71(long value) {
        TQAny v(value);
        ds->setOption(71, v);
    }
};

TEST_F(CacheSwitchTest, OptionOffNeverMakesACache) {
    setOption71(0);
    TQDatastoreFedAccess::setQueryActive(*ds, 1);
    ASSERT_NE(definition(), nullptr);
    EXPECT_EQ(definition(), ds->datastoreDef());
    EXPECT_EQ(definition()->_getFedCache(), nullptr);
    EXPECT_EQ(definition()->_checkCacheFlag(), 0);
    setOption71(1);
    TQDatastoreFedAccess::setQueryActive(*ds, 0);
    EXPECT_EQ(definition()->_getFedCache(), nullptr);
}

TEST_F(CacheSwitchTest, ACacheLivesWhileAQueryRuns) {
    setOption71(1);
    TQDatastoreFedAccess::setQueryActive(*ds, 1);
    auto* cache = static_cast<PCacheFed*>(definition()->_getFedCache());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(definition()->_getFedCache(), cache);
    EXPECT_EQ(definition()->_checkCacheFlag(), 1);
    EXPECT_EQ(cache->isValid(), 1);
    EXPECT_STREQ(cache->languageCode, "ENU");
    EXPECT_NE(cache->connHandle, nullptr);

    // Something cached, then a mapping written during the query.
    auto* entity = new PCachedEntityFed(1);
    cache->entities.add(entity, 1);
    cache->fedEntityNamesLoaded = 1;
    TQSchemaMappingFed mapping(ds.get());
    mapping.setMappedEntityName("JOURNAL");
    mapping.setMappedEntityType(1);
    mapping.setServerName("MEMBERA");
    mapping.setEntityName("JOURNALS");
    auto* am = new TQAttrMappingFed(&mapping);
    auto* fed = new TQAttrDefFed(ds.get());
    fed->setName("TITLE");
    am->addMappedAttr(fed);
    auto* native = new TQAttrDefFed(ds.get());
    native->setName("JTITLE");
    am->addMapToAttr(native);
    mapping.addAttrMapping(am);
    mapping.add();
    EXPECT_EQ(definition()->_getFedCache(), cache);
    EXPECT_EQ(cache->isValid(), 0);

    // The next lookup empties it and reloads from nothing.
    cache->clear();
    EXPECT_EQ(cache->isValid(), 1);
    EXPECT_EQ(cache->entities.numberOfElements(), 0);
    EXPECT_EQ(cache->fedEntityNamesLoaded, 0);

    // Outside the query the cache goes.
    TQDatastoreFedAccess::setQueryActive(*ds, 0);
    EXPECT_EQ(definition()->_checkCacheFlag(), 0);
    EXPECT_EQ(definition()->_getFedCache(), nullptr);
}

}  // namespace
