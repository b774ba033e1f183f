#include "PSPClientInfoKYT.h"

#include <cstring>

#include "os/OsWipe.h"

namespace {

// The server's answers may fill their fields without a terminator, and the
// logon passes a field's own answer back in: move, bounded, then terminate.
void copyBounded(char* field, size_t size, const char* text) {
    const size_t length = text != nullptr ? strnlen(text, size - 1) : 0;
    if (length > 0) std::memmove(field, text, length);
    std::memset(field + length, 0, size - length);
}

}  // namespace

void PSPClientInfoKYT::reset() {
    std::memset(clientInfo, 0, sizeof clientInfo);
    os::wipe(userToken, sizeof userToken);
    dbType = -1;
}

void PSPClientInfoKYT::setTexts(const char* clientInfoText, const char* token) {
    copyBounded(clientInfo, sizeof clientInfo, clientInfoText);
    copyBounded(userToken, sizeof userToken, token);
}
