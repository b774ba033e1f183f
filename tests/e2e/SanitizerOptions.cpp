// The leak checker's options for the end-to-end programs on a library
// server inside PostgreSQL. There the ODBC driver manager loads the driver
// and its client libraries at run time, and some of them keep thread-local
// blocks of their own; the leak checker's tracking of such blocks reads a
// block that is no longer there at exit and crashes in its own tracer,
// after every test has passed. On that kind the checker leaves dynamic
// thread-local blocks out (what it reports then is still a leak); the
// settings a run gives in ASAN_OPTIONS still win.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

extern "C" const char* __asan_default_options();

namespace {

// The sanitizer asks before it is set up and before the C library has its
// environment: the process's own is read from /proc through bare system
// calls, with none of the functions the sanitizer wraps, and unchecked:
// the checker's own memory is not there yet.
__attribute__((no_sanitize("address", "undefined"))) bool onPostgres() {
    static char environment[65536];
    const long fd = ::syscall(SYS_openat, AT_FDCWD, "/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t size = 0;
    while (size < sizeof environment) {
        const long got = ::syscall(SYS_read, fd, environment + size, sizeof environment - size);
        if (got <= 0) break;
        size += static_cast<size_t>(got);
    }
    ::syscall(SYS_close, fd);
    static const char kWanted[] = "VLO_E2E_KIND=postgres";
    const size_t wanted = sizeof kWanted;  // with its terminating NUL
    for (size_t at = 0; at < size;) {
        size_t same = 0;
        while (same < wanted && at + same < size && environment[at + same] == kWanted[same]) ++same;
        if (same == wanted) return true;
        while (at < size && environment[at] != '\0') ++at;
        ++at;
    }
    return false;
}

}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) const char* __asan_default_options() {
    return onPostgres() ? "intercept_tls_get_addr=0" : "";
}
