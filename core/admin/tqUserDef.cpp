#include "tqUserDef.h"

#include "os/OsWipe.h"

tqUserDef::tqUserDef() = default;

tqUserDef::~tqUserDef() { _wipePassword(); }

TQString tqUserDef::datastoreType() { return _boundType(); }

void tqUserDef::setDescription(const char* description) { _description = description; }

TQString tqUserDef::getDescription() { return _description; }

void tqUserDef::setFullName(const char* fullName) { _fullName = fullName; }

TQString tqUserDef::getFullName() { return _fullName; }

void tqUserDef::setPassword(const char* password) {
    if (password == static_cast<const char*>(_password)) return;  // its own text: nothing changes
    _wipePassword();
    // Set in place: the assignment operator would hand back a copy, which
    // would leave the password behind unwiped.
    if (password) _password.SetString(password, __builtin_strlen(password));
}

void tqUserDef::changePassword(const char*, const char* newPassword) { setPassword(newPassword); }

const TQString& tqUserDef::_heldPassword() const { return _password; }

// Zeroes the bytes in place before the storage is reused or released, so
// that no copy of the password stays behind in freed memory. The bytes
// after the text were zeroed by earlier wipes or never held a password.
void tqUserDef::_wipePassword() {
    os::wipe(static_cast<char*>(_password), _password.length());
    _password.Empty();
}
