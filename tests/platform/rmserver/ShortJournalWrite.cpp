// Preloaded into a vlorm of a test: while the file that
// VLORM_TEST_JOURNAL_WRITES_FAIL names exists, a write to the journal
// (a file named ".journal") puts down half its bytes and the write after
// it fails, as a disk that fills up part-way makes them; other writes go
// through.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isJournal(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = '\0';
    const char* slash = strrchr(path, '/');
    return slash != nullptr && strcmp(slash, "/.journal") == 0;
}

std::atomic<bool> cut{false};

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    const char* flag = getenv("VLORM_TEST_JOURNAL_WRITES_FAIL");
    if (flag == nullptr || access(flag, F_OK) != 0 || !isJournal(fd)) return real(fd, bytes, count);
    if (cut.exchange(false) || count < 2) {
        errno = ENOSPC;
        return -1;
    }
    cut = true;
    return real(fd, bytes, count / 2);
}
