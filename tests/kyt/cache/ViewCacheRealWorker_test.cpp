// The view cache's cases once more, with the item-type worker's reads of
// the server done by the production worker against the library-server
// double (RealWorkerCacheFixture.h).
#include "RealWorkerCacheFixture.h"

using namespace cachetest;
using namespace realworker;

#define VIEW_CACHE_SUITE ViewCacheOverTheRealWorker
#define VIEW_CACHE_BASE RealWorkerCacheTest
#include "ViewCacheCases.inc"
#include "RecordedCalls.h"

// The readings above reached the double: one KYTGETITEMTYPE of every view
// (retrieve option 246) fills the view cache.
TEST_F(ViewCacheOverTheRealWorker, TheViewReadingIsOneCallOfTheServer) {
    tabracli::Procedures::clearCalls();
    ASSERT_NE(cache->getItemTypeViewIDHashTable(), nullptr);
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), 1);
    const tabracli::CallRecord call = lsdouble::lastCall("KYTGETITEMTYPE");
    for (const auto& p : call.params) {
        if (p.number == 14) {
            EXPECT_EQ(p.input, "246");
        }
    }
}
