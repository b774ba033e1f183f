/*
 * Keeps the state of one logon session in memory and makes no database call itself. Logon data
 * arrives in one call, is read back through getters, and is wiped by the clearing call, after
 * which the same object can be filled again. The client-information block and the privilege vector
 * are owned here, while the two connection handles are only stored. Three switches are single bits
 * of the system flags, so replacing the flags changes them as well.
 */
#include "PConnectHandleFed.h"

#include "PSPClientInfoKYT.h"
#include "PVector.h"
#include "TQLogAccessor.h"
#include "tqLog.h"

namespace {

// Lets callers pass null for a text: it is stored and logged as an empty one.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

TQString number(long value) { return TQString(value); }

}  // namespace

// The block is allocated once and lives as long as this object; logon and logoff change its
// contents, not its address.
PConnectHandleFed::PConnectHandleFed(void* hdbc, void* henv)
    : _hdbc(hdbc), _henv(henv), _clientInfo(new PSPClientInfoKYT),
      _log(TQLogAccessor::getInstance("pconhandlefed")) {}

PConnectHandleFed::~PConnectHandleFed() {
    _deletePrivileges();
    _clientInfo->reset();  // the token must not outlive the handle in freed memory
    delete _clientInfo;
}

void PConnectHandleFed::_deletePrivileges() {
    if (_privileges == nullptr) return;
    while (_privileges->size() > 0) _privileges->remove(_privileges->size() - 1);
    delete _privileges;
    // Back to null, so that a clear followed by destruction does not delete the vector twice.
    _privileges = nullptr;
}

void PConnectHandleFed::setLogonInfo(const char* clientInfo, const char* token, const char* userName,
                                     const char* languageCode, long code1, const char* name1, long code2,
                                     const char* name2, long code3, const char* name3, short rmCode,
                                     const char* rmName, short collCode, const char* collName, PVector* privileges,
                                     short systemFlags, long value27, short value28, long value29) {
    _clientInfo->setTexts(clientInfo, token);
    _userName = orEmpty(userName);
    _languageCode = orEmpty(languageCode);
    _code1 = code1;
    _name1 = orEmpty(name1);
    _code2 = code2;
    _name2 = orEmpty(name2);
    _code3 = code3;
    _name3 = orEmpty(name3);
    _rmCode = rmCode;
    _rmName = orEmpty(rmName);
    _collCode = collCode;
    _collName = orEmpty(collName);
    // Handing in the vector already held keeps it. Without this test it would be deleted and then
    // stored as a dangling pointer. A different vector, or null, replaces the old one, which is
    // freed first.
    if (privileges != _privileges) {
        _deletePrivileges();
        _privileges = privileges;
    }
    _systemFlags = systemFlags;
    _value27 = value27;
    _value28 = value28;
    _value29 = value29;
}

// Puts the logon data back to its initial values. The user id, the tuple, the connection timeout,
// the maximum transaction duration and the two handles are left as they are.
void PConnectHandleFed::clearLogonInfo() {
    _traceServerLevel = 0;
    _clientInfo->reset();
    _userName = "";
    _languageCode = "";
    _code1 = _code2 = _code3 = 0;
    _name1 = _name2 = _name3 = "";
    _rmCode = _collCode = 0;
    _rmName = _collName = "";
    _systemFlags = 0;
    _value27 = _value29 = 0;
    // This value starts at -1, not 0, so clearing has to restore -1.
    _value28 = -1;
    _deletePrivileges();
    _lsVersion = "";
    _lsTraceLevel = 0;
    _lsTraceFileName = "";
    _extendedSystemFlags = 0;
}

// Hands out the block's own memory, so what is written through the pointer changes the session
// directly. It must not be used after this object is destroyed.
char* PConnectHandleFed::getClientInfo() { return _clientInfo->clientInfo; }
char* PConnectHandleFed::getUserToken() { return _clientInfo->userToken; }
void PConnectHandleFed::setDBType(short dbType) { _clientInfo->dbType = dbType; }
short PConnectHandleFed::getDBType() { return _clientInfo->dbType; }
void PConnectHandleFed::setUserId(const char* userId) { _userId = orEmpty(userId); }
void PConnectHandleFed::setLSTuple(const char* tuple) { _lsTuple = orEmpty(tuple); }

// The level is tested here, but the callers have already built the line, so values are formatted
// even with tracing off.
void PConnectHandleFed::_entryExit(const TQString& line) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(line);
}

void PConnectHandleFed::_info(const TQString& line) {
    if (_log->isEnabled_info()) _log->info(line);
}

void PConnectHandleFed::setMaxTxDuration(long seconds) {
    _entryExit(TQString(" + PConnectHandleFed::setMaxTxDuration(") + number(seconds) + " seconds)");
    _maxTxDuration = seconds;
}

// Gives -1 until a duration has been set. In the trace lines " +- " marks entry and exit in one,
// which suits getters that only return a member.
long PConnectHandleFed::getMaxTxDuration() {
    _entryExit(TQString(" +- PConnectHandleFed::getMaxTxDuration(): ") + number(_maxTxDuration) + " seconds");
    return _maxTxDuration;
}

void PConnectHandleFed::setLSVersion(const char* version) {
    _info(TQString(" + PConnectHandleFed::setLSVersion(") + orEmpty(version) + ")");
    _lsVersion = orEmpty(version);
}

// Returns the member itself, not a copy: a caller that assigns to the result changes the session,
// and a later clear empties it.
TQString& PConnectHandleFed::getLSVersion() {
    _entryExit(TQString(" +- PConnectHandleFed::getLSVersion(): ") + _lsVersion);
    return _lsVersion;
}

void PConnectHandleFed::setLSTraceLevel(short level) {
    _info(TQString(" + PConnectHandleFed::setLSTraceLevel(") + number(level) + ")");
    _lsTraceLevel = level;
}

short PConnectHandleFed::getLSTraceLevel() {
    _entryExit(TQString(" +- PConnectHandleFed::getLSTraceLevel(): ") + number(_lsTraceLevel));
    return _lsTraceLevel;
}

void PConnectHandleFed::setLSTraceFileName(const char* name) {
    _info(TQString(" + PConnectHandleFed::setLSTraceFileName(") + orEmpty(name) + ")");
    _lsTraceFileName = orEmpty(name);
}

TQString& PConnectHandleFed::getLSTraceFileName() {
    _entryExit(TQString(" +- PConnectHandleFed::getLSTraceFileName(): ") + _lsTraceFileName);
    return _lsTraceFileName;
}

void PConnectHandleFed::setExtendedSystemFlags(long flags) {
    _entryExit(TQString(" + PConnectHandleFed::setExtendedSystemFlags(") + number(flags) + ")");
    _extendedSystemFlags = flags;
}

long PConnectHandleFed::extendedSystemFlags() {
    _entryExit(TQString(" +- PConnectHandleFed::extendedSystemFlags(): ") + number(_extendedSystemFlags));
    return _extendedSystemFlags;
}

short PConnectHandleFed::systemFlags() {
    _entryExit(TQString(" +- PConnectHandleFed::systemFlags(): system flags: ") + number(_systemFlags));
    return _systemFlags;
}

// Replaces all sixteen bits at once, including those behind the separate switches. Both the old
// and the new value are traced.
void PConnectHandleFed::setSystemFlags(short flags) {
    _entryExit(TQString(" + PConnectHandleFed::setSystemFlags(): original: ") + number(_systemFlags));
    _systemFlags = flags;
    _entryExit(TQString(" - PConnectHandleFed::setSystemFlags(): updated: ") + number(_systemFlags));
}

// The cast to unsigned keeps a value with bit 15 set from being shifted as a negative number.
// Flags of 1536 (0x0600) give 1 for bit 9, as 1536 >> 9 is 3 and its lowest bit is 1.
int PConnectHandleFed::_bit(int bit) { return (static_cast<uint16_t>(_systemFlags) >> bit) & 1; }

// Any nonzero `on` sets the bit, and the other bits stay. Clearing bit 9 (mask 512) in 1536 leaves
// 1024, so bit 10 remains set.
void PConnectHandleFed::_setBit(int bit, int on) {
    const uint16_t mask = static_cast<uint16_t>(1u << bit);
    const uint16_t flags = static_cast<uint16_t>(_systemFlags);
    _systemFlags = static_cast<short>(on != 0 ? (flags | mask) : (flags & ~mask));
}

// Bit 4 (mask 16) has no setter of its own here; it changes with the whole flags.
int PConnectHandleFed::adminDomainEnabled() { return _bit(4); }

int PConnectHandleFed::generateDDLEnabled() {
    _entryExit(TQString(" +- PConnectHandleFed::generateDDLEnabled(): enable flag: ") + number(_bit(9)));
    return _bit(9);
}

void PConnectHandleFed::setGenerateDDLEnabled(int enable) {
    _entryExit(TQString(" + PConnectHandleFed::setGenerateDDLEnabled(): enable flag: ") + number(enable));
    _setBit(9, enable);
}

int PConnectHandleFed::isLUEnableServer() {
    _entryExit(TQString(" +- PConnectHandleFed::isLUEnableServer(): enable flag: ") + number(_bit(10)));
    return _bit(10);
}

// Works on the flags that logon delivered, so the next logon or clear overwrites the change.
void PConnectHandleFed::setLUEnableServerFlag(int enable) {
    _entryExit(TQString(" + PConnectHandleFed::setLUEnableServerFlag(): enable flag: ") + number(enable));
    _setBit(10, enable);
}
