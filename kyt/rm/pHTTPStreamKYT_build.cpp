// The request side of the exchange: field setters, the request headers of
// every order, the content URL and its encoding, and the masking of secrets
// in what is logged.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PLanguageKYT.h"
#include "PLogManagerKYT.h"
#include "TQString.h"
#include "pHTTPStreamKYT.h"
#include "pXDOErrorKYT.h"

namespace {

std::string text(const char* value) { return value ? value : ""; }

// A field is given its new value in the room it has: a stream kept from
// order to order sets the same fields again for each.
std::string_view viewOf(const char* value) { return value ? std::string_view(value) : std::string_view(); }

// A field that holds the value already keeps it: a kept stream's next order
// (a commit's end-trans) most often names the same manager, user, library
// and credentials as the last, and a compare costs less than the copy.
void keep(std::string& field, const char* value) {
    const std::string_view text = viewOf(value);
    if (std::string_view(field) != text) field.assign(text);
}

// Lengths are written without fraction digits, so contents beyond 4 GB are
// exact.
// Written in the caller's room, which a header's line then copies.
std::string_view length(char (&buffer)[64], double value) {
    // A whole length, as nearly every one is, has its digits as they are.
    if (value >= 0.0 && value < 9007199254740992.0 && value == std::floor(value) && !std::signbit(value))
        return std::string_view(
            buffer, static_cast<size_t>(
                        std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(value)).ptr -
                        buffer));
    snprintf(buffer, sizeof(buffer), "%1.0f", value);
    return std::string_view(buffer);
}

std::string length(double value) {
    char buffer[64];
    return std::string(length(buffer, value));
}

// A number's decimal digits, as std::to_string writes them, in the
// caller's room.
std::string_view decimal(char (&room)[16], int value) {
    return std::string_view(room, static_cast<size_t>(std::to_chars(room, room + sizeof room, value).ptr - room));
}

// Runs of fixed lines that every request of a kind carries, in its order.
constexpr std::string_view kEncodingAgent = "accept-encoding: gzip, deflate\r\nuser-agent: KYT/8.3.0.00\r\n";
constexpr std::string_view kKeepAliveAccept = "connection: Keep-Alive\r\naccept: */*\r\n";
const char kNoTx[] = "0000-00-00-00.00.00.000000";

}  // namespace

void pHTTPStreamKYT::setServlet(const char* path) { keep(_servlet, path); }
void pHTTPStreamKYT::setCollection(const char* name) { keep(_collection, name); }
void pHTTPStreamKYT::setTargetCollection(const char* name) { keep(_targetCollection, name); }
void pHTTPStreamKYT::setContentType(const char* mime) { keep(_contentType, mime); }
void pHTTPStreamKYT::setLibName(const char* tuple) { keep(_libName, tuple); }
void pHTTPStreamKYT::setVersion(short version) { _version = version; }
void pHTTPStreamKYT::setUser(const char* user) { keep(_user, user); }
void pHTTPStreamKYT::setTxId(const char* id) { keep(_txId, id); }
void pHTTPStreamKYT::setItemId(const char* id) { keep(_itemId, id); }
void pHTTPStreamKYT::setToken(const char* token) { keep(_token, token); }
void pHTTPStreamKYT::setTxToken(const char* token) { keep(_txToken, token); }
void pHTTPStreamKYT::setFileName(const char* name) { keep(_fileName, name); }
void pHTTPStreamKYT::setFilePath(const char* path) { keep(_filePath, path); }
void pHTTPStreamKYT::setFileList(const char* list) { keep(_fileList, list); }
void pHTTPStreamKYT::setContentLength(double value) { _contentLength = value; }
double pHTTPStreamKYT::getContentLength() const { return _contentLength; }
void pHTTPStreamKYT::setHostName(const char* name) { keep(_hostName, name); }
void pHTTPStreamKYT::setUserId(const char* id) { keep(_userId, id); }
void pHTTPStreamKYT::setPassword(const char* password) { keep(_password, password); }
void pHTTPStreamKYT::setProtocol(const char* protocol) {
    keep(_protocol, protocol);
    for (char& c : _protocol) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}
void pHTTPStreamKYT::setThirdPartyPort(int port) { _thirdPartyPort = port; }
void pHTTPStreamKYT::setCreateDate(const char* date) { keep(_createDate, date); }
void pHTTPStreamKYT::setUpdateDate(const char* date) { keep(_updateDate, date); }
void pHTTPStreamKYT::setContentRange(const char* range) { keep(_contentRange, range); }
void pHTTPStreamKYT::setMode(const char* mode) { keep(_mode, mode); }
void pHTTPStreamKYT::setStreamMode(const char* mode) { keep(_streamMode, mode); }
void pHTTPStreamKYT::setStartTime(const char* time) { keep(_startTime, time); }
void pHTTPStreamKYT::setStopTime(const char* time) { keep(_stopTime, time); }
void pHTTPStreamKYT::setGroup(const char* group) { keep(_group, group); }
void pHTTPStreamKYT::setServerPort(int port) { _serverPort = port; }
void pHTTPStreamKYT::setOffline(int offline) { _offline = offline; }
void pHTTPStreamKYT::setBitRate(int rate) { _bitRate = rate; }
void pHTTPStreamKYT::setDuration(int duration) { _duration = duration; }
void pHTTPStreamKYT::setObjName(const char* name) { keep(_objName, name); }
void pHTTPStreamKYT::setAuthorization(const char* credentials) { keep(_authorization, credentials); }
void pHTTPStreamKYT::setOrgFileName(const char* name) { _reply.setText(pRMReplyKYT::ORG_FILE_NAME, text(name)); }
const char* pHTTPStreamKYT::getOrgFileName() const { return _reply.text(pRMReplyKYT::ORG_FILE_NAME).c_str(); }
void pHTTPStreamKYT::setEndTransPath(const char* path) { keep(_endTransPath, path); }
void pHTTPStreamKYT::setRetrieveToProtocol(const char* protocol) { keep(_retrieveToProtocol, protocol); }

void pHTTPStreamKYT::setRCList(const char* list) { _options->rcList = viewOf(list); }
std::string pHTTPStreamKYT::getRCList() const { return _options->rcList; }
void pHTTPStreamKYT::setRMName(const char* name) { _options->rmName = viewOf(name); }
std::string pHTTPStreamKYT::getRMName() const { return _options->rmName; }
void pHTTPStreamKYT::setRangeLength(double value) { _options->rangeLength = value; }
double pHTTPStreamKYT::getRangeLength() const { return _options->rangeLength; }
void pHTTPStreamKYT::setUseRangeLength(bool use) { _options->useRangeLength = use; }
bool pHTTPStreamKYT::getUseRangeLength() const { return _options->useRangeLength; }

const std::string& pHTTPStreamKYT::getHeader() const { return _header; }

// A value goes out exactly as set; one that holds a line break or another
// control byte would end its line early and inject lines of its own.
// Every byte is looked at, eight at once, without a branch for each.
namespace {

// Nonzero when some byte of `word` is below 0x20 or is 0x7f: exact for
// both, with no branch for each byte.
uint64_t controlFlags(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const uint64_t del = word ^ (kOnes * 0x7f);
    return ((word - kOnes * 0x20) & ~word & kHighs) | ((del - kOnes) & ~del & kHighs);
}

// The `size` bytes at `from` copied to `to` (which they do not overlap),
// eight at a time (sixteen where the processor can) as they are looked at;
// whether one of them is a control byte. From eight bytes on, the last
// eight (sixteen) are one word too, over bytes already copied and looked at
// where they overlap: the rest needs no loop.
// With `to` null the bytes are only looked at. Inlined where each line is
// written: a call would cost a short value as much as its look.
[[gnu::always_inline]] inline bool copyLookingForControls(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
    // Sixteen bytes at once where the processor has them: a value of a
    // request line (a token, an identifier, the credentials) is most often
    // longer than a word.
    if (size >= 16) {
        const __m128i below = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f);
        __m128i flagged = _mm_setzero_si128();
        auto look = [&](size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            if (to != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), bytes);
            flagged = _mm_or_si128(flagged, _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, below), below),
                                                         _mm_cmpeq_epi8(bytes, del)));
        };
        size_t at = 0;
        for (; size - at >= 16; at += 16) look(at);
        if (at < size) look(size - 16);
        return _mm_movemask_epi8(flagged) != 0;
    }
#endif
    if (size >= 8) {
        uint64_t flagged = 0;
        size_t at = 0;
        for (; size - at >= 8; at += 8) {
            uint64_t word;
            std::memcpy(&word, from + at, sizeof word);
            if (to != nullptr) std::memcpy(to + at, &word, sizeof word);
            flagged |= controlFlags(word);
        }
        if (at < size) {
            uint64_t word;
            std::memcpy(&word, from + size - 8, sizeof word);
            if (to != nullptr) std::memcpy(to + size - 8, &word, sizeof word);
            flagged |= controlFlags(word);
        }
        return flagged != 0;
    }
    unsigned bad = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(from[i]);
        if (to != nullptr) to[i] = static_cast<char>(c);
        bad |= static_cast<unsigned>(c < 0x20) | static_cast<unsigned>(c == 0x7f);
    }
    return bad != 0;
}

[[noreturn, gnu::cold]] void refuseControl() {
    throw pXDOErrorKYT::failure(-1, {"Control character in request header"});
}

}  // namespace

void pHTTPStreamKYT::_checkValue(std::string_view value) const {
    if (copyLookingForControls(nullptr, value.data(), value.size())) refuseControl();
}

// At debug level the header is logged before and after each append, as
// every logged header masked. Whether it is is asked once for a header
// (see _buildBase), not for each of its lines.
void pHTTPStreamKYT::_line(const std::string& line) { _line({std::string_view(), std::string_view(line)}); }

// The line of a name this class writes and a caller's value, as the line
// of those two parts: every request is mostly made of them.
void pHTTPStreamKYT::_line(std::string_view name, std::string_view value) {
    const size_t length = name.size() + value.size() + 2;
    char* const out = _room(length);
    const size_t at = _headerEnd;
    if (!name.empty()) std::memcpy(out, name.data(), name.size());
    // The value is looked at as it is copied: every request is made of
    // some twenty of them.
    if (copyLookingForControls(out + name.size(), value.data(), value.size())) {
        _header.resize(at);
        _headerEnd = at;
        refuseControl();
    }
    out[length - 2] = '\r';
    out[length - 1] = '\n';
    _headerEnd = at + length;
    if (_headerDebug) {
        _log(Log::debug, "Header before append:\n" + _header.substr(0, at));
        _log(Log::debug, "Header after append:\n" + _header.substr(0, _headerEnd));
    }
}

void pHTTPStreamKYT::_line(std::initializer_list<std::string_view> parts) {
    size_t length = 2;
    for (std::string_view part : parts) length += part.size();
    // The line's parts are copied into the room made for the header when
    // its build began (made larger only for a line that does not fit); the
    // line is then checked where it lies, all its parts at once, and one
    // that is refused leaves the header as it was.
    char* const out0 = _room(length);
    const size_t at = _headerEnd;
    char* out = out0;
    for (std::string_view part : parts) {
        if (!part.empty()) std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    out[0] = '\r';
    out[1] = '\n';
    // The first part is the line's name (or the request's method), which
    // this class writes itself: only what follows it can hold bytes of a
    // caller's, and a line of fixed text alone has nothing to check.
    const size_t fixed = parts.size() > 0 ? parts.begin()->size() : 0;
    if (length - 2 > fixed) {
        try {
            _checkValue(std::string_view(out0 + fixed, length - 2 - fixed));
        } catch (...) {
            _header.resize(at);
            _headerEnd = at;
            throw;
        }
    }
    _headerEnd = at + length;
    if (_headerDebug) {
        _log(Log::debug, "Header before append:\n" + _header.substr(0, at));
        _log(Log::debug, "Header after append:\n" + _header.substr(0, _headerEnd));
    }
}

// Room for `length` more bytes at the header's end: the header's text holds
// the room made when its build began, and the header ends at _headerEnd
// until _endHeader cuts the text there.
void pHTTPStreamKYT::_growRoom(size_t need) { _header.resize(std::max(need, 2 * _header.size())); }

void pHTTPStreamKYT::_startHeader(size_t room) {
    _header.clear();
    _headerEnd = 0;
    // Every line goes straight into the room made for them at once.
    _header.resize(room);
}

void pHTTPStreamKYT::_fixedLines(std::string_view lines) {
    if (!_headerDebug) {
        std::memcpy(_room(lines.size()), lines.data(), lines.size());
        _headerEnd += lines.size();
        return;
    }
    for (size_t end = lines.find("\r\n"); end != std::string_view::npos; end = lines.find("\r\n")) {
        _line({lines.substr(0, end)});
        lines.remove_prefix(end + 2);
    }
}

void pHTTPStreamKYT::_endHeader() {
    _header.resize(_headerEnd);
    _header += "\r\n";
    _log(Log::debug, _header);
}

bool pHTTPStreamKYT::_headKept(const char* kind, const std::string_view (&values)[5]) const {
    const KeptHead& kept = _keptHead;
    if (kept.bytes.empty() || kept.kind != kind || kept.port != _port) return false;
    for (size_t i = 0; i < 5; ++i)
        if (std::string_view(kept.bytes).substr(kept.at[i], kept.size[i]) != values[i]) return false;
    return true;
}

void pHTTPStreamKYT::_copyKeptHead() {
    const std::string& bytes = _keptHead.bytes;
    std::memcpy(_room(bytes.size()), bytes.data(), bytes.size());
    _headerEnd += bytes.size();
}

void pHTTPStreamKYT::_keepHead(const char* kind, const std::string_view (&values)[5], const size_t (&at)[5]) {
    KeptHead& kept = _keptHead;
    kept.bytes.assign(_header.data(), _headerEnd);
    kept.kind = kind;
    kept.port = _port;
    for (size_t i = 0; i < 5; ++i) {
        kept.at[i] = at[i];
        kept.size[i] = values[i].size();
    }
}

void pHTTPStreamKYT::_buildBase(const char* method, const char* order, bool thirdParty, bool encodeContentLength) {
    _headerDebug = _logger->isEnabled_debug();
    if (_headerDebug)
        _log(Log::debug, std::string("method: ") + method + "\norder: " + order +
                          "\nthirdParty: " + (thirdParty ? "1" : "0") +
                          "\nencodeContentLength: " + (encodeContentLength ? "1" : "0"));
    _startHeader(512 + _servlet.size() + _authorization.size() + _host.size() + _collection.size() + _user.size() +
                 _objName.size() + _token.size() + _libName.size() + _fileName.size() + _itemId.size() +
                 _txId.size() + _contentType.size() + _options->rcList.size() + _options->rmName.size() +
                 _contentRange.size() + _updateDate.size() + _createDate.size());
    // The request line's parts go into the header as they are, the encoded
    // length's digits from room on the stack.
    char lengthRoom[64];
    std::string_view query, queryLength;
    if (encodeContentLength) {
        // A range asked for is written once; the next request writes the
        // content length again.
        query = "?content-length=";
        queryLength = length(lengthRoom, _options->useRangeLength ? _options->rangeLength : _contentLength);
        _options->useRangeLength = false;
    }
    // The lines up to the order, kept when no length goes in the request line.
    // Recomputed by every request, written over the room the last one left.
    _acceptLanguage.assign(PLanguageKYT::heldAcceptLanguage());
    const std::string_view language = _acceptLanguage;
    const std::string_view values[5] = {_servlet, std::string_view(), _authorization, language, _host};
    const bool keepable = !_headerDebug && !encodeContentLength && method == std::string_view("POST");
    if (keepable && _headKept(order, values)) {
        _copyKeptHead();
    } else {
        size_t at[5] = {};
        at[0] = _headerEnd + std::strlen(method) + 1;
        _line({method, " ", _servlet, query, queryLength, " HTTP/1.1"});
        _fixedLines("accept: */*\r\n");
        at[2] = _headerEnd + std::strlen("authorization: Basic ");
        _line("authorization: Basic ", _authorization);
        at[3] = _headerEnd + std::strlen("accept-language: ");
        _line("accept-language: ", language);
        _fixedLines(kEncodingAgent);
        _fixedLines("cache-control: no-transform\r\n");
        char port[16];
        at[4] = _headerEnd + std::strlen("host: ");
        _line({"host: ", _host, ":", decimal(port, _port)});
        // The order is a builder's own text, never a caller's: it needs no check.
        if (_headerDebug) {
            _fixedLines("connection: Keep-Alive\r\n");
            _line("order: ", order);
        } else {
            const std::string_view parts[] = {"connection: Keep-Alive\r\norder: ", order, "\r\n"};
            for (std::string_view part : parts) {
                std::memcpy(_room(part.size()), part.data(), part.size());
                _headerEnd += part.size();
            }
        }
        if (keepable) _keepHead(order, values, at);
    }
    char version[16];
    _line("version: ", decimal(version, _version));
    _line("collection: ", _collection);
    _line("user: ", _user);
    _line("objname: ", _objName);
    _line("token: ", _token);
    _line("libname: ", _libName);
    _line("filename: ", _fileName);
    _line("item-id: ", _itemId);
    _line("txid: ", _txId.empty() ? std::string_view(kNoTx) : std::string_view(_txId));
    TQString logId = _logId();
    _line("log-id: ", std::string_view(static_cast<char*>(logId)));
    if (_userTraceLevel() != 0) _line({"log-level: TRACE_FULL"});
    if (thirdParty) {
        _line("hostname: ", _hostName);
        _line("userid: ", _userId);
        _line("password: ", _password);
        _line("protocol: ", _protocol);
        _line("port: ", std::to_string(_thirdPartyPort));
        _line("bit-rate: ", std::to_string(_bitRate));
        _line("mode: ", _mode);
        _line("duration: ", std::to_string(_duration));
        _line("group: ", _group);
        _line("filepath: ", _filePath);
    }
}

void pHTTPStreamKYT::BuildStore() {
    _buildBase("POST", "store", false, false);
    if (!_options->rcList.empty()) _line("rclist: ", _options->rcList);
    _line("content-type: ", _contentType);
    char contentLength[64];
    _line("content-length: ", length(contentLength, _contentLength));
    _endHeader();
}

void pHTTPStreamKYT::BuildReplace() {
    _buildBase("POST", "replace", false, false);
    if (!_options->rcList.empty()) _line("rclist: ", _options->rcList);
    _line("content-type: ", _contentType);
    _line("create-date: ", _createDate);
    _line("update-date: ", _updateDate);
    char contentLength[64];
    _line("content-length: ", length(contentLength, _contentLength));
    _endHeader();
}

// Store-from and replace-from, and their asynchronous forms: the resource
// manager fetches the content from the outside location itself.
void pHTTPStreamKYT::_buildFrom(const char* order, bool withDates) {
    _buildBase("POST", order, true, true);
    if (!_fileList.empty()) _line("filelist: ", _fileList);
    if (!_options->rcList.empty()) _line("rclist: ", _options->rcList);
    _line("content-type: ", _contentType);
    if (withDates) {
        _line("create-date: ", _createDate);
        _line("update-date: ", _updateDate);
    }
    _endHeader();
}

void pHTTPStreamKYT::BuildStoreFrom() { _buildFrom("store-from", false); }
void pHTTPStreamKYT::BuildStoreFromAsync() { _buildFrom("store-from-async", false); }
void pHTTPStreamKYT::BuildReplaceFrom() { _buildFrom("replace-from", true); }
void pHTTPStreamKYT::BuildReplaceFromAsync() { _buildFrom("replace-from-async", true); }

void pHTTPStreamKYT::BuildRetrieve() {
    _buildBase("GET", "retrieve", false, true);
    _line("content-range: ", _contentRange);
    if (!_options->rmName.empty()) _line("rm-name: ", _options->rmName);
    _line("update-date: ", _updateDate);
    _endHeader();
}

void pHTTPStreamKYT::BuildCacheRetrieve() {
    _buildBase("GET", "cache-retrieve", false, true);
    _line("content-range: ", _contentRange);
    _endHeader();
}

void pHTTPStreamKYT::_buildRetrieveTo(const char* order) {
    _buildBase("POST", order, true, true);
    _line("content-type: ", _contentType);
    if (!_options->rmName.empty()) _line("rm-name: ", _options->rmName);
    _line("update-date: ", _updateDate);
    _endHeader();
}

void pHTTPStreamKYT::BuildRetrieveTo() { _buildRetrieveTo("retrieve-to"); }
void pHTTPStreamKYT::BuildRetrieveToAsync() { _buildRetrieveTo("retrieve-to-async"); }

void pHTTPStreamKYT::BuildCatalog() {
    _buildBase("POST", "catalog", true, false);
    if (!_options->rcList.empty()) _line("rclist: ", _options->rcList);
    _line("content-type: ", _contentType);
    _endHeader();
}

void pHTTPStreamKYT::BuildChangeSMS() {
    _buildBase("POST", "changeSMS", false, false);
    _line("target-collection: ", _targetCollection);
    _endHeader();
}

void pHTTPStreamKYT::BuildPlay() {
    _buildBase("POST", "play", false, false);
    _line("stream-mode: ", _streamMode);
    _line("server-port: ", std::to_string(_serverPort));
    _line("offline: ", std::to_string(_offline));
    _line("start-time: ", _startTime);
    _line("stop-time: ", _stopTime);
    _endHeader();
}

void pHTTPStreamKYT::BuildDelete() {
    _buildBase("POST", "delete", false, false);
    _endHeader();
}

void pHTTPStreamKYT::BuildEndTrans(short function) {
    _headerDebug = _logger->isEnabled_debug();
    if (_headerDebug) _log(Log::debug, "function: " + std::to_string(function));
    _startHeader(320 + _servlet.size() + _endTransPath.size() + _host.size() + _user.size() + _txToken.size() +
                 _libName.size() + _txId.size() + _authorization.size());
    // The lines up to the function, kept from one end-trans to the next.
    const char* const order = function == 1 ? "order: end-trans\r\nfunction: rollback\r\n"
                                            : "order: end-trans\r\nfunction: commit\r\n";
    // Recomputed by every request, written over the room the last one left.
    _acceptLanguage.assign(PLanguageKYT::heldAcceptLanguage());
    const std::string_view language = _acceptLanguage;
    const std::string_view values[5] = {_servlet, _endTransPath, std::string_view(), language, _host};
    if (!_headerDebug && _headKept(order, values)) {
        _copyKeptHead();
    } else {
        size_t at[5] = {};
        char digits[16];
        const char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, _port).ptr;
        const std::string_view port(digits, static_cast<size_t>(digitsEnd - digits));
        at[0] = _headerEnd + std::strlen("POST ");
        at[1] = at[0] + _servlet.size();
        _line({"POST ", _servlet, _endTransPath, " HTTP/1.1"});
        _fixedLines(kKeepAliveAccept);
        at[3] = _headerEnd + std::strlen("accept-language: ");
        _line("accept-language: ", language);
        _fixedLines(kEncodingAgent);
        at[4] = _headerEnd + std::strlen("host: ");
        _line({"host: ", _host, ":", port});
        _fixedLines(order);
        if (!_headerDebug) _keepHead(order, values, at);
    }
    _line("user: ", _user);
    _line("token: ", _txToken);
    _line("libname: ", _libName);
    _line("txid: ", _txId);
    _line("authorization: Basic ", _authorization);
    _endHeader();
}

TQString pHTTPStreamKYT::URLEncode(const char* value) {
    static const char kHex[] = "0123456789abcdef";
    std::string encoded;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value ? value : ""); *p; ++p) {
        const unsigned char c = *p;
        if (isalnum(c) && c < 0x80) {
            encoded += static_cast<char>(c);
        } else if (c == '-' || c == '_' || c == '.' || c == '*') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0f];
        }
    }
    return TQString(encoded.c_str());
}

// Every value is encoded, the library-server tuple, original file name, log
// id and resource-manager name too: an "&", "=" or "#" in any of them would
// otherwise rewrite the URL's parameters.
const char* pHTTPStreamKYT::buildURL(const char* order, int withAuthorization) {
    if (_logger->isEnabled_debug())
        _log(Log::debug, "order: " + text(order) + "\nwithAuthorization: " + std::to_string(withAuthorization));
    _header.clear();
    if (!order || strcmp(order, "retrieve") != 0) return _header.c_str();
    auto E = [](const std::string& value) { return std::string(URLEncode(value.c_str())); };
    _checkValue(_host);
    _checkValue(_servlet);
    std::string url = "http://" + _host + ":" + std::to_string(_port) + _servlet;
    url += "?order=retrieve&libname=" + E(_libName);
    url += "&token=" + E(_token);
    url += "&objname=" + E(_objName);
    url += "&item-id=" + E(_itemId);
    url += "&version=" + std::to_string(_version);
    url += "&collection=" + E(_collection);
    url += "&content-length=" + length(_options->useRangeLength ? _options->rangeLength : _contentLength);
    url += "&content-range=" + E(_contentRange);
    url += "&update-date=" + E(_updateDate);
    const std::string& orgFileName = _reply.text(pRMReplyKYT::ORG_FILE_NAME);
    if (!orgFileName.empty() && orgFileName != "#") url += "&org-filename=" + E(orgFileName);
    TQString logId = _logId();
    url += "&log-id=" + E(static_cast<char*>(logId));
    if (_userTraceLevel() != 0) url += "&log-level=TRACE_FULL";
    if (!_options->rmName.empty()) url += "&rm-name=+" + E(_options->rmName);
    if (withAuthorization) {
        _checkValue(_authorization);
        url += "\r\nAuthorization: Basic " + _authorization + "\r\n\r\n";
    }
    _header = url;
    _log(Log::debug, _header);
    return _header.c_str();
}

// The values of credentials, tokens and outside passwords, in request
// lines and in URL parameters, become a mask.
std::string pHTTPStreamKYT::masked(const std::string& text) {
    static const char* const kLines[] = {"authorization: Basic ", "Authorization: Basic ", "token: ", "password: "};
    static const char* const kParameters[] = {"&token="};
    static const char kMask[] = "********";
    std::string out = text;
    for (const char* prefix : kLines) {
        size_t at = 0;
        while ((at = out.find(prefix, at)) != std::string::npos) {
            // Only at the start of a line (or of the text).
            if (at != 0 && out[at - 1] != '\n') {
                at += strlen(prefix);
                continue;
            }
            const size_t begin = at + strlen(prefix);
            size_t end = out.find_first_of("\r\n", begin);
            if (end == std::string::npos) end = out.size();
            out.replace(begin, end - begin, kMask);
            at = begin + strlen(kMask);
        }
    }
    for (const char* prefix : kParameters) {
        size_t at = 0;
        while ((at = out.find(prefix, at)) != std::string::npos) {
            const size_t begin = at + strlen(prefix);
            size_t end = out.find_first_of("&\r\n", begin);
            if (end == std::string::npos) end = out.size();
            out.replace(begin, end - begin, kMask);
            at = begin + strlen(kMask);
        }
    }
    return out;
}
