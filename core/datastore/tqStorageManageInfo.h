#pragma once
#include "tqExtension.h"
#include "vloexport.h"

// Marks an extension as storage-management information; connectors add their storage fields in subclasses.
class VLO_EXPORT tqStorageManageInfo : public tqExtension {
public:
    ~tqStorageManageInfo() override;

protected:
    tqStorageManageInfo();
    tqStorageManageInfo(const tqStorageManageInfo& other);

private:
    tqStorageManageInfo& operator=(const tqStorageManageInfo&) = delete;
};
