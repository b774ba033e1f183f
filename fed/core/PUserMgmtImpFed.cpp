#include "PUserMgmtImpFed.h"

#include <string>

#include "PEnDeCrypt.h"
#include "os/OsWipe.h"

TQString PUserMgmtImpFed::decryptPassword(const char* stored) {
    std::string scrambled = stored != nullptr ? stored : "";
    PEnDeCrypt cipher;
    TQString plain = cipher.decrypt(scrambled.data());
    os::wipe(scrambled);
    return plain;
}
