#include "TQURL.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "PThrow.h"
#include "os/OsError.h"
#include "os/OsMappedFile.h"
#include "pError.h"
#include "pHTTPStream.h"

namespace {

const char kContentBadResponse[] = "TQURL::getContentToBuffer():BadResponse";

// A failure passed on from one of the reading operations: the exception
// gains this operation's location and is logged again, for the caller to
// throw as a plain TQException, whatever its class was.
TQException relayed(const TQException& caught, const PThrowSite& site) {
    TQException copy(caught);
    vloPrepareThrow(copy, site);
    return copy;
}

// A local file named from an address is written into the current directory
// only: a plain name, no directory part, not "." or "..".
bool isPlainFileName(const char* name) {
    return name && *name && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
           strcmp(name, "..") != 0;
}

// A reply body longer than the library holds in memory cannot be used: it
// is refused as a bad response, before anything is received into a buffer
// sized from it.
void refuseLongBody(pHTTPStream* stream, unsigned long length, const char* function, const char* appended) {
    if (length <= pHTTPStream::kMaxBodyLength) return;
    stream->disconnect();
    throwUsageError(370, function, appended);
}

// A buffer for `length` content bytes and the closing zero; a length beyond
// the body limit is refused as storage the library will not give.
char* newContentBuffer(unsigned long length, const char* label) {
    unsigned long size = 0;
    char* buffer = nullptr;
    if (length <= pHTTPStream::kMaxBodyLength && !__builtin_add_overflow(length, 1UL, &size))
        buffer = new (std::nothrow) char[size];
    if (!buffer) throw pError::failure(static_cast<int>(os::ERROR_NOT_ENOUGH_MEMORY_CODE), {label, length});
    return buffer;
}

}  // namespace

TQURL::TQURL() : _stream(new pHTTPStream()), _port(0), _content(nullptr) {}

TQURL::TQURL(const char* address) : _stream(new pHTTPStream()), _port(0), _address(address ? address : ""), _content(nullptr) {
    try {
        parseURL();
    } catch (...) {
        delete _stream;
        throw;
    }
}

TQURL::TQURL(const char* protocol, const char* host, int port, const char* file)
    : _stream(new pHTTPStream()),
      _port(port),
      _host(host ? host : ""),
      _protocol(protocol ? protocol : ""),
      _file(file ? file : ""),
      _content(nullptr) {}

TQURL::TQURL(const char* protocol, const char* host, const char* file) : TQURL(protocol, host, 0, file) {}

TQURL::TQURL(TQURL*) : TQURL() {}

TQURL::TQURL(TQURL*, const char* address) : TQURL(address) {}

TQURL::~TQURL() {
    delete _stream;
    delete[] _content;
}

void TQURL::set(TQString protocol, TQString host, int port, TQString file, TQString ref) {
    _protocol = protocol;
    _host = host;
    _port = port;
    _file = file;
    _ref = ref;
}

TQString TQURL::getProtocol() { return _protocol; }

TQString TQURL::getHost() { return _host; }

int TQURL::getPort() { return _port; }

TQString TQURL::getFile() { return _file; }

TQString TQURL::getRef() { return _ref; }

TQString TQURL::toExternalForm() { return _protocol + "://" + _host + ":" + TQString(_port) + _ref + _file; }

TQString TQURL::toString() { return toExternalForm(); }

int TQURL::equals(TQURL* other) {
    return other && _file == other->_file && _ref == other->_ref && _host == other->_host &&
                   _port == other->_port && _protocol == other->_protocol
               ? 1
               : 0;
}

int TQURL::sameFile(TQURL* other) {
    return other && _file == other->_file && _host == other->_host && _port == other->_port &&
                   _protocol == other->_protocol
               ? 1
               : 0;
}

int TQURL::hashCode() { return _content ? static_cast<signed char>(_content[0]) : 0; }

// The scheme is the text before the first ":", exactly "http", "ftp" or
// "file"; what follows "//" up to ":" or "/" is the host, a ":" right after
// the host starts the port, and the path splits at its last "/" into ref
// (the directory, with both slashes) and file.
void TQURL::parseURL() {
    if (_address.GetLength() == 0) throwUsageError(303, "TQURL::parseURL", "TQURL::parseURL()");
    std::string text(_address.GetString(), _address.GetLength());
    for (char& c : text)
        if (c == '\\') c = '/';
    const size_t colon = text.find(':');
    if (colon == std::string::npos) throwUsageError(303, "TQURL::parseURL", "TQURL::parseURL()");
    const std::string scheme = text.substr(0, colon);
    int port;
    if (scheme == "http")
        port = 80;
    else if (scheme == "ftp")
        port = 21;
    else if (scheme == "file")
        port = 0;
    else
        throwUsageError(303, "TQURL::parseURL", "TQURL::parseURL()");

    std::string rest = text.substr(colon + 1);
    const bool network = scheme != "file";
    std::string host;
    std::string path = rest;
    if (rest.find("//") != std::string::npos) {
        rest = rest.size() > 2 ? rest.substr(2) : std::string();
        path = rest;
        if (network) {
            const size_t end = rest.find_first_of(":/");
            host = rest.substr(0, end);
            path.clear();
            if (end != std::string::npos && rest[end] == ':') {
                const size_t slash = rest.find('/', end);
                port = atoi(rest.substr(end + 1, slash == std::string::npos ? std::string::npos : slash - end - 1).c_str());
                if (slash != std::string::npos) path = rest.substr(slash);
            } else if (end != std::string::npos) {
                path = rest.substr(end);
            }
        }
    }
    _protocol = scheme.c_str();
    _port = port;
    _host = host.c_str();
    if (network) {
        const size_t last = path.rfind('/');
        _ref = last == std::string::npos ? "" : path.substr(0, last + 1).c_str();
        _file = last == std::string::npos ? path.c_str() : path.substr(last + 1).c_str();
    } else {
        _ref = "";
        _file = path.c_str();
    }
    _address = "";
}

// One request: the method line, then the fixed header lines. The reader
// undoes no content coding and sends no body, so it asks for none and
// announces none.
void TQURL::initConnection(const char* method) {
    const bool get = strcmp(method, "GET ") == 0;
    try {
        _stream->setPort(_port);
        _stream->setHost(_host);
        _stream->setTargetFileName(_file);
        TQString requestLine = TQString(method) + _ref + "/" + _file + " HTTP/1.1";
        TQString hostLine = TQString("Host: ") + _host + ":" + TQString(_port);
        _stream->_buildHTTPHeader(6, static_cast<const char*>(requestLine), "Accept: */*",
                                  static_cast<const char*>(hostLine), "Accept-language: en-us",
                                  "Connection: close", "Accept-charset: utf-8");
        _stream->Connect();
        _stream->SendHeader();
        _stream->GetObjectInfo(get);
    } catch (const TQException& e) {
        throw relayed(e, "TQURL::initConnection");
    }
    if (get && !_stream->isStatusOK()) {
        _stream->disconnect();
        throwUsageError(370, "TQURL::initConnection", "TQURL::initConnection():BadResponse");
    }
}

void TQURL::_freeContent() {
    delete[] _content;
    _content = nullptr;
    _stream->setContent(nullptr);
}

char* TQURL::_keepContent(char* buffer, unsigned long length) {
    buffer[length] = '\0';
    _content = buffer;
    _stream->setContent(_content);
    return _content;
}

void TQURL::_dropContent(char* buffer, const TQException& caught, const PThrowSite& site) {
    delete[] buffer;
    _freeContent();
    throw relayed(caught, site);
}

int TQURL::isFileFound() {
    if (_protocol == "file") return os::fileExists(_file) ? 1 : 0;
    try {
        initConnection("HEAD ");
        const int found = _stream->isStatusOK() ? 1 : 0;
        _stream->disconnect();
        return found;
    } catch (const TQException& e) {
        throw relayed(e, "TQURL::isFileFound");
    }
}

char* TQURL::getContentToBuffer() {
    char* buffer = nullptr;
    try {
        _freeContent();
        if (_protocol == "file") return getFileToBuffer(_file);
        initConnection("GET ");
        const unsigned long announced = _stream->isLengthAnnounced() ? _stream->getContentLength() : 0;
        refuseLongBody(_stream, announced, "TQURL::getContentToBuffer", kContentBadResponse);
        buffer = newContentBuffer(announced, "[Content length]");
        _stream->RecvBuffer(&buffer);
        _stream->disconnect();
        refuseLongBody(_stream, _stream->getContentLength(), "TQURL::getContentToBuffer", kContentBadResponse);
        return _keepContent(buffer, _stream->getContentLength());
    } catch (const TQException& e) {
        _dropContent(buffer, e, "TQURL::getContentToBuffer");
    }
}

char* TQURL::getFileToBuffer(TQString path) {
    char* buffer = nullptr;
    try {
        _freeContent();
        _stream->OpenFile(path, pHTTPStream::ACCESS_READ, pHTTPStream::OPEN_EXISTING, true);
        const unsigned long length = _stream->getContentLength();
        try {
            buffer = newContentBuffer(length, "[File size]");
        } catch (...) {
            _stream->CloseFile();
            throw;
        }
        _stream->CopyMap(buffer);
        return _keepContent(buffer, length);
    } catch (const TQException& e) {
        _dropContent(buffer, e, "TQURL::getFileToBuffer");
    }
}

TQString TQURL::getLine() {
    if (!_content) getContentToBuffer();
    return _stream->getLine();
}

int TQURL::isEOBuffer() { return _stream->isEOBuffer(); }

void TQURL::resetBuffer() { _stream->resetBuffer(); }

TQString TQURL::getContent() {
    if (_protocol == "file") {
        try {
            getToFile(_file);
        } catch (const TQException& e) {
            throw relayed(e, "TQURL::getContent");
        }
        return _file;
    }
    try {
        if (!isPlainFileName(_file))
            throwUsageError(303, "TQURL::getContent", "TQURL::getContent()");
        initConnection("GET ");
        if (_stream->isLengthAnnounced()) {
            _stream->OpenFile(_file, pHTTPStream::ACCESS_READ | pHTTPStream::ACCESS_WRITE,
                              pHTTPStream::CREATE_ALWAYS, false);
            _stream->CreateFileMap(pHTTPStream::PROTECT_READWRITE);
            _stream->RecvMap();
        } else {
            // No length announced: the body runs to the close.
            char* body = nullptr;
            _stream->RecvBuffer(&body);
            const std::unique_ptr<char[]> owned(body);
            _stream->setContent(_content);
            refuseLongBody(_stream, _stream->getContentLength(), "TQURL::getContent",
                           "TQURL::getContent():BadResponse");
            _stream->WriteFile(_file, body, _stream->getContentLength());
        }
        _stream->disconnect();
    } catch (const TQException& e) {
        throw relayed(e, "TQURL::getContent");
    }
    return _file;
}

TQString TQURL::getToFile(TQString path) {
    const char* text = path;
    const char* slash = strrchr(text, '/');
    TQString name = slash ? slash + 1 : text;
    try {
        if (!isPlainFileName(name))
            throwUsageError(303, "TQURL::getToFile", "TQURL::getToFile()");
        // Copying a file onto itself would cut it to nothing before reading.
        if (os::isSameFile(text, name)) return name;
        _stream->OpenFile(text, pHTTPStream::ACCESS_READ, pHTTPStream::OPEN_EXISTING, true);
        _stream->setTargetFileName(name);
        _stream->CopyMap(nullptr);
    } catch (const TQException& e) {
        throw relayed(e, "TQURL::getToFile");
    }
    return name;
}

TQString TQURL::saveContentToFile(char* buffer) {
    if (!buffer) buffer = _content;
    if (!buffer)
        throwUsageError(303, "TQURL::saveContentToFile", "TQURL::saveContentToFile()");
    if (!isPlainFileName(_file))
        throwUsageError(303, "TQURL::saveContentToFile", "TQURL::saveContentToFile()");
    _stream->WriteFile(_file, buffer, _stream->getContentLength());
    return _file;
}

unsigned long TQURL::getContentLength() { return _stream->getContentLength(); }

void TQURL::setContentLength(unsigned long length) { _stream->setContentLength(length); }

void TQURL::getTimeOut(int* seconds, int* microseconds) { _stream->getTimeOut(seconds, microseconds); }

void TQURL::setTimeOut(int seconds, int microseconds) { _stream->setTimeOut(seconds, microseconds); }

void TQURL::setVariableLength(int on) { _stream->setVariableLength(on != 0); }
