#include "TQLSCfgDefKYT.h"

#include "os/OsWipe.h"
#include "PBase64.h"
#include "TQException.h"
#include "tqDatastore.h"

TQLSCfgDefKYT::TQLSCfgDefKYT()
    : _ds(nullptr), _libraryServerID(0), _systemSegmentThreshold(0), _libraryACLCode(0), _maxUsers(0),
      _currentUsers(0), _maxResultsetSize(0), _aclBindingLevel(0), _publicAccessEnabled(0), _defaultACLChoice(0),
      _smsChoice(0), _systemTraceLevel(0), _maxUserAction(0), _maxLogonRetry(0), _passwordDuration(0),
      _sysAdminEventFlag(0), _systemFlag(0), _databaseType(0), _platform(-1), _trustedLogon(0),
      _extension(new PLSCfgExtensionKYT()) {}

TQLSCfgDefKYT::TQLSCfgDefKYT(tqDatastore* ds) : TQLSCfgDefKYT() { setDatastore(ds); }

TQLSCfgDefKYT::~TQLSCfgDefKYT() {
    os::wipe(_encryptionKey);
    os::wipe(_nuvUserPassword);
    delete _extension;
}

void TQLSCfgDefKYT::setDatastore(tqDatastore* ds) { _ds = ds; }
tqDatastore* TQLSCfgDefKYT::getDatastore() { return _ds; }

TQString TQLSCfgDefKYT::datastoreType() {
    if (_ds != nullptr) _datastoreTypeText = _ds->datastoreType();
    return _datastoreTypeText;
}

void TQLSCfgDefKYT::_replaceSecret(std::string& slot, const char* text) {
    os::wipe(slot);
    if (text != nullptr) slot = text;
}

// Stored only in its Base64 form; a password that is empty or begins with a
// blank is stored empty.
void TQLSCfgDefKYT::setNUVUserPassword(const char* value) {
    os::wipe(_nuvUserPassword);
    if (value == nullptr || value[0] == '\0' || value[0] == ' ') return;
    try {
        PBase64 encoder;
        TQString encoded = encoder.encode(value);
        _nuvUserPassword = static_cast<const char*>(encoded);
    } catch (TQException&) {
        os::wipe(_nuvUserPassword);
    }
}

int TQLSCfgDefKYT::_flag(short bit) { return (_systemFlag & bit) == bit ? 1 : 0; }
int TQLSCfgDefKYT::isNUVEnabled() { return _flag(0x0001); }
int TQLSCfgDefKYT::isWorkFlowEnabled() { return _flag(0x0002); }
int TQLSCfgDefKYT::isRVBEnabled() { return _flag(0x0004); }
int TQLSCfgDefKYT::isLDAPEnabled() { return _flag(0x0008); }
int TQLSCfgDefKYT::isAdminDomainEnabled() { return _flag(0x0010); }
int TQLSCfgDefKYT::isAclUserExitEnabled() { return _flag(0x0080); }
int TQLSCfgDefKYT::isExpTransAutoRollbackDoomedEnabled() { return _flag(0x0800); }
int TQLSCfgDefKYT::isIgnoreACLNameCheckingEnabled() { return _flag(0x1000); }
void TQLSCfgDefKYT::setExtendedSystemFlag(long flags) { _extension->extendedSystemFlag = flags; }
long TQLSCfgDefKYT::getExtendedSystemFlag() { return _extension->extendedSystemFlag; }

short TQLSCfgDefKYT::getACLBindingLevel() { return _aclBindingLevel; }
void TQLSCfgDefKYT::setACLBindingLevel(short value) { _aclBindingLevel = value; }
long TQLSCfgDefKYT::getCurrentUsers() { return _currentUsers; }
void TQLSCfgDefKYT::setCurrentUsers(long value) { _currentUsers = value; }
TQString TQLSCfgDefKYT::getDatabaseName() { return _databaseName; }
void TQLSCfgDefKYT::setDatabaseName(const char* value) { _databaseName = value ? value : ""; }
TQString TQLSCfgDefKYT::getDatabaseSchemaName() { return _databaseSchemaName; }
void TQLSCfgDefKYT::setDatabaseSchemaName(const char* value) { _databaseSchemaName = value ? value : ""; }
short TQLSCfgDefKYT::getDefaultACLChoice() { return _defaultACLChoice; }
void TQLSCfgDefKYT::setDefaultACLChoice(short value) { _defaultACLChoice = value; }
TQString TQLSCfgDefKYT::getEncryptionKey() { return TQString(_encryptionKey.c_str()); }
void TQLSCfgDefKYT::setEncryptionKey(const char* value) { _replaceSecret(_encryptionKey, value); }
TQString TQLSCfgDefKYT::getLanguageCode() { return _languageCode; }
void TQLSCfgDefKYT::setLanguageCode(const char* value) { _languageCode = value ? value : ""; }
long TQLSCfgDefKYT::getLibraryACLCode() { return _libraryACLCode; }
void TQLSCfgDefKYT::setLibraryACLCode(long value) { _libraryACLCode = value; }
TQString TQLSCfgDefKYT::getLibraryServerDesc() { return _libraryServerDesc; }
void TQLSCfgDefKYT::setLibraryServerDesc(const char* value) { _libraryServerDesc = value ? value : ""; }
long TQLSCfgDefKYT::getLibraryServerID() { return _libraryServerID; }
void TQLSCfgDefKYT::setLibraryServerID(long value) { _libraryServerID = value; }
TQString TQLSCfgDefKYT::getLibraryServerName() { return _libraryServerName; }
void TQLSCfgDefKYT::setLibraryServerName(const char* value) { _libraryServerName = value ? value : ""; }
short TQLSCfgDefKYT::getMaxLogonRetry() { return _maxLogonRetry; }
void TQLSCfgDefKYT::setMaxLogonRetry(short value) { _maxLogonRetry = value; }
short TQLSCfgDefKYT::getMaxUserAction() { return _maxUserAction; }
void TQLSCfgDefKYT::setMaxUserAction(short value) { _maxUserAction = value; }
long TQLSCfgDefKYT::getMaxUsers() { return _maxUsers; }
void TQLSCfgDefKYT::setMaxUsers(long value) { _maxUsers = value; }
short TQLSCfgDefKYT::getPasswordDuration() { return _passwordDuration; }
void TQLSCfgDefKYT::setPasswordDuration(short value) { _passwordDuration = value; }
short TQLSCfgDefKYT::getPublicAccessEnabled() { return _publicAccessEnabled; }
void TQLSCfgDefKYT::setPublicAccessEnabled(short value) { _publicAccessEnabled = value; }
short TQLSCfgDefKYT::getSMSChoice() { return _smsChoice; }
void TQLSCfgDefKYT::setSMSChoice(short value) { _smsChoice = value; }
short TQLSCfgDefKYT::getSysAdminEventFlag() { return _sysAdminEventFlag; }
void TQLSCfgDefKYT::setSysAdminEventFlag(short value) { _sysAdminEventFlag = value; }
short TQLSCfgDefKYT::getSystemFlag() { return _systemFlag; }
void TQLSCfgDefKYT::setSystemFlag(short value) { _systemFlag = value; }
long TQLSCfgDefKYT::getSystemSegmentThreshold() { return _systemSegmentThreshold; }
void TQLSCfgDefKYT::setSystemSegmentThreshold(long value) { _systemSegmentThreshold = value; }
short TQLSCfgDefKYT::getSystemTraceLevel() { return _systemTraceLevel; }
void TQLSCfgDefKYT::setSystemTraceLevel(short value) { _systemTraceLevel = value; }
TQString TQLSCfgDefKYT::getNUVUserID() { return _nuvUserID; }
void TQLSCfgDefKYT::setNUVUserID(const char* value) { _nuvUserID = value ? value : ""; }
TQString TQLSCfgDefKYT::getTraceFileName() { return _traceFileName; }
void TQLSCfgDefKYT::setTraceFileName(const char* value) { _traceFileName = value ? value : ""; }
long TQLSCfgDefKYT::getMaxResultsetSize() { return _maxResultsetSize; }
void TQLSCfgDefKYT::setMaxResultsetSize(long value) { _maxResultsetSize = value; }
short TQLSCfgDefKYT::getDatabaseType() { return _databaseType; }
void TQLSCfgDefKYT::setDatabaseType(short value) { _databaseType = value; }
short TQLSCfgDefKYT::getPlatform() { return _platform; }
void TQLSCfgDefKYT::setPlatform(short value) { _platform = value; }
short TQLSCfgDefKYT::getTrustedLogon() { return _trustedLogon; }
void TQLSCfgDefKYT::setTrustedLogon(short value) { _trustedLogon = value; }
TQString TQLSCfgDefKYT::getNUVUserPassword() { return TQString(_nuvUserPassword.c_str()); }
TQString TQLSCfgDefKYT::getLibraryACLName() { return _libraryACLName; }
void TQLSCfgDefKYT::setLibraryACLName(const char* value) { _libraryACLName = value ? value : ""; }
short TQLSCfgDefKYT::getTimeOut() { return _extension->timeOut; }
void TQLSCfgDefKYT::setTimeOut(short value) { _extension->timeOut = value; }
short TQLSCfgDefKYT::getInterval() { return _extension->interval; }
void TQLSCfgDefKYT::setInterval(short value) { _extension->interval = value; }
short TQLSCfgDefKYT::getNuvInterval() { return _extension->nuvInterval; }
void TQLSCfgDefKYT::setNuvInterval(short value) { _extension->nuvInterval = value; }
TQString TQLSCfgDefKYT::getTraceUser() { return _extension->traceUser; }
void TQLSCfgDefKYT::setTraceUser(const char* value) { _extension->traceUser = value ? value : ""; }
short TQLSCfgDefKYT::getMaxLogfileNum() { return _extension->maxLogfileNum; }
void TQLSCfgDefKYT::setMaxLogfileNum(short value) { _extension->maxLogfileNum = value; }
long TQLSCfgDefKYT::getMaxLogfileSize() { return _extension->maxLogfileSize; }
void TQLSCfgDefKYT::setMaxLogfileSize(long value) { _extension->maxLogfileSize = value; }
