#pragma once
// The storage-management extension of a content object: the storage
// collection a later move is to take the content to. A content object owns
// one from construction until it is removed or replaced.
#include "TQString.h"
#include "tqExtension.h"
#include "vloexport.h"

class VLO_EXPORT TQStorageManageInfoKYT : public tqExtension {
public:
    TQStorageManageInfoKYT();
    ~TQStorageManageInfoKYT() override;

    TQString getCollectionName();
    void setCollectionName(const char* name);

private:
    TQString _collectionName;
};
