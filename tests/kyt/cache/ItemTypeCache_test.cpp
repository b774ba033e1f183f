// Item types in the cache: one worker read fills item types and component
// types, qualified attribute names are set as they enter, a change reads
// only the changed item type again, and whatever leaves is retired so that
// read-only holders on other threads keep a readable object.
#include "CacheFixture.h"

using namespace cachetest;

#define ITEMTYPE_CACHE_SUITE ItemTypeCacheTest
#define ITEMTYPE_CACHE_BASE CacheTest
#include "ItemTypeCacheCases.inc"
