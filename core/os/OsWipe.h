#pragma once
#include <cstddef>
#include <string>

#include "vloexport.h"

class PBaseString;

// Clearing secrets. A password, token or connect string that held one is
// zeroed before its storage is reused or released, so that no copy stays
// behind in freed memory or a core file. A plain memset of a buffer that is
// about to die may be dropped by the optimiser; this one never is.
namespace os {

VLO_EXPORT void wipe(void* bytes, size_t length);

// Wipes the text's characters and leaves it empty.
VLO_EXPORT void wipe(std::string& secret);

// Wipes all of a string's storage (see PBaseString::Wipe) and leaves it
// empty; for a TQString as for its base.
VLO_EXPORT void wipe(PBaseString& secret);

// Wipes a text that held part of a secret when it goes out of scope, on
// every way out, whether or not the code that used it raised.
struct WipeOnExit {
    PBaseString& text;
    ~WipeOnExit() { wipe(text); }
};

// The whole of a file that holds secrets, read straight into one block
// without a stdio buffer (which would be freed unwiped); the block is wiped
// before it is freed, also where it had to grow. NUL-terminated.
class VLO_EXPORT SecretFile {
public:
    explicit SecretFile(const char* path);
    ~SecretFile();
    // False when the file could not be opened or read; the text is empty.
    bool isOpen() const { return _open; }
    const char* data() const { return _bytes; }
    size_t size() const { return _size; }

private:
    SecretFile(const SecretFile&) = delete;
    SecretFile& operator=(const SecretFile&) = delete;

    char* _bytes = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
    bool _open = false;
};

}  // namespace os
