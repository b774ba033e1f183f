// The plain values of component-type and item-type views.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ErrorOf.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQTimestamp.h"

using vlotest::errorOf;

namespace {

// Reaches the protected filter setter as definition management does.
class FilteredView : public TQComponentTypeViewDefKYT {
public:
    using TQComponentTypeViewDefKYT::setFilterAttrName;
};

TEST(ComponentTypeViewValues, NewFilterAndTimestamp) {
    FilteredView v;
    EXPECT_EQ(v.getComponentViewId(), -1);
    EXPECT_EQ(v.getItemTypeViewId(), -1);
    EXPECT_EQ(v.getAccessModuleStatus(), -1);   // no datastore: not known
    EXPECT_EQ(v.isView(), 1);
    EXPECT_EQ(v.isFilterSet(), 0);
    v.setFilterAttrName("Amount");
    EXPECT_EQ(v.isFilterSet(), 1);
    v.setFilterAttrName("");
    EXPECT_EQ(v.isFilterSet(), 0);
    EXPECT_EQ(std::string(v.getFilterAttrName()), "Amount");

    TQTimestamp stamp(2024, 5, 6, 7, 8, 9, 1000, 0, '.');
    v.setCreatedTimestamp(&stamp);
    v.setCreatedTimestamp(nullptr);
    ASSERT_NE(v.getCreatedTimestamp(), nullptr);
    EXPECT_EQ(v.getCreatedTimestamp()->getDay(), 6);
    v.setAccessModuleName("AM1");
    std::unique_ptr<TQComponentTypeViewDefKYT> copy(v.clone());
    EXPECT_NE(copy->getCreatedTimestamp(), v.getCreatedTimestamp());
    EXPECT_EQ(copy->getCreatedTimestamp()->getSeconds(), 9);
    EXPECT_EQ(std::string(copy->getAccessModuleName()), "AM1");
    EXPECT_EQ(std::string(copy->getFilterAttrName()), "Amount");
}

TEST(ItemTypeViewValues, TextSearchAclAndCopies) {
    TQItemTypeViewDefKYT plain;
    EXPECT_EQ(plain.getAclCode(), 3);
    EXPECT_EQ(errorOf<TQUsageError>([&] { plain.setTextSearchable(1); }), 3937u);
    EXPECT_EQ(plain.isTextSearchable(), 0);

    TQItemTypeViewDefKYT doc;
    doc.setClassification(2);
    doc.setTextSearchable(0);
    EXPECT_EQ(doc.isTextSearchable(), 0);
    doc.setTextSearchable(1);
    TQAttrDefKYT* attr = doc.getTextSearchAttr();
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->getGroupMemberId(), 20);
    doc.setTextSearchable(1);
    EXPECT_EQ(doc.getTextSearchAttr(), attr);   // made once
    EXPECT_EQ(std::string(doc.getXDOClassName()), "TQTextKYT");
    doc.setVersioningType(2);
    doc.setVersionMax(4);
    doc.setProcessName("ClaimFlow");
    doc.setDefaultPriority(7);
    doc.setAclCode(1500);
    std::unique_ptr<TQItemTypeViewDefKYT> copy(doc.clone());
    EXPECT_EQ(copy->getClassification(), 2);
    EXPECT_EQ(copy->getVersioningType(), 2);
    EXPECT_EQ(copy->getVersionMax(), 4);
    EXPECT_EQ(std::string(copy->getProcessName()), "ClaimFlow");
    EXPECT_EQ(copy->getDefaultPriority(), 7);
    EXPECT_EQ(copy->getAclCode(), 1500);
    EXPECT_EQ(copy->isTextSearchable(), 1);
    EXPECT_NE(copy->getTextSearchAttr(), attr);
}

}  // namespace
