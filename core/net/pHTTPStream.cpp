#include "pHTTPStream.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "os/OsError.h"
#include "os/OsMappedFile.h"
#include "os/OsSocket.h"
#include "PThrow.h"
#include "pError.h"
#include "pSocket.h"

namespace {

const char kCRLF[] = "\r\n";

bool holdsLineBreak(const char* text) { return text && strpbrk(text, "\r\n") != nullptr; }

// What a request header that would hold a line break is refused with.
const char kLineBreakRefused[] = "Line break in request header";

// "Name:" at the start of a header line, the name in any case.
bool isHeader(const std::string& line, const char* name) {
    const size_t length = strlen(name);
    return line.size() > length && strncasecmp(line.c_str(), name, length) == 0 &&
           line[length] == ':';
}

// The announced body length: a number too large for an unsigned long reads
// as the largest one, which every limit on a body refuses, never as what it
// would wrap to.
unsigned long parseLength(const char* digits) {
    errno = 0;
    const unsigned long value = strtoul(digits, nullptr, 10);
    return errno == ERANGE ? ULONG_MAX : value;
}

// A Content-Length value: digits only, blanks or tabs around them, the
// line's CR LF after. Anything else (a sign, a second number, a letter, an
// empty value) is no length at all.
bool isPlainLength(const std::string& line, size_t from) {
    size_t end = line.size();
    if (end > from && line[end - 1] == '\n') --end;
    if (end > from && line[end - 1] == '\r') --end;
    while (from < end && (line[from] == ' ' || line[from] == '\t')) ++from;
    while (end > from && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    if (from == end) return false;
    for (size_t i = from; i < end; ++i)
        if (!isdigit(static_cast<unsigned char>(line[i]))) return false;
    return true;
}

// The status code after the version; a number that does not fit an int is
// no status (0), not the success code it might wrap to.
int parseStatus(const char* text) {
    errno = 0;
    const long value = strtol(text, nullptr, 10);
    return errno == ERANGE || value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

}  // namespace

pHTTPStream::pHTTPStream()
    : _socket(nullptr),
      _content(nullptr),
      _readPosition(0),
      _statusCode(0),
      _port(0),
      _granularityFactor(1),
      _bufferSize(0),
      _granularity(os::allocationGranularity()),
      _contentLength(0),
      _lengthAnnounced(false),
      _file(-1),
      _mapped(false),
      _mapWritable(false),
      _viewLength(0),
      _variableLength(false),
      _timeOutSeconds(10),
      _timeOutMicroseconds(0) {
    memset(&_remote, 0, sizeof(_remote));
    _remote.sin_family = AF_INET;
    if (_granularity == 0) throw pError::failure(-1, {"System information granularity allocation error"});
    _bufferSize = _granularityFactor * _granularity;
    _socket = new pSocket();
    _setSocketBuffers();
}

pHTTPStream::~pHTTPStream() {
    if (_file >= 0) os::fileClose(_file);
    delete _socket;
}

pSocket* pHTTPStream::socket() { return _socket; }

void pHTTPStream::_setSocketBuffers() {
    if (_bufferSize <= 0) return;
    int size = _bufferSize;
    _socket->setOption(SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    _socket->setOption(SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
}

void pHTTPStream::setHost(const char* name) {
    _host = name ? name : "";
    uint32_t address = 0;
    bool byName = false;
    for (unsigned char c : _host)
        if (c >= 64) byName = true;
    if (byName) {
        uint32_t code = os::resolveIPv4(_host.c_str(), &address);
        if (code != 0) throw pError::failure(static_cast<int>(code), {"[Host]", _host.c_str()});
    } else if (!os::parseIPv4(_host.c_str(), &address)) {
        throw pError::failure(static_cast<int>(os::WSAHOST_NOT_FOUND_CODE), {"[Host]", _host.c_str()});
    }
    _remote.sin_family = AF_INET;
    _remote.sin_addr.s_addr = address;
}

void pHTTPStream::setPort(int port) {
    _port = port;
    _remote.sin_port = htons(static_cast<uint16_t>(port));
}

void pHTTPStream::_buildHTTPHeader(int lines, ...) {
    std::string request;
    std::string boundary;
    bool withBoundary = false;
    va_list args;
    va_start(args, lines);
    for (int line = 0; line < lines; ++line) {
        const char* text = va_arg(args, const char*);
        if (text && strcmp(text, "*") == 0) {
            const int n = va_arg(args, int);
            for (int pair = 0; pair < n / 2; ++pair) {
                const int kind = va_arg(args, int);
                if (kind == 1) {
                    request += std::to_string(va_arg(args, int));
                    continue;
                }
                const char* piece = va_arg(args, const char*);
                if (holdsLineBreak(piece)) {
                    va_end(args);
                    throw pError::failure(-1, {kLineBreakRefused});
                }
                request += piece ? piece : "";
                if (kind == 2) {
                    boundary = piece ? piece : "";
                    withBoundary = true;
                }
            }
        } else {
            if (holdsLineBreak(text)) {
                va_end(args);
                throw pError::failure(-1, {kLineBreakRefused});
            }
            request += text ? text : "";
        }
        request += kCRLF;
    }
    request += kCRLF;
    if (withBoundary) {
        const int m = va_arg(args, int);
        for (int field = 0; field < m - 1; ++field) {
            const char* name = va_arg(args, const char*);
            const char* value = va_arg(args, const char*);
            if (holdsLineBreak(name)) {
                va_end(args);
                throw pError::failure(-1, {kLineBreakRefused});
            }
            request += boundary + kCRLF + "Content-Disposition: form-data; name=\"" + (name ? name : "") +
                       "\"" + kCRLF + kCRLF + (value ? value : "") + kCRLF;
        }
        const char* name = va_arg(args, const char*);
        const char* fileName = va_arg(args, const char*);
        if (holdsLineBreak(name) || holdsLineBreak(fileName)) {
            va_end(args);
            throw pError::failure(-1, {kLineBreakRefused});
        }
        request += boundary + kCRLF + "Content-Disposition: form-data; name=\"" + (name ? name : "") +
                   "\"; filename=\"" + (fileName ? fileName : "") + "\"" + kCRLF +
                   "Content-Type: text/plain" + kCRLF + kCRLF;
    }
    va_end(args);
    _request = request;
}

void pHTTPStream::Connect() {
    _socket->reset();
    _setSocketBuffers();
    if (_socket->connect(reinterpret_cast<const sockaddr*>(&_remote), sizeof(_remote)) != 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                               _socket->getSocket(), "[Addr]", static_cast<const void*>(&_remote)});
}

void pHTTPStream::SendHeader() {
    // A stream socket may take less than offered: send until all is out.
    size_t sent = 0;
    while (sent < _request.size()) {
        long n = _socket->send(_request.data() + sent, static_cast<int>(_request.size() - sent));
        if (n < 0)
            throw pError::failure(static_cast<int>(os::getLastError()),
                                  {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                   _socket->getSocket()});
        sent += static_cast<size_t>(n);
    }
}

void pHTTPStream::_waitReadable(unsigned long received, bool withCount) {
    const int ready = os::socketWaitReadable(_socket->getSocket(), _timeOutSeconds, _timeOutMicroseconds);
    if (ready > 0) return;
    const int code = ready == 0 ? static_cast<int>(os::WSAETIMEDOUT_CODE) : static_cast<int>(os::getLastError());
    if (withCount)
        throw pError::failure(code, {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                     _socket->getSocket(), "[Bytes received]", received, "[Time out]",
                                     _timeOutSeconds, "//", _timeOutMicroseconds});
    throw pError::failure(code, {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                 _socket->getSocket(), "[Time out]", _timeOutSeconds, "//",
                                 _timeOutMicroseconds});
}

TQXDOError pHTTPStream::_receiveFailure(unsigned long received, unsigned long remaining, const char* buffer) {
    return pError::failure(static_cast<int>(os::getLastError()),
                           {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]", _socket->getSocket(),
                            "[pBuffer]", static_cast<const void*>(buffer), "[Bytes received]", received,
                            "[Bytes remaining for chunk]", remaining});
}

void pHTTPStream::GetObjectInfo(bool stopAtHeaderEnd) {
    _statusLine.clear();
    _statusCode = 0;
    _lengthAnnounced = false;
    unsigned long expected = ULONG_MAX;
    unsigned long counted = 0;
    unsigned long headerBytes = 0;
    bool headerEnded = false;
    // A reply header the reader will not take: the connection is dropped
    // and the reply refused as a bad response, whatever its status said.
    bool refused = false;
    std::string line;
    while (!(headerEnded && counted >= expected)) {
        _waitReadable(counted, false);
        char byte;
        const long n = _socket->recv(&byte, 1);
        if (n == 0) break;
        if (n < 0) throw _receiveFailure(counted, 0, &byte);
        if (headerEnded) {
            ++counted;
            // Body bytes are dropped; only enough of the current line is
            // kept to see an "</HTML>" that ends the reading.
            if (line.size() >= kMaxHeaderBytes) line.erase(0, line.size() - 6);
        } else if (++headerBytes > kMaxHeaderBytes) {
            refused = true;
            break;
        }
        line += byte;
        if (byte != '\n') continue;

        if (line.find("</HTML>") != std::string::npos) break;
        if (!headerEnded) {
            if (isHeader(line, "Content-Length")) {
                const size_t at = strlen("Content-Length:");
                const bool plain = isPlainLength(line, at);
                const char* value = line.c_str() + at;
                while (*value == ' ' || *value == '\t') ++value;
                const unsigned long length = plain ? parseLength(value) : 0;
                // Two lengths that differ leave the body's end unknown.
                refused = !plain || (_lengthAnnounced && length != _contentLength);
                if (refused) break;
                expected = length;
                _contentLength = length;
                _lengthAnnounced = true;
            } else if (line == "\r\n" || line == "\n") {
                headerEnded = true;
                if (stopAtHeaderEnd) break;
            } else if (line.compare(0, 6, "HTTP/1") == 0) {
                _statusLine = line.substr(0, line.find_first_of("\r\n"));
                const size_t blank = _statusLine.find(' ');
                _statusCode = blank == std::string::npos ? 0 : parseStatus(_statusLine.c_str() + blank + 1);
                if (!isStatusOK()) break;
            }
        }
        line.clear();
    }
    if (refused) {
        disconnect();
        throwUsageError(370, "pHTTPStream::GetObjectInfo", "pHTTPStream::GetObjectInfo():BadResponse");
    }
}

bool pHTTPStream::isStatusOK() { return _statusCode >= 200 && _statusCode <= 299; }

const char* pHTTPStream::getStatusLine() { return _statusLine.c_str(); }

const char* pHTTPStream::getRequest() { return _request.c_str(); }

// Everything up to the peer's close, into a buffer that grows by doubling;
// the number of bytes becomes the content length. A failed receive raises:
// a cut-off body is never passed on as complete. Receiving stops one byte
// past the body limit: the caller sees a length above the limit and
// refuses the body, and the buffer never grows beyond the limit plus two.
void pHTTPStream::_recvToClose(char** buffer) {
    constexpr unsigned long kMostBytes = kMaxBodyLength + 2;
    unsigned long size = 1024;
    char* bytes = new char[size]();
    unsigned long received = 0;
    for (;;) {
        if (size - received < 2) {
            if (size == kMostBytes) break;
            const unsigned long grown = size > kMostBytes / 2 ? kMostBytes : size * 2;
            char* larger = new char[grown]();
            memcpy(larger, bytes, received);
            delete[] bytes;
            bytes = larger;
            size = grown;
        }
        try {
            _waitReadable(received, true);
        } catch (...) {
            delete[] bytes;
            throw;
        }
        const long n = _socket->recv(bytes + received, static_cast<int>(size - received - 1));
        if (n == 0) break;
        if (n < 0) {
            delete[] bytes;
            throw _receiveFailure(received, 0, nullptr);
        }
        received += static_cast<unsigned long>(n);
    }
    delete[] *buffer;
    *buffer = bytes;
    _contentLength = received;
}

void pHTTPStream::RecvBuffer(char** buffer) {
    if (_variableLength) {
        _timeOutSeconds = 1;
        _timeOutMicroseconds = 0;
        _recvToClose(buffer);
    } else if (!_lengthAnnounced) {
        _recvToClose(buffer);
    } else {
        unsigned long received = 0;
        while (received < _contentLength) {
            _waitReadable(received, true);
            const unsigned long missing = _contentLength - received;
            const int chunk = missing > INT_MAX ? INT_MAX : static_cast<int>(missing);
            const long n = _socket->recv(*buffer + received, chunk);
            if (n < 0) throw _receiveFailure(received, missing, *buffer);
            if (n == 0) {
                // The server closed before the announced length arrived.
                os::setLastError(os::WSAEDISCON_CODE);
                throw _receiveFailure(received, missing, *buffer);
            }
            received += static_cast<unsigned long>(n);
        }
    }
    setContent(*buffer);
}

void pHTTPStream::RecvMap() {
    unsigned long offset = 0;
    while (offset < _contentLength) {
        char* view = MapView(offset, ACCESS_WRITE);
        const unsigned long length = _viewLength;
        unsigned long filled = 0;
        while (filled < length) {
            const unsigned long missing = length - filled;
            try {
                _waitReadable(offset + filled, true);
            } catch (...) {
                os::unmapView(view, length);
                CloseFile();
                throw;
            }
            const int chunk = missing > INT_MAX ? INT_MAX : static_cast<int>(missing);
            const long n = _socket->recv(view + filled, chunk);
            if (n <= 0) {
                const uint32_t code = n == 0 ? os::WSAEDISCON_CODE : os::getLastError();
                os::unmapView(view, length);
                CloseFile();
                os::setLastError(code);
                throw _receiveFailure(offset + filled, missing, view);
            }
            filled += static_cast<unsigned long>(n);
        }
        UnmapView(view);
        offset += length;
    }
    CloseFile();
}

void pHTTPStream::disconnect() { _socket->reset(); }

void pHTTPStream::OpenFile(const char* name, int access, int creation, bool record) {
    if (_file >= 0) CloseFile();
    _file = creation == CREATE_ALWAYS ? os::fileCreate(name) : os::fileOpenRead(name);
    if (_file < 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[File name]", name ? name : "", "[Access]", access, "[Creation]", creation});
    if (record && creation == OPEN_EXISTING) {
        const int64_t size = os::fileSize(_file);
        _contentLength = size > 0 ? static_cast<unsigned long>(size) : 0;
    }
}

void pHTTPStream::CreateFileMap(int protection) {
    _mapWritable = protection == PROTECT_READWRITE;
    // A writable mapping needs the file extended first: pages past the end
    // of a file have no storage behind them.
    if (_mapWritable && !os::fileSetLength(_file, _contentLength))
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[File handle]", reinterpret_cast<const void*>(static_cast<intptr_t>(_file)),
                               "[Access]", protection, "[File size]", _contentLength});
    _mapped = true;
}

char* pHTTPStream::MapView(unsigned long offset, int access) {
    unsigned long length = _contentLength - offset;
    if (_bufferSize != 0 && static_cast<unsigned long>(_bufferSize) <= length)
        length = static_cast<unsigned long>(_bufferSize);
    _viewLength = length;
    // Empty content needs no mapping.
    if (length == 0) return nullptr;
    void* view = os::mapView(_file, offset, length, access == ACCESS_WRITE);
    if (!view)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Buffer size]", static_cast<unsigned long>(_bufferSize), "[File map]",
                               reinterpret_cast<const void*>(static_cast<intptr_t>(_file)), "[Access]",
                               static_cast<unsigned long>(access), "[File Buffer]", static_cast<const void*>(nullptr)});
    return static_cast<char*>(view);
}

void pHTTPStream::UnmapView(char* view) {
    if (!view) return;
    if (!os::unmapView(view, _viewLength))
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[File handle]", reinterpret_cast<const void*>(static_cast<intptr_t>(_file)),
                               "[File map]", reinterpret_cast<const void*>(static_cast<intptr_t>(_file)),
                               "[File buffer]", static_cast<const void*>(view)});
}

void pHTTPStream::CloseFile() {
    _mapped = false;
    if (_file >= 0) {
        os::fileClose(_file);
        _file = -1;
    }
}

// A file of its own, apart from the one OpenFile holds, so that a copy can
// write while the source is still mapped.
void pHTTPStream::WriteFile(const char* name, const char* bytes, unsigned long length) {
    const int file = os::fileCreate(name);
    if (file < 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[File name]", name ? name : "", "[Access]", ACCESS_READ | ACCESS_WRITE,
                               "[Creation]", static_cast<int>(CREATE_ALWAYS)});
    if (length == 0) {
        os::fileClose(file);
        return;
    }
    if (!os::fileSetLength(file, length)) {
        const uint32_t code = os::getLastError();
        os::fileClose(file);
        throw pError::failure(static_cast<int>(code),
                              {"[File handle]", reinterpret_cast<const void*>(static_cast<intptr_t>(file)),
                               "[Access]", static_cast<int>(PROTECT_READWRITE), "[File size]", length});
    }
    void* view = os::mapView(file, 0, length, true);
    if (!view) {
        const uint32_t code = os::getLastError();
        os::fileClose(file);
        throw pError::failure(static_cast<int>(code),
                              {"[Buffer size]", length, "[File map]",
                               reinterpret_cast<const void*>(static_cast<intptr_t>(file)), "[Access]",
                               static_cast<unsigned long>(ACCESS_WRITE), "[File Buffer]",
                               static_cast<const void*>(nullptr)});
    }
    memcpy(view, bytes, length);
    os::unmapView(view, length);
    os::fileClose(file);
}

void pHTTPStream::CopyMap(char* destination) {
    setGranularityFactor(0);
    CreateFileMap(PROTECT_READ);
    char* view = MapView(0, ACCESS_READ);
    const unsigned long length = _viewLength;
    try {
        if (destination) {
            if (view) memcpy(destination, view, length);
        } else {
            WriteFile(_targetFileName.c_str(), view, length);
        }
    } catch (...) {
        if (view) os::unmapView(view, length);
        CloseFile();
        throw;
    }
    _viewLength = length;
    UnmapView(view);
    CloseFile();
    if (destination) setContent(destination);
}

void pHTTPStream::setTargetFileName(const char* name) { _targetFileName = name ? name : ""; }

void pHTTPStream::setContentLength(unsigned long length) { _contentLength = length; }

unsigned long pHTTPStream::getContentLength() { return _contentLength; }

bool pHTTPStream::isLengthAnnounced() { return _lengthAnnounced; }

void pHTTPStream::setVariableLength(bool on) { _variableLength = on; }

void pHTTPStream::setTimeOut(int seconds, int microseconds) {
    _timeOutSeconds = seconds;
    _timeOutMicroseconds = microseconds;
}

void pHTTPStream::getTimeOut(int* seconds, int* microseconds) {
    if (seconds) *seconds = _timeOutSeconds;
    if (microseconds) *microseconds = _timeOutMicroseconds;
}

// The buffer size must fit an int: it sizes socket buffers and views.
void pHTTPStream::setGranularityFactor(int factor) {
    const double size = static_cast<double>(_granularity) * factor;
    if (size < 0 || size > INT_MAX) throw pError::failure(-1, {"Overflow (granularity factor set too high)"});
    _granularityFactor = factor;
    _bufferSize = static_cast<int>(size);
    if (_bufferSize != 0) setBufferSize(_bufferSize);
}

void pHTTPStream::setBufferSize(int size) {
    if (size < _bufferSize) throw pError::failure(-1, {"Buffer size must be larger than granularity setting"});
    _socket->setOption(SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    _socket->setOption(SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
}

int pHTTPStream::getBufferSize() { return _bufferSize; }

int pHTTPStream::getAllocationGranularity() { return _granularity; }

// Lines are kept whole, however long.
TQString pHTTPStream::getLine() {
    TQString line;
    if (!_content) return line;
    const unsigned long start = _readPosition;
    while (_readPosition < _contentLength) {
        if (_content[_readPosition++] == '\n') break;
    }
    line.SetString(_content + start, _readPosition - start);
    return line;
}

int pHTTPStream::isEOBuffer() { return _readPosition >= _contentLength ? 1 : 0; }

void pHTTPStream::resetBuffer() { _readPosition = 0; }

void pHTTPStream::setContent(char* content) {
    _content = content;
    _readPosition = 0;
}

void pHTTPStream::SendBuffer(char* buffer) {
    unsigned long sent = 0;
    while (sent < _contentLength) {
        const unsigned long rest = _contentLength - sent;
        const long n = _socket->send(buffer + sent, rest > INT_MAX ? INT_MAX : static_cast<int>(rest));
        if (n < 0)
            throw pError::failure(static_cast<int>(os::getLastError()),
                                  {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                   _socket->getSocket()});
        sent += static_cast<unsigned long>(n);
    }
}

void pHTTPStream::SendMap() {
    const unsigned long total = _contentLength;
    unsigned long offset = 0;
    while (offset < total) {
        char* view = MapView(offset, ACCESS_READ);
        const unsigned long length = _viewLength;
        _contentLength = length;
        try {
            SendBuffer(view);
        } catch (...) {
            _contentLength = total;
            os::unmapView(view, length);
            throw;
        }
        _contentLength = total;
        UnmapView(view);
        offset += length;
    }
}
