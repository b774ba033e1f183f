// Attribute look-up through the datastore, its class name, and attribute
// defaults turned into values of the attribute's type.
#include <gtest/gtest.h>

#include <memory>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQDDO.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQTime.h"
#include "TQTimestamp.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

class AttrDefaultsTest : public defstest::ConnectedDefsTest {
protected:
    // The value the default gives a fresh data item (type code 0: none).
    TQAny defaultOf(unsigned short type, short kind, const char* text, int nullable = 0) {
        // The definition and the data item share the name Field, but the default is stored by the
        // item's id. The item starts without a value, so a default that is not applied reads back
        // as type code 0.
        TQAttrDefKYT attr;
        attr.setName("Field");
        attr.setType(type);
        attr.setDefaultType(kind);
        attr.setDefaultValue(text);
        attr.setNullable(nullable);
        TQDDO ddo("Claim");
        unsigned short id = ddo.addData("Field");
        Access::setDefault(ds(), &ddo, static_cast<short>(id), &attr);
        return ddo.getData(id);
    }
};

TEST_F(AttrDefaultsTest, ValuesByTypeAndKind) {
    // An empty text gives no value, for a string type and a number type alike, while blanks count
    // as text and are kept untrimmed.
    EXPECT_EQ(defaultOf(1, 1, "").typeCode(), 0);
    EXPECT_EQ(defaultOf(4, 1, "").typeCode(), 0);
    EXPECT_EQ(static_cast<TQString>(defaultOf(1, 1, " two words ")), TQString(" two words "));
    EXPECT_EQ(defaultOf(1, 2, "x").typeCode(), 0);
    EXPECT_EQ(static_cast<TQString>(defaultOf(19, 6, "v")), TQString("v"));

    TQAny small = defaultOf(3, 1, "42");
    // The value's type code is not the attribute's type number: type 3 yields code 2, and type 6
    // yields code 9.
    EXPECT_EQ(small.typeCode(), 2);
    EXPECT_EQ(static_cast<long>(small), 42);
    // Which kinds supply a value depends on the type: kind 2 gives nothing for types 1 and 3 but
    // 2.5 for type 5 below.
    EXPECT_EQ(defaultOf(3, 2, "42").typeCode(), 0);
    EXPECT_EQ(defaultOf(3, 3, "42").typeCode(), 0);
    TQAny big = defaultOf(4, 5, "123456");
    EXPECT_EQ(big.typeCode(), 4);
    EXPECT_EQ(static_cast<long>(big), 123456);
    EXPECT_EQ(static_cast<long>(defaultOf(4, 1, "abc")), 0);  // no digits: 0, no error
    // Reading stops at the first character that is not part of the number, so "2.5kg" gives 2.5
    // and "none" gives 0.0.
    EXPECT_DOUBLE_EQ(static_cast<double>(defaultOf(5, 2, "2.5kg")), 2.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(defaultOf(10, 3, "none")), 0.0);
    EXPECT_EQ(defaultOf(6, 4, "12.50").typeCode(), 9);
    EXPECT_EQ(defaultOf(18, 1, "bytes").typeCode(), 0);  // large objects take no default
}

TEST_F(AttrDefaultsTest, DatesTimesAndTimestamps) {
    EXPECT_EQ(defaultOf(7, 1, "2024-02-29").typeCode(), 11);
    EXPECT_EQ(defaultOf(8, 1, "10:30:05").typeCode(), 12);
    EXPECT_EQ(defaultOf(9, 6, "2024-02-29 10:30:05.000001").typeCode(), 13);
}

TEST_F(AttrDefaultsTest, NullableLiteralKindKeepsNoValue) {
    // Type, kind and text are the same in both calls; only the nullable flag decides whether the
    // text is used.
    EXPECT_EQ(defaultOf(1, 6, "x", 1).typeCode(), 0);
    EXPECT_EQ(static_cast<TQString>(defaultOf(1, 6, "x", 0)), TQString("x"));
}

TEST_F(AttrDefaultsTest, UnreadableDefaultNamesAttributeAndText) {
    // These types reject text they cannot read, whereas the integer and floating types above
    // quietly turn it into 0.
    for (unsigned short type : {6, 7, 8, 9}) {
        try {
            defaultOf(type, 1, "not-a-value");
            ADD_FAILURE() << "no exception for type " << type;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 3646u);
            EXPECT_NE(std::string(e.text(0)).find("setAttrDefaultValueInDDO():Error reading  - Field Value : not-a-value"),
                      std::string::npos)
                << e.text(0);
        }
    }
}

TEST_F(AttrDefaultsTest, AttributeLookUpAndClassName) {
    // The caller owns the definition returned, hence the unique_ptr. An unknown name gives null,
    // not an exception.
    std::unique_ptr<TQAttrDefKYT> amount(ds().getAttr("Amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getName(), TQString("Amount"));
    EXPECT_EQ(ds().getAttr("NoSuchAttribute"), nullptr);
    EXPECT_EQ(ds().getClassName(), TQString(""));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().getCompViewName("Claim"); }), 341u);
    // Must follow the look-ups above, which need the connection. Afterwards getAttr fails with
    // 310, while getCompViewName gives 341 in either state.
    ds().disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().getAttr("Amount"); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().getCompViewName("Claim"); }), 341u);
}

}  // namespace
