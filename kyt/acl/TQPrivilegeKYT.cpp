/*
 * Holds a privilege's code and rename state beside the name kept in the base class; a copy carries
 * both along.
 */
#include "TQPrivilegeKYT.h"

#include "PPrivilegeListKYT.h"

// The code is -1 until setID.
TQPrivilegeKYT::TQPrivilegeKYT() : _code(-1), _nameChanged(0) {}

TQPrivilegeKYT::TQPrivilegeKYT(tqDatastore* ds) : _code(-1), _nameChanged(0) { setDatastore(ds); }

TQPrivilegeKYT::TQPrivilegeKYT(const TQPrivilegeKYT& other)
    : tqPrivilege(other), _code(other._code), _oldName(other._oldName), _nameChanged(other._nameChanged) {}

TQPrivilegeKYT::~TQPrivilegeKYT() = default;

void TQPrivilegeKYT::setName(const char* name) {
    // Must come before the base setName, while getName() still gives the outgoing name.
    pacl::noteRename(getName(), _nameChanged, _oldName);
    tqPrivilege::setName(name);
}

void TQPrivilegeKYT::setID(long code) { _code = code; }
long TQPrivilegeKYT::getID() { return _code; }
TQString TQPrivilegeKYT::getOldName() { return _oldName; }
int TQPrivilegeKYT::isNameChanged() { return _nameChanged; }
