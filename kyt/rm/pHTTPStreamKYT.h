#pragma once
// One resource-manager exchange at a time: the request fields, the request
// header (or content URL) built from them, the connection, the reply, and
// the content moved from or into memory, a stream or a mapped file. Every
// content object owns one and reuses it; an end-of-transaction worker makes
// one per notice. Network and file failures leave through pXDOErrorKYT.
// Internal to the connector; exported only for its tests.
//
// Fields are held whole: a value is sent exactly as set or, when it holds a
// CR, LF or other control byte that would split the request, refused before
// anything is sent. Reply fields are cleared at every connect, so no reply
// shows a field of an earlier one.
#include <netinet/in.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>

#include "PKeptRoomsOperators.h"
#include "PLogHolderKYT.h"
#include "TQException.h"
#include "pHTTPOptionsKYT.h"
#include "pRMReplyKYT.h"
#include "vloexport.h"

class PLogManagerKYT;
class TQString;
class pSocketKYT;
class tqDatastore;

namespace std {
class strstream;
}

class VLO_EXPORT pHTTPStreamKYT {
public:
    // File access, disposition and mapping protection, numbered as the
    // Windows calls the content objects were written for number them.
    static constexpr uint32_t GENERIC_READ_ACCESS = 0x80000000u;
    static constexpr uint32_t GENERIC_WRITE_ACCESS = 0x40000000u;
    static constexpr uint32_t CREATE_ALWAYS_DISPOSITION = 2;
    static constexpr uint32_t OPEN_EXISTING_DISPOSITION = 3;
    static constexpr uint32_t PAGE_READONLY_PROTECT = 2;
    static constexpr uint32_t PAGE_READWRITE_PROTECT = 4;
    // Views and socket buffers move in units of 64 KB, whatever the page.
    static constexpr uint32_t GRANULARITY = 65536;

    pHTTPStreamKYT();
    explicit pHTTPStreamKYT(tqDatastore* datastore);
    pHTTPStreamKYT(const pHTTPStreamKYT& other);
    ~pHTTPStreamKYT();

    // Some 2.5 KB, made for every content object and every end of a
    // transaction: a thread reuses the memory of the streams it freed (see
    // PKeptRooms.h) instead of the heap's slow path for blocks that size.
    VLO_KEPT_ROOMS_OPERATORS

    void setDatastore(tqDatastore* datastore);

    // Request fields.
    void setServlet(const char* path);
    // Keeps the name and resolves it: by name when it holds a byte of 64
    // or above, else as a dotted IPv4 address.
    void setHost(const char* name);
    void setPort(int port);
    // The resource manager's name as the library server knows it: not sent,
    // only named when the manager cannot be reached.
    void setManagerName(const char* name);
    void setCollection(const char* name);
    void setTargetCollection(const char* name);
    void setContentType(const char* mime);
    void setLibName(const char* tuple);
    void setVersion(short version);
    void setUser(const char* user);
    void setTxId(const char* id);
    void setItemId(const char* id);
    void setToken(const char* token);
    void setTxToken(const char* token);
    void setFileName(const char* name);
    void setFilePath(const char* path);
    void setFileList(const char* list);
    void setContentLength(double length);
    double getContentLength() const;
    void setHostName(const char* name);
    void setUserId(const char* id);
    void setPassword(const char* password);
    void setProtocol(const char* protocol);
    void setThirdPartyPort(int port);
    void setCreateDate(const char* date);
    void setUpdateDate(const char* date);
    void setContentRange(const char* range);
    void setMode(const char* mode);
    void setStreamMode(const char* mode);
    void setStartTime(const char* time);
    void setStopTime(const char* time);
    void setGroup(const char* group);
    void setServerPort(int port);
    void setOffline(int offline);
    void setBitRate(int rate);
    void setDuration(int duration);
    void setObjName(const char* name);
    void setAuthorization(const char* credentials);
    void setOrgFileName(const char* name);
    const char* getOrgFileName() const;
    void setEndTransPath(const char* path);
    void setRetrieveToProtocol(const char* protocol);

    // Request options.
    void setRCList(const char* list);
    std::string getRCList() const;
    void setRMName(const char* name);
    std::string getRMName() const;
    void setRangeLength(double length);
    double getRangeLength() const;
    void setUseRangeLength(bool use);
    bool getUseRangeLength() const;

    // Request builders: each writes one complete request header.
    void BuildStore();
    void BuildStoreFrom();
    void BuildStoreFromAsync();
    void BuildReplaceFrom();
    void BuildReplaceFromAsync();
    void BuildReplace();
    void BuildRetrieve();
    void BuildRetrieveTo();
    void BuildRetrieveToAsync();
    void BuildCacheRetrieve();
    void BuildCatalog();
    void BuildChangeSMS();
    void BuildPlay();
    void BuildDelete();
    // Function 1 rolls back, any other commits.
    void BuildEndTrans(short function);
    // The content URL of a retrieve, every value encoded; with
    // `withAuthorization` an authorization line follows it.
    const char* buildURL(const char* order, int withAuthorization);
    // The request header (or URL) built last.
    const std::string& getHeader() const;

    // The exchange.
    void Connect();
    void SendHeader();
    // The header of a request whose body the caller sends next, at once:
    // header and body may then travel together, and the manager reads
    // them with one wake-up.
    void SendHeader(bool bodyFollows);
    // The header and then the content length's bytes of `data`, which lie
    // in memory, as SendHeader and SendBuffer send them (and fail as they
    // fail), in one call where the socket takes them; `headerSent` tells
    // whether the manager has had the whole header.
    void SendHeaderAndBuffer(const char* data, bool& headerSent);
    // Reads the reply header and, unless the body is content (keepLength)
    // and the status says success, the reply document.
    void GetObjectInfo(bool keepLength);
    bool isStatusOK() const;
    void disconnect();
    void logReturnInfo();
    void resetReturnInfo();

    // The resource manager's return code and message, and the HTTP status
    // line, under their historical names.
    long getStatus() const;
    const char* getRMReturnCode() const;
    const char* getRMMessage() const;
    const pRMReplyKYT& reply() const;

    // Content transfer.
    void OpenFile(const char* name, uint32_t access, uint32_t disposition, bool record);
    void CreateFileMap(uint32_t protect);
    void SendBuffer(const char* data);
    void SendStream(std::strstream* stream);
    void SendMap();
    void RecvBuffer(char* data);
    // The content received into a buffer of its own, which the caller then
    // owns (new[] of the content length, one byte when it is empty); null
    // when there is no memory for it.
    std::unique_ptr<char[]> RecvNewBuffer();
    void RecvStream(std::iostream** stream);
    void RecvMap();

    void setTimeOut(long seconds, long microseconds);
    void getTimeOut(long& seconds, long& microseconds) const;
    // Bounds connecting and each send of later exchanges (-1, the default:
    // the system's own limits). The receive wait is bounded by setTimeOut.
    void setConnectTimeOut(long seconds);
    void setGranularityFactor(int factor);
    void setBufferSize(int size);
    int getBufferSize();
    void setLimitValue(int value);

    static TQString URLEncode(const char* text);
    static char* decodeUTF8String(const char* bytes, int count, int* outCount);
    // A header or URL with credentials, tokens and passwords masked.
    static std::string masked(const std::string& text);

    pSocketKYT* socket();

private:
    pHTTPStreamKYT& operator=(const pHTTPStreamKYT&) = delete;

    // A thread keeps whole streams that content objects gave back.
    friend class PKeptStreamsKYT;
    // As a stream is made, for `datastore`: the state of one just made,
    // its texts and owned objects apart.
    void _start(tqDatastore* datastore);
    // Empties a stream for its next use: every text, the reply, the
    // options, the socket and files, the logger; texts keep rooms up to
    // `mostRoom` bytes.
    void _empty(size_t mostRoom);

    // A thread keeps the rooms of freed streams' texts for the next ones it
    // makes (pHTTPStreamKYT.cpp).
    static std::string pHTTPStreamKYT::* const _ownTexts[34];
    std::string& _text(size_t place);
    void _takeKeptTexts();
    void _keepTexts();

    class SocketSource;

    void _init(tqDatastore* datastore);
    void _makeSocket();
    // The socket made ahead for this thread's next exchange, when there is
    // one it may take, given to `_socket` (whose own is closed); false when
    // a socket must be made.
    bool _takeSpareSocket();
    // One made ahead for the thread's next exchange, while this one waits
    // for its reply, unless the thread has one.
    void _makeSpareSocket();
    // A new socket's state; its buffers as set for the last one.
    void _socketMade(int bufferSize);
    void _applyBufferSize(int size);
    // At most `size` bytes the socket holds, under the read time-out (the
    // time-out raised; -1 and the last error on another failure).
    long _receive(char* bytes, size_t size, double received, bool withCount);
    // The failures of the exchange, for the caller to throw: a receive that
    // timed out and one that failed drop the connection first; a failed
    // send or receive names the socket the exchange had.
    TQXDOError _timeOutFailure(uint32_t code, double received, bool withCount);
    TQXDOError _socketFailure(uint32_t code);
    TQXDOError _receiveFailure(uint32_t code, const void* buffer, double received, double remaining);
    // `placed` bytes of the content are in `buffer` already.
    void _receiveInto(char* buffer, double length, double done, uint64_t placed = 0);
    // The bytes from `sent` on.
    void _sendAll(const char* bytes, double length, bool fromStream, uint64_t sent = 0);
    // Debug lines of a mapped transfer: each view, and the offset after it.
    void _logView(uint64_t offset, uint64_t size);
    void _logOffset(uint64_t offset);
    void _logProcessed(uint64_t done, uint64_t length);
    template <class Move>
    void _mapViews(bool receiving, Move move);
    void _closeFileHandles();
    void _removeCreatedFile();
    void _buildBase(const char* method, const char* order, bool thirdParty, bool encodeContentLength);
    void _buildFrom(const char* order, bool withDates);
    void _buildRetrieveTo(const char* order);
    void _line(const std::string& text);
    // One line of these parts, each checked as _line checks a line but the
    // first, the line's own fixed name.
    void _line(std::initializer_list<std::string_view> parts);
    void _line(std::string_view name, std::string_view value);
    // Lines of this class's own fixed text, each ended by CRLF: appended at
    // once, or line by line through _line when the header is being logged.
    void _fixedLines(std::string_view lines);
    // A header's build: the room made at its start, the room for the next
    // `length` bytes, and its end, where the header's text is cut.
    void _startHeader(size_t room);
    char* _room(size_t length) {
        if (_header.size() < _headerEnd + length) _growRoom(_headerEnd + length);
        return _header.data() + _headerEnd;
    }
    void _growRoom(size_t need);
    void _endHeader();
    void _checkValue(std::string_view value) const;
    // Where a line goes; entry and exit lines are not errors.
    enum class Log { debug, perf, trace, error, entry };
    // Whether a line of that level is written; a caller asks before it
    // builds the line.
    bool _logOn(Log level);
    void _log(Log level, const std::string& text);
    short _userTraceLevel() const;
    // The session's log id, "?" when it has none.
    TQString _logId() const;

    // Request fields.
    std::string _servlet, _host, _collection, _targetCollection, _contentType, _libName;
    std::string _user, _txId, _itemId, _token, _txToken, _fileName, _filePath, _fileList;
    std::string _hostName, _userId, _password, _protocol, _createDate, _updateDate;
    std::string _contentRange, _mode, _streamMode, _startTime, _stopTime, _group, _objName;
    std::string _authorization, _endTransPath, _retrieveToProtocol, _acceptLanguage;
    std::string _managerName;
    int _port;
    short _version;
    double _contentLength;
    int _thirdPartyPort, _serverPort, _offline, _bitRate, _duration;
    pHTTPOptionsKYT* _options;
    std::string _header;
    size_t _headerEnd = 0;      // where the header being built ends in _header
    bool _headerDebug = false;  // the header being built is logged line by line
    // The first lines of the last request built without its lines logged,
    // from its request line to its order: the same for every request of a
    // kind to one manager on one thread, they are copied as they are when
    // every value they hold is the same, and kept from object to object
    // (only the values they were made of can change them: each is compared).
    struct KeptHead {
        std::string bytes;                 // empty: none kept
        const char* kind = nullptr;        // the order (or end-trans function) it was made for
        int port = 0;
        size_t at[5] = {}, size[5] = {};   // where each value lies in `bytes`
    };
    KeptHead _keptHead;
    // The values of a head, in the order KeptHead notes them: the servlet,
    // the end-trans path, the credentials, the language list and the host.
    bool _headKept(const char* kind, const std::string_view (&values)[5]) const;
    void _copyKeptHead();
    void _keepHead(const char* kind, const std::string_view (&values)[5], const size_t (&at)[5]);

    // Connection. A disconnect closes the socket and, unless the socket's
    // entry and exit lines are written, leaves the fresh one to the next use.
    pSocketKYT* _socket;
    int _closedHandle;  // the handle a disconnect closed, for the error texts after it
    sockaddr_in _address;
    bool _byName;  // the host was given as a name (its address from the resolver)
    bool _dottedHeld = false;  // the address is that of _host, a dotted address
    long _timeOutSeconds;
    long _timeOutMicroseconds;
    long _connectTimeOutSeconds;
    // The socket's receive time-out, in microseconds, once set on it.
    bool _readLimitSet = false;
    long long _readLimit = 0;

    // Content transfer.
    uint32_t _granularity;
    int _granularityFactor;
    uint32_t _bufferSize;
    int _appliedBufferSize;
    bool _bufferSizeChosen = false;  // set by the caller, not the default
    int _limitValue;
    int _file;
    bool _mapped;
    bool _mapWritable;
    std::string _createdFile;
    // Content that came in with the last reply header, taken by the next
    // receive before the socket; dropped with the connection. Behind a
    // small reply's header its room holds the whole announced content, so
    // that RecvNewBuffer receives the rest into it and hands it on instead
    // of copying it into another.
    std::unique_ptr<char[]> _early;
    size_t _earlySize = 0;
    size_t _earlyRoom = 0;
    size_t _earlyAt = 0;
    void _dropEarly() {
        _early.reset();
        _earlySize = _earlyRoom = _earlyAt = 0;
    }

    pRMReplyKYT _reply;
    tqDatastore* _datastore;
    PLogHolderKYT _logger;
};

// The streams of content objects: one is made for every part, and making
// and freeing its texts, reply fields, options and logger cost more than
// all of its request's lines. A thread keeps the streams its content
// objects gave back, emptied to the state of a new one, and hands them to
// the next ones it makes: as many as the parts of a fetched block of
// results, freed at the thread's end, none kept under AddressSanitizer.
class VLO_EXPORT PKeptStreamsKYT {
public:
    // One the thread kept, bound to `datastore`, else a new one.
    static std::unique_ptr<pHTTPStreamKYT> make(tqDatastore* datastore);
    // Empties `stream` for the thread's next, or deletes it when the thread
    // keeps enough.
    static void keep(std::unique_ptr<pHTTPStreamKYT> stream);
};
