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
