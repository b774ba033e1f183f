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

// The plain settings: a number kept as it is given, or a text kept with
// null read as empty.
#define VLO_LSCFG_VALUE(type, name, field)            \
    type TQLSCfgDefKYT::get##name() { return field; } \
    void TQLSCfgDefKYT::set##name(type value) { field = value; }
#define VLO_LSCFG_TEXT(name, field)                       \
    TQString TQLSCfgDefKYT::get##name() { return field; } \
    void TQLSCfgDefKYT::set##name(const char* value) { field = value ? value : ""; }

VLO_LSCFG_VALUE(short, ACLBindingLevel, _aclBindingLevel)
VLO_LSCFG_VALUE(long, CurrentUsers, _currentUsers)
VLO_LSCFG_TEXT(DatabaseName, _databaseName)
VLO_LSCFG_TEXT(DatabaseSchemaName, _databaseSchemaName)
VLO_LSCFG_VALUE(short, DefaultACLChoice, _defaultACLChoice)
TQString TQLSCfgDefKYT::getEncryptionKey() { return TQString(_encryptionKey.c_str()); }
void TQLSCfgDefKYT::setEncryptionKey(const char* value) { _replaceSecret(_encryptionKey, value); }
VLO_LSCFG_TEXT(LanguageCode, _languageCode)
VLO_LSCFG_VALUE(long, LibraryACLCode, _libraryACLCode)
VLO_LSCFG_TEXT(LibraryServerDesc, _libraryServerDesc)
VLO_LSCFG_VALUE(long, LibraryServerID, _libraryServerID)
VLO_LSCFG_TEXT(LibraryServerName, _libraryServerName)
VLO_LSCFG_VALUE(short, MaxLogonRetry, _maxLogonRetry)
VLO_LSCFG_VALUE(short, MaxUserAction, _maxUserAction)
VLO_LSCFG_VALUE(long, MaxUsers, _maxUsers)
VLO_LSCFG_VALUE(short, PasswordDuration, _passwordDuration)
VLO_LSCFG_VALUE(short, PublicAccessEnabled, _publicAccessEnabled)
VLO_LSCFG_VALUE(short, SMSChoice, _smsChoice)
VLO_LSCFG_VALUE(short, SysAdminEventFlag, _sysAdminEventFlag)
VLO_LSCFG_VALUE(short, SystemFlag, _systemFlag)
VLO_LSCFG_VALUE(long, SystemSegmentThreshold, _systemSegmentThreshold)
VLO_LSCFG_VALUE(short, SystemTraceLevel, _systemTraceLevel)
VLO_LSCFG_TEXT(NUVUserID, _nuvUserID)
VLO_LSCFG_TEXT(TraceFileName, _traceFileName)
VLO_LSCFG_VALUE(long, MaxResultsetSize, _maxResultsetSize)
VLO_LSCFG_VALUE(short, DatabaseType, _databaseType)
VLO_LSCFG_VALUE(short, Platform, _platform)
VLO_LSCFG_VALUE(short, TrustedLogon, _trustedLogon)
TQString TQLSCfgDefKYT::getNUVUserPassword() { return TQString(_nuvUserPassword.c_str()); }
VLO_LSCFG_TEXT(LibraryACLName, _libraryACLName)
VLO_LSCFG_VALUE(short, TimeOut, _extension->timeOut)
VLO_LSCFG_VALUE(short, Interval, _extension->interval)
VLO_LSCFG_VALUE(short, NuvInterval, _extension->nuvInterval)
VLO_LSCFG_TEXT(TraceUser, _extension->traceUser)
VLO_LSCFG_VALUE(short, MaxLogfileNum, _extension->maxLogfileNum)
VLO_LSCFG_VALUE(long, MaxLogfileSize, _extension->maxLogfileSize)

#undef VLO_LSCFG_VALUE
#undef VLO_LSCFG_TEXT
