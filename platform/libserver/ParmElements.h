#pragma once
// The element ids the server reads from and writes to the connector's
// parameter blocks, under the names the connector gives them. The stand-in
// links none of the connector's code, so it keeps its own copy of the list.
#include <cstdint>

namespace libserver::parmelement {

constexpr int16_t kAccessData = 10;
constexpr int16_t kAccessTokenType = 14;
constexpr int16_t kAction = 15;
constexpr int16_t kAttributeId = 16;
constexpr int16_t kAttributeLength = 18;
constexpr int16_t kAttributeType = 19;
constexpr int16_t kAttributeValue = 20;
constexpr int16_t kCollName = 26;
constexpr int16_t kCompId = 33;
constexpr int16_t kCompositeAttrId = 36;
// The component type id, which is also the id of a component's view.
constexpr int16_t kCompTypeId = 38;
constexpr int16_t kCompViewId = 38;
constexpr int16_t kEncryptionKey = 43;
constexpr int16_t kExtObjName = 44;
constexpr int16_t kInetAddress = 51;
constexpr int16_t kItemId = 53;
constexpr int16_t kItemTypeId = 55;
constexpr int16_t kNumChildTypes = 68;
constexpr int16_t kNumOfAttrs = 69;
constexpr int16_t kNumOfChildren = 70;
constexpr int16_t kParentCompId = 77;
constexpr int16_t kPort = 83;
constexpr int16_t kPrefetchCollName = 84;
constexpr int16_t kResourceLength = 87;
constexpr int16_t kSecurityToken = 92;
constexpr int16_t kSemanticType = 93;
constexpr int16_t kNUVRefFlag = 100;
constexpr int16_t kUserId = 105;
constexpr int16_t kVersionFlag = 106;
constexpr int16_t kVersion = 107;
constexpr int16_t kAclCode = 136;
constexpr int16_t kItemTypeViewId = 138;
constexpr int16_t kReplRM = 161;
constexpr int16_t kReplColl = 162;
constexpr int16_t kRetObjToken = 173;
constexpr int16_t kActualRM = 174;
constexpr int16_t kActualColl = 175;
constexpr int16_t kComponentFlag = 176;
constexpr int16_t kCheckInOut = 177;
constexpr int16_t kRelease = 180;
constexpr int16_t kNumOfReplicas = 181;
constexpr int16_t kPriority = 182;
constexpr int16_t kDestroy = 212;

}  // namespace libserver::parmelement
