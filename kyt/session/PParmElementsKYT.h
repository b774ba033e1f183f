#pragma once
// The element ids of the library server's parameter blocks, and the type
// codes an attribute's type element carries: one name for each number
// wherever a request is built or a reply read. The server gives the numbers.

namespace parmelement {

constexpr short kAccessData = 10;
constexpr short kAccessTokenType = 14;
constexpr short kAction = 15;
constexpr short kAttributeId = 16;
constexpr short kAttributeLength = 18;
constexpr short kAttributeType = 19;
constexpr short kAttributeValue = 20;
constexpr short kCollName = 26;
constexpr short kCollCode = 27;
constexpr short kCompId = 33;
constexpr short kCompositeAttrId = 36;
// The component type id, which is also the id of a component's view.
constexpr short kCompTypeId = 38;
constexpr short kCompViewId = 38;
constexpr short kEncryptionKey = 43;
constexpr short kExtObjName = 44;
constexpr short kInetAddress = 51;
constexpr short kItemId = 53;
constexpr short kItemTypeId = 55;
constexpr short kNumChildTypes = 68;
constexpr short kNumOfAttrs = 69;
constexpr short kNumOfChildren = 70;
constexpr short kNumOfURLs = 76;
constexpr short kParentCompId = 77;
constexpr short kPort = 83;
constexpr short kPrefetchCollName = 84;
constexpr short kResourceLength = 87;
constexpr short kRMCode = 88;
constexpr short kSecurityToken = 92;
constexpr short kSemanticType = 93;
constexpr short kNUVRefFlag = 100;
constexpr short kUserId = 105;
constexpr short kVersionFlag = 106;
constexpr short kVersion = 107;
constexpr short kAclCode = 136;
constexpr short kItemTypeViewId = 138;
constexpr short kResourceFlag = 146;
constexpr short kRMFlags = 158;
constexpr short kReplRM = 161;
constexpr short kReplColl = 162;
constexpr short kRetObjToken = 173;
constexpr short kActualRM = 174;
constexpr short kActualColl = 175;
constexpr short kComponentFlag = 176;
constexpr short kCheckInOut = 177;
constexpr short kRelease = 180;
constexpr short kNumOfReplicas = 181;
constexpr short kPriority = 182;
constexpr short kUpdated = 183;
constexpr short kCreated = 207;
constexpr short kDestroy = 212;

// Elements a few requests send or read. A number the server reuses in
// another request with another meaning has one name for each meaning.
constexpr short kIndexCCSID = 21;
constexpr short kCheckIn = 22;          // a content update's check-in flag
constexpr short kCheckInItemId = 22;    // the item a check-in names
constexpr short kCheckOutItemId = 23;   // the item a check-out (and its reply) names
constexpr short kLevelTwoCount = 23;    // a retrieval's level-two count flag
constexpr short kChildLinkType = 25;
constexpr short kCommitCount = 29;
constexpr short kComponentTypeId = 37;  // the component type a definition or a retrieval names
constexpr short kDeleteChild = 40;
constexpr short kDeleteParent = 41;
constexpr short kForceDelete = 45;
constexpr short kLanguageCode = 57;
constexpr short kLibraryServerId = 59;
constexpr short kLinkItem = 61;
constexpr short kMoveOption = 62;
constexpr short kLinkTypeCode = 63;
constexpr short kMinChanges = 64;
constexpr short kModelCCSID = 65;
constexpr short kNumOfProjections = 71;
constexpr short kNumOfItems = 72;
constexpr short kNumOfDocParts = 74;    // a document's parts in its table of contents
constexpr short kNumOfResources = 75;   // the replica entries of a retrieved resource
constexpr short kParentLinkType = 81;
constexpr short kPrivilegeCode = 85;
constexpr short kSearchRows = 90;       // a search's most rows, then the optimiser's row estimate
constexpr short kSearchLevel = 91;      // a search's optimiser level and privilege code
constexpr short kLinkSource = 95;
constexpr short kRequestStructure = 96;
constexpr short kLinkTarget = 97;
constexpr short kGroupMemberId = 111;
constexpr short kGroupId = 112;
constexpr short kIndexOrder = 113;
constexpr short kNumOfItemTypeViews = 114;
constexpr short kQuantityNeeded = 114;  // a resume list entry's
constexpr short kRouteActionCode = 117;
constexpr short kNumOfDepthGroups = 116;
constexpr short kCheckedOut = 122;
constexpr short kSystemType = 123;     // an object class compile option's system type
constexpr short kFactoryFlag = 124;
constexpr short kOptionText = 125;
constexpr short kViewItemTypeViewId = 126;  // the item-type view of a retrieved component view
constexpr short kOrderBy = 127;
constexpr short kTargetCompType = 129;  // a link's or a part's component type
constexpr short kRemoveFromFolder = 147;
constexpr short kPartNumber = 149;
constexpr short kNumOfParts = 150;
constexpr short kItemRequest = 155;     // a retrieval's item request flag; a check-out's token option
constexpr short kPrivSetCode = 156;
constexpr short kCheckOutStamp = 157;
constexpr short kQueryString = 163;
constexpr short kNotRootView = 164;
constexpr short kNumOfQueryParts = 165;
constexpr short kQueryPart = 166;
constexpr short kMarkerItemIdColumn = 167;
constexpr short kMarkerItemTypeIdColumn = 168;
constexpr short kMarkerVersionIdColumn = 169;
constexpr short kMarkerTableAlias = 170;
constexpr short kMarkerHasACL = 171;
constexpr short kLatestVersionOnly = 172;
constexpr short kPairName = 178;   // a routing variable's name, then its value
constexpr short kPairValue = 179;
constexpr short kPlatform = 184;
constexpr short kRMName = 185;
constexpr short kDuration = 186;        // a manager's token life; the library server's password life
constexpr short kDomainCode = 187;
constexpr short kPassword = 188;
constexpr short kReplicaUpdated = 208;
constexpr short kReplicationFlag = 209;
constexpr short kForceCheckIn = 211;
constexpr short kRetrievalFlags = 216;
constexpr short kTextIndexType = 218;
constexpr short kNumOfTextOptions = 219;
constexpr short kTextOptionKind = 222;

// The elements the writers of item types, component types, views, relations
// and automatic link rules store their entries under.
constexpr short kAttrFlag = 17;
constexpr short kTargetColumn = 28;
constexpr short kDefaultType = 30;
constexpr short kDefaultValue = 31;
constexpr short kMinValue = 34;
constexpr short kMaxValue = 35;
constexpr short kTargetSchema = 89;
constexpr short kAttrSequenceNo = 94;   // an attribute's place in its component
constexpr short kTargetTable = 98;
constexpr short kLinkTypeId = 109;
constexpr short kLinkSequenceNo = 110;  // a rule's place among the automatic links
constexpr short kConstraint = 130;
constexpr short kDeleteRule = 131;
constexpr short kUpdateRule = 132;
constexpr short kFkFlag = 133;
constexpr short kFkAction = 134;
constexpr short kFkPairNumber = 135;
constexpr short kViewOperator = 139;
constexpr short kCompareValue = 140;
constexpr short kVersionControl = 148;
constexpr short kFkPairFlag = 213;

// The values of kRequestStructure.
constexpr long kRetrieveStructure = 1051;
constexpr long kDeleteStructure = 1012;
constexpr long kRelationGroup = 1055;
constexpr long kResumeStructure = 1061;

// The release this client speaks, sent as kRelease.
constexpr const char* kClientRelease = "8.3.0.00";

// The values of kAttributeType: the column type codes of the library
// server's database.
constexpr short kBlob = 404;
constexpr short kClob = 408;
constexpr short kDate = 384;
constexpr short kTime = 388;
constexpr short kTimestamp = 392;
constexpr short kVarChar = 448;
constexpr short kChar = 452;
constexpr short kLongVarChar = 456;
constexpr short kDouble = 480;
constexpr short kDecimal = 484;
constexpr short kInteger = 496;
constexpr short kSmallInt = 500;

}  // namespace parmelement
