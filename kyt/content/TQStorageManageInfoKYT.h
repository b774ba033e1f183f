#pragma once
// The storage-management extension of a content object: where and how the
// storage system is to keep the content (expiration date, collection,
// management and storage class, store site). A content object owns one from
// construction (made when it is first asked for) until it is removed or
// replaced, and reads its collection name when it changes the storage of
// its content.
#include "TQString.h"
#include "tqStorageManageInfo.h"
#include "vloexport.h"

class VLO_EXPORT TQStorageManageInfoKYT : public tqStorageManageInfo {
public:
    TQStorageManageInfoKYT();
    // Copies the five values and the change flag; a copy always carries the
    // extension name "TQStorageManageInfoKYT", whatever the source was named.
    TQStorageManageInfoKYT(const TQStorageManageInfoKYT& other);
    ~TQStorageManageInfoKYT() override;

    // The extension name, the same through this class and through
    // tqExtension. Leaves the change flag alone.
    void setName(const char* name) override;
    TQString getName() const override;

    // The five values, each with a getter and a setter that stores its text
    // and sets the change flag to 1.
#define VLO_KYT_STORAGE_VALUE(Name)  \
    TQString get##Name();            \
    void set##Name(const char* text);
    VLO_KYT_STORAGE_VALUE(ExpirationDate)
    VLO_KYT_STORAGE_VALUE(CollectionName)
    VLO_KYT_STORAGE_VALUE(ManagementClass)
    VLO_KYT_STORAGE_VALUE(StorageClass)
    VLO_KYT_STORAGE_VALUE(StoreSite)
#undef VLO_KYT_STORAGE_VALUE

    int getChangeFlag();
    void setChangeFlag(int flag);

    // 1 when any of the five values is non-empty, else 0.
    int isSet();

private:
    TQStorageManageInfoKYT& operator=(const TQStorageManageInfoKYT&) = delete;

    void _store(TQString& field, const char* text);

    TQString _expirationDate;
    TQString _collectionName;
    TQString _managementClass;
    TQString _storageClass;
    TQString _storeSite;
    TQString _extensionName;
    int _changeFlag;
};
