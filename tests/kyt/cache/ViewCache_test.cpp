// The view cache: one reading of every view fills item-type views and
// component views by id, name and order; later asks read nothing; clearing
// empties it; views entered alone belong to the cache, and one that comes
// under an id already held leaves the held one in place. Look-ups,
// listings, view changes, active views and the views of item types read
// again or deleted.
#include "CacheFixture.h"

using namespace cachetest;

#define VIEW_CACHE_SUITE ViewCacheTest
#define VIEW_CACHE_BASE CacheTest
#include "ViewCacheCases.inc"
