/*
 * Edits the small text files a client reads its settings from, and creates the folders they lie
 * in. Each edit reads the whole file, rebuilds the text in memory without the old entry, appends
 * the new one and writes everything back, so a replaced entry moves to the end. A connect login
 * goes to the data source first and then, encoded, through the same line edit. File and folder
 * errors surface as std::runtime_error, and buffers that may hold a password are wiped on the way
 * out.
 */
#include "ClientConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "LibraryServer.h"
#include "TabraDataSources.h"
#include "TabraRandom.h"

namespace libserver {

namespace {

const char* const kConnectUser = "VLOCONNECT";

// Whether the line of `text` from `start` to `end` begins with the
// upper-cased `key`, letters compared without case.
bool beginsWith(const std::string& text, size_t start, size_t end, const std::string& key) {
    // The key has to be upper-cased already, since only the text's letters are folded, and only a
    // to z.
    if (end - start < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = text[start + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != key[i]) return false;
    }
    return true;
}

// The whole file; "" when there is none.
std::string readFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return text;
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    }
    // Room for all at once: a text that grows leaves copies of what it held.
    struct stat info {};
    // A failed fstat costs only the reservation; the read loop still takes the whole file.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size) + 1);
    char block[4096];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close and the wiping, which may change errno.
            const int error = errno;
            ::close(fd);
            explicit_bzero(block, sizeof block);
            wipe(text);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
        }
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    explicit_bzero(block, sizeof block);
    return text;
}

void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    // A file that was there keeps its mode through open: set it before the
    // first byte goes in.
    bool written = ::fchmod(fd, mode) == 0;
    for (size_t at = 0; written && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes counts as a failure, so the loop cannot spin; a short write
        // goes on from `at`.
        written = n > 0;
        if (written) at += static_cast<size_t>(n);
    }
    const int error = errno;
    // close can be the first to report a failed write, so its result counts when all bytes seemed
    // written.
    if (::close(fd) != 0 && written) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    if (!written) throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

std::string upperCased(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void makeFolders(const std::string& path) {
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". A folder already there
    // keeps its mode.
    for (size_t pos = 1; pos <= path.size(); ++pos)
        if (pos == path.size() || path[pos] == '/')
            if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create folder " + path.substr(0, pos));
}

std::string clientConfigFolder(const std::string& root) {
    const std::string config = root + "/config";
    makeFolders(root + "/lugmt");
    makeFolders(config);
    putConfigLine(root + "/lugmt/vloluenv.properties", "LUCFGDIR=", "LUCFGDIR=" + config, 0644);
    return config;
}

// Drops each line that begins with `key`, and blank lines, then adds `line` last. The key should
// end in its "=": "LIB=" leaves "LIB1=..." alone, while "LIB" would remove it too.
void putConfigLine(const std::string& path, const std::string& key, const std::string& line, mode_t mode) {
    std::string old = readFile(path);
    // Room for all at once: a text that grows leaves copies of what it held.
    std::string text;
    // The two extra bytes are the newline an unterminated last line gains and the one after
    // `line`.
    text.reserve(old.size() + line.size() + 2);
    for (size_t start = 0; start < old.size();) {
        size_t end = old.find('\n', start);
        if (end == std::string::npos) end = old.size();
        if (end > start && !beginsWith(old, start, end, key)) {
            text.append(old, start, end - start);
            text += '\n';
        }
        start = end + 1;
    }
    wipe(old);
    text += line;
    text += '\n';
    try {
        writeFile(path, text, mode);
    } catch (...) {
        wipe(text);
        throw;
    }
    wipe(text);
}

void putIniSection(const std::string& path, const std::string& name, const std::string& body, mode_t mode) {
    const std::string old = readFile(path);
    // The closing bracket is part of the match, so "[LIB]" does not take "[LIB1]" with it.
    const std::string header = "[" + upperCased(name) + "]";
    std::string text;
    bool inSection = false;
    for (size_t start = 0; start < old.size();) {
        size_t end = old.find('\n', start);
        if (end == std::string::npos) end = old.size();
        // Only a line starting with a bracket changes the state, so a dropped section goes up to
        // the next header, and lines before the first header stay.
        if (end > start && old[start] == '[') inSection = beginsWith(old, start, end, header);
        if (!inSection) text.append(old, start, end - start).append("\n");
        start = end + 1;
    }
    // One blank line between sections.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
    if (!text.empty() && text != "\n") text += "\n";
    else text.clear();
    writeFile(path, text + "[" + name + "]\n" + body, mode);
}

void putConnectLogin(const std::string& alias, const std::string& envFile) {
    std::string password = tabracli::randomText(24);
    const bool stored = tabracli::DataSources::addLogin(alias, {kConnectUser, password, false});
    std::string login;
    login.reserve(std::strlen(kConnectUser) + 1 + password.size());
    login += kConnectUser;
    login += ';';
    login += password;
    wipe(password);
    std::string encoded = encodeBase64(login);
    wipe(login);
    std::string entry;
    entry.reserve(alias.size() + encoded.size() + 3);
    entry += upperCased(alias);
    entry += "=(";
    entry += encoded;
    entry += ')';
    wipe(encoded);
    // Tested only now, when password, login and encoded text are wiped and just `entry` is left to
    // clear before the throw.
    if (!stored) {
        wipe(entry);
        throw std::runtime_error("no data source " + alias);
    }
    try {
        putConfigLine(envFile, upperCased(alias) + "=", entry, 0600);
    } catch (...) {
        wipe(entry);
        throw;
    }
    wipe(entry);
}

}  // namespace libserver
