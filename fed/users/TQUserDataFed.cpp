#include "TQUserDataFed.h"

#include <memory>

#include "PCollectionOwnerFed.h"
#include "PNamedDefFed.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQUserGroupDataFed.h"
#include "doubleSingleQuotes.h"
#include "os/OsWipe.h"
#include "tqIterator.h"

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }


}  // namespace

TQUserDataFed::TQUserDataFed() : _groups(new TQSequentialCollection()) {
    fedStartNamed(*this);
}

TQUserDataFed::TQUserDataFed(const char* name) : TQUserDataFed() { setName(orEmpty(name)); }

TQUserDataFed::TQUserDataFed(tqDatastore* datastore) : TQUserDataFed() { setDatastore(datastore); }

TQUserDataFed::TQUserDataFed(const TQUserDataFed& other) : TQUserDataFed() {
    fedCopyNamed(*this, other);
    auto& source = const_cast<TQUserDataFed&>(other);
    setFullName(source.getFullName());
    setPassword(source._heldPassword());
    _userID = other._userID;
    _newUserName = other._newUserName;
    _userPWD = other._userPWD;
    _authority = other._authority;
    _lirraID = other._lirraID;
    _privSetCode = other._privSetCode;
    _privSetName = other._privSetName;
    _defaultGroupName = other._defaultGroupName;
    _domainId = other._domainId;
    _domainName = other._domainName;
    _userDN = other._userDN;
    _pwdExpire = other._pwdExpire;
    _sysPswd = other._sysPswd;
    _serverHoldsPassword = other._serverHoldsPassword;
    fedCopyAll<TQUserGroupDataFed>(_groups, other._groups);
}

TQUserDataFed::~TQUserDataFed() {
    wipe(_userPWD);
    fedDeleteAll<TQUserGroupDataFed>(_groups);
}

TQString TQUserDataFed::getUserName() const { return const_cast<TQUserDataFed*>(this)->getName(); }
void TQUserDataFed::setUserName(const char* name) { setName(orEmpty(name)); }
TQString TQUserDataFed::getNewUserName() const { return _newUserName.length() != 0 ? _newUserName : getUserName(); }
void TQUserDataFed::setNewUserName(const char* name) { _newUserName = orEmpty(name); }
TQString TQUserDataFed::getPassword() { return _heldPassword(); }
TQString TQUserDataFed::getUserPWD() const { return _userPWD; }
void TQUserDataFed::setUserPWD(const char* password) {
    TQString next = orEmpty(password);
    wipe(_userPWD);
    _userPWD = next;
    wipe(next);
}
long TQUserDataFed::getPrivSetCode() { return _privSetCode; }
void TQUserDataFed::setPrivSetCode(long code) { _privSetCode = static_cast<int32_t>(code); }
TQString TQUserDataFed::getPrivSetId() { return TQString(static_cast<long>(_privSetCode)); }
void TQUserDataFed::setPrivSetId(const char* code) { _privSetCode = static_cast<int32_t>(TQString(orEmpty(code)).asInt()); }
TQString TQUserDataFed::getPrivSetName() { return _privSetName; }
void TQUserDataFed::setPrivSetName(const char* name) { _privSetName = orEmpty(name); }
TQString TQUserDataFed::getUserDN() { return _userDN; }
void TQUserDataFed::setUserDN(const char* dn) { _userDN = orEmpty(dn); }
long TQUserDataFed::getPwdExpire() { return _pwdExpire; }
void TQUserDataFed::setPwdExpire(long days) { _pwdExpire = static_cast<int32_t>(days); }
long TQUserDataFed::getAuthority() const { return _authority; }
void TQUserDataFed::setAuthority(long authority) { _authority = static_cast<int32_t>(authority); }
TQString TQUserDataFed::getDefaultGroupName() { return _defaultGroupName; }
void TQUserDataFed::setDefaultGroupName(const char* name) { _defaultGroupName = orEmpty(name); }
TQString TQUserDataFed::getDomainName() { return _domainName; }
void TQUserDataFed::setDomainName(const char* name) { _domainName = orEmpty(name); }
long TQUserDataFed::getDomainId() { return _domainId; }
void TQUserDataFed::setDomainId(long id) { _domainId = static_cast<int32_t>(id); }
tqCollection* TQUserDataFed::getGroups() { return _groups; }
void TQUserDataFed::setGroups(tqCollection* groups) { _groups = groups; }
TQString TQUserDataFed::getLirraID() const { return _lirraID; }
void TQUserDataFed::setLirraID(const char* id) { _lirraID = orEmpty(id); }
int TQUserDataFed::isSysPswd() { return _sysPswd; }
void TQUserDataFed::setSysPswd(int sysPswd) { _sysPswd = sysPswd; }
long TQUserDataFed::getUserID() const { return _userID; }
void TQUserDataFed::setUserID(long id) { _userID = static_cast<int32_t>(id); }

void TQUserDataFed::convertSQL() {
    setName(doubledSingleQuotes(getName()));
    setDescription(doubledSingleQuotes(getDescription()));
    doubleSingleQuotes(_privSetName);
    doubleSingleQuotes(_defaultGroupName);
}
