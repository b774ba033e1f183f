/*
 * Answers questions about the process, its host and its user from Linux and C library calls. The
 * two id functions keep what the kernel told them and share a fork handler, placed on first use,
 * that makes kept ids stale in a child. The environment functions all come down to
 * environmentText, whose second form leaves in the caller's mark where its search ended, so that
 * the next call can check that one spot first. Host and user look-ups ask the system anew and
 * report failure by their result.
 */
#include "os/OsProcess.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace os {

namespace {

// The process id, asked of the kernel once (unique ids and log lines ask
// for it at every use), and which fork of the process a thread's kept id
// belongs to: a forked child's thread has a new id and the child a new
// process id, so the child's handler forgets both.
std::atomic<uint32_t> keptProcess{0};
std::atomic<uint32_t> forkCount{0};

void forgetAfterFork() {
    keptProcess.store(0, std::memory_order_relaxed);
    // Raising the count outdates ids in thread storage without touching it: an id kept at count 0
    // no longer matches once the child counts 1.
    forkCount.fetch_add(1, std::memory_order_relaxed);
}

// Whether the handler is in place: only then may an id be kept.
bool forgetsAfterFork() {
    // The static is initialized once even when threads race here. A failed registration is
    // remembered too, and every later call then asks the kernel.
    static const bool placed = pthread_atfork(nullptr, nullptr, &forgetAfterFork) == 0;
    return placed;
}

}  // namespace

uint32_t currentThreadId() {
    struct Kept {
        uint32_t id = 0;
        uint32_t fork = 0;
    };
    static thread_local Kept kept;
    const uint32_t fork = forkCount.load(std::memory_order_relaxed);
    if (kept.id != 0 && kept.fork == fork) return kept.id;
    const auto id = static_cast<uint32_t>(syscall(SYS_gettid));
    if (forgetsAfterFork()) kept = Kept{id, fork};
    return id;
}

uint32_t currentProcessId() {
    uint32_t id = keptProcess.load(std::memory_order_relaxed);
    if (id != 0) return id;
    id = static_cast<uint32_t>(getpid());
    if (forgetsAfterFork()) keptProcess.store(id, std::memory_order_relaxed);
    return id;
}

SystemTime systemTime() {
    struct timeval tv{};
    gettimeofday(&tv, nullptr);
    // Cut, not rounded: 999999 microseconds give 999, so the milliseconds stay below 1000.
    return SystemTime{tv.tv_sec, static_cast<int>(tv.tv_usec / 1000)};
}

std::string environment(const char* name) {
    std::string value;
    // The result can be ignored: an unset variable leaves the string empty, just like one set to
    // nothing.
    findEnvironment(name, value);
    return value;
}

bool findEnvironment(const char* name, std::string& value) {
    const char* found = environmentText(name);
    if (!found) return false;
    value = found;
    return true;
}

const char* environmentText(const char* name) { return name ? getenv(name) : nullptr; }

namespace {

// The value of an entry "name=value", null when the entry names another.
const char* valueOf(const char* entry, const char* name) {
    while (*name != '\0' && *entry == *name) ++entry, ++name;
    // The name must be used up exactly where '=' stands: for PATH, "PATHS=x" stops at the S and
    // gives null, "PATH=x" gives "x".
    return *name == '\0' && *entry == '=' ? entry + 1 : nullptr;
}

}  // namespace

[[gnu::hot]] const char* environmentText(const char* name, EnvironmentMark& mark) {
    if (!name) return nullptr;
    char** table = environ;
    if (table != nullptr && table == mark.table) {
        // With an entry in the mark, the same pointer in the same slot is enough, once its name is
        // compared again. Without one, the table must still end at the same index behind the same
        // last entry: after a vain search of 30 entries, slot 30 is null and slot 29 is unchanged.
        if (mark.entry != nullptr) {
            if (table[mark.place] == mark.entry) {
                if (const char* value = valueOf(mark.entry, name)) return value;
            }
        } else if (table[mark.place] == nullptr &&
                   (mark.place == 0 ||
                    (table[mark.place - 1] == mark.last && !valueOf(mark.last, name)))) {
            return nullptr;
        }
    }
    // The first entry of the name, as getenv finds it.
    mark = EnvironmentMark{};
    if (table == nullptr) return nullptr;
    size_t place = 0;
    for (; table[place] != nullptr; ++place) {
        if (const char* value = valueOf(table[place], name)) {
            mark.table = table;
            mark.place = place;
            mark.entry = table[place];
            return value;
        }
    }
    mark.table = table;
    mark.place = place;
    mark.last = place > 0 ? table[place - 1] : nullptr;
    return nullptr;
}

bool hostName(std::string& name) {
    // Zeroed and offered one byte short, so the text is terminated even if a long name is cut.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
    name = buffer;
    return true;
}

bool hostAddress(const std::string& host, std::string& dotted) {
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return false;
    char text[INET_ADDRSTRLEN] = {};
    bool ok = inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr, text,
                        sizeof text) != nullptr;
    freeaddrinfo(result);
    if (ok) dotted = text;
    return ok;
}

bool userName(std::string& name) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with a null result, so both are checked before falling back
    // to USER.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
        name = found->pw_name;
        return true;
    }
    const char* login = getenv("USER");
    if (login && *login) {
        name = login;
        return true;
    }
    return false;
}

std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

void sleepMillis(unsigned long milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

time_t fileModificationTime(const char* path) {
    struct stat st{};
    if (!path || stat(path, &st) != 0) return 0;
    return st.st_mtime;
}

}  // namespace os

#include <sys/utsname.h>

namespace os {

OsVersion osVersion() {
    OsVersion version{0, 0, 0, ""};
    struct utsname names{};
    if (uname(&names) != 0) return version;
    const char* cursor = names.release;
    unsigned long* fields[] = {&version.major, &version.minor, &version.build};
    for (int i = 0; i < 3; ++i) {
        if (*cursor < '0' || *cursor > '9') break;
        char* end = nullptr;
        *fields[i] = strtoul(cursor, &end, 10);
        cursor = end;
        if (i < 2 && *cursor == '.' && cursor[1] >= '0' && cursor[1] <= '9') ++cursor;
        else break;
    }
    version.servicePack = cursor;
    return version;
}

}  // namespace os
