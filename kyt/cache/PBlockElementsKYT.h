#pragma once
// The element numbers of the parameter block that the writers of item
// types, component types, views, relations and automatic link rules store
// their entries under: one numbering for every writer of the block.
namespace PBlockElementKYT {

constexpr short kAttrId = 16;
constexpr short kAttrFlag = 17;
constexpr short kCollCode = 27;
constexpr short kTargetColumn = 28;
constexpr short kDefaultType = 30;
constexpr short kDefaultValue = 31;
constexpr short kMinValue = 34;
constexpr short kMaxValue = 35;
constexpr short kCompositeId = 36;   // the attribute group an entry belongs to
constexpr short kCompTypeId = 37;
constexpr short kCompViewId = 38;
constexpr short kItemTypeId = 55;
constexpr short kRMCode = 88;
constexpr short kTargetSchema = 89;
constexpr short kAttrSequenceNo = 94;   // an attribute's place in its component
constexpr short kRelationMark = 96;
constexpr short kTargetTable = 98;
constexpr short kLinkTypeId = 109;
constexpr short kLinkSequenceNo = 110;   // a rule's place among the automatic links
constexpr short kTargetCompType = 129;
constexpr short kConstraint = 130;
constexpr short kDeleteRule = 131;
constexpr short kUpdateRule = 132;
constexpr short kFkFlag = 133;
constexpr short kFkAction = 134;
constexpr short kFkPairNumber = 135;
constexpr short kACLCode = 136;
constexpr short kViewOperator = 139;
constexpr short kCompareValue = 140;
constexpr short kVersionControl = 148;
constexpr short kFkPairFlag = 213;

}  // namespace PBlockElementKYT
