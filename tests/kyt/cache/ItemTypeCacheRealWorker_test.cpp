// The item-type cache's cases once more, with the item-type worker's reads
// of the server done by the production worker against the library-server
// double (RealWorkerCacheFixture.h).
#include "RealWorkerCacheFixture.h"

using namespace cachetest;
using namespace realworker;

#define ITEMTYPE_CACHE_SUITE ItemTypeCacheOverTheRealWorker
#define ITEMTYPE_CACHE_BASE RealWorkerCacheTest
#include "ItemTypeCacheCases.inc"
