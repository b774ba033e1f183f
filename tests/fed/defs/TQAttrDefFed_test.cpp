// The federated attribute definition's catalogue ids and qualified name.
#include <gtest/gtest.h>

#include <string>

#include "ErrorOf.h"
#include "TQAttrDefFed.h"
#include "TQException.h"

namespace {

TEST(TQAttrDefFed, ShortViewsOfTheCatalogueIds) {
    struct Case { long intId; short id; };
    // The short view keeps the low 16 bits as a signed number: 70000 - 65536 = 4464 and 40000 -
    // 65536 = -25536. Values that fit, such as -2 and 7, are unchanged.
    const Case cases[] = {{70000, 4464}, {40000, -25536}, {-2, -2}, {7, 7}};
    for (const Case& c : cases) {
        TQAttrDefFed a;
        a.setIntId(c.intId);
        a.setEntityIntId(c.intId);
        EXPECT_EQ(a.getId(), c.id) << c.intId;
        EXPECT_EQ(a.getEntityId(), c.id) << c.intId;
        EXPECT_EQ(a.getIntId(), c.intId);
    }
    TQAttrDefFed b;
    // In the other direction the sign is kept: -2 becomes the long -2, not 65534.
    b.setId(-2);
    EXPECT_EQ(b.getIntId(), -2);
    b.setEntityId(-2);
    EXPECT_EQ(b.getEntityIntId(), -2);
}

TEST(TQAttrDefFed, QualifiedNameFallsBackToTheName) {
    TQAttrDefFed a;
    a.setName("AMOUNT");
    EXPECT_STREQ(a.getQualifiedName(), "AMOUNT");
    a.setQualifiedName("LEDGER.AMOUNT");
    EXPECT_STREQ(a.getQualifiedName(), "LEDGER.AMOUNT");
    // An empty qualified name counts as not set, so the plain name shows again.
    a.setQualifiedName("");
    EXPECT_STREQ(a.getQualifiedName(), "AMOUNT");
}

TEST(TQAttrDefFed, WithoutAnEntityNothingIsAddedOrDeleted) {
    // Built without a datastore or an entity; both calls are refused with the same usage error.
    TQAttrDefFed a;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { a.add(); }), 2121u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { a.del(); }), 2121u);
}

}  // namespace
