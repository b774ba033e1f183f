/*
 * Makes uniquely named files and directories from a caller's template, in which the C library
 * picks the name and creates it in one step.
 */
#include "os/OsTempFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "os/OsFault.h"
#include "os/OsProcess.h"

namespace os {

std::string tempDirectory() {
    std::string out = environment("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    if (out.empty()) out = "/tmp";
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

int makeTempFile(std::string& path, int suffixLength) {
    if (int fault = takeFault(Call::makeTempFile)) return fault;
    // The X's are overwritten in a terminated copy, so a failure leaves the caller's path as it
    // was.
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    int fd = ::mkstemps(buffer.data(), suffixLength);
    if (fd < 0) return errno;
    ::close(fd);
    path = buffer.data();
    return 0;
}

int makeTempDirectory(std::string& path) {
    if (int fault = takeFault(Call::makeTempDirectory)) return fault;
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return errno;
    path = buffer.data();
    return 0;
}

}  // namespace os
