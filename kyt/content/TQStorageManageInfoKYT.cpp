/*
 * Keeps five storage texts and a flag that tells whether one of them was set. The value setters
 * run through _store, which raises the flag; the getters and isSet leave it alone, and once raised
 * it goes down only through setChangeFlag.
 */
#include "TQStorageManageInfoKYT.h"

namespace {
const char* const kExtensionName = "TQStorageManageInfoKYT";
}

TQStorageManageInfoKYT::TQStorageManageInfoKYT() : _extensionName(kExtensionName), _changeFlag(0) {
    tqExtension::setName(kExtensionName);
}

TQStorageManageInfoKYT::TQStorageManageInfoKYT(const TQStorageManageInfoKYT& other)
    : tqStorageManageInfo(other),
      _expirationDate(other._expirationDate),
      _collectionName(other._collectionName),
      _managementClass(other._managementClass),
      _storageClass(other._storageClass),
      _storeSite(other._storeSite),
      _extensionName(kExtensionName),
      _changeFlag(other._changeFlag) {
    // The base part was copied from a source that may have been renamed, so the fixed name is set
    // there again to match _extensionName.
    tqExtension::setName(kExtensionName);
}

TQStorageManageInfoKYT::~TQStorageManageInfoKYT() = default;

void TQStorageManageInfoKYT::setName(const char* name) {
    _extensionName = name ? name : "";
    // The base keeps the same name, for code that reads it there directly.
    tqExtension::setName(name ? name : "");
}

TQString TQStorageManageInfoKYT::getName() const { return _extensionName; }

// Null is stored as empty text. The flag goes up even when the text stays the same or is cleared:
// on a new object, setStoreSite(nullptr) leaves getChangeFlag() at 1 and isSet() at 0.
void TQStorageManageInfoKYT::_store(TQString& field, const char* text) {
    field = text ? text : "";
    _changeFlag = 1;
}

#define VLO_KYT_STORAGE_VALUE(Name, member)                                   \
    TQString TQStorageManageInfoKYT::get##Name() { return member; }           \
    void TQStorageManageInfoKYT::set##Name(const char* text) { _store(member, text); }
VLO_KYT_STORAGE_VALUE(ExpirationDate, _expirationDate)
VLO_KYT_STORAGE_VALUE(CollectionName, _collectionName)
VLO_KYT_STORAGE_VALUE(ManagementClass, _managementClass)
VLO_KYT_STORAGE_VALUE(StorageClass, _storageClass)
VLO_KYT_STORAGE_VALUE(StoreSite, _storeSite)
#undef VLO_KYT_STORAGE_VALUE

int TQStorageManageInfoKYT::getChangeFlag() { return _changeFlag; }
void TQStorageManageInfoKYT::setChangeFlag(int flag) { _changeFlag = flag; }

int TQStorageManageInfoKYT::isSet() {
    for (const TQString* field : {&_expirationDate, &_collectionName, &_managementClass, &_storageClass, &_storeSite})
        if (field->length() != 0) return 1;
    return 0;
}
