#include "os/OsMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/OsError.h"
#include "os/OsLargeBlock.h"

namespace os {

namespace {

// A symbolic link met where none may be followed reads as access denied.
int refusedOrFailed() {
    if (errno == ELOOP)
        setLastError(ERROR_ACCESS_DENIED_CODE);
    else
        setLastErrorFromErrno();
    return -1;
}

}  // namespace

int allocationGranularity() {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<int>(page) : 0;
}

bool fileExists(const char* path) {
    struct stat status;
    return path && ::stat(path, &status) == 0;
}

bool isSameFile(const char* first, const char* second) {
    struct stat a, b;
    return first && second && ::stat(first, &a) == 0 && ::stat(second, &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int fileOpenRead(const char* path) {
    int handle = ::open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) setLastErrorFromErrno();
    return handle;
}

int fileOpenReadNoFollow(const char* path) {
    int handle = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return handle < 0 ? refusedOrFailed() : handle;
}

int fileCreate(const char* path) {
    int handle = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    return handle < 0 ? refusedOrFailed() : handle;
}

int64_t fileSize(int handle) {
    struct stat status;
    if (::fstat(handle, &status) != 0) {
        setLastErrorFromErrno();
        return -1;
    }
    return status.st_size;
}

bool fileSetLength(int handle, uint64_t length) {
    if (::ftruncate(handle, static_cast<off_t>(length)) == 0) return true;
    setLastErrorFromErrno();
    return false;
}

bool fileGrowForFilling(int handle, uint64_t length) {
    if (length > 0) {
        int rc;
        do {
            rc = ::fallocate(handle, 0, 0, static_cast<off_t>(length));
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) return true;
        if (errno != EOPNOTSUPP && errno != ENOSYS) {
            setLastErrorFromErrno();
            return false;
        }
    }
    return fileSetLength(handle, length);
}

bool fileClose(int handle) {
    if (::close(handle) == 0) return true;
    setLastErrorFromErrno();
    return false;
}

void* mapView(int handle, uint64_t offset, uint64_t length, bool writable, bool whole) {
    const int flags = whole && !writable ? MAP_SHARED | MAP_POPULATE : MAP_SHARED;
    void* view = ::mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ, flags, handle,
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        setLastErrorFromErrno();
        return nullptr;
    }
    if (whole && writable) {
        // Read-ahead would put the view's pages in large blocks of the page
        // cache, and a write to any page of such a block marks the whole
        // block dirty again: filling a view page by page then costs the
        // square of the block. Without read-ahead each page is its own
        // block; the pages are then made present and writable in one call.
        // Both are hints: a failure leaves the pages to come in on first
        // touch, as without them.
        ::madvise(view, length, MADV_RANDOM);
        ::madvise(view, length, MADV_POPULATE_WRITE);
    }
    return view;
}

bool unmapView(void* view, uint64_t length) {
    if (::munmap(view, length) == 0) return true;
    setLastErrorFromErrno();
    return false;
}

namespace {

// A mapping of a pass covers at least this much, from a boundary of the
// largest page-cache block on.
constexpr uint64_t WINDOW_ALIGN = HUGE_PAGE_BYTES;
constexpr uint64_t WINDOW_BYTES = 4 * HUGE_PAGE_BYTES;

}  // namespace

MappedViews::MappedViews(int handle, uint64_t total, bool writable)
    : _handle(handle), _total(total), _writable(writable), _window(nullptr), _start(0), _length(0) {}

void* MappedViews::view(uint64_t offset, uint64_t length) {
    if (_window != nullptr && offset >= _start && offset + length <= _start + _length)
        return _window + (offset - _start);
    if (!release()) return nullptr;
    const uint64_t start = offset / WINDOW_ALIGN * WINDOW_ALIGN;
    uint64_t end = offset + length > start + WINDOW_BYTES ? offset + length : start + WINDOW_BYTES;
    end = (end + WINDOW_ALIGN - 1) / WINDOW_ALIGN * WINDOW_ALIGN;
    if (end > _total) end = _total > offset + length ? _total : offset + length;
    const int flags = _writable ? MAP_SHARED : MAP_SHARED | MAP_POPULATE;
    void* window = ::mmap(nullptr, end - start, _writable ? PROT_READ | PROT_WRITE : PROT_READ, flags, _handle,
                          static_cast<off_t>(start));
    if (window == MAP_FAILED) {
        setLastErrorFromErrno();
        return nullptr;
    }
    // The pages are made present and writable in one call; the blocks lie
    // whole in the mapping, so each is marked dirty once. A hint: a failure
    // leaves the pages to come in on first touch.
    if (_writable) ::madvise(window, end - start, MADV_POPULATE_WRITE);
    _window = static_cast<char*>(window);
    _start = start;
    _length = end - start;
    return _window + (offset - start);
}

bool MappedViews::release() {
    if (_window == nullptr) return true;
    void* window = _window;
    _window = nullptr;
    return unmapView(window, _length);
}

}  // namespace os
