#include "pHTTPStreamKYT.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "PByteRooms.h"
#include "PKeptRooms.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "TQString.h"
#include "os/OsError.h"
#include "os/OsMappedFile.h"
#include "os/OsSocket.h"
#include "pRMByteSourceKYT.h"
#include "pSocketKYT.h"
#include "pXDOErrorKYT.h"

// The reply is read from the exchange's socket, each receive under the
// time-out; a piece is what the socket holds. When content may
// follow the reply header, what came in behind the header's empty line is
// the start of the content: it is handed to the exchange, whose next
// receive takes it before the socket (a header taken short of what the
// socket holds would cost a look and a receive more, and a wait and a
// receive more for content that has long arrived with it).
class pHTTPStreamKYT::SocketSource : public pRMByteSourceKYT {
public:
    SocketSource(pHTTPStreamKYT& stream, bool wholeReply) : _stream(stream), _wholeReply(wholeReply) {}

    // Called once the header has been read; a source that raised hands
    // nothing on, as its connection is dropped.
    void handOnRest() {
        if (_wholeReply || _next == _held) return;
        const size_t held = _held - _next;
        // The content announced, when it is no larger than a piece, gets
        // its whole room here: a small part comes with its header.
        const double announced = _stream._contentLength;
        const size_t room =
            announced > static_cast<double>(held) && announced <= static_cast<double>(sizeof _piece)
                ? static_cast<size_t>(announced)
                : held;
        _stream._dropEarly();
        // The room is most often the content a byte array adopts: one that
        // the thread's arrays freed serves it without the shared heap.
        _stream._early.reset(PByteRooms::take(room));
        std::memcpy(_stream._early.get(), _piece + _next, held);
        _stream._earlySize = held;
        _stream._earlyRoom = room;
        _next = _held;
    }

    bool nextByte(char& byte) override {
        if (_next == _held && !_receivePiece()) return false;
        byte = _piece[_next++];
        return true;
    }

    size_t appendLine(std::string& line, size_t most) override {
        if (_next == _held && !_receivePiece()) return 0;
        const size_t n = std::min(most, _held - _next);
        const char* from = _piece + _next;
        const void* lf = std::memchr(from, '\n', n);
        const size_t taken = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - from) + 1 : n;
        line.append(from, taken);
        _next += taken;
        return taken;
    }

    long read(char* bytes, size_t size) override {
        if (_next < _held) {
            const size_t n = std::min(size, _held - _next);
            std::memcpy(bytes, _piece + _next, n);
            _next += n;
            return static_cast<long>(n);
        }
        const long n = _stream._receive(bytes, size, 0, false);
        if (n < 0) {
            const uint32_t code = os::getLastError();
            _stream.disconnect();
            throw _stream._socketFailure(code);
        }
        return n;
    }

    // A reply cut off inside its header is a lost connection, not a reply.
    std::exception_ptr endedInHeader() override {
        _stream.disconnect();
        return std::make_exception_ptr(_stream._socketFailure(os::WSAEDISCON_CODE));
    }

private:
    // False when the peer has closed.
    bool _receivePiece() {
        _next = _held = 0;
        const long got = _stream._receive(_piece, sizeof _piece, 0, false);
        if (got < 0) {
            const uint32_t code = os::getLastError();
            _stream.disconnect();
            throw _stream._socketFailure(code);
        }
        _held = static_cast<size_t>(got);
        return got > 0;
    }

    pHTTPStreamKYT& _stream;
    const bool _wholeReply;
    // Room for a header and a few KB of content behind it, the most that a
    // small part's reply brings.
    char _piece[16384];
    size_t _next = 0;
    size_t _held = 0;
};

pHTTPStreamKYT::pHTTPStreamKYT() : _reply(nullptr) { _init(nullptr); }

pHTTPStreamKYT::pHTTPStreamKYT(tqDatastore* datastore) : _reply(nullptr) { _init(datastore); }

pHTTPStreamKYT::pHTTPStreamKYT(const pHTTPStreamKYT& other) : _reply(nullptr) {
    _init(other._datastore);
    // Every field but the owned objects is a plain copy.
    _servlet = other._servlet, _host = other._host, _collection = other._collection;
    _targetCollection = other._targetCollection, _contentType = other._contentType;
    _libName = other._libName, _user = other._user, _txId = other._txId, _itemId = other._itemId;
    _token = other._token, _txToken = other._txToken, _fileName = other._fileName;
    _filePath = other._filePath, _fileList = other._fileList, _hostName = other._hostName;
    _userId = other._userId, _password = other._password, _protocol = other._protocol;
    _createDate = other._createDate, _updateDate = other._updateDate;
    _contentRange = other._contentRange, _mode = other._mode, _streamMode = other._streamMode;
    _startTime = other._startTime, _stopTime = other._stopTime, _group = other._group;
    _objName = other._objName, _authorization = other._authorization;
    _endTransPath = other._endTransPath, _retrieveToProtocol = other._retrieveToProtocol;
    _port = other._port, _version = other._version, _contentLength = other._contentLength;
    _thirdPartyPort = other._thirdPartyPort, _serverPort = other._serverPort;
    _offline = other._offline, _bitRate = other._bitRate, _duration = other._duration;
    _address = other._address;
    _byName = other._byName;
    _timeOutSeconds = other._timeOutSeconds, _timeOutMicroseconds = other._timeOutMicroseconds;
    _connectTimeOutSeconds = other._connectTimeOutSeconds;
    _granularityFactor = other._granularityFactor, _bufferSize = other._bufferSize;
    _limitValue = other._limitValue;
    _bufferSizeChosen = other._bufferSizeChosen;
    _reply.setText(pRMReplyKYT::ORG_FILE_NAME, other._reply.text(pRMReplyKYT::ORG_FILE_NAME));
    *_options = *other._options;
}

namespace {

// How many texts a stream holds, its reply's thirty, its reply's header
// and its options' two included.
constexpr size_t kOwnTexts = 35;
constexpr size_t kKeptTextCount = kOwnTexts + 3 + 30;

// A larger room, such as a long document's text, goes back to the heap.
constexpr size_t kMostKeptRoom = 2048;

// The rooms of the texts of the streams a thread freed, handed to the next
// streams it makes. A stream is made for every part and every end of a
// transaction, and its names, header lines and reply variables went
// through the heap each time, some ten blocks a stream. Only a text that
// holds a room of its own is kept, emptied, with the place it came from;
// a thread keeps the rooms of a few streams, and once its end has freed
// them it keeps none.
struct KeptTexts {
    static constexpr unsigned kSets = 4;
    struct Set {
        std::string texts[kKeptTextCount];  // the first `count` hold rooms
        unsigned char places[kKeptTextCount];
        unsigned count = 0;
    };
    Set sets[kSets];
    unsigned held = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepTexts = false;  // every block freed where the sanitizer sees it
#else
constexpr bool kKeepTexts = true;
#endif

// Constant-initialised and trivially destroyed, so that a stream freed
// after the thread's end has freed the rooms finds them gone; in static
// TLS, one load off the thread pointer.
constinit thread_local KeptTexts* tKeptTexts __attribute__((tls_model("initial-exec"))) = nullptr;
constinit thread_local bool tKeptTextsClosed __attribute__((tls_model("initial-exec"))) = false;

// Made with the thread's first kept rooms, so that it frees them at the
// thread's end.
void closeKeptTextsAtThreadEnd() {
    struct Closer {
        ~Closer() {
            tKeptTextsClosed = true;
            delete tKeptTexts;
            tKeptTexts = nullptr;
        }
    };
    static thread_local Closer closer;
    (void)closer;
}

}  // namespace

// The stream's own texts, each at the place of its index.
std::string pHTTPStreamKYT::* const pHTTPStreamKYT::_ownTexts[] = {
    &pHTTPStreamKYT::_servlet,        &pHTTPStreamKYT::_host,          &pHTTPStreamKYT::_collection,
    &pHTTPStreamKYT::_targetCollection, &pHTTPStreamKYT::_contentType, &pHTTPStreamKYT::_libName,
    &pHTTPStreamKYT::_user,           &pHTTPStreamKYT::_txId,          &pHTTPStreamKYT::_itemId,
    &pHTTPStreamKYT::_token,          &pHTTPStreamKYT::_txToken,       &pHTTPStreamKYT::_fileName,
    &pHTTPStreamKYT::_filePath,       &pHTTPStreamKYT::_fileList,      &pHTTPStreamKYT::_hostName,
    &pHTTPStreamKYT::_userId,         &pHTTPStreamKYT::_password,      &pHTTPStreamKYT::_protocol,
    &pHTTPStreamKYT::_createDate,     &pHTTPStreamKYT::_updateDate,    &pHTTPStreamKYT::_contentRange,
    &pHTTPStreamKYT::_mode,           &pHTTPStreamKYT::_streamMode,    &pHTTPStreamKYT::_startTime,
    &pHTTPStreamKYT::_stopTime,       &pHTTPStreamKYT::_group,         &pHTTPStreamKYT::_objName,
    &pHTTPStreamKYT::_authorization,  &pHTTPStreamKYT::_endTransPath,  &pHTTPStreamKYT::_retrieveToProtocol,
    &pHTTPStreamKYT::_acceptLanguage, &pHTTPStreamKYT::_managerName,   &pHTTPStreamKYT::_header,
    &pHTTPStreamKYT::_createdFile};

// The stream's texts, then its reply's status line, its options' two texts
// and its reply's fields, each at a place of its own.
std::string& pHTTPStreamKYT::_text(size_t place) {
    static_assert(std::size(_ownTexts) + 1 == kOwnTexts, "every text of the stream");
    static_assert(std::extent_v<decltype(pRMReplyKYT::_texts)> + kOwnTexts + 3 == kKeptTextCount,
                  "every text of the reply");
    if (place < std::size(_ownTexts)) return this->*_ownTexts[place];
    if (place == std::size(_ownTexts)) return _reply._statusLine;
    if (place == kOwnTexts) return _options->rcList;
    if (place == kOwnTexts + 1) return _options->rmName;
    if (place == kKeptTextCount - 1) return _reply._header;
    return _reply._texts[place - kOwnTexts - 2];
}

void pHTTPStreamKYT::_takeKeptTexts() {
    KeptTexts* kept = tKeptTexts;
    if (kept == nullptr || kept->held == 0) return;
    KeptTexts::Set& set = kept->sets[--kept->held];
    for (unsigned i = 0; i < set.count; ++i) _text(set.places[i]) = std::move(set.texts[i]);
    set.count = 0;
}

void pHTTPStreamKYT::_keepTexts() {
    if (!kKeepTexts || tKeptTextsClosed) return;
    KeptTexts* kept = tKeptTexts;
    if (kept == nullptr) {
        kept = new (std::nothrow) KeptTexts();
        if (kept == nullptr) return;
        tKeptTexts = kept;
        closeKeptTextsAtThreadEnd();
    }
    if (kept->held == KeptTexts::kSets) return;
    KeptTexts::Set& set = kept->sets[kept->held++];
    // In the order of _text's places, each text looked at where it lies.
    const auto keep = [&set](std::string& text, size_t place) {
        const size_t room = text.capacity();
        if (room > 15 && room <= kMostKeptRoom) {
            text.clear();
            set.texts[set.count] = std::move(text);
            set.places[set.count++] = static_cast<unsigned char>(place);
        }
    };
    size_t place = 0;
    for (std::string pHTTPStreamKYT::*own : _ownTexts) keep(this->*own, place++);
    keep(_reply._statusLine, place++);
    keep(_options->rcList, place++);
    keep(_options->rmName, place++);
    for (std::string& text : _reply._texts) keep(text, place++);
    keep(_reply._header, place++);
}

void pHTTPStreamKYT::_init(tqDatastore* datastore) {
    _options = new pHTTPOptionsKYT();
    _takeKeptTexts();
    _socket = nullptr;
    _start(datastore);
}

void pHTTPStreamKYT::_start(tqDatastore* datastore) {
    _port = 0;
    _version = 0;
    _contentLength = 0;
    _thirdPartyPort = _serverPort = _offline = _bitRate = _duration = 0;
    _headerDebug = false;
    _headerEnd = 0;
    _closedHandle = -1;
    memset(&_address, 0, sizeof(_address));
    _byName = false;
    _dottedHeld = false;
    _address.sin_family = AF_INET;
    _timeOutSeconds = -1;
    _timeOutMicroseconds = -1;
    _connectTimeOutSeconds = -1;
    _readLimitSet = false;
    _readLimit = 0;
    _granularity = GRANULARITY;
    _granularityFactor = 1;
    _bufferSize = _granularity;
    _appliedBufferSize = 0;
    _bufferSizeChosen = false;
    _limitValue = 500000000;
    _file = -1;
    _mapped = false;
    _mapWritable = false;
    _retrieveToProtocol = "POST";
    // As setDatastore, without a second cleared reply in place of the one
    // just made.
    _datastore = datastore;
    _logger.reset(datastore ? PLogManagerKYT::makeLogManager("pHTTPStreamKYT", datastore)
                        : PLogManagerKYT::makeLogManager("pHTTPStreamKYT"));
    _reply.setLog(_logger);
}

namespace {
[[gnu::noinline, gnu::cold]] void giveRoomBack(std::string& text) { std::string().swap(text); }
}  // namespace

void pHTTPStreamKYT::_empty(size_t mostRoom) {
    _closeFileHandles();
    delete _socket;
    _socket = nullptr;
    _dropEarly();
    // A long text's room goes back to the heap, out of the way of the
    // others, which keep theirs.
    const auto empty = [mostRoom](std::string& text) {
        if (text.capacity() > mostRoom) [[unlikely]]
            giveRoomBack(text);
        else
            text.clear();
    };
    // Laid out text by text: the places are known, and a loop over them
    // cost as much again as the texts' own clearing.
#pragma GCC unroll 40
    for (std::string pHTTPStreamKYT::*own : _ownTexts) empty(this->*own);
    empty(_options->rcList);
    empty(_options->rmName);
    _options->rangeLength = 0;
    _options->useRangeLength = false;
#pragma GCC unroll 40
    for (std::string& text : _reply._texts) empty(text);
    empty(_reply._statusLine);
    empty(_reply._header);
    _reply.clear();
    // Nothing of the datastore stays with a stream that waits for its next.
    _reply.setLog(nullptr);
    _logger.reset();
    _datastore = nullptr;
}

namespace {

// As many as the parts of a fetched block of the cursor's usual 50 rows,
// which are all made before the first is freed.
struct KeptWholeStreams {
    static constexpr unsigned kMost = 64;
    pHTTPStreamKYT* streams[kMost];
    unsigned held = 0;
};

// Constant-initialised and trivially destroyed, as the kept texts are.
constinit thread_local KeptWholeStreams* tKeptStreams __attribute__((tls_model("initial-exec"))) = nullptr;
constinit thread_local bool tKeptStreamsClosed __attribute__((tls_model("initial-exec"))) = false;

void closeKeptStreamsAtThreadEnd() {
    struct Closer {
        ~Closer() {
            tKeptStreamsClosed = true;
            // The texts' rooms are not kept past this either, whichever of
            // the two stocks the thread frees first.
            tKeptTextsClosed = true;
            KeptWholeStreams* kept = tKeptStreams;
            tKeptStreams = nullptr;
            if (kept == nullptr) return;
            for (unsigned i = 0; i < kept->held; ++i) delete kept->streams[i];
            delete kept;
        }
    };
    static thread_local Closer closer;
    (void)closer;
}

}  // namespace

std::unique_ptr<pHTTPStreamKYT> PKeptStreamsKYT::make(tqDatastore* datastore) {
    KeptWholeStreams* kept = tKeptStreams;
    if (kept == nullptr || kept->held == 0) return std::make_unique<pHTTPStreamKYT>(datastore);
    std::unique_ptr<pHTTPStreamKYT> stream(kept->streams[--kept->held]);
    stream->_start(datastore);
    return stream;
}

void PKeptStreamsKYT::keep(std::unique_ptr<pHTTPStreamKYT> stream) {
    if (!stream || !kKeepTexts || tKeptStreamsClosed) return;
    KeptWholeStreams* kept = tKeptStreams;
    if (kept == nullptr) {
        kept = new (std::nothrow) KeptWholeStreams();
        if (kept == nullptr) return;
        tKeptStreams = kept;
        closeKeptStreamsAtThreadEnd();
    }
    if (kept->held == KeptWholeStreams::kMost) return;
    stream->_empty(kMostKeptRoom);
    kept->streams[kept->held++] = stream.release();
}

namespace {
// One a part: as many as the parts' own rooms (TQLobKYT.cpp).
using KeptStreams = PKeptRooms<sizeof(pHTTPStreamKYT), 64>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(pHTTPStreamKYT, KeptStreams)

pHTTPStreamKYT::~pHTTPStreamKYT() {
    _closeFileHandles();
    delete _socket;
    _keepTexts();
    delete _options;
}

void pHTTPStreamKYT::setDatastore(tqDatastore* datastore) {
    PLogManagerKYT* logger = datastore ? PLogManagerKYT::makeLogManager("pHTTPStreamKYT", datastore)
                                       : PLogManagerKYT::makeLogManager("pHTTPStreamKYT");
    _logger.reset(logger);
    _datastore = datastore;
    // Cleared in place: a reply made anew would cost its thirty texts again.
    _reply.clear();
    _reply.setLog(_logger);
}

pSocketKYT* pHTTPStreamKYT::socket() { return _socket; }

namespace {

// Each level's test and writer, in the order of pHTTPStreamKYT::Log.
struct LogLevel {
    bool (PLogManagerKYT::*enabled)();
    void (PLogManagerKYT::*write)(const char*);
};
const LogLevel kLogLevels[] = {
    {&PLogManagerKYT::isEnabled_debug, &PLogManagerKYT::debug},
    {&PLogManagerKYT::isEnabled_perf, &PLogManagerKYT::perf},
    {&PLogManagerKYT::isEnabled_trace, &PLogManagerKYT::trace},
    {&PLogManagerKYT::isEnabled_error, &PLogManagerKYT::error},
    {&PLogManagerKYT::isEnabled_trace_entry_exit, &PLogManagerKYT::trace_entry_exit},
};

}  // namespace

bool pHTTPStreamKYT::_logOn(Log level) {
    const LogLevel& at = kLogLevels[static_cast<std::size_t>(level)];
    return (_logger.get()->*at.enabled)();
}

void pHTTPStreamKYT::_log(Log level, const std::string& text) {
    // The mask is applied only to a line that will be written.
    if (!_logOn(level)) return;
    const std::string line = masked(text);
    const LogLevel& at = kLogLevels[static_cast<std::size_t>(level)];
    (_logger.get()->*at.write)(line.c_str());
}

short pHTTPStreamKYT::_userTraceLevel() const {
    const TQDatastoreKYT* ds = datastoreKYTOf(_datastore);
    return ds ? sessionOfKYT(*const_cast<TQDatastoreKYT*>(ds)).userTraceLevel() : 0;
}

TQString pHTTPStreamKYT::_logId() const {
    TQDatastoreKYT* ds = datastoreKYTOf(_datastore);
    // The session's own text, handed on as it is rather than copied into
    // another string for each request.
    TQString id = ds ? sessionOfKYT(*const_cast<TQDatastoreKYT*>(ds)).logId() : TQString("");
    if (*static_cast<char*>(id) == '\0') id = TQString("?");
    return id;
}

// ---- host, port, socket --------------------------------------------------

namespace {

// The addresses of the host names this process has resolved. Every exchange
// names its host afresh, and asking the resolver each time (files read, maybe
// a name server asked) would cost each exchange more than its connect. A
// name is resolved again once a connect to its address has failed.
class ResolvedHosts {
public:
    bool find(const std::string& name, uint32_t& address) {
        std::lock_guard<std::mutex> lock(_mutex);
        const auto found = _addresses.find(name);
        if (found == _addresses.end()) return false;
        address = found->second;
        return true;
    }
    void keep(const std::string& name, uint32_t address) {
        std::lock_guard<std::mutex> lock(_mutex);
        // A process reaches a handful of resource managers; a flood of
        // names starts the table over rather than growing it.
        if (_addresses.size() >= kMostNames) _addresses.clear();
        _addresses[name] = address;
    }
    void forget(const std::string& name) {
        std::lock_guard<std::mutex> lock(_mutex);
        _addresses.erase(name);
    }

private:
    static constexpr std::size_t kMostNames = 256;
    std::mutex _mutex;
    std::unordered_map<std::string, uint32_t> _addresses;
};

ResolvedHosts& resolvedHosts() {
    // Never destroyed: an exchange on another thread may name its host while
    // the process ends.
    static ResolvedHosts* hosts = new ResolvedHosts();
    return *hosts;
}

}  // namespace

void pHTTPStreamKYT::setManagerName(const char* name) {
    // Kept as it is when it names the same, as every request field is.
    const std::string_view text = name ? std::string_view(name) : std::string_view();
    if (std::string_view(_managerName) != text) _managerName.assign(text);
}

void pHTTPStreamKYT::setHost(const char* name) {
    // The dotted address named again, as a kept stream's next exchange
    // names it: its address is the one read for it last.
    if (_dottedHeld && std::string_view(name ? name : "") == std::string_view(_host)) {
        if (_logOn(Log::debug)) _log(Log::debug, "Hostname: " + _host);
        return;
    }
    _dottedHeld = false;
    _host = name ? name : "";
    if (_logOn(Log::debug)) _log(Log::debug, "Hostname: " + _host);
    uint32_t address = 0;
    bool byName = false;
    for (unsigned char c : _host)
        if (c >= 64) byName = true;
    _byName = byName;
    if (byName) {
        if (!resolvedHosts().find(_host, address)) {
            const uint32_t code = os::resolveIPv4(_host.c_str(), &address);
            if (code != 0) throw pXDOErrorKYT::failure(static_cast<int>(code), {"[Host]", _host.c_str()});
            resolvedHosts().keep(_host, address);
        }
    } else {
        // A dotted address is read once a thread while it stays the one
        // named: every exchange names its host afresh.
        thread_local std::string dotted;
        thread_local uint32_t dottedAddress = 0;
        if (!dotted.empty() && dotted == _host) {
            address = dottedAddress;
        } else if (os::parseIPv4(_host.c_str(), &address)) {
            dotted = _host;
            dottedAddress = address;
        } else {
            // Not a dotted address either: nothing to connect to.
            throw pXDOErrorKYT::failure(static_cast<int>(os::WSAHOST_NOT_FOUND_CODE), {"[Host]", _host.c_str()});
        }
    }
    _address.sin_addr.s_addr = address;
    _dottedHeld = !byName;
}

void pHTTPStreamKYT::setPort(int port) {
    _port = port;
    _address.sin_port = htons(static_cast<uint16_t>(port));
}

namespace {

// A socket made ahead, while the thread waited for a reply, for its next
// exchange: a client connects anew for every exchange, and making the
// socket would otherwise cost a call on the way to each connect, while the
// wait before it costs nothing. It carries no option (the next exchange's
// time-outs are its own). Unconnected, it is nothing a peer sees. It
// belongs to the thread that made it (closed when the thread ends); a
// child process closes its copy, which it shares with its parent.
struct SpareSocket {
    int handle = -1;
    ~SpareSocket() {
        if (handle >= 0) os::socketClose(handle);
    }
};

thread_local SpareSocket spare;

void forgetSpareInChild() {
    if (spare.handle >= 0) os::socketClose(spare.handle);
    spare.handle = -1;
}

}  // namespace

void pHTTPStreamKYT::_makeSocket() {
    if (_socket == nullptr) {
        if (_takeSpareSocket()) return;
        _socket = new pSocketKYT();
        _socketMade(static_cast<int>(_bufferSize));
    } else if (_socket->getSocket() < 0 && !_takeSpareSocket()) {
        // The fresh socket that the last disconnect left to this use.
        _socket->resetSocket();
        _socketMade(_appliedBufferSize > 0 ? _appliedBufferSize : static_cast<int>(_bufferSize));
    }
}

bool pHTTPStreamKYT::_takeSpareSocket() {
    if (spare.handle < 0) return false;
    // A traced socket shows its making and its reset as it always did.
    const bool first = _socket == nullptr;
    if (first) {
        _socket = pSocketKYT::adoptUntraced(spare.handle);
        if (_socket == nullptr) return false;
    } else {
        if (_socket->isTracing()) return false;
        _socket->dropSocket();
        _socket->setSocket(spare.handle);
    }
    spare.handle = -1;
    _socketMade(first || _appliedBufferSize <= 0 ? static_cast<int>(_bufferSize) : _appliedBufferSize);
    return true;
}

void pHTTPStreamKYT::_makeSpareSocket() {
    if (spare.handle >= 0 || _socket == nullptr || _socket->isTracing()) return;
    [[maybe_unused]] static const int childForgets = pthread_atfork(nullptr, nullptr, forgetSpareInChild);
    // A failure here is the next exchange's to meet and tell: it leaves no
    // error of its own behind.
    const int saved = errno;
    const uint32_t last = os::getLastError();
    spare.handle = os::socketCreate(AF_INET, SOCK_STREAM, 0);
    if (spare.handle < 0) os::setLastError(last);
    errno = saved;
}

void pHTTPStreamKYT::_socketMade(int bufferSize) {
    _readLimitSet = false;
    _applyBufferSize(bufferSize);
}

void pHTTPStreamKYT::_applyBufferSize(int size) {
    // The system's own buffers (which grow with the traffic) serve unless
    // the caller chose a size: a new socket per exchange then costs no
    // option calls.
    if (_bufferSizeChosen) {
        _socket->setSockOpt(SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
        _socket->setSockOpt(SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    }
    // Linux reads back twice what was set; the size applied is the answer.
    _appliedBufferSize = size;
}

TQXDOError pHTTPStreamKYT::_socketFailure(uint32_t code) {
    const int handle = _socket == nullptr ? -1 : _socket->getSocket() >= 0 ? _socket->getSocket() : _closedHandle;
    return pXDOErrorKYT::failure(static_cast<int>(code),
                                 {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]", handle});
}

void pHTTPStreamKYT::Connect() {
    // A socket made here is new already (so is the one a disconnect left to
    // this use); one kept from an earlier exchange is replaced.
    const bool fresh = _socket == nullptr || _socket->getSocket() < 0;
    _makeSocket();
    if (!fresh && !_takeSpareSocket()) {
        _socket->resetSocket();
        _socketMade(_appliedBufferSize > 0 ? _appliedBufferSize : static_cast<int>(_bufferSize));
    }
    if (_connectTimeOutSeconds >= 0) {
        // The send time-out bounds a blocking connect as well as each send.
        timeval limit{static_cast<time_t>(_connectTimeOutSeconds), 0};
        _socket->setSockOpt(SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    // A reply field never outlives the exchange that set it, nor does
    // content that came with its header.
    _reply.clear();
    _dropEarly();
    if (_socket->connect(reinterpret_cast<const sockaddr*>(&_address), sizeof(_address)) != 0) {
        const uint32_t code = os::getLastError();
        const int handle = _socket->getSocket();
        // The name may have moved to another address since it was resolved.
        if (_byName) resolvedHosts().forget(_host);
        disconnect();
        const void* address = static_cast<const void*>(&_address);
        if (_managerName.empty())
            throw pXDOErrorKYT::failure(static_cast<int>(code), {"[Remote host name]", _host.c_str(), "[Port]", _port,
                                                                 "[Socket]", handle, "[Addr]", address});
        // A host and port say little to a user of several managers; the
        // name is the one the administration shows.
        throw pXDOErrorKYT::failure(static_cast<int>(code), {"[Remote host name]", _host.c_str(), "[Port]", _port,
                                                             "[Socket]", handle, "[Addr]", address,
                                                             "[Resource manager]", _managerName.c_str()});
    }
    if (_logOn(Log::perf))
        _log(Log::perf, "pHTTPStreamKYT::connect -> connected to " + _host + " on port: " + std::to_string(_port));
}

void pHTTPStreamKYT::SendHeader() { SendHeader(false); }

void pHTTPStreamKYT::SendHeader(bool bodyFollows) {
    _makeSocket();
    size_t sent = 0;
    while (sent < _header.size()) {
        const size_t left = _header.size() - sent;
        const int piece = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        const long n = bodyFollows ? _socket->sendMore(_header.data() + sent, piece)
                                   : _socket->send(_header.data() + sent, piece, 0);
        if (n < 0) {
            const uint32_t code = os::getLastError();
            disconnect();
            throw _socketFailure(code);
        }
        sent += static_cast<size_t>(n);
    }
    if (_logOn(Log::perf)) _log(Log::perf, "pHTTPSreamKYT::SendHeader() sent");
}

void pHTTPStreamKYT::SendHeaderAndBuffer(const char* data, bool& headerSent) {
    _makeSocket();
    headerSent = false;
    const uint64_t length = static_cast<uint64_t>(_contentLength);
    size_t sent = 0;
    uint64_t bodySent = 0;
    // Header and body leave in one call; a socket that takes less is given
    // the rest as the separate sends give it.
    while (sent < _header.size()) {
        const size_t left = _header.size() - sent;
        const long n = os::socketSendTwo(_socket->getSocket(), _header.data() + sent, left, data, length);
        if (n < 0) {
            const uint32_t code = os::getLastError();
            disconnect();
            throw _socketFailure(code);
        }
        const size_t took = static_cast<size_t>(n);
        if (took > left) bodySent = took - left;
        sent += took < left ? took : left;
    }
    headerSent = true;
    if (_logOn(Log::perf)) _log(Log::perf, "pHTTPSreamKYT::SendHeader() sent");
    if (_logOn(Log::entry)) _log(Log::entry, " + ::SendBuffer");
    _sendAll(data, _contentLength, false, bodySent);
    if (_logOn(Log::perf)) _log(Log::perf, "pHTTPSreamKYT::SendBuffer(char*) sent");
    if (_logOn(Log::entry)) _log(Log::entry, " - ::SendBuffer");
}

long pHTTPStreamKYT::_receive(char* bytes, size_t size, double received, bool withCount) {
    const int most = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    const bool limited = !(_timeOutSeconds == -1 && _timeOutMicroseconds == -1);
    const long seconds = _timeOutSeconds > INT_MAX / 1000 ? INT_MAX / 1000 : _timeOutSeconds;
    const long long limit = limited ? static_cast<long long>(seconds) * 1000000 + _timeOutMicroseconds : 0;
    // The socket's receive time-out bounds each receive, set once for all
    // the receives of the socket; without a limit a receive just waits.
    // A limit the option cannot carry (none, or one already passed) is
    // waited for before the receive.
    const long long wanted = limit > 0 ? limit : 0;
    if (wanted != (_readLimitSet ? _readLimit : 0)) {
        const timeval option{static_cast<time_t>(wanted / 1000000), static_cast<suseconds_t>(wanted % 1000000)};
        const bool set =
            os::socketSetOption(_socket->getSocket(), SOL_SOCKET, SO_RCVTIMEO, &option, sizeof option) == 0;
        _readLimitSet = set && wanted > 0;
        _readLimit = _readLimitSet ? wanted : 0;
    }
    if (limited && !_readLimitSet) {
        const int ready = os::socketWaitReadable(_socket->getSocket(), static_cast<int>(seconds),
                                                 static_cast<int>(_timeOutMicroseconds));
        if (ready <= 0)
            throw _timeOutFailure(ready == 0 ? os::WSAETIMEDOUT_CODE : os::getLastError(), received, withCount);
    }
    const long n = _socket->recv(bytes, most, 0);
    if (n < 0 && _readLimitSet && os::getLastError() == os::WSAEWOULDBLOCK_CODE)
        throw _timeOutFailure(os::WSAETIMEDOUT_CODE, received, withCount);
    return n;
}

TQXDOError pHTTPStreamKYT::_timeOutFailure(uint32_t code, double received, bool withCount) {
    const int handle = _socket->getSocket();
    disconnect();
    if (withCount)
        return pXDOErrorKYT::failure(static_cast<int>(code),
                                     {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]", handle,
                                      "[Bytes received]", received, "[Time out]", _timeOutSeconds, "//",
                                      _timeOutMicroseconds});
    return pXDOErrorKYT::failure(static_cast<int>(code),
                                 {"[Remote host name]", _host.c_str(), "[Port]", _port, "[Socket]", handle,
                                  "[Time out]", _timeOutSeconds, "//", _timeOutMicroseconds});
}

void pHTTPStreamKYT::GetObjectInfo(bool keepLength) {
    if (_logOn(Log::entry)) _log(Log::entry, " + ::GetObjectInfo");
    _makeSocket();
    _dropEarly();
    // The request is out: the wait for its reply makes the next exchange's
    // socket.
    _makeSpareSocket();
    SocketSource source(*this, !keepLength);
    const std::string& header = _reply.read(source, keepLength, _contentLength);
    source.handOnRest();
    if (_logOn(Log::debug)) _log(Log::debug, header);
    if (_logOn(Log::entry)) _log(Log::entry, " - ::GetObjectInfo");
}

bool pHTTPStreamKYT::isStatusOK() const { return _reply.isStatusOK(); }

void pHTTPStreamKYT::disconnect() {
    _dropEarly();
    if (!_socket) return;
    // The fresh unconnected socket is nothing a peer sees; it is made by the
    // next use, or at once when the socket's trace shows the reset.
    if (_socket->isTracing()) {
        _socket->resetSocket();
        _readLimitSet = false;
    } else {
        if (_socket->getSocket() >= 0) _closedHandle = _socket->getSocket();
        _socket->dropSocket();
    }
    if (_logOn(Log::perf))
        _log(Log::perf,
             "pHTTPStreamKYT::disconnect -> disconnected from " + _host + " on port: " + std::to_string(_port));
}

long pHTTPStreamKYT::getStatus() const { return _reply.rmReturnCode(); }

const char* pHTTPStreamKYT::getRMReturnCode() const { return _reply.statusLine().c_str(); }

const char* pHTTPStreamKYT::getRMMessage() const { return _reply.rmMessage().c_str(); }

const pRMReplyKYT& pHTTPStreamKYT::reply() const { return _reply; }

void pHTTPStreamKYT::resetReturnInfo() { _reply.resetReturnInfo(); }

void pHTTPStreamKYT::logReturnInfo() {
    if (!_logOn(Log::trace)) return;
    _log(Log::trace, "HTTP Status    = " + _reply.statusLine() + "RM Return Code = " +
                      std::to_string(_reply.rmReturnCode()) + "\nRM Message     = " + _reply.rmMessage());
}

void pHTTPStreamKYT::setTimeOut(long seconds, long microseconds) {
    _timeOutSeconds = seconds;
    _timeOutMicroseconds = microseconds;
}

void pHTTPStreamKYT::setConnectTimeOut(long seconds) { _connectTimeOutSeconds = seconds; }

void pHTTPStreamKYT::getTimeOut(long& seconds, long& microseconds) const {
    seconds = _timeOutSeconds;
    microseconds = _timeOutMicroseconds;
}

char* pHTTPStreamKYT::decodeUTF8String(const char* bytes, int count, int* outCount) {
    return pRMReplyKYT::decodeUTF8String(bytes, count, outCount);
}
