#include <gtest/gtest.h>

#include <set>

#include "TQLink.h"
#include "tqDataObject.h"

namespace {

// Data objects that note their destruction in a set the test looks at.
std::set<const void*> destroyed;
struct Tracked : tqDataObject {
    ~Tracked() override { destroyed.insert(this); }
};

}  // namespace

TEST(TQLink, DeletesOnlyWhatItOwns) {
    destroyed.clear();
    Tracked shared;
    auto* source = new Tracked;
    {
        TQLink link("TQFolder", source, &shared, 0, 1);
        EXPECT_STREQ(link.getTypeName(), "TQFolder");
        EXPECT_EQ(link.getSource(), source);
        EXPECT_EQ(link.getTarget(), &shared);
        EXPECT_EQ(link.getLinkItem(), nullptr);
        EXPECT_EQ(link.isSourceShared(), 0);
        EXPECT_EQ(link.isTargetShared(), 1);
        EXPECT_EQ(link.isLinkItemShared(), 0);
    }
    EXPECT_EQ(destroyed, (std::set<const void*>{source}));

    destroyed.clear();
    Tracked b;
    auto* a = new Tracked;
    auto* item = new Tracked;
    auto* target = new Tracked;
    {
        TQLink link("t", a, target, item, 0, 0, 0);
        link.setSource(&b, 1);  // lets go of a, which it owned
        EXPECT_EQ(destroyed, (std::set<const void*>{a}));
        link.setTargetShared(1);  // hands target over without deleting it
        EXPECT_EQ(destroyed.size(), 1u);
    }
    EXPECT_EQ(destroyed, (std::set<const void*>{a, item}));
    delete target;

    destroyed.clear();
    {
        TQLink empty;
        EXPECT_STREQ(empty.getTypeName(), "");
        empty.setTypeName("x");
        EXPECT_STREQ(empty.getTypeName(), "x");
    }
    EXPECT_TRUE(destroyed.empty());
}

// Handing a role the object it already holds changes only the flag: the
// link must not delete an object it goes on holding.
TEST(TQLink, SameObjectAgainOnlyChangesTheFlag) {
    destroyed.clear();
    auto* source = new Tracked;
    auto* target = new Tracked;
    auto* item = new Tracked;
    {
        TQLink link("t", source, target, item, 0, 0, 0);
        link.setSource(source, 0);
        link.setTarget(target, 1);
        link.setLinkItem(item, 0);
        EXPECT_TRUE(destroyed.empty());
        EXPECT_EQ(link.getSource(), source);
        EXPECT_EQ(link.isTargetShared(), 1);
    }
    EXPECT_EQ(destroyed, (std::set<const void*>{source, item}));
    delete target;
}
