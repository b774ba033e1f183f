// Showing the content with the application's open handler. The handler is
// an outside program: it is started with an argument vector, never through
// a shell, and a generated file is written where no other user can plant a
// link or read it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "os/OsError.h"
#include "os/OsSpawn.h"
#include "os/OsTempFile.h"
#include "PClsEnvKYT.h"
#include "PLobResourceKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQByteArray.h"
#include "os/OsThread.h"
#include "pXDOErrorKYT.h"

namespace {

constexpr int kLastCounter = 9999999;

// Removes a generated file and its private directory.
void removeTemporary(const TQString& file, const std::string& directory) {
    TQString name = file;
    ::unlink(static_cast<char*>(name));
    ::rmdir(directory.c_str());
}

}  // namespace

TQString PLobResourceKYT::_nextTemporaryName() {
    if (++_openCounter > kLastCounter) _openCounter = 1;
    char address[2 * sizeof(void*) + 1];
    std::snprintf(address, sizeof address, "%lx", reinterpret_cast<unsigned long>(this));
    return _filePrefix + address + TQString(_openCounter) + ".dat";
}

void PLobResourceKYT::open(TQString fileName) {
    _filePrefix = _contentKind == 1 ? "B" : _contentKind == 2 ? "C" : "D";
    _openFileName = "";
    const bool temporary = fileName.length() == 0;
    TQString file = temporary ? _nextTemporaryName() : fileName;
    if (_openHandler.length() == 0) {
        if (_log()->isEnabled_trace()) _log()->trace("PLobResourceKYT:: instanceOpenHandler is empty");
        vloRaise<TQXDOError>(PClsEnvKYT::gantryMsg(7178), 7178, PThrowSite{"PLobResourceKYT::open"});
    }
    std::string directory;
    if (temporary) {
        // The name keeps its form; it lies in a new directory of mode 0700,
        // and the file is made new, never through a link.
        directory = os::tempDirectory() + "/vloopenXXXXXX";
        if (os::makeTempDirectory(directory) != 0)
            vloRaiseKYT<TQUsageError>(5364, {"PLobResourceKYT::open"}, TQString("\n File name = ") + file);
        file = TQString(directory.c_str()) + "/" + file;
        const long size = getContent() != nullptr ? getContent()->length() : 0;
        int fd = ::open(static_cast<char*>(file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        bool written = fd >= 0;
        for (long done = 0; written && done < size;) {
            ssize_t n = ::write(fd, getContent()->getData() + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            done += n > 0 ? n : 0;
        }
        if (fd >= 0 && ::close(fd) != 0) written = false;
        if (!written) {
            removeTemporary(file, directory);
            vloRaiseKYT<TQUsageError>(5364, {"PLobResourceKYT::open"}, TQString("\n File name = ") + file);
        }
    } else if (static_cast<char*>(file)[0] == '-') {
        // A handler must not read the caller's file name as an option.
        file = TQString("./") + file;
    }
    _openFileName = file;
    _startHandler(file, temporary, directory);
}

void PLobResourceKYT::_startHandler(const TQString& file, bool temporary, const std::string& directory) {
    TQString handler = _openHandler;
    TQString name = file;
    if (_synchronous) _traceText(TQString("Statement: ") + handler + " " + name);
    pid_t child = 0;
    const int rc = os::startProgram({static_cast<char*>(handler), static_cast<char*>(name)}, {}, child);
    if (rc != 0) {
        if (temporary) removeTemporary(file, directory);
        throw pXDOErrorKYT::failure(static_cast<int>(os::windowsError(rc)),
                                    {"[Open handler]", static_cast<char*>(handler)});
    }
    if (_synchronous) {
        os::waitProgram(child);
        if (temporary) removeTemporary(file, directory);
        return;
    }
    // Nobody follows the handler, but its exit must still be collected.
    os::startThread([child] { os::waitProgram(child); }).detach();
}
