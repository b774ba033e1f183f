#pragma once
#include <cstdint>

#include "vloexport.h"

// Local files read and written through memory mappings. Every failure
// leaves the Windows error number as the thread's last error.
namespace os {

// The granularity of mapping offsets (the page size).
VLO_EXPORT int allocationGranularity();

// True when a file-status query on `path` succeeds.
VLO_EXPORT bool fileExists(const char* path);

// True when both names lead to one and the same existing file.
VLO_EXPORT bool isSameFile(const char* first, const char* second);

// Opens an existing file for reading; -1 on failure.
VLO_EXPORT int fileOpenRead(const char* path);
// The same, refusing a symbolic link in the last component with
// ERROR_ACCESS_DENIED (5): for names that come from outside.
VLO_EXPORT int fileOpenReadNoFollow(const char* path);
// Opens `path` for reading and writing, creating it or cutting it to length
// 0. A symbolic link in the last component is never followed: such a name is
// refused with ERROR_ACCESS_DENIED (5). -1 on failure.
VLO_EXPORT int fileCreate(const char* path);
// The size of an open file, or -1.
VLO_EXPORT int64_t fileSize(int handle);
// Sets the file's length, so that a writable mapping of that length has
// storage behind every page; false on failure.
VLO_EXPORT bool fileSetLength(int handle, uint64_t length);
// The same for a new, empty file that is about to be filled through
// writable mappings: the storage is taken for the whole length at once, so
// that a full disk is told here and the pages written later find their
// blocks already there. Where the file system cannot take storage ahead,
// the length is set as by fileSetLength.
VLO_EXPORT bool fileGrowForFilling(int handle, uint64_t length);
VLO_EXPORT bool fileClose(int handle);

// A view of `length` bytes (above 0) at `offset` (a multiple of the
// granularity); null on failure. `whole`: the caller is about to read or
// fill every byte of the view, so its pages are made present by the call
// itself instead of a fault at a time (a hint: where the system cannot, the
// pages come in as they are touched).
VLO_EXPORT void* mapView(int handle, uint64_t offset, uint64_t length, bool writable, bool whole = false);
VLO_EXPORT bool unmapView(void* view, uint64_t length);

// The views of one pass from the start of a file to `total` bytes, each
// view after the one before, every byte of each read or filled, served from
// mappings of several megabytes instead of one mapping per view: a mapping
// made and unmapped costs a flush of the address translations on every
// processor the process runs on, and the page cache keeps a new file in
// large blocks only where a mapping holds them whole. A mapping starts and
// ends on huge-page boundaries (or at `total`), so no block of the page
// cache straddles its edge. Belongs to one thread, as its transfer does.
class VLO_EXPORT MappedViews {
public:
    MappedViews(int handle, uint64_t total, bool writable);
    ~MappedViews() { release(); }

    MappedViews(const MappedViews&) = delete;
    MappedViews& operator=(const MappedViews&) = delete;

    // The view of `length` bytes (above 0) at `offset` (a multiple of the
    // granularity, offset + length at most the total), present and, when
    // writable, ready to be filled; null on failure.
    void* view(uint64_t offset, uint64_t length);
    // Unmaps what is mapped; the views handed out are gone. False when the
    // system refuses (the error is the thread's last error).
    bool release();

private:
    int _handle;
    uint64_t _total;
    bool _writable;
    char* _window;
    uint64_t _start;
    uint64_t _length;
};

}  // namespace os
