/*
 * Zeroes secrets in memory and reads a whole file into one heap block, which is wiped at its full
 * capacity before each release, so _capacity must match the block held.
 */
#include "os/OsWipe.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>


namespace os {

void wipe(void* bytes, size_t length) {
    if (bytes && length > 0) explicit_bzero(bytes, length);
}

void wipe(std::string& secret) {
    wipe(secret.data(), secret.size());
    secret.clear();
}

SecretFile::SecretFile(const char* path) {
    const int file = ::open(path != nullptr ? path : "", O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    struct stat status;
    // Room for the size the file has now, and the NUL; a file that grows
    // while it is read makes the block grow.
    _capacity = fstat(file, &status) == 0 && status.st_size > 0 ? static_cast<size_t>(status.st_size) : 4096;
    bool failed = false;
    try {
        _bytes = new char[_capacity + 1];
        for (;;) {
            // Needed even at the end of the file, since a read of zero bytes would look like the
            // end: a 100-byte file fills its block, grows it to 200, and only then reads 0.
            if (_size == _capacity) {
                char* larger = new char[_capacity * 2 + 1];
                memcpy(larger, _bytes, _size);
                wipe(_bytes, _capacity + 1);
                delete[] _bytes;
                _bytes = larger;
                _capacity *= 2;
            }
            const ssize_t n = ::read(file, _bytes + _size, _capacity - _size);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                failed = true;
                break;
            }
            _size += static_cast<size_t>(n);
        }
    } catch (...) {
        ::close(file);
        // The destructor does not run when a constructor throws, so the block is wiped and freed
        // here.
        if (_bytes != nullptr) wipe(_bytes, _capacity + 1);
        delete[] _bytes;
        throw;
    }
    ::close(file);
    if (failed) {
        wipe(_bytes, _capacity + 1);
        _size = 0;
    }
    _bytes[_size] = '\0';
    _open = !failed;
}

SecretFile::~SecretFile() {
    // After a failed open _bytes is still null, which wipe and delete[] both accept.
    wipe(_bytes, _capacity + 1);
    delete[] _bytes;
}

}  // namespace os
