#include "PConfigLinesFed.h"

#include <cstdio>
#include <cstdlib>

#include "os/OsWipe.h"

namespace {

// Owns the file and the growing line buffer of one reading.
struct Reading {
    std::FILE* file = nullptr;
    char* buffer = nullptr;
    size_t capacity = 0;
    ~Reading() {
        if (buffer != nullptr) {
            os::wipe(buffer, capacity);
            std::free(buffer);
        }
        if (file != nullptr) std::fclose(file);
    }
};

// Overwrites the text of one line when it goes, whether or not its
// handler raised.
struct WipeOnExit {
    TQString& text;
    ~WipeOnExit() {
        if (text.length() != 0) os::wipe(const_cast<char*>(static_cast<const char*>(text)), text.length());
    }
};

}  // namespace

bool PConfigLinesFed::readFile(const char* path, const char* mode, const std::function<void()>& opened,
                               const LineHandler& each) {
    Reading reading;
    reading.file = std::fopen(path != nullptr ? path : "", mode);
    if (reading.file == nullptr) return false;
    opened();
    ssize_t length;
    while ((length = ::getline(&reading.buffer, &reading.capacity, reading.file)) >= 0) {
        TQString line(reading.buffer, static_cast<unsigned long>(length));
        os::wipe(reading.buffer, static_cast<size_t>(length));
        WipeOnExit wipeLine{line};
        each(line);
    }
    return true;
}
