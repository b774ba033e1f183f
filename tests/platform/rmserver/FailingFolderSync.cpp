// Preloaded into a vlorm of a test: while the file that
// VLORM_TEST_FOLDER_SYNC_FAILS names exists, every sync of a folder fails
// as a failing disk makes it fail (EIO), or, when the file holds a path,
// every sync of the folder at that path (as the kernel names it) alone;
// syncs of files go through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the folder open as `fd` is the one the flag file names (any,
// when it names none).
bool named(const char* flag, int fd) {
    char wanted[4096];
    const int in = open(flag, O_RDONLY | O_CLOEXEC);
    if (in < 0) return true;
    const ssize_t length = read(in, wanted, sizeof wanted - 1);
    close(in);
    if (length <= 0) return true;
    wanted[length] = '\0';
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = '\0';
    return strcmp(path, wanted) == 0;
}

}  // namespace

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    const char* flag = getenv("VLORM_TEST_FOLDER_SYNC_FAILS");
    struct stat info {};
    if (flag != nullptr && access(flag, F_OK) == 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
        named(flag, fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
