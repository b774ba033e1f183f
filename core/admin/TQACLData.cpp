#include "TQACLData.h"

#include "tqPrivilegeSet.h"

TQACLData::TQACLData() : _privilegeSet(nullptr), _patronType(0) {}

TQACLData::TQACLData(tqPrivilegeSet* set, const char* name, short patronType)
    : _userGroupName(name), _privilegeSet(set), _patronType(patronType) {}

TQACLData::~TQACLData() { delete _privilegeSet; }

TQString TQACLData::getUserGroupName() { return _userGroupName; }

void TQACLData::setUserGroupName(const char* name) { _userGroupName = name; }

short TQACLData::getPatronType() { return _patronType; }

void TQACLData::setPatronType(short patronType) { _patronType = patronType; }

int TQACLData::isUser() { return _patronType == 0 ? 1 : 0; }

int TQACLData::isGroup() { return _patronType == 1 ? 1 : 0; }

tqPrivilegeSet* TQACLData::getPrivilegeSet() { return _privilegeSet; }

void TQACLData::setPrivilegeSet(tqPrivilegeSet* set) {
    if (_privilegeSet == set) return;
    delete _privilegeSet;
    _privilegeSet = set;
}

TQString TQACLData::getPrivilegeSetName() { return _privilegeSet ? _privilegeSet->getName() : TQString(); }
