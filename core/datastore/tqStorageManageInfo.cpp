/*
 * Adds no state to tqExtension, so copying only hands on to the base.
 */
#include "tqStorageManageInfo.h"

tqStorageManageInfo::tqStorageManageInfo() = default;

tqStorageManageInfo::tqStorageManageInfo(const tqStorageManageInfo& other) : tqExtension(other) {}

tqStorageManageInfo::~tqStorageManageInfo() = default;
