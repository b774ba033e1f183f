#include "tqAccessControl.h"

tqAccessControl::tqAccessControl(const char* type, const char* name) : _type(type), _name(name) {}

tqAccessControl::~tqAccessControl() = default;

TQString tqAccessControl::type() const { return _type; }

TQString tqAccessControl::getName() const { return _name; }

void tqAccessControl::setName(const char* name) { _name = name; }

void tqAccessControl::addAccessControlList(const char*, const char*, tqCollection*) {}

void tqAccessControl::updateAccessControlList(const char*, const char*, tqCollection*) {}

void tqAccessControl::deleteAccessControlList(const char*) {}

tqCollection* tqAccessControl::listAccessControlLists() { return nullptr; }

tqCollection* tqAccessControl::listPrivileges() { return nullptr; }

tqCollection* tqAccessControl::listUsers() { return nullptr; }

tqCollection* tqAccessControl::listGroups() { return nullptr; }

TQString tqAccessControl::listPrivilegeString(const char*) { return TQString(); }
