#include "OsFileReplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

std::string _directoryOf(const char* path) {
    const char* slash = strrchr(path, '/');
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

}  // namespace

FILE* openUnshared(const char* path, bool* missing) {
    if (missing) *missing = false;
    if (!path) return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        return nullptr;
    }
    struct stat opened, named;
    // The name must still lead to the locked file: otherwise a rewrite put a
    // new file in its place while we waited, and we hold the old one.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || stat(path, &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino || !S_ISREG(opened.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* in = fdopen(fd, "r");
    if (!in) close(fd);
    return in;
}

FILE* createExclusive(const char* path, FILE* like) {
    if (!path) return nullptr;
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat status;
    if (like && fstat(fileno(like), &status) == 0) mode = status.st_mode & 07777;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    // The umask must not narrow what the replaced file allowed.
    if (fchmod(fd, mode) != 0) {
        close(fd);
        unlink(path);
        return nullptr;
    }
    FILE* out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        unlink(path);
    }
    return out;
}

bool readLine(FILE* in, std::string& line, bool* ended, bool* failed) {
    line.clear();
    if (ended) *ended = false;
    if (failed) *failed = false;
    if (!in) {
        if (failed) *failed = true;
        return false;
    }
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t read = getline(&buffer, &capacity, in);
    if (read < 0) {
        if (failed) *failed = ferror(in) != 0;
        free(buffer);
        return false;
    }
    line.assign(buffer, static_cast<size_t>(read));
    free(buffer);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (ended) *ended = true;
    }
    return true;
}

bool finishWriting(FILE* out) {
    if (!out) return false;
    bool ok = fflush(out) == 0 && !ferror(out);
    if (ok) ok = fsync(fileno(out)) == 0;
    if (fclose(out) != 0) ok = false;
    return ok;
}

bool replaceKeepingBackup(const char* target, const char* replacement, const char* backup) {
    if (!target || !replacement || !backup) return false;
    // The backup is a second name of the current file, so the target has a
    // content at every moment.
    if (unlink(backup) != 0 && errno != ENOENT) return false;
    if (link(target, backup) != 0) return false;
    if (rename(replacement, target) != 0) return false;
    int directory = open(_directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);   // makes the new name last; the rename already took place
        close(directory);
    }
    return true;
}

bool removeFile(const char* path) {
    if (!path) return false;
    return unlink(path) == 0 || errno == ENOENT;
}

}  // namespace os
