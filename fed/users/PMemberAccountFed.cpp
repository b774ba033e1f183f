#include "PMemberAccountFed.h"

#include "doubleSingleQuotes.h"
#include "os/OsWipe.h"

namespace {

void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

PMemberAccountFed::PMemberAccountFed() = default;

PMemberAccountFed::~PMemberAccountFed() { wipe(_mapPassword); }

TQString PMemberAccountFed::getMapUserName() { return _mapUserName; }
TQString PMemberAccountFed::getMapPassword() { return _mapPassword; }
TQString PMemberAccountFed::getMapServerName() { return _mapServerName; }
TQString PMemberAccountFed::getMapServerType() { return _mapServerType; }

void PMemberAccountFed::setMapUserName(const char* name) { _mapUserName = orEmpty(name); }
void PMemberAccountFed::setMapServerName(const char* name) { _mapServerName = orEmpty(name); }
void PMemberAccountFed::setMapServerType(const char* type) { _mapServerType = orEmpty(type); }

void PMemberAccountFed::setMapPassword(const char* password) {
    TQString next = orEmpty(password);
    wipe(_mapPassword);
    _mapPassword = next;
    wipe(next);
}

void PMemberAccountFed::convertSQL() {
    doubleSingleQuotes(_mapUserName);
    TQString quoted = doubledSingleQuotes(_mapPassword);
    setMapPassword(quoted);
    wipe(quoted);
    doubleSingleQuotes(_mapServerName);
    doubleSingleQuotes(_fedName);
}
