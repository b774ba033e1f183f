// Preloaded into a vlorm of a test: while the file that
// VLORM_TEST_FOLDER_SYNC_FAILS names exists, every sync of a folder fails
// as a failing disk makes it fail (EIO); syncs of files go through.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    const char* flag = getenv("VLORM_TEST_FOLDER_SYNC_FAILS");
    struct stat info {};
    if (flag != nullptr && access(flag, F_OK) == 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
