#include "PConfigLinesFed.h"

#include <cstring>

#include "os/OsWipe.h"

using os::WipeOnExit;

// The file is read whole into one block that is wiped, never through a
// stdio buffer, which fclose would free unwiped. The mode is kept for the
// callers' sake: text and binary reading are the same here.
bool PConfigLinesFed::readFile(const char* path, const char* /*mode*/, const std::function<void()>& opened,
                               const LineHandler& each) {
    os::SecretFile file(path);
    if (!file.isOpen()) return false;
    opened();
    const char* bytes = file.data();
    size_t at = 0;
    while (at < file.size()) {
        const char* end = static_cast<const char*>(memchr(bytes + at, '\n', file.size() - at));
        const size_t length = end != nullptr ? static_cast<size_t>(end - (bytes + at)) + 1 : file.size() - at;
        TQString line(static_cast<const void*>(bytes + at), static_cast<unsigned long>(length));
        WipeOnExit wipeLine{line};
        at += length;
        each(line);
    }
    return true;
}
