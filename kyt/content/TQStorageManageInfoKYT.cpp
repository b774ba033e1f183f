#include "TQStorageManageInfoKYT.h"

TQStorageManageInfoKYT::TQStorageManageInfoKYT() { setName("TQStorageManageInfoKYT"); }

TQStorageManageInfoKYT::~TQStorageManageInfoKYT() = default;

TQString TQStorageManageInfoKYT::getCollectionName() { return _collectionName; }

void TQStorageManageInfoKYT::setCollectionName(const char* name) { _collectionName = name ? name : ""; }
