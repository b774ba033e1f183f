// The body half of the exchange: local files and their mappings, sending
// and receiving content from and into memory and mapped files one view at a
// time, and the buffer sizes of socket and views.
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "os/OsError.h"
#include "os/OsFileReplace.h"
#include "os/OsMappedFile.h"
#include "pHTTPStreamKYT.h"
#include "pSocketKYT.h"
#include "pXDOErrorKYT.h"

namespace {

int chunk(uint64_t left) { return left > INT_MAX ? INT_MAX : static_cast<int>(left); }

}  // namespace

void pHTTPStreamKYT::setLimitValue(int value) { _limitValue = value; }

void pHTTPStreamKYT::setGranularityFactor(int factor) {
    _makeSocket();
    const double size = static_cast<double>(_granularity) * factor;
    if (!(size > 0 && size < 4294967295.0))
        throw pXDOErrorKYT::failure(-1, {"Overflow (granularity factor set too high)"});
    _granularityFactor = factor;
    _bufferSize = static_cast<uint32_t>(size);
    _bufferSizeChosen = true;
    _applyBufferSize(size > INT_MAX ? INT_MAX : static_cast<int>(size));
}

void pHTTPStreamKYT::setBufferSize(int size) {
    if (size < 0 || static_cast<uint32_t>(size) < _bufferSize)
        throw pXDOErrorKYT::failure(-1, {"Buffer size must be larger than granularity setting"});
    _makeSocket();
    _bufferSizeChosen = true;
    _applyBufferSize(size);
}

int pHTTPStreamKYT::getBufferSize() {
    _makeSocket();
    return _appliedBufferSize;
}

void pHTTPStreamKYT::_closeFileHandles() {
    if (_file >= 0) os::fileClose(_file);
    _file = -1;
    _mapped = false;
}

// A receive into a new file that fails leaves no partial file behind.
void pHTTPStreamKYT::_removeCreatedFile() {
    if (!_createdFile.empty()) os::removeFile(_createdFile.c_str());
    _createdFile.clear();
}

void pHTTPStreamKYT::OpenFile(const char* name, uint32_t access, uint32_t disposition, bool record) {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::OpenFile");
    _closeFileHandles();
    _createdFile.clear();
    // Only a name the caller gives is opened: the original file name may
    // come from a reply, and a symbolic link is never followed.
    const std::string path = name ? name : "";
    const bool create = disposition == CREATE_ALWAYS_DISPOSITION;
    if (!path.empty()) _file = create ? os::fileCreate(path.c_str()) : os::fileOpenReadNoFollow(path.c_str());
    if (_file < 0) {
        const uint32_t code = path.empty() ? os::ERROR_FILE_NOT_FOUND_CODE : os::getLastError();
        _log(Log::error, "pHTTPStreamKYT::OpenFile, File open failed - " + path + ", user - " + _user +
                          ", itemID - " + _itemId + ", txID - " + _txId + ", txToken - ********, libName - " +
                          _libName + ", version - " + std::to_string(_version));
        disconnect();
        // The socket failure's text, number, code and state, raised as a
        // plain exception of this operation.
        const TQXDOError e =
            pXDOErrorKYT::failure(static_cast<int>(code), {"[File name]", path.c_str(), "[Access]",
                                                           static_cast<unsigned int>(access), "[Creation]",
                                                           static_cast<unsigned int>(disposition)});
        vloRaise<TQException>(e.text(0), e.errorId(), PThrowSite{"pHTTPStreamKYT::OpenFile"},
                              PCoreStatics::emptyInserts(), e.errorCode(), e.errorState());
    }
    if (create) _createdFile = path;
    if (record) {
        _fileName = path;
        if (disposition == OPEN_EXISTING_DISPOSITION) {
            const int64_t size = os::fileSize(_file);
            if (size < 0) {
                _closeFileHandles();
                vloRaiseCore<TQUsageError>(370, "pHTTPStreamKYT::OpenFile", path.c_str());
            }
            _contentLength = static_cast<double>(size);
        }
    }
    if (_logOn(Log::entry)) _log(Log::entry, " - ::OpenFile");
}

void pHTTPStreamKYT::CreateFileMap(uint32_t protect) {
    _mapWritable = protect == PAGE_READWRITE_PROTECT;
    // A writable mapping grows the new file to the content length first:
    // pages past a file's end have no storage behind them. The storage is
    // taken in the same call, so that a full disk fails the mapping, and no
    // page filled later has to find a block of its own.
    if (_mapWritable && !os::fileGrowForFilling(_file, static_cast<uint64_t>(_contentLength))) {
        const uint32_t code = os::getLastError();
        disconnect();
        throw pXDOErrorKYT::failure(static_cast<int>(code), {"[File handle]", _file, "[Access]",
                                                             static_cast<int>(protect), "[File size]", _contentLength});
    }
    _mapped = true;
}

void pHTTPStreamKYT::_logProcessed(uint64_t done, uint64_t length) {
    if (!_logger->isEnabled_debug()) return;
    _log(Log::debug, "Processed: " + std::to_string(done) + "\nContentLength: " + std::to_string(length));
}

void pHTTPStreamKYT::_sendAll(const char* bytes, double total, bool fromStream, uint64_t sent) {
    _makeSocket();
    const uint64_t length = static_cast<uint64_t>(total);
    while (sent < length) {
        _logProcessed(sent, length);
        const long n = _socket->send(bytes + sent, chunk(length - sent), 0);
        if (n < 0) {
            const uint32_t code = os::getLastError();
            if (fromStream)
                throw pXDOErrorKYT::failure(static_cast<int>(code),
                                            {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                             _socket->getSocket(), "[pBuffer]", static_cast<const void*>(bytes),
                                             "[Bytes sent]", static_cast<double>(sent)});
            throw pXDOErrorKYT::failure(static_cast<int>(code),
                                        {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]",
                                         _socket->getSocket(), "[pBuffer]", static_cast<const void*>(bytes),
                                         "[Content Length]", total});
        }
        sent += static_cast<uint64_t>(n);
        if (_logger->isEnabled_debug())
            _log(Log::debug, "Bytes sent: " + std::to_string(n) + "\nGap: " + std::to_string(length - sent));
    }
}

void pHTTPStreamKYT::SendBuffer(const char* data) {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::SendBuffer");
    _sendAll(data, _contentLength, false);
    if (_logOn(Log::perf)) _log(Log::perf, "pHTTPSreamKYT::SendBuffer(char*) sent");
    if (_logOn(Log::entry)) _log(Log::entry, " - ::SendBuffer");
}

TQXDOError pHTTPStreamKYT::_receiveFailure(uint32_t code, const void* buffer, double received, double remaining) {
    const int handle = _socket->getSocket();
    disconnect();
    return pXDOErrorKYT::failure(static_cast<int>(code),
                                 {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]", handle, "[pBuffer]",
                                  buffer, "[Bytes received]", received, "[Bytes remaining for chunk]", remaining});
}

// Receives exactly `length` bytes into `buffer`; `done` counts the bytes
// of the whole content received before, for the texts.
void pHTTPStreamKYT::_receiveInto(char* buffer, double total, double done, uint64_t placed) {
    _makeSocket();
    const uint64_t length = static_cast<uint64_t>(total);
    uint64_t received = placed;
    if (_earlyAt < _earlySize && length > received) {
        // What came in with the reply header comes first.
        const uint64_t held = _earlySize - _earlyAt;
        const size_t n = static_cast<size_t>(held < length - received ? held : length - received);
        std::memcpy(buffer + received, _early.get() + _earlyAt, n);
        _earlyAt += n;
        received += n;
        if (_earlyAt == _earlySize) _dropEarly();
    }
    while (received < length) {
        _logProcessed(received, length);
        const long n = _receive(buffer + received, length - received, done + static_cast<double>(received), true);
        if (n <= 0)
            throw _receiveFailure(n == 0 ? os::WSAEDISCON_CODE : os::getLastError(), buffer,
                                  done + static_cast<double>(received), static_cast<double>(length - received));
        received += static_cast<uint64_t>(n);
        if (_logger->isEnabled_debug())
            _log(Log::debug, "Bytes Received: " + std::to_string(n) + "\nGap: " + std::to_string(length - received));
    }
}

void pHTTPStreamKYT::RecvBuffer(char* data) {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::RecvBuffer");
    _receiveInto(data, _contentLength, 0);
    if (_logOn(Log::entry)) _log(Log::entry, " - ::RecvBuffer");
}

std::unique_ptr<char[]> pHTTPStreamKYT::RecvNewBuffer() {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::RecvBuffer");
    const size_t count = static_cast<size_t>(_contentLength);
    std::unique_ptr<char[]> buffer;
    uint64_t placed = 0;
    if (_early && _earlyAt == 0 && count > 0 && _earlyRoom >= count && _earlySize <= count) {
        // The content's start lies at the front of a room made for all of it.
        buffer = std::move(_early);
        placed = _earlySize;
        _dropEarly();
    } else {
        buffer.reset(new (std::nothrow) char[count > 0 ? count : 1]);
        if (!buffer) return buffer;
    }
    _receiveInto(buffer.get(), _contentLength, 0, placed);
    if (_logOn(Log::entry)) _log(Log::entry, " - ::RecvBuffer");
    return buffer;
}

// One view after another, each of the buffer size or the rest of the
// content; offsets are multiples of the buffer size and so of the
// granularity.
// The offset is kept as two 32-bit halves, as the view calls take it.
void pHTTPStreamKYT::_logView(uint64_t offset, uint64_t size) {
    if (!_logger->isEnabled_debug()) return;
    _log(Log::debug, "High: " + std::to_string(static_cast<uint32_t>(offset >> 32)) +
                      "\nBuffer Size: " + std::to_string(size));
}

void pHTTPStreamKYT::_logOffset(uint64_t offset) {
    if (!_logger->isEnabled_debug()) return;
    _log(Log::debug, "High offset: " + std::to_string(static_cast<uint32_t>(offset >> 32)) +
                      "\nLow offset: " + std::to_string(static_cast<uint32_t>(offset & 0xffffffffu)));
}

// The mapped file moves view by view. A view that does not map closes the
// file (a receive also removes the file it was making) and drops the
// connection; a failed move closes the file and, sending, drops the
// connection or, receiving, removes the file. The views come out of a few
// larger mappings, one at a time: a mapping per view would cost a flush of
// address translations on every processor at each unmap and would keep a
// received file's page cache in single pages.
template <class Move>
void pHTTPStreamKYT::_mapViews(bool receiving, Move move) {
    const uint64_t total = static_cast<uint64_t>(_contentLength);
    os::MappedViews views(_file, total, receiving);
    for (uint64_t offset = 0; offset < total;) {
        // A buffer size of 0 makes the rest of the content one view.
        const uint64_t size = _bufferSize == 0 || total - offset < _bufferSize ? total - offset : _bufferSize;
        _logView(offset, size);
        void* view = views.view(offset, size);
        if (!view) {
            const uint32_t code = os::getLastError();
            _closeFileHandles();
            if (receiving) _removeCreatedFile();
            disconnect();
            throw pXDOErrorKYT::failure(static_cast<int>(code),
                                        {"[Buffer size]", static_cast<unsigned int>(_bufferSize), "[File map]", _file,
                                         "[Access]", receiving ? 2 : 4, "[File Buffer]",
                                         static_cast<const void*>(nullptr)});
        }
        try {
            move(view, size, offset);
        } catch (...) {
            views.release();
            _closeFileHandles();
            if (receiving) _removeCreatedFile();
            else disconnect();
            throw;
        }
        offset += size;
        _logOffset(offset);
    }
    views.release();
    _closeFileHandles();
}

void pHTTPStreamKYT::SendMap() {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::SendMap");
    _mapViews(false, [&](void* view, uint64_t size, uint64_t) {
        _sendAll(static_cast<const char*>(view), static_cast<double>(size), true);
    });
    if (_logOn(Log::perf)) _log(Log::perf, "pHTTPSreamKYT::SendMap() sent");
    if (_logOn(Log::entry)) _log(Log::entry, " - ::SendMap");
}

void pHTTPStreamKYT::RecvMap() {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::RecvMap");
    _mapViews(true, [&](void* view, uint64_t size, uint64_t offset) {
        _receiveInto(static_cast<char*>(view), static_cast<double>(size), static_cast<double>(offset));
    });
    _createdFile.clear();
    if (_logOn(Log::entry)) _log(Log::entry, " - ::RecvMap");
}
