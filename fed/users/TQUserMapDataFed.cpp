#include "TQUserMapDataFed.h"

#include "doubleSingleQuotes.h"
#include "os/OsWipe.h"

namespace {

void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TQUserMapDataFed::TQUserMapDataFed() = default;

TQUserMapDataFed::~TQUserMapDataFed() { wipe(_mapPassword); }

TQString TQUserMapDataFed::getFedUserName() { return _fedUserName; }
TQString TQUserMapDataFed::getMapUserName() { return _mapUserName; }
TQString TQUserMapDataFed::getMapPassword() { return _mapPassword; }
TQString TQUserMapDataFed::getMapServerName() { return _mapServerName; }
TQString TQUserMapDataFed::getMapServerType() { return _mapServerType; }

void TQUserMapDataFed::setFedUserName(const char* name) { _fedUserName = orEmpty(name); }
void TQUserMapDataFed::setMapUserName(const char* name) { _mapUserName = orEmpty(name); }
void TQUserMapDataFed::setMapServerName(const char* name) { _mapServerName = orEmpty(name); }
void TQUserMapDataFed::setMapServerType(const char* type) { _mapServerType = orEmpty(type); }

void TQUserMapDataFed::setMapPassword(const char* password) {
    TQString next = orEmpty(password);
    wipe(_mapPassword);
    _mapPassword = next;
    wipe(next);
}

void TQUserMapDataFed::convertSQL() {
    doubleSingleQuotes(_mapUserName);
    TQString quoted = doubledSingleQuotes(_mapPassword);
    setMapPassword(quoted);
    wipe(quoted);
    doubleSingleQuotes(_mapServerName);
    doubleSingleQuotes(_fedUserName);
}
