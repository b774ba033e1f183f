#pragma once
// The storage-management extension of a content object: where and how the
// storage system is to keep the content (expiration date, collection,
// management and storage class, store site). A content object owns one from
// construction until it is removed or replaced, and reads its collection
// name when it changes the storage of its content.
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

    // Each setter stores its text and sets the change flag to 1.
    TQString getExpirationDate();
    void setExpirationDate(const char* date);
    TQString getCollectionName();
    void setCollectionName(const char* name);
    TQString getManagementClass();
    void setManagementClass(const char* managementClass);
    TQString getStorageClass();
    void setStorageClass(const char* storageClass);
    TQString getStoreSite();
    void setStoreSite(const char* site);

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
