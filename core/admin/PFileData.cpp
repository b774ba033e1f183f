#include "PFileData.h"

#include <cstdio>
#include <new>
#include <utility>

#include "TQException.h"

namespace pfile {

namespace {

// Closes the file on every way out, exceptions included.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
    // Closes now; false when buffered bytes could not be written.
    bool close() {
        FILE* f = file;
        file = nullptr;
        return std::fclose(f) == 0;
    }
};

TQString inParentheses(const char* path) { return TQString("(") + TQString(path) + ")"; }

}  // namespace

PFileBytes readWhole(const char* path, const PThrowSite& site) {
    FileCloser in{path ? std::fopen(path, "rb") : nullptr};
    if (!in.file) vloRaiseCore<TQXDOError>(358, site, inParentheses(path));
    // A size that cannot be told, or does not fit the 32-bit length, counts
    // as a file that cannot be read.
    long size = std::fseek(in.file, 0, SEEK_END) == 0 ? std::ftell(in.file) : -1L;
    if (size < 0 || size > INT32_MAX) vloRaiseCore<TQXDOError>(358, site, inParentheses(path));
    if (size == 0) return PFileBytes{nullptr, 0};
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]);
    if (!buffer) vloRaiseCore<TQXDOError>(358, site, inParentheses(path));
    // Only a complete read counts: the file may shrink or fail between
    // telling its size and reading it.
    if (std::fseek(in.file, 0, SEEK_SET) != 0 ||
        std::fread(buffer.get(), 1, static_cast<size_t>(size), in.file) != static_cast<size_t>(size))
        vloRaiseCore<TQXDOError>(358, site, inParentheses(path));
    buffer[size] = '\0';
    return PFileBytes{std::move(buffer), static_cast<int32_t>(size)};
}

void writeWhole(const char* path, const char* bytes, size_t length, const PThrowSite& site) {
    FileCloser out{path ? std::fopen(path, "wb+") : nullptr};
    if (!out.file) vloRaiseCore<TQXDOError>(360, site, inParentheses(path));
    if (length == 0) return;
    size_t written = std::fwrite(bytes, 1, length, out.file);
    // A failure may show only when the buffered bytes are flushed.
    if (!out.close() || written != length) vloRaiseCore<TQXDOError>(362, site, "");
}

}  // namespace pfile
