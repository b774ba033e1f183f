#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The manager's own reading of requests and writing of replies: plain
// HTTP/1.1 over a socket, a connection kept for further requests unless a
// side asks to close it. Header names are matched without regard to case
// (our own client writes them in lower case, a browser fetching a content
// URL does not); values are taken as written after the ": ". Every wait
// for the peer has a deadline.
namespace vlorm {

struct Request {
    Request() = default;
    // The header lines are views into `lines`: a copy would point into the
    // original's.
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    std::string method, target, path, version;
    // The header lines as received, their names lowered in place.
    std::string lines;
    // Names in lower case, values as received: views into `lines`, no
    // string made for each.
    std::vector<std::pair<std::string_view, std::string_view>> headers;
    // The parameters of the target's query, decoded ('+' a blank, %xx a byte).
    // Looked up by a name's view, with no string made for it.
    using Query = std::map<std::string, std::string, std::less<>>;
    Query query;
    // Adds the parameter of `name` and `value` (both as the target writes
    // them, decoded here) unless one of that name is there already: the
    // first of two is the one kept.
    void addQuery(std::string_view name, std::string_view value);

    // Empty again, the room of its texts kept: a worker reads request
    // after request into one, with nothing allocated again for each.
    void clear();

    // The header's value, else the query parameter's (a content URL carries
    // its fields in the query); "" when neither holds one.
    std::string field(std::string_view name) const;
    // The same as a view into the request, valid while the request is.
    std::string_view fieldView(std::string_view name) const;
    bool hasField(std::string_view name) const;
    // A header line's value alone ("" when there is none).
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    // The header line's value as a view into the request, or null when
    // there is no such line.
    const std::string_view* findHeader(std::string_view name) const;

    // The names the manager asks for in every order, some twenty times a
    // request: the place of the first line of each is noted as the header
    // is read, and a name given as known(...) is looked up by its place,
    // fixed when the manager is built, with no look at any line.
    static constexpr std::string_view kKnown[] = {
        "txid",     "order",    "token",      "expect",     "objname",      "item-id",
        "libname",  "filename", "function",   "collection", "connection",   "content-type",
        "authorization", "content-length", "transfer-encoding",
    };
    static constexpr size_t kKnownNames = std::size(kKnown);
    struct Known {
        int index;
        std::string_view name;
    };
    static consteval Known known(std::string_view name) {
        for (size_t i = 0; i < kKnownNames; ++i)
            if (kKnown[i] == name) return {static_cast<int>(i), name};
        throw "not a known name";
    }
    const std::string_view* findHeader(Known name) const {
        const uint32_t line = firstLine[name.index];
        return line == 0 ? nullptr : &headers[line - 1].second;
    }
    bool hasHeader(Known name) const { return firstLine[name.index] != 0; }
    std::string_view fieldView(Known name) const {
        if (const std::string_view* value = findHeader(name)) return *value;
        return query.empty() ? std::string_view() : _queryValue(name.name);
    }
    std::string field(Known name) const { return std::string(fieldView(name)); }
    std::string header(Known name) const {
        const std::string_view* value = findHeader(name);
        return value != nullptr ? std::string(*value) : std::string();
    }
    // The index of `name` (lower case) among the known names; -1 for any
    // other.
    static int knownName(std::string_view name);
    // For each known name, one more than the index in `headers` of its
    // first line; 0 when there is none.
    uint32_t firstLine[kKnownNames] = {};

private:
    std::string_view _queryValue(std::string_view name) const;
    // Nodes of former requests' parameters, their texts' room kept: every
    // retrieve carries one, which then costs no allocation. A few only are
    // kept, whatever a request brought.
    static constexpr size_t kSpareQuery = 8;
    std::vector<Query::node_type> _spareQuery;
};

enum class ReadResult { Ok, Closed, TooLarge, Malformed, TimedOut };

// The bytes a connection's reads brought past what has been served: the
// start of a body, or requests a client sent without waiting for the
// replies. What is served is dropped off the front by moving a mark, so
// that a run of requests is not moved down once for each of them.
class Received {
public:
    bool empty() const { return _from == _bytes.size(); }
    size_t size() const { return _bytes.size() - _from; }
    const char* data() const { return _bytes.data() + _from; }
    std::string_view view() const { return std::string_view(_bytes).substr(_from); }
    void drop(size_t count) {
        _from += count;
        _headerEnd = std::string::npos;
        if (_from >= _bytes.size()) clear();
    }
    void assign(std::string_view bytes) {
        _bytes.assign(bytes);
        _from = 0;
        _headerEnd = std::string::npos;
    }
    // Kept room and all: the next body is read into it.
    void clear() {
        _bytes.clear();
        _from = 0;
        _headerEnd = std::string::npos;
    }
    // Where the "\r\n\r\n" that ends the header at the front lies, once
    // looked for (headerWaiting): the request's read then looks no more.
    // npos when not known.
    size_t knownHeaderEnd() const { return _headerEnd; }
    void knowHeaderEnd(size_t at, size_t walked = 0) const {
        _headerEnd = at;
        _walked = walked;
    }
    // The lines of that header, when they were walked as it was looked for:
    // how many (0 when they were not), and where each one ends, counted
    // from the front. The request's read then looks for none of their ends
    // again.
    static constexpr size_t kWalkedLines = 64;
    size_t walkedLines() const { return _headerEnd == std::string::npos ? 0 : _walked; }
    uint32_t* lineEnds() const { return _lineEnds; }

private:
    std::string _bytes;
    size_t _from = 0;
    mutable size_t _headerEnd = std::string::npos;
    mutable size_t _walked = 0;
    mutable uint32_t _lineEnds[kWalkedLines];
};

using Clock = std::chrono::steady_clock;

// Waits until `socket` has bytes to read (or is closed); false once
// `deadline` has passed.
bool waitReadable(int socket, Clock::time_point deadline);

// The longest a receive of an accepted connection waits: its listener's
// receive time-out, which every connection it accepts takes.
constexpr Clock::duration kReadSlice = std::chrono::seconds(1);

// Reads one request header from `socket`, up to and with the empty line,
// into `request` (emptied first).
// The socket's receive time-out must be at most kReadSlice.
// `extra` holds on entry what was read already (a former request's
// follower) and on return the bytes after the header (the start of a
// body). The first byte must come by `idleUntil` (else Closed), the whole
// header within `headerTime` of it (else TimedOut); `started` is called
// when the first byte is there and the header is not yet whole (one that
// comes whole with its first receive is served at once). A request with two content lengths that
// differ, or with a content length and a transfer encoding, is Malformed.
// When `beforeWait` is given, a receive that would wait is first tried
// without waiting, and `beforeWait` called when nothing is there yet; it
// answers whether to be called again before this request's next wait.
ReadResult readRequest(int socket, Request& request, Received& extra, Clock::time_point idleUntil,
                       Clock::duration headerTime, const std::function<void()>& started,
                       const std::function<bool()>& beforeWait = {});

// Sends every byte; false when the peer is gone or a send times out.
// Bytes held for `socket` (holdSends) go first, in the same call.
bool sendAll(int socket, const char* bytes, size_t count);

// Replies to requests that a client sent one after another without waiting
// (the ends of many transactions at once) go out together: while the
// calling thread holds the sends of `socket`, sendAll keeps what it is
// given for it (up to a bound, then sends it all) instead of sending it.
// Held bytes go with the next send of the socket once holding stops, or
// with sendHeld; a thread must send them before anything that waits for
// its client.
void holdSends(int socket, bool hold);
// What is held for `socket` sent (true when nothing is); nothing held after.
bool sendHeld(int socket);
// Whether `extra` begins with a whole request header: the next request is
// here, and can be read without waiting.
bool headerWaiting(const Received& extra);

// Receives exactly `count` bytes (after the `extra` already read) and hands
// them to `take` piece by piece; false when the connection ends early or
// no piece comes within `chunkTime`. The socket's receive time-out must be
// at most kReadSlice.
template <typename Take>
bool receiveBody(int socket, Received& extra, uint64_t count, Take take,
                 Clock::duration chunkTime = std::chrono::seconds(10));

// "%xx" and '+' decoded.
std::string urlDecode(const std::string& text);

// Pieces copied one after another into room made at once at the end of a
// text: replies and documents know their size before they are written.
class PlacedPieces {
public:
    PlacedPieces(std::string& out, size_t size) {
        const size_t at = out.size();
        out.resize(at + size);
        _to = out.data() + at;
    }
    void put(std::string_view piece) {
        // Most pieces are a few bytes: copied as two words that may
        // overlap, with no call of memcpy for each.
        const size_t n = piece.size();
        const char* from = piece.data();
        if (n >= 8 && n <= 16) {
            uint64_t first, last;
            std::memcpy(&first, from, 8);
            std::memcpy(&last, from + n - 8, 8);
            std::memcpy(_to, &first, 8);
            std::memcpy(_to + n - 8, &last, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t first, last;
            std::memcpy(&first, from, 4);
            std::memcpy(&last, from + n - 4, 4);
            std::memcpy(_to, &first, 4);
            std::memcpy(_to + n - 4, &last, 4);
        } else if (n > 0 && n < 4) {
            _to[0] = from[0];
            _to[n / 2] = from[n / 2];
            _to[n - 1] = from[n - 1];
        } else if (n > 16) {
            std::memcpy(_to, from, n);
        }
        _to += n;
    }
    void put(char c) { *_to++ = c; }

private:
    char* _to;
};

// A header line of a reply: its name and value.
using HeaderLine = std::pair<std::string_view, std::string_view>;

// A status line, our headers, "Content-Length: ", "Connection: " (close
// unless `keepAlive`) and the empty line, appended to `out`.
void appendReplyHead(std::string& out, std::string_view status, const HeaderLine* headers, size_t count,
                     uint64_t length, bool keepAlive = false);
std::string replyHead(std::string_view status, std::initializer_list<HeaderLine> headers, uint64_t length,
                      bool keepAlive = false);

}  // namespace vlorm

#include "RMHttp.inl"
