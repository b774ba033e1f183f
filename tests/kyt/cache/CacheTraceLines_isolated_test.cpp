// The cache's trace lines. Its own executable: it installs a capturing log
// factory for the whole process.
#include <algorithm>

#include "CacheFixture.h"
#include "CapturingLog.h"
#include "TQLogAccessor.h"

using namespace cachetest;

namespace {

// Outlives every cache, whose destructor still writes.
vlotest::CapturingFactory logs;

// SetUp installs the factory before the base set-up, so lines written there are captured too. They
// come after the clear, so a test that counts lines empties the list again first.
class CacheTraceTest : public CacheTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs);
        logs.log.lines.clear();
        CacheTest::SetUp();
    }
    // Matches the end of a line, so whatever stands before the text is ignored. The size test
    // comes first because the unsigned subtraction would wrap round for a line shorter than the
    // text.
    int count(const std::string& text) {
        return static_cast<int>(std::count_if(logs.log.lines.begin(), logs.log.lines.end(), [&](const std::string& line) {
            return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        }));
    }
};

TEST_F(CacheTraceTest, AnACLRenamedInTheKeywordCacheIsTraced) {
    EXPECT_EQ(cache->retrieveID(13, "ClaimsOnly"), 1500);  // loads class 13
    logs.log.lines.clear();
    // Blanks around the name do not count, so this is the name already held for 1500 and nothing
    // is deleted.
    cache->addToKeywordCache(13, 1500, " ClaimsOnly ");
    EXPECT_EQ(count("Deleting the existing entry in the cache for the ACL :"), 0);
    cache->addToKeywordCache(13, 1500, "AdjustersOnly");
    EXPECT_EQ(count("Deleting the existing entry in the cache for the ACL :"), 1);
    EXPECT_EQ(count("Updated the existing entry in the cache for the ACL :"), 1);
    // Both calls since the last clear trace their entry and exit, including the one that changed
    // nothing.
    EXPECT_EQ(count("+ PDatastoreDefCacheKYT::addToKeywordCache()"), 2);
    EXPECT_EQ(count("- PDatastoreDefCacheKYT::addToKeywordCache()"), 2);
    EXPECT_EQ(str(cache->retrieveName(13, 1500)), "AdjustersOnly");
    EXPECT_EQ(cache->retrieveID(13, "AdjustersOnly"), 1500);

    logs.log.lines.clear();
    cache->clear();
    EXPECT_EQ(count("+ PDatastoreDefCacheKYT::clear()"), 1);
    EXPECT_EQ(count("- PDatastoreDefCacheKYT::clear()"), 1);
    EXPECT_EQ(count("+ PDatastoreDefCacheKYT::clearNLSKeywordsCache()"), 1);
}

}  // namespace
