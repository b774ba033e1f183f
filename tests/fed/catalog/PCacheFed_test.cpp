// The catalogue cache's records and their ownership: the type of an entity
// decides what it holds, clearing and destroying free everything owned
// (AddressSanitizer reports what would leak), and the server records are
// shared by the two server maps.
#include <gtest/gtest.h>

#include "PCacheFed.h"

namespace {

// A cache holding one record of every kind.
void fill(PCacheFed& cache) {
    auto* parametric = new PCachedEntityFed(1);
    auto* attr = new PCachedAttrFed();
    attr->nativeAttrs.add(new PCachedNativeAttrFed(), PCacheFed::serverEntityKey(12, 345));
    parametric->attrs->add(attr, 7);
    cache.entities.add(parametric, 1);
    auto* text = new PCachedEntityFed(2);
    auto* maps = new PCollection();
    maps->add(new PCachedTextMapFed());
    maps->add(new PCachedTextMapFed());
    text->textMaps->add(maps, 12);
    cache.entities.add(text, 2);
    auto* triples = new PCollection();
    triples->add(new PCachedEntityMapFed(1, 12, 345));
    cache.entityMaps.add(triples, 1);
    cache.fedEntityIdByName.add(new int32_t(1), TQString("JOURNAL"));
    cache.nativeEntityNames.add(new TQString("JOURNALS"), 345);
    auto* server = new PCachedServerFed();
    server->id = 12;
    cache.serversByName.add(server, TQString("MEMBERA"));
    cache.serversById.add(server, 12);
    cache.nativeEntityServerInfo.add(new TQString("MEMBERA;JOURNALS"), PCacheFed::serverEntityKey(12, 345));
    cache.fedEntityNames.add(new TQString("JOURNAL"), 1);
    cache.fedEntityNamesLoaded = 1;
    cache.globalsLoaded = 1;
}

TEST(PCacheFed, TheEntityTypeDecidesWhatARecordHolds) {
    struct Case { short type; bool attributes; };
    const Case cases[] = {{1, true}, {5, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        PCachedEntityFed e(c.type);
        EXPECT_EQ(e.attrs != nullptr, c.attributes) << c.type;
        EXPECT_EQ(e.textMaps != nullptr, !c.attributes) << c.type;
        EXPECT_EQ(e.id, -1);
        EXPECT_EQ(e.mappingsLoaded, 0);
    }
    EXPECT_STREQ(PCacheFed::serverEntityKey(12, 345), "12.345");
}

TEST(PCacheFed, InvalidateClearAndDestroy) {
    PCacheFed cache(nullptr);
    EXPECT_EQ(cache.isValid(), 1);
    fill(cache);
    cache.invalidate();
    EXPECT_EQ(cache.isValid(), 0);
    EXPECT_EQ(cache.entities.numberOfElements(), 2);   // invalid, not yet emptied
    cache.clear();
    EXPECT_EQ(cache.isValid(), 1);
    for (long n : {cache.entities.numberOfElements(), cache.entityMaps.numberOfElements(),
                   cache.fedEntityIdByName.numberOfElements(), cache.nativeEntityNames.numberOfElements(),
                   cache.serversByName.numberOfElements(), cache.serversById.numberOfElements(),
                   cache.nativeEntityServerInfo.numberOfElements(), cache.fedEntityNames.numberOfElements()})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(cache.fedEntityNamesLoaded, 0);
    EXPECT_EQ(cache.globalsLoaded, 0);
    EXPECT_STREQ(cache.languageCode, "ENU");
    // Filled again and destroyed full.
    fill(cache);
}

}  // namespace
