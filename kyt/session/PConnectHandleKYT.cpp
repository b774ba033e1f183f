#include "PConnectHandleKYT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "PLogManagerKYT.h"
#include "PSPClientInfoKYT.h"
#include "PThrow.h"
#include "PUIDKYT.h"
#include "PVector.h"

namespace {

// Copies at most size - 1 bytes and always terminates; the rest of the field
// is zero, as the server expects of a fixed character parameter.
void copyField(char* field, int size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (text != nullptr) std::strncpy(field, text, static_cast<size_t>(size - 1));
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

std::atomic<int> PConnectHandleKYT::_tracedHandles{0};

PConnectHandleKYT::PConnectHandleKYT(KYT::Connection* connection, tqDatastore* datastore)
    : _traceServerLevel(0), _privSetCode(0), _grantSetCode(0), _thirdCode(0), _rmCode(0), _collCode(0),
      _privileges(nullptr), _systemFlags(0), _logon27(0), _platform(-1), _logon29(0), _connectionTimeout(0),
      _clientInfo(new PSPClientInfoKYT), _logIdWaits(false), _maxTxDuration(-1),
      _log(PLogManagerKYT::makeLogManager("PConnectHandleKYT", datastore)), _lsTraceLevel(0), _connection(connection),
      _datastore(datastore), _versionMajor(0), _versionMinor(0), _versionRelease(0), _versionFix(0),
      _extendedSystemFlags(0) {
    _clientInfo->reset();
    for (long& flag : _versionFlags) flag = 0;
    std::memset(_sessionId, 0, sizeof _sessionId);
    std::strcpy(_sessionId, "?");
    PUIDKYT uid;
    copyField(_sessionId, sizeof _sessionId, uid.getUID());
}

PConnectHandleKYT::PConnectHandleKYT(void*, void*)
    : _traceServerLevel(0), _privSetCode(0), _grantSetCode(0), _thirdCode(0), _rmCode(0), _collCode(0),
      _privileges(nullptr), _systemFlags(0), _logon27(0), _platform(-1), _logon29(0), _connectionTimeout(0),
      _clientInfo(nullptr), _logIdWaits(false), _maxTxDuration(-1), _log(nullptr), _lsTraceLevel(0), _connection(nullptr),
      _datastore(nullptr), _versionMajor(0), _versionMinor(0), _versionRelease(0), _versionFix(0),
      _extendedSystemFlags(0) {
    throwUsageError(341, "PConnectHandleKYT::PConnectHandleKYT", "PConnectHandleKYT::PConnectHandleKYT(void* hdbc , void* henv)");
}

PConnectHandleKYT::~PConnectHandleKYT() {
    setTraceServerLevel(0);
    _deletePrivileges();
    if (_clientInfo) _clientInfo->reset();  // the token must not outlive the handle in freed memory
    delete _clientInfo;
}

void PConnectHandleKYT::_deletePrivileges() {
    if (_privileges == nullptr) return;
    while (_privileges->size() > 0) _privileges->remove(_privileges->size() - 1);
    delete _privileges;
    _privileges = nullptr;
}

void PConnectHandleKYT::setLogonInfo(const char* clientInfo, const char* token, const char* userName,
                                     const char* languageCode, long privSetCode, const char* privSetName,
                                     long grantSetCode, const char* grantSetName, long thirdCode,
                                     const char* thirdName, short rmCode, const char* rmName, short collCode,
                                     const char* collName, PVector* privileges, short systemFlags, long logon27,
                                     short platform, long logon29) {
    _dropWaitingLogID();   // the logon's text replaces what an earlier id would have changed
    _clientInfo->setTexts(clientInfo, token);
    _userName = orEmpty(userName);
    _languageCode = orEmpty(languageCode);
    _privSetCode = privSetCode;
    _privSetName = orEmpty(privSetName);
    _grantSetCode = grantSetCode;
    _grantSetName = orEmpty(grantSetName);
    _thirdCode = thirdCode;
    _thirdName = orEmpty(thirdName);
    _rmCode = rmCode;
    _rmName = orEmpty(rmName);
    _collCode = collCode;
    _collName = orEmpty(collName);
    if (privileges != _privileges) {
        _deletePrivileges();
        _privileges = privileges;
    }
    _systemFlags = systemFlags;
    _logon27 = logon27;
    _platform = platform;
    _logon29 = logon29;
}

void PConnectHandleKYT::clearLogonInfo() {
    _dropWaitingLogID();
    setTraceServerLevel(0);
    _clientInfo->reset();
    _userName = "";
    _languageCode = "";
    _privSetName = "";
    _grantSetName = "";
    _thirdName = "";
    _rmName = "";
    _collName = "";
    _privSetCode = _grantSetCode = _thirdCode = 0;
    _rmCode = _collCode = 0;
    _systemFlags = 0;
    _logon27 = _logon29 = 0;
    _platform = -1;
    _deletePrivileges();
    _lsVersion = "";
    _lsTraceFileName = "";
    _lsTraceLevel = 0;
    _extendedSystemFlags = 0;
}

void PConnectHandleKYT::setUserId(const char* userId) { _userId = orEmpty(userId); }
TQString& PConnectHandleKYT::getUserId() { return _userId; }
void PConnectHandleKYT::setLSTuple(const char* tuple) { _lsTuple = orEmpty(tuple); }
TQString& PConnectHandleKYT::getLSTuple() { return _lsTuple; }
// The count of handles with a level changes only when a handle's level
// turns on or off; the exchange makes each turn count once.
void PConnectHandleKYT::setTraceServerLevel(short level) {
    const short was = _traceServerLevel.exchange(level);
    if ((was != 0) != (level != 0)) _tracedHandles.fetch_add(level != 0 ? 1 : -1, std::memory_order_relaxed);
}
short PConnectHandleKYT::getTraceServerLevel() { return _traceServerLevel; }
void PConnectHandleKYT::setConnectionTimeout(long seconds) { _connectionTimeout = seconds; }
long PConnectHandleKYT::getConnectionTimeout() { return _connectionTimeout; }
void PConnectHandleKYT::setDBType(short dbType) { _clientInfo->dbType = dbType; }
short PConnectHandleKYT::getDBType() { return _clientInfo->dbType; }

TQString& PConnectHandleKYT::getUserName() { return _userName; }
const char* PConnectHandleKYT::getLanguageCode() { return _languageCode; }
short PConnectHandleKYT::getRMCode() { return _rmCode; }
TQString& PConnectHandleKYT::getRMName() { return _rmName; }
short PConnectHandleKYT::getSMSCollCode() { return _collCode; }
TQString& PConnectHandleKYT::getSMSCollName() { return _collName; }
PVector* PConnectHandleKYT::getPrivileges() { return _privileges; }
short PConnectHandleKYT::platform() { return _platform; }
char* PConnectHandleKYT::getClientInfo() { return _clientInfo->clientInfo; }
char* PConnectHandleKYT::getUserToken() { return _clientInfo->userToken; }
const char* PConnectHandleKYT::getSessionId() { return _sessionId; }

KYT::Connection* PConnectHandleKYT::getConnection() { return _connection; }
KYT::Connection* PConnectHandleKYT::getDBConnection() { return _connection; }
void PConnectHandleKYT::setConnection(KYT::Connection* connection) { _connection = connection; }

void PConnectHandleKYT::setLogID(const char* logId) {
    std::lock_guard<std::mutex> lock(_logIdLock);
    _waitingLogId = logId != nullptr ? logId : "";
    _logIdWaits = true;
}

void PConnectHandleKYT::_dropWaitingLogID() {
    std::lock_guard<std::mutex> lock(_logIdLock);
    _waitingLogId.clear();
    _logIdWaits = false;
}

void PConnectHandleKYT::applyLogID() {
    std::lock_guard<std::mutex> lock(_logIdLock);
    if (!_logIdWaits) return;
    _logIdWaits = false;
    // Put together in place: it runs once a transaction.
    constexpr size_t kSize = PSPClientInfoKYT::CLIENT_INFO_SIZE;
    const std::string_view info(_clientInfo->clientInfo, strnlen(_clientInfo->clientInfo, kSize));
    const std::string_view id = _waitingLogId.empty() ? std::string_view("?") : std::string_view(_waitingLogId);
    // What is kept of the text: all of it, or what lies before an old part
    // and after its closing ';' (less a last ';').
    std::string_view head = info;
    std::string_view tail;
    const size_t old = info.find(";LID=");
    if (old != std::string_view::npos) {
        head = info.substr(0, old);
        const size_t close = info.find(';', old + 1);
        if (close != std::string_view::npos && close + 1 < info.size()) {
            tail = info.substr(close);
            if (tail.back() == ';') tail.remove_suffix(1);
        }
    }
    // The new part always closes the text; what does not fit before it is
    // cut from the kept text, never from the log id.
    char text[kSize] = {};
    const size_t room = kSize - 1;
    size_t used = 0;
    auto append = [&](std::string_view piece, size_t limit) {
        const size_t n = std::min(piece.size(), limit - used);
        if (n == 0) return;   // an empty view may hold no address at all
        std::memcpy(text + used, piece.data(), n);
        used += n;
    };
    const size_t part = 5 + id.size() + 1;
    if (part < room) {
        const size_t keptRoom = room - part;
        append(head, keptRoom);
        append(tail, keptRoom);
    }
    append(";LID=", room);
    append(id, room);
    append(";", room);
    std::memcpy(_clientInfo->clientInfo, text, kSize);
}

int PConnectHandleKYT::_bit(int bit) { return (static_cast<uint16_t>(_systemFlags) >> bit) & 1; }

void PConnectHandleKYT::_setBit(int bit, int on) {
    uint16_t flags = static_cast<uint16_t>(_systemFlags);
    if (on != 0) flags = static_cast<uint16_t>(flags | (1u << bit));
    else flags = static_cast<uint16_t>(flags & ~(1u << bit));
    _systemFlags = static_cast<short>(flags);
}

// Callers ask first, so that a line is put together only when it is
// written: the getters are asked several times for each document.
bool PConnectHandleKYT::_entryExitOn() { return _log->isEnabled_trace_entry_exit(); }

void PConnectHandleKYT::_entryExit(const TQString& line) { _log->trace_entry_exit(line); }

void PConnectHandleKYT::_info(const TQString& line) {
    if (_log->isEnabled_info()) _log->info(line);
}

short PConnectHandleKYT::systemFlags() {
    if (_entryExitOn()) _entryExit(TQString(" +- PConnecthandleKYT::systemFlags(): system flags: ") + TQString(_systemFlags));
    return _systemFlags;
}

void PConnectHandleKYT::setSystemFlags(short flags) {
    if (_entryExitOn()) _entryExit(TQString(" + PConnecthandleKYT::setSystemFlags(): original: ") + TQString(_systemFlags));
    _systemFlags = flags;
    if (_entryExitOn()) _entryExit(TQString(" - PConnecthandleKYT::setSystemFlags(): updated: ") + TQString(_systemFlags));
}

long PConnectHandleKYT::extendedSystemFlags() {
    if (_entryExitOn()) _entryExit(TQString(" +- PConnecthandleKYT::extendedSystemFlags(): extended SystemFlags : ") +
               TQString(_extendedSystemFlags));
    return _extendedSystemFlags;
}

void PConnectHandleKYT::setExtendedSystemFlags(long flags) {
    if (_entryExitOn()) _entryExit(TQString(" + PConnecthandleKYT::setExtendedSystemFlags(): original: ") + TQString(_extendedSystemFlags));
    _extendedSystemFlags = flags;
    if (_entryExitOn()) _entryExit(TQString(" - PConnecthandleKYT::setExtendedSystemFlags(): updated: ") + TQString(_extendedSystemFlags));
}

int PConnectHandleKYT::textSearchEnabled() { return _bit(0); }
int PConnectHandleKYT::workflowEnabled() { return _bit(0); }
int PConnectHandleKYT::informationMiningEnabled() { return _bit(2); }
int PConnectHandleKYT::LDAPEnabled() { return _bit(3); }
int PConnectHandleKYT::adminDomainEnabled() { return _bit(4); }
int PConnectHandleKYT::isTransDoomedEnabled() { return _bit(11); }
int PConnectHandleKYT::systemFlagBit12() { return _bit(12); }

// The two flags whose reads and changes are traced with the system flags.
int PConnectHandleKYT::_tracedBit(const char* method, int bit) {
    if (_entryExitOn()) _entryExit(TQString(" +- PConnecthandleKYT::") + method + "(): enable flag: " + TQString(_bit(bit)) +
               " system flags: " + TQString(_systemFlags));
    return _bit(bit);
}

void PConnectHandleKYT::_setTracedBit(const char* method, int bit, int enable) {
    if (_entryExitOn()) _entryExit(TQString(" + PConnecthandleKYT::") + method + "(): enable flag: " + TQString(enable));
    _setBit(bit, enable);
    if (_entryExitOn()) _entryExit(TQString(" - PConnecthandleKYT::") + method + "(): System flags: " + TQString(_systemFlags));
}

int PConnectHandleKYT::generateDDLEnabled() { return _tracedBit("generateDDLEnabled", 9); }
void PConnectHandleKYT::setGenerateDDLEnabled(int enable) { _setTracedBit("setGenerateDDLEnabled", 9, enable); }
int PConnectHandleKYT::isLUEnableServer() { return _tracedBit("isLUEnableServer", 10); }
void PConnectHandleKYT::setLUEnableServerFlag(int enable) { _setTracedBit("setLUEnableServerFlag", 10, enable); }

void PConnectHandleKYT::setLSVersion(const char* version) {
    _lsVersion = orEmpty(version);
    _info(TQString("ConnectHandleKYT.setLSVersion(): Version string = [") + _lsVersion + "]");
    parseLSVersion();
}

TQString& PConnectHandleKYT::getLSVersion() {
    if (_entryExitOn()) _entryExit(TQString("+-PConnectHandleKYT.getLSVersion() return: [") + _lsVersion + "]");
    return _lsVersion;
}

int PConnectHandleKYT::hasLSVersion() { return _lsVersion.length() != 0 ? 1 : 0; }

int PConnectHandleKYT::isLSVersionAtLeast(int major, int minor, int release, int fix) {
    if (_lsVersion.length() == 0) return 0;
    const long have[4] = {_versionMajor, _versionMinor, _versionRelease, _versionFix};
    const long want[4] = {major, minor, release, fix};
    for (int i = 0; i < 4; ++i)
        if (have[i] != want[i]) return have[i] > want[i] ? 1 : 0;
    return 1;
}

void PConnectHandleKYT::parseLSVersion() {
    if (_lsVersion.length() == 0) return;
    const std::string text(static_cast<const char*>(_lsVersion));
    size_t dots[3];
    size_t from = 0;
    for (size_t& dot : dots) {
        dot = text.find('.', from);
        if (dot == std::string::npos) return;
        from = dot + 1;
    }
    const std::string parts[4] = {text.substr(0, dots[0]), text.substr(dots[0] + 1, dots[1] - dots[0] - 1),
                                  text.substr(dots[1] + 1, dots[2] - dots[1] - 1), text.substr(dots[2] + 1)};
    long numbers[4];
    for (int i = 0; i < 4; ++i) numbers[i] = std::strtol(parts[i].c_str(), nullptr, 10);
    _versionMajor = numbers[0];
    _versionMinor = numbers[1];
    _versionRelease = numbers[2];
    _versionFix = numbers[3];

    const bool is82 = _versionMajor == 8 && _versionMinor == 2;
    _versionFlags[V82] = is82;
    _versionFlags[V8220] = is82 && _versionFix == 20;
    _versionFlags[V_AT_LEAST_8220] = isLSVersionAtLeast(8, 2, 0, 20);
    _versionFlags[V82300] = is82 && _versionFix == 300;
    _versionFlags[V_AT_LEAST_82300] = isLSVersionAtLeast(8, 2, 0, 300);
    _versionFlags[V82302] = is82 && _versionFix == 302;
    _versionFlags[V_AT_LEAST_82302] = isLSVersionAtLeast(8, 2, 0, 302);
    _versionFlags[V82400] = is82 && _versionFix == 400;
    _versionFlags[V_AT_LEAST_82400] = isLSVersionAtLeast(8, 2, 0, 400);
    _versionFlags[V_MAJOR_MINOR_83] = _versionMajor == 8 && _versionMinor == 3;
    _versionFlags[V83] = isLSVersionAtLeast(8, 3, 0, 0);
}

int PConnectHandleKYT::isLSVersion82() { return static_cast<int>(_versionFlags[V82]); }
int PConnectHandleKYT::isLSVersion8220() { return static_cast<int>(_versionFlags[V8220]); }
int PConnectHandleKYT::isLSVersionAtLeast8220() { return static_cast<int>(_versionFlags[V_AT_LEAST_8220]); }
int PConnectHandleKYT::isLSVersion82300() { return static_cast<int>(_versionFlags[V82300]); }
int PConnectHandleKYT::isLSVersionAtLeast82300() { return static_cast<int>(_versionFlags[V_AT_LEAST_82300]); }
int PConnectHandleKYT::isLSVersion82302() { return static_cast<int>(_versionFlags[V82302]); }
int PConnectHandleKYT::isLSVersionAtLeast82302() { return static_cast<int>(_versionFlags[V_AT_LEAST_82302]); }
int PConnectHandleKYT::isLSVersion82400() { return static_cast<int>(_versionFlags[V82400]); }
int PConnectHandleKYT::isLSVersionAtLeast82400() { return static_cast<int>(_versionFlags[V_AT_LEAST_82400]); }
int PConnectHandleKYT::isLSVersionMajorMinor83() { return static_cast<int>(_versionFlags[V_MAJOR_MINOR_83]); }
int PConnectHandleKYT::isLSVersion83() { return static_cast<int>(_versionFlags[V83]); }

void PConnectHandleKYT::setLSTraceLevel(short level) {
    _lsTraceLevel = level;
    _info(TQString("ConnectHandleKYT.setLSTraceLevel(): Level = [") + TQString(level) + "]");
}

short PConnectHandleKYT::getLSTraceLevel() {
    if (_entryExitOn()) _entryExit(TQString("+-PConnectHandleKYT.getLSTraceLevel() return: [") + TQString(_lsTraceLevel) + "]");
    return _lsTraceLevel;
}

void PConnectHandleKYT::setLSTraceFileName(const char* name) {
    _lsTraceFileName = orEmpty(name);
    _info(TQString("ConnectHandleKYT.setLSTraceFileName(): File name = [") + _lsTraceFileName + "]");
}

TQString& PConnectHandleKYT::getLSTraceFileName() {
    if (_entryExitOn()) _entryExit(TQString("+-PConnectHandleKYT.getLSTraceFileName() return: [") + _lsTraceFileName + "]");
    return _lsTraceFileName;
}

void PConnectHandleKYT::setMaxTxDuration(long seconds) {
    if (_entryExitOn()) _entryExit(TQString(" + PConnectHandleKYT::setMaxTxDuration(") + TQString(seconds) + " seconds)");
    _maxTxDuration = seconds;
    if (_entryExitOn()) _entryExit(TQString(" - PConnecthandleKYT::setMaxTxDuration(): Recorded expected actual Max Tx Duration to be '") +
               TQString(seconds) + "' seconds.");
}

long PConnectHandleKYT::getMaxTxDuration() {
    if (_entryExitOn()) _entryExit(" + PConnectHandleKYT::getMaxTxDuration()");
    if (_entryExitOn()) _entryExit(TQString(" - PConnectHandleKYT::getMaxTxDuration(): Returned recored value (if any) for expected "
                        "actual Max Tx Duration, '") +
               TQString(_maxTxDuration) + "' seconds.");
    return _maxTxDuration;
}
