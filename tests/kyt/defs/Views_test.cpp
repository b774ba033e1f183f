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

    // No index: the text-search attribute goes, in the view only.
    doc.setTextIndex(nullptr);
    EXPECT_EQ(doc.isTextSearchable(), 0);
    EXPECT_EQ(doc.getTextSearchAttr(), nullptr);
    EXPECT_EQ(copy->isTextSearchable(), 1);
    copy->setTextIndexDef(nullptr);
    EXPECT_EQ(copy->isTextSearchable(), 0);
}

// The item-type view is the root component view of its tree: a component
// view id of its own beside its item-type view id, so that two views of one
// item type stay apart wherever component views are kept by id.
TEST(ItemTypeViewValues, IsTheRootComponentViewWithIdsOfItsOwn) {
    TQItemTypeViewDefKYT brief;
    brief.setItemTypeViewId(1003);
    brief.setComponentViewId(2000);
    brief.setComponentTypeId(1000);
    brief.setItemTypeId(1000);
    brief.setAclName("ClaimsOnly");  // resolved to its code when asked
    TQComponentTypeViewDefKYT* asView = &brief;
    EXPECT_EQ(asView->getComponentViewId(), 2000);
    EXPECT_EQ(asView->getItemTypeViewId(), 1003);
    EXPECT_EQ(brief.getIntId(), 1003);
    EXPECT_EQ(brief.getComponentTypeId(), 1000);
    EXPECT_EQ(brief.isRoot(), 1);
    EXPECT_EQ(brief.isView(), 1);
    EXPECT_EQ(brief.getType(), 2);
    std::unique_ptr<TQItemTypeViewDefKYT> copy(brief.clone());
    EXPECT_EQ(copy->getComponentViewId(), 2000);
    EXPECT_EQ(copy->getItemTypeViewId(), 1003);
    EXPECT_EQ(copy->getComponentTypeId(), 1000);
    // A copy keeps the ACL name not yet resolved, not the public ACL.
    EXPECT_EQ(std::string(copy->getAclName()), "ClaimsOnly");
}

}  // namespace
