// The holder's client-file work: loading a file, writing the content to
// one, copying one file to another. Every failure is raised; a failed load
// or write leaves the held content as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "PClsEnvKYT.h"
#include "PLobResourceKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQByteArray.h"
#include "os/OsFileRoom.h"
#include "os/OsLargeBlock.h"

namespace {

// Closes a descriptor on every path unless it was closed on purpose.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }
    int release() {
        int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

TQString fileNameText(const TQString& name) { return TQString("\n File name = ") + name; }

// Reads up to `length` bytes, retrying interrupted and partial reads. The
// number read (short only at end of file), or -1.
long readFully(int fd, char* buffer, long length) {
    long done = 0;
    while (done < length) {
        ssize_t n = ::read(fd, buffer + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool writeFully(int fd, const char* data, long length) {
    long done = 0;
    while (done < length) {
        ssize_t n = ::write(fd, data + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

int PLobResourceKYT::loadDataFromFile(TQString path) {
    const char* const function = "PLobResourceKYT::loadDataFromFile";
    const char* given = static_cast<char*>(path);
    TQString orgName = given[0] == ':' ? TQString(given + 1) : path;
    _traceText(TQString("Path: ") + orgName);
    setOrgFileName(orgName);

    const char* name = static_cast<char*>(path);
    struct stat status;
    if (::stat(name, &status) != 0 || status.st_size == 0) vloRaiseKYT<TQUsageError>(5364, {function});
    const long size = static_cast<long>(status.st_size);
    _traceText(TQString("File size: ") + TQString(size) + "\nFile name: " + path);

    Fd fd(::open(name, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) vloRaiseKYT<TQUsageError>(5374, {function});
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) vloRaiseKYT<TQUsageError>(5361, {function});
    // A file of many megabytes fills the new block whole: its pages come in
    // large rather than one small page at a time.
    os::adviseFilledWhole(buffer.get(), static_cast<size_t>(size));
    if (readFully(fd.get(), buffer.get(), size) != size) vloRaiseKYT<TQUsageError>(5378, {function});
    if (::close(fd.release()) != 0) vloRaiseCore<TQUsageError>(353, function, name);

    setContentChanged(1);
    setData(buffer.release(), size, 1);
    return 1;
}

int PLobResourceKYT::strToFile(TQString fileName, int option) {
    const char* const function = "PLobResourceKYT::strToFile";
    const char* name = static_cast<char*>(fileName);
    int flags = -1;
    if (option == 1) flags = O_WRONLY | O_CREAT | O_TRUNC;
    // Test and create in one step, so no file can appear between the two.
    else if (option == 2) flags = O_WRONLY | O_CREAT | O_EXCL;
    else if (option == 3) flags = O_WRONLY | O_CREAT | O_APPEND;
    int opened = -1;
    if (flags != -1) {
        opened = ::open(name, flags | O_CLOEXEC, 0666);
        if (opened < 0 && option == 2 && errno == EEXIST) vloRaiseKYT<TQUsageError>(5362, {function});
    }
    Fd fd(opened);
    if (fd.get() < 0) vloRaiseKYT<TQUsageError>(5364, {function}, fileNameText(fileName));
    const long size = getContent() != nullptr ? getContent()->length() : 0;
    _traceText(TQString("File size: ") + TQString(size) + "\nOption: " + TQString(option));
    if (!writeFully(fd.get(), size > 0 ? getContent()->getData() : "", size) || ::close(fd.release()) != 0)
        vloRaiseKYT<TQUsageError>(5364, {function}, fileNameText(fileName));
    return 0;
}

void PLobResourceKYT::fileToFile(TQString source, TQString target) {
    const char* const function = "PLobResourceKYT::fileToFile";
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[COPY_BUFFER_SIZE]);
    if (!buffer) vloRaiseKYT<TQUsageError>(5361, {function});
    Fd in(::open(static_cast<char*>(source), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) vloRaiseKYT<TQUsageError>(5374, {function});
    // A target that is the source itself (by another name, or a link)
    // already holds what the copy would write: emptied at its open, it
    // would lose the very bytes the copy reads.
    struct stat from {}, to {};
    if (::fstat(in.get(), &from) == 0 && S_ISREG(from.st_mode) && ::stat(static_cast<char*>(target), &to) == 0 &&
        from.st_dev == to.st_dev && from.st_ino == to.st_ino) {
        if (getContentLength() > static_cast<double>(from.st_size)) vloRaiseKYT<TQUsageError>(5378, {function});
        return;
    }
    Fd out(::open(static_cast<char*>(target), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) vloRaiseKYT<TQUsageError>(5374, {function}, fileNameText(target));
    // The content length decides how much is copied, not the source's size;
    // a source that ends sooner is a failed read, never an endless loop.
    const double total = getContentLength() > 0 ? getContentLength() : 0.0;
    // The target's room is reserved for the whole copy before its first
    // chunk, never for more than a file source holds; a copy that fails
    // gives back what it did not fill.
    const bool reserved = S_ISREG(from.st_mode) && total > 0 && from.st_size > 0;
    if (reserved) os::reserveFileRoom(out.get(), static_cast<long>(std::min(total, static_cast<double>(from.st_size))));
    double copied = 0;
    const bool tracing = _log()->isEnabled_trace();
    try {
        while (copied < total) {
            const double left = total - copied;
            const long chunk = left < COPY_BUFFER_SIZE ? static_cast<long>(left) : COPY_BUFFER_SIZE;
            if (readFully(in.get(), buffer.get(), chunk) != chunk) vloRaiseKYT<TQUsageError>(5378, {function});
            if (!writeFully(out.get(), buffer.get(), chunk))
                vloRaiseKYT<TQUsageError>(5361, {function}, fileNameText(target));
            copied += chunk;
            if (tracing)
                _traceText(TQString("Bytes Processed: ") + TQString(copied) + "\nBytes To Process: " +
                           TQString(total - copied));
        }
    } catch (...) {
        if (reserved) os::releaseRoomPastEnd(out.get());
        throw;
    }
    if (::close(out.release()) != 0) vloRaiseKYT<TQUsageError>(5361, {function}, fileNameText(target));
}
