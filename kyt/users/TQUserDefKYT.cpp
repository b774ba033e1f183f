/*
 * Holds one user's texts, codes and flags between the application and the user procedures. The
 * setters store what they are given and the getters hand it back, but three things need more care.
 * A name change leaves a trace of the old name, the password is wiped before it is replaced, and
 * the groups collection is owned. The copy constructor follows the same rules: it carries the
 * rename trace and the groups along and leaves the password empty.
 */
#include "TQUserDefKYT.h"

#include <string>

#include "os/OsWipe.h"
#include "PPrivilegeListKYT.h"
#include "TQUserGroupDefKYT.h"

// The groups collection exists from the start, so getGroups has one to answer before any group is
// known. The codes and the domain id start at -1, the flags at 0.
TQUserDefKYT::TQUserDefKYT()
    : _groups(new TQSequentialCollection()),
      _privSetCode(-1),
      _grantPrivSetCode(-1),
      _dflItemACLCode(-1),
      _collCode(-1),
      _objServerCode(-1),
      _nameChanged(0),
      _domainId(-1),
      _pwdExpire(0),
      _sysPswd(0),
      _serverPassword(0) {}

TQUserDefKYT::TQUserDefKYT(tqDatastore* ds) : TQUserDefKYT() { setDatastore(ds); }

// Delegating first makes the object count as constructed before the copying begins, so a throw
// from a later line still runs the destructor, which frees the new groups collection.
TQUserDefKYT::TQUserDefKYT(const TQUserDefKYT& other) : TQUserDefKYT() {
    auto& source = const_cast<TQUserDefKYT&>(other);
    setDatastore(source.getDatastore());
    // The base setter takes the name over without noting a rename. The source's own rename state
    // is copied below, so a copy of a user whose old name is BOB still answers BOB from
    // getOldName.
    tqUserDef::setName(source.getName());
    setFullName(source.getFullName());
    setDescription(source.getDescription());
    _privSetName = other._privSetName;
    _privSetDesc = other._privSetDesc;
    _grantPrivSetName = other._grantPrivSetName;
    _dflItemACLName = other._dflItemACLName;
    _collName = other._collName;
    _objServerName = other._objServerName;
    _oldName = other._oldName;
    _privSetCode = other._privSetCode;
    _grantPrivSetCode = other._grantPrivSetCode;
    _dflItemACLCode = other._dflItemACLCode;
    _collCode = other._collCode;
    _objServerCode = other._objServerCode;
    _nameChanged = other._nameChanged;
    _domainName = other._domainName;
    _domainId = other._domainId;
    _userDN = other._userDN;
    _pwdExpire = other._pwdExpire;
    _sysPswd = other._sysPswd;
    _serverPassword = other._serverPassword;
    pacl::copyElements<TQUserGroupDefKYT>(other._groups, _groups);
}

TQUserDefKYT::~TQUserDefKYT() {
    _wipeUserPassword();
    pacl::destroy<TQUserGroupDefKYT>(_groups);
}

void TQUserDefKYT::_wipeUserPassword() {
    // The characters are overwritten while the string still holds them; assigning the empty text
    // first could leave them behind in memory.
    if (_userPassword.length() > 0) os::wipe(static_cast<char*>(_userPassword), _userPassword.length());
    _userPassword = "";
}

void TQUserDefKYT::setName(const char* name) {
    // Has to run before the base setter, because it needs the current name that the next line
    // replaces.
    pacl::noteRename(getName(), _nameChanged, _oldName);
    tqUserDef::setName(name);
}

int TQUserDefKYT::isNameChanged() { return _nameChanged; }
TQString TQUserDefKYT::getOldName() { return _oldName; }

TQString TQUserDefKYT::getUserPWD() { return _userPassword; }
void TQUserDefKYT::setUserPWD(const char* password) {
    _wipeUserPassword();
    // Null clears the password just as an empty text does.
    _userPassword = password != nullptr ? password : "";
}

TQString TQUserDefKYT::getPrivSetName() { return _privSetName; }
void TQUserDefKYT::setPrivSetName(const char* name) { _privSetName = name; }
TQString TQUserDefKYT::getPrivSetDesc() { return _privSetDesc; }
void TQUserDefKYT::setPrivSetDesc(const char* description) { _privSetDesc = description; }
TQString TQUserDefKYT::getGrantPrivSetName() { return _grantPrivSetName; }
void TQUserDefKYT::setGrantPrivSetName(const char* name) { _grantPrivSetName = name; }
TQString TQUserDefKYT::getDflItemACLName() { return _dflItemACLName; }
void TQUserDefKYT::setDflItemACLName(const char* name) { _dflItemACLName = name; }
TQString TQUserDefKYT::getCollName() { return _collName; }
void TQUserDefKYT::setCollName(const char* name) { _collName = name; }
TQString TQUserDefKYT::getObjServerName() { return _objServerName; }
void TQUserDefKYT::setObjServerName(const char* name) { _objServerName = name; }
tqCollection* TQUserDefKYT::getGroups() { return _groups; }
// Only the pointer is stored, and the destructor later frees the collection with its groups, so
// one collection must not be given to two definitions.
void TQUserDefKYT::setGroups(tqCollection* groups) { _groups = groups; }
long TQUserDefKYT::getPrivSetCode() { return _privSetCode; }
void TQUserDefKYT::setPrivSetCode(long code) { _privSetCode = code; }
long TQUserDefKYT::getGrantPrivSetCode() { return _grantPrivSetCode; }
void TQUserDefKYT::setGrantPrivSetCode(long code) { _grantPrivSetCode = code; }
long TQUserDefKYT::getDflItemACLCode() { return _dflItemACLCode; }
void TQUserDefKYT::setDflItemACLCode(long code) { _dflItemACLCode = code; }
short TQUserDefKYT::getCollCode() { return _collCode; }
void TQUserDefKYT::setCollCode(short code) { _collCode = code; }
short TQUserDefKYT::getObjServerCode() { return _objServerCode; }
void TQUserDefKYT::setObjServerCode(short code) { _objServerCode = code; }
TQString TQUserDefKYT::getDomainName() { return _domainName; }
void TQUserDefKYT::setDomainName(const char* name) { _domainName = name; }
long TQUserDefKYT::getDomainId() { return _domainId; }
void TQUserDefKYT::setDomainId(long id) { _domainId = id; }
TQString TQUserDefKYT::getUserDN() { return _userDN; }
void TQUserDefKYT::setUserDN(const char* dn) { _userDN = dn; }
long TQUserDefKYT::getPwdExpire() { return _pwdExpire; }
void TQUserDefKYT::setPwdExpire(long days) { _pwdExpire = days; }
int TQUserDefKYT::isSysPswd() { return _sysPswd; }
void TQUserDefKYT::setSysPswd(int flag) { _sysPswd = flag; }
