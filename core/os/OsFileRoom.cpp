#include "os/OsFileRoom.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace os {

void reserveFileRoom(int fd, long bytes) {
    struct stat status;
    if (bytes <= 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    // A file held in memory would have every page zeroed here only to be
    // written over.
    struct statfs system;
    if (::fstatfs(fd, &system) != 0 || system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC) return;
    (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes);
}

void releaseRoomPastEnd(int fd) {
    // Cutting a file to its own size frees the blocks reserved beyond it.
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) (void)::ftruncate(fd, status.st_size);
}

}  // namespace os
