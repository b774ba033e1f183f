// The attribute definition: its composite id, full and qualified names, the
// flag words, copies, and what reaches the library server through the
// datastore definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "TQAttrDefKYT.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNLSKeywordDefKYT.h"

using defstest::ConnectedDefsTest;
using vlotest::errorOf;
using Names = std::vector<std::string>;

namespace {

std::string str(TQString s) { return std::string((char*)s); }

Names parts(TQString* array, long count) {
    Names out;
    for (long i = 0; i < count; ++i) out.push_back(str(array[i]));
    delete[] array;
    return out;
}

TEST(AttrDef, ANewAttributeIsUnnumberedNullableAndNotUnique) {
    TQAttrDefKYT attr;
    EXPECT_EQ(attr.getGroupMemberId(), -1);
    EXPECT_EQ(attr.getId(), -1);
    EXPECT_EQ(attr.getGroupId(), 0);
    EXPECT_EQ(attr.getIntId(), -1);
    EXPECT_EQ(attr.getEntityId(), -1);
    EXPECT_EQ(attr.getComponentViewId(), -1);
    EXPECT_EQ(attr.getAttrFlag(), 0x0B);
    EXPECT_EQ(attr.isNullable(), 1);
    EXPECT_EQ(attr.isUnique(), 0);
    EXPECT_EQ(attr.isXMLRepresentation(), 1);
    EXPECT_EQ(attr.isRMAttr(), 0);
    EXPECT_EQ(attr.isTextSearchable(), 0);
    EXPECT_EQ(attr.getAttrViewFlag(), 0);
    EXPECT_EQ(str(attr.getName()), "");
    EXPECT_EQ(attr.getDatastore(), nullptr);
    EXPECT_EQ(attr.getNLSKeywordObject(), nullptr);
    EXPECT_FALSE(attr.isDescriptionChanged());
}

TEST(AttrDef, TheCompositeIdJoinsGroupAndMember) {
    struct Case {
        long group, member, want;
    };
    for (const Case& c : {Case{3, 1001, 3 * 65536 + 1001}, Case{0, 42, 42}, Case{3, -1, -1}, Case{3, 0, -1},
                          Case{-2, 5, -1}, Case{0, -1, -1}, Case{1, 65535 + 2, 65536 + 1}}) {
        TQAttrDefKYT attr;
        attr.setGroupId(c.group);
        attr.setGroupMemberId(c.member);
        EXPECT_EQ(attr.getIntId(), c.want) << c.group << " " << c.member;
    }
}

TEST(AttrDef, TheFullNameSplitsAtTheFirstDot) {
    TQAttrDefKYT attr;
    attr.setName("GRP.ATTR");
    EXPECT_EQ(str(attr.getName()), "GRP.ATTR");
    EXPECT_EQ(str(attr.getAttrGroupName()), "GRP");
    EXPECT_EQ(str(attr.getAttrGroupMemberName()), "ATTR");
    attr.setName("OTHER");  // the group stays
    EXPECT_EQ(str(attr.getName()), "GRP.OTHER");
    attr.setName("A.B.C");
    EXPECT_EQ(str(attr.getAttrGroupName()), "A");
    EXPECT_EQ(str(attr.getAttrGroupMemberName()), "B.C");
    attr.setName(".LONE");
    EXPECT_EQ(str(attr.getName()), "LONE");

    TQAttrDefKYT blanks;
    blanks.setAttrGroupName("   ");
    blanks.setAttrGroupMemberName("Amount");
    EXPECT_EQ(str(blanks.getName()), "Amount");
    EXPECT_EQ(str(blanks.getAttrGroupName()), "");
}

TEST(AttrDef, QualifiedNamesSplitAtEverySlash) {
    struct Case {
        const char* text;
        Names want;
    };
    TQAttrDefKYT attr;
    for (const Case& c : {Case{"a/b/c", {"a", "b", "c"}}, Case{"a/b", {"a", "b"}}, Case{"/a", {"", "a"}},
                          Case{"a//b", {"a", "", "b"}}, Case{"a/", {"a"}}, Case{"", {}}, Case{"plain", {"plain"}}}) {
        long count = -1;
        TQString* got = attr.parseQualifiedName(c.text, count);
        EXPECT_EQ(count, static_cast<long>(c.want.size())) << c.text;
        EXPECT_EQ(parts(got, count), c.want) << c.text;
    }
    long count = -1;
    EXPECT_EQ(attr.parseQualifiedName(count), nullptr);
    EXPECT_EQ(count, 0);
    attr.setQualifiedName("Claim/Witness/Name");
    EXPECT_EQ(str(attr.getQualifiedName()), "Claim/Witness/Name");
    TQString* own = attr.parseQualifiedName(count);
    EXPECT_EQ(parts(own, count), (Names{"Claim", "Witness", "Name"}));
    // The inherited form keeps the text whole.
    TQString* whole = attr.parsedQualifiedName("x/y", count);
    EXPECT_EQ(parts(whole, count), Names{"x/y"});
}

TEST(AttrDef, FlagSettersSetAndClearTheirBits) {
    struct Case {
        const char* name;
        void (TQAttrDefKYT::*set)(int);
        short bit;
        bool view;
        bool inverted;
    };
    const Case cases[] = {
        {"nullable", &TQAttrDefKYT::setNullable, 0x01, false, false},
        {"unique", &TQAttrDefKYT::setUnique, 0x02, false, true},
        {"rm", &TQAttrDefKYT::setRMAttr, 0x04, false, false},
        {"xml", &TQAttrDefKYT::setXMLRepresentation, 0x08, false, false},
        {"readable", &TQAttrDefKYT::setReadable, 0x01, true, false},
        {"writeable", &TQAttrDefKYT::setWriteable, 0x02, true, false},
        {"representative", &TQAttrDefKYT::setRepresentative, 0x04, true, false},
        {"excludeRow", &TQAttrDefKYT::setExcludeRow, 0x08, true, false},
    };
    for (const Case& c : cases) {
        TQAttrDefKYT attr;
        attr.setAttrFlag(0);
        auto word = [&] { return c.view ? attr.getAttrViewFlag() : attr.getAttrFlag(); };
        (attr.*c.set)(1);
        EXPECT_EQ(word(), c.inverted ? 0 : c.bit) << c.name;
        (attr.*c.set)(0);
        EXPECT_EQ(word(), c.inverted ? c.bit : 0) << c.name;
    }
    TQAttrDefKYT attr;
    attr.setUnique(0);
    EXPECT_EQ(attr.getAttrFlag() & 0x02, 0x02);
    attr.setUnique(1);
    EXPECT_EQ(attr.isUnique(), 1);
    attr.setAttrViewFlag(0x05);
    EXPECT_EQ(attr.isReadable() + attr.isRepresentative() + attr.isWriteable() + attr.isExcludeRow(), 2);

    attr.setUserFlag(3);
    EXPECT_EQ(attr.isSelectable(), 1);
    EXPECT_EQ(attr.isModifiable(), 1);
    EXPECT_EQ(attr.getStringType(), 3);
    attr.setStringType(2);
    EXPECT_EQ(attr.isSelectable(), 0);
    EXPECT_EQ(attr.getUserFlag(), 2);

    attr.setViewSequenceNo(5);
    EXPECT_EQ(attr.getSequenceNo(), 5);
    attr.setGroupMemberId(0x12345);  // the low 16 bits
    EXPECT_EQ(attr.getGroupMemberId(), 0x2345);
}

TEST_F(ConnectedDefsTest, AnAttributeCopyTakesTheValuesAndAHolderOfItsOwn) {
    TQAttrDefKYT source(&ds());
    source.setName("Address.Street");
    source.setGroupId(12);
    source.setGroupMemberId(3);
    source.setEntityId(1000);
    source.setComponentViewId(1003);
    source.setGroupSequenceNo(2);
    source.setSequenceNo(7);
    source.setDefaultType(1);
    source.setDefaultValue("none");
    source.setAttrFlag(0x06);
    source.setAttrViewFlag(0x03);
    source.setIndexOrder(4);
    source.setQualifiedName("Claim/Street");
    source.setViewOperator(5);
    source.setViewCompareValue("Main");
    source.setDescription("the street");
    source.setType(4);
    source.setSize(40);
    source.setUserFlag(1);
    source.setDescription("Strasse", "DEU");

    auto* copy = new TQAttrDefKYT(source);
    EXPECT_EQ(str(copy->getName()), "Address.Street");
    EXPECT_EQ(copy->getIntId(), 12 * 65536 + 3);
    EXPECT_EQ(copy->getEntityId(), 1000);
    EXPECT_EQ(copy->getComponentViewId(), 1003);
    EXPECT_EQ(copy->getGroupSequenceNo(), 2);
    EXPECT_EQ(copy->getSequenceNo(), 7);
    EXPECT_EQ(copy->getDefaultType(), 1);
    EXPECT_EQ(str(copy->getDefaultValue()), "none");
    EXPECT_EQ(copy->getAttrFlag(), 0x06);
    EXPECT_EQ(copy->getAttrViewFlag(), 0x03);
    EXPECT_EQ(copy->getIndexOrder(), 4);
    EXPECT_EQ(str(copy->getQualifiedName()), "Claim/Street");
    EXPECT_EQ(copy->getViewOperator(), 5);
    EXPECT_EQ(str(copy->getViewCompareValue()), "Main");
    EXPECT_EQ(str(copy->getDescription()), "the street");
    EXPECT_EQ(copy->getType(), 4);
    EXPECT_EQ(copy->getSize(), 40);
    EXPECT_EQ(copy->isSelectable(), 1);
    EXPECT_EQ(copy->getDatastore(), &ds());
    EXPECT_TRUE(copy->isDescriptionChanged());
    TQNLSKeywordDefKYT* keyword = copy->getNLSKeywordObject();
    ASSERT_NE(keyword, nullptr);
    EXPECT_NE(keyword, source.getNLSKeywordObject());
    EXPECT_EQ(str(keyword->getDescription()), "Strasse");
    EXPECT_EQ(str(keyword->getLanguageCode()), "DEU");
    EXPECT_EQ(keyword->getClass(), 1);
    EXPECT_EQ(keyword->getCode(), 3);
    EXPECT_EQ(str(keyword->getName()), "Address.Street");
    copy->setDescriptionChanged(false);
    EXPECT_TRUE(source.isDescriptionChanged());
    delete copy;
}

TEST(AttrDef, WithoutADatastoreTheServerCallsAreRefused) {
    TQAttrDefKYT attr;
    attr.setName("Amount");
    EXPECT_EQ(errorOf<TQUsageError>([&] { attr.add(); }), 458u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { attr.del(); }), 458u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { attr.update(); }), 458u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { attr.getDescription("ENU"); }), 458u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { attr.setDescription("x", "ENU"); }), 458u);
    attr.setDescriptionChanged(true);  // no holder: nothing to set
    EXPECT_FALSE(attr.isDescriptionChanged());
}

TEST_F(ConnectedDefsTest, AttributeDescriptionsComeFromTheServerUnlessRecordedHere) {
    store.descriptions = {{"1/1100/ENU", "The amount"}, {"1/1100/DEU", "Der Betrag"}};
    TQAttrDefKYT attr(&ds());
    attr.setName("Amount");
    EXPECT_EQ(str(attr.getDescription("DEU")), "Der Betrag");
    EXPECT_EQ(attr.getGroupMemberId(), 1100);  // looked up by name once
    attr.setDescription("The sum", "ENU");
    EXPECT_EQ(str(attr.getDescription("ENU")), "The sum");
    EXPECT_EQ(str(attr.getDescription("enu")), "");  // languages compare byte for byte
    EXPECT_EQ(str(attr.getDescription("DEU")), "Der Betrag");
    attr.setDescriptionChanged(false);  // written: the server's holds again
    EXPECT_EQ(str(attr.getDescription("ENU")), "The amount");

    TQAttrDefKYT unknown(&ds());
    EXPECT_EQ(str(unknown.getDescription("ENU")), "");
}

// The datastore definition's own checks show each call arriving there.
TEST_F(ConnectedDefsTest, AttributeChangesGoThroughTheDatastoreDefinition) {
    TQAttrDefKYT attr(&ds());
    attr.setName("Weight");
    EXPECT_EQ(attr.datastoreDef(), &def());
    EXPECT_EQ(errorOf<TQException>([&] { attr.update(); }), 3884u);  // no member id yet
    attr.setGroupMemberId(1);
    EXPECT_EQ(errorOf<TQException>([&] { attr.del(); }), 3880u);     // a system attribute
    attr.setGroupMemberId(1150);
    EXPECT_EQ(errorOf<TQException>([&] { attr.add(); }), 0u);
}

// A connected view takes the server's text attribute to hold its index.
TEST_F(ConnectedDefsTest, AConnectedViewHoldsItsIndexInTheServersTextAttribute) {
    TQItemTypeViewDefKYT view(&ds());
    auto* record = new TQTextIndexDefKYT();
    record->setFormat("XML");
    view.setTextIndexDef(record);
    ASSERT_NE(view.getTextIndexDef(), nullptr);
    EXPECT_EQ(str(view.getTextIndexDef()->getFormat()), "XML");
    TQItemTypeViewDefKYT* copy = view.clone();
    EXPECT_EQ(str(copy->getTextIndexDef()->getFormat()), "XML");
    delete copy;
}

}  // namespace
