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
    tqExtension::setName(kExtensionName);
}

TQStorageManageInfoKYT::~TQStorageManageInfoKYT() = default;

void TQStorageManageInfoKYT::setName(const char* name) {
    _extensionName = name ? name : "";
    // The base keeps the same name, for code that reads it there directly.
    tqExtension::setName(name ? name : "");
}

TQString TQStorageManageInfoKYT::getName() const { return _extensionName; }

void TQStorageManageInfoKYT::_store(TQString& field, const char* text) {
    field = text ? text : "";
    _changeFlag = 1;
}

TQString TQStorageManageInfoKYT::getExpirationDate() { return _expirationDate; }
void TQStorageManageInfoKYT::setExpirationDate(const char* date) { _store(_expirationDate, date); }
TQString TQStorageManageInfoKYT::getCollectionName() { return _collectionName; }
void TQStorageManageInfoKYT::setCollectionName(const char* name) { _store(_collectionName, name); }
TQString TQStorageManageInfoKYT::getManagementClass() { return _managementClass; }
void TQStorageManageInfoKYT::setManagementClass(const char* managementClass) {
    _store(_managementClass, managementClass);
}
TQString TQStorageManageInfoKYT::getStorageClass() { return _storageClass; }
void TQStorageManageInfoKYT::setStorageClass(const char* storageClass) { _store(_storageClass, storageClass); }
TQString TQStorageManageInfoKYT::getStoreSite() { return _storeSite; }
void TQStorageManageInfoKYT::setStoreSite(const char* site) { _store(_storeSite, site); }

int TQStorageManageInfoKYT::getChangeFlag() { return _changeFlag; }
void TQStorageManageInfoKYT::setChangeFlag(int flag) { _changeFlag = flag; }

int TQStorageManageInfoKYT::isSet() {
    for (const TQString* field : {&_expirationDate, &_collectionName, &_managementClass, &_storageClass, &_storeSite})
        if (field->length() != 0) return 1;
    return 0;
}
