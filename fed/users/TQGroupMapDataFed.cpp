#include "TQGroupMapDataFed.h"

#include "doubleSingleQuotes.h"
#include "os/OsWipe.h"

namespace {

void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TQGroupMapDataFed::TQGroupMapDataFed() = default;

TQGroupMapDataFed::~TQGroupMapDataFed() { wipe(_mapPassword); }

TQString TQGroupMapDataFed::getGroupName() { return _groupName; }
TQString TQGroupMapDataFed::getMapUserName() { return _mapUserName; }
TQString TQGroupMapDataFed::getMapPassword() { return _mapPassword; }
TQString TQGroupMapDataFed::getMapServerName() { return _mapServerName; }
TQString TQGroupMapDataFed::getMapServerType() { return _mapServerType; }

void TQGroupMapDataFed::setGroupName(const char* name) { _groupName = orEmpty(name); }
void TQGroupMapDataFed::setMapUserName(const char* name) { _mapUserName = orEmpty(name); }
void TQGroupMapDataFed::setMapServerName(const char* name) { _mapServerName = orEmpty(name); }
void TQGroupMapDataFed::setMapServerType(const char* type) { _mapServerType = orEmpty(type); }

void TQGroupMapDataFed::setMapPassword(const char* password) {
    TQString next = orEmpty(password);
    wipe(_mapPassword);
    _mapPassword = next;
    wipe(next);
}

void TQGroupMapDataFed::convertSQL() {
    doubleSingleQuotes(_mapUserName);
    TQString quoted = doubledSingleQuotes(_mapPassword);
    setMapPassword(quoted);
    wipe(quoted);
    doubleSingleQuotes(_mapServerName);
    doubleSingleQuotes(_groupName);
}
