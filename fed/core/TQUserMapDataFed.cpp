#include "TQUserMapDataFed.h"

#include "os/OsWipe.h"

namespace {

void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }

}  // namespace

TQUserMapDataFed::TQUserMapDataFed() = default;

TQUserMapDataFed::~TQUserMapDataFed() { wipe(_password); }

void TQUserMapDataFed::setMapServerName(const char* name) { _serverName = name != nullptr ? name : ""; }
void TQUserMapDataFed::setMapServerType(const char* type) { _serverType = type != nullptr ? type : ""; }
void TQUserMapDataFed::setMapUserName(const char* name) { _userName = name != nullptr ? name : ""; }

void TQUserMapDataFed::setMapPassword(const char* password) {
    wipe(_password);
    _password = password != nullptr ? password : "";
}

TQString TQUserMapDataFed::getMapServerName() { return _serverName; }
TQString TQUserMapDataFed::getMapServerType() { return _serverType; }
TQString TQUserMapDataFed::getMapUserName() { return _userName; }
TQString TQUserMapDataFed::getMapPassword() { return _password; }
