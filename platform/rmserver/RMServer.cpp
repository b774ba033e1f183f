#include "RMServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include "RMToken.h"

namespace vlorm {

namespace {

// Our names for the reply variables; the client knows each by the sum of
// its characters (return code 1083, message 999, length 853, created 1452,
// updated 1467, manager's time stamp 1767, resource name 1458).
struct Variable {
    int sum;
    const char* name;
};
constexpr Variable kVariables[] = {
    {1083, "status-vzz"},       {999, "rm-msg-szz"},      {853, "lengthar"},
    {1452, "created-texthz"},   {1467, "updated-texthz"}, {1767, "store-stamp-textv"},
    {1458, "object-name-rma"},
};

constexpr int sumOf(const char* name) {
    int sum = 0;
    while (*name) sum += *name++;
    return sum;
}
constexpr bool namesMatchSums() {
    for (const Variable& v : kVariables)
        if (sumOf(v.name) != v.sum) return false;
    return true;
}
static_assert(namesMatchSums(), "a reply variable's name must add up to its sum");

// The manager's return codes (0 is success; the rest are ours).
enum Code {
    kDone = 0,
    kNotSupported = 4,
    kBadRequest = 8,
    kExists = 12,
    kNotFound = 16,
    kNotAuthorized = 20,
    kCannotWrite = 21,
    kNoSpace = 22,
    kNoSource = 24,
    kHeld = 28,
};

constexpr int kTimeoutSeconds = 60;
constexpr uint64_t kDrainLimit = 1 << 20;

const char kOk[] = "HTTP/1.1 200 OK";
const char kBad[] = "HTTP/1.1 400 Bad Request";
const char kUnauthorized[] = "HTTP/1.1 401 Unauthorized";
const char kNotFoundStatus[] = "HTTP/1.1 404 Not Found";
const char kConflict[] = "HTTP/1.1 409 Conflict";
const char kLengthRequired[] = "HTTP/1.1 411 Length Required";
const char kTooLarge[] = "HTTP/1.1 431 Request Header Fields Too Large";
const char kServerError[] = "HTTP/1.1 500 Internal Server Error";
const char kNotImplemented[] = "HTTP/1.1 501 Not Implemented";
const char kInsufficientStorage[] = "HTTP/1.1 507 Insufficient Storage";
const char kBusy[] = "HTTP/1.1 503 Service Unavailable";
const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
const char kTimeout[] = "HTTP/1.1 408 Request Timeout";
const char kExpectationFailed[] = "HTTP/1.1 417 Expectation Failed";

// ASCII letters lowered, as the C locale that the manager runs in lowers
// them, without a call for each byte.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether `text` holds `word` (given in lower case) in any case, looked
// at where it lies, with no lowered copy: every request's "connection: "
// is asked whether it says close.
bool holdsWord(std::string_view text, std::string_view word) {
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < word.size() && lowered(text[at + i]) == word[i]) ++i;
        if (i == word.size()) return true;
    }
    return false;
}

// Compares without stopping at the first difference, so the time taken
// says nothing about how much of a secret was right.
// Eight bytes are compared at once: every request's credentials are.
bool sameSecret(std::string_view a, std::string_view b) {
    uint64_t diff = a.size() == b.size() ? 0 : 1;
    const std::string_view other = a.size() == b.size() ? b : a;
    size_t i = 0;
    for (; a.size() - i >= 8; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, other.data() + i, 8);
        diff |= x ^ y;
    }
    for (; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ other[i]);
    return diff == 0;
}

// A whole decimal number and nothing else.
bool decimal(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// "bytes first-last/total" as the client writes it; false for anything
// else (then the whole content goes).
bool parseRange(std::string_view text, uint64_t& first, uint64_t& last) {
    if (text.compare(0, 6, "bytes ") != 0) return false;
    const size_t dash = text.find('-', 6);
    const size_t slash = text.find('/', 6);
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return false;
    return decimal(text.substr(6, dash - 6), first) && decimal(text.substr(dash + 1, slash - dash - 1), last);
}

// The object a request means: its "objname: ", or, when that is empty,
// the item it belongs to ("item-id: "), which is the name a store without
// one gives the first object of an item (see RMStore::store).
std::string_view objectName(const Request& request) {
    const std::string_view name = request.fieldView(Request::known("objname"));
    return name.empty() ? request.fieldView(Request::known("item-id")) : name;
}

}  // namespace

std::string RMServer::base64(const std::string& text) { return tabracli::crypto::encodeBase64(text); }

namespace {

constexpr std::string_view kDocumentStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kytrm>\n";
constexpr std::string_view kDocumentEnd = "</kytrm>\n";

// The tags of the variable the client knows by `sum`, written whole: every
// reply names each of its variables twice, once to size the document and
// once to write it, and each tag goes into it as one piece. Empty for none.
struct Tags {
    std::string_view open, close;   // "<name>", "</name>" and the line end
};
Tags tagsOf(int sum) {
    switch (sum) {
    case 1083: return {"<status-vzz>", "</status-vzz>\n"};
    case 999: return {"<rm-msg-szz>", "</rm-msg-szz>\n"};
    case 853: return {"<lengthar>", "</lengthar>\n"};
    case 1452: return {"<created-texthz>", "</created-texthz>\n"};
    case 1467: return {"<updated-texthz>", "</updated-texthz>\n"};
    case 1767: return {"<store-stamp-textv>", "</store-stamp-textv>\n"};
    case 1458: return {"<object-name-rma>", "</object-name-rma>\n"};
    default: return {};
    }
}
constexpr bool tagsName(std::string_view open, std::string_view close, std::string_view name) {
    return open.size() == name.size() + 2 && open.front() == '<' && open.substr(1, name.size()) == name &&
           open.back() == '>' && close.size() == name.size() + 4 && close.substr(0, 2) == "</" &&
           close.substr(2, name.size()) == name && close.substr(name.size() + 2) == ">\n";
}
static_assert(std::size(kVariables) == 7 && kVariables[0].sum == 1083 && kVariables[1].sum == 999 &&
                  kVariables[2].sum == 853 && kVariables[3].sum == 1452 && kVariables[4].sum == 1467 &&
                  kVariables[5].sum == 1767 && kVariables[6].sum == 1458,
              "each sum names its own variable");
static_assert(tagsName("<status-vzz>", "</status-vzz>\n", kVariables[0].name) &&
                  tagsName("<rm-msg-szz>", "</rm-msg-szz>\n", kVariables[1].name) &&
                  tagsName("<lengthar>", "</lengthar>\n", kVariables[2].name) &&
                  tagsName("<created-texthz>", "</created-texthz>\n", kVariables[3].name) &&
                  tagsName("<updated-texthz>", "</updated-texthz>\n", kVariables[4].name) &&
                  tagsName("<store-stamp-textv>", "</store-stamp-textv>\n", kVariables[5].name) &&
                  tagsName("<object-name-rma>", "</object-name-rma>\n", kVariables[6].name),
              "each variable's tags are its name's");

size_t documentSize(RMServer::Variables variables) {
    size_t size = kDocumentStart.size() + kDocumentEnd.size();
    for (const auto& [sum, value] : variables) {
        const Tags tags = tagsOf(sum);
        if (!tags.open.empty()) size += tags.open.size() + value.size() + tags.close.size();
    }
    return size;
}

// The document of `size` bytes (documentSize) appended to `out`: its room
// made at once and every piece copied into place.
void appendDocument(std::string& out, RMServer::Variables variables, size_t size) {
    PlacedPieces document(out, size);
    document.put(kDocumentStart);
    for (const auto& [sum, value] : variables) {
        const Tags tags = tagsOf(sum);
        if (tags.open.empty()) continue;
        document.put(tags.open);
        document.put(value);
        document.put(tags.close);
    }
    document.put(kDocumentEnd);
}

}  // namespace

std::string RMServer::document(Variables variables) {
    std::string text;
    appendDocument(text, variables, documentSize(variables));
    return text;
}

RMServer::RMServer(const Settings& settings, RMStore& store)
    : _settings(settings), _tokenKey(std::make_unique<const vlotoken::Keyed>(settings.tokenKey)), _store(store) {
    _connections.reserve(std::min<size_t>(_settings.maxConnections, 4096) + 1);
}

RMServer::~RMServer() {
    if (_listener >= 0) close(_listener);
}

int RMServer::start(std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(_settings.port));
    if (_settings.port < 0 || _settings.port > 65535 ||
        inet_pton(AF_INET, _settings.listen.c_str(), &address.sin_addr) != 1) {
        error = "no such address or port: " + _settings.listen + " " + std::to_string(_settings.port);
        return -1;
    }
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Set once here: every accepted connection takes the send time-out and
    // the no-delay of its listener, with no calls of its own. A reply goes
    // out in pieces (its head, then the body): on a kept connection the
    // kernel would hold each last piece back until the client acknowledged
    // the one before, some 40 ms a request.
    // The receive time-out ends each wait of a request's read in time to
    // look at its deadline, with no poll before the receive (a worker
    // waiting to accept wakes as often, and accepts again).
    const timeval timeout{kTimeoutSeconds, 0};
    const timeval slice{std::chrono::duration_cast<std::chrono::seconds>(kReadSlice).count(), 0};
    if (_listener < 0 || setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(_listener, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0 ||
        setsockopt(_listener, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0 ||
        setsockopt(_listener, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listener, 128) != 0) {
        error = std::string("cannot listen: ") + strerror(errno);
        return -1;
    }
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

namespace {

// Whether the reply to the request being answered on this thread may keep
// the connection (the client has not asked to close, and the request's
// body has been read to its end).
thread_local bool keepConnection = false;

// Whether the worker serving a connection on this thread has handed
// accepting over, and how many short looks it has had before waits.
thread_local bool handedOver = true;
thread_local int looksTaken = 0;

// A short look before a wait ends after this: a client that reads its reply
// and closes has mostly done so by then. At most two a connection (the
// first request's, the wait after the reply), so that a client trickling
// its bytes holds up no one that connects meanwhile.
constexpr int kLookMilliseconds = 2;
constexpr int kLooks = 2;
// A body or an object larger than this may take long to pass: a reply
// beyond the socket's send buffer waits for the client to read it.
constexpr uint64_t kQuickBytes = 8 * 1024;

}  // namespace

void RMServer::Standing::set(State now) {
    since.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    state.store(now, std::memory_order_relaxed);
}

bool RMServer::_admit(uint64_t id, int socket, uint32_t peer, Standing& standing) {
    unsigned fromPeer = 0;
    for (const auto& c : _connections) fromPeer += c.second.peer == peer;
    // At a bound, a kept connection idle between requests goes first (the
    // longest idle), else the one that has waited longest without a whole
    // request: a client that sends its request at once is never the one.
    auto makeRoom = [&](bool samePeer) {
        auto victim = _connections.end();
        State victimState = State::Waiting;
        std::chrono::steady_clock::rep victimSince = 0;
        for (auto c = _connections.begin(); c != _connections.end(); ++c) {
            const State state = c->second.standing->state.load(std::memory_order_relaxed);
            if (state == State::Serving || (samePeer && c->second.peer != peer)) continue;
            const bool kept = state == State::Kept;
            const auto since = c->second.standing->since.load(std::memory_order_relaxed);
            if (victim == _connections.end() || (kept && victimState != State::Kept) ||
                (kept == (victimState == State::Kept) && since < victimSince)) {
                victim = c;
                victimState = state;
                victimSince = since;
            }
        }
        if (victim == _connections.end()) return false;
        shutdown(victim->second.socket, SHUT_RDWR);
        _forget(victim->first);
        return true;
    };
    if (fromPeer >= _settings.maxPerPeer && !makeRoom(true)) return false;
    if (_connections.size() >= _settings.maxConnections && !makeRoom(false)) return false;
    standing.set(State::Waiting);
    _connections.emplace_back(id, Connection{socket, peer, &standing});
    return true;
}

void RMServer::_forget(uint64_t id) {
    for (auto c = _connections.begin(); c != _connections.end(); ++c) {
        if (c->first != id) continue;
        *c = _connections.back();
        _connections.pop_back();
        return;
    }
}

void RMServer::run(int stopFd) {
    // The workers accept the connections themselves, each then serving the
    // one it took: a connection handed from an accepting thread to a worker
    // would cost every exchange one more thread woken. This thread watches
    // for the stop and ends the transactions that have run out meanwhile.
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_startWorker()) return;
    }
    for (;;) {
        pollfd wait{stopFd, POLLIN, 0};
        const int ready = poll(&wait, 1, 1000);
        _store.expire(std::chrono::seconds(_settings.txTimeout));
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) break;
    }

    // Stop: no new connections (the workers waiting to accept return);
    // those that are not being served are cut off, those under way get
    // some seconds to finish.
    std::unique_lock<std::mutex> lock(_mutex);
    _stopping = true;
    shutdown(_listener, SHUT_RDWR);
    _park.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (_running > 0) {
        const bool late = std::chrono::steady_clock::now() > deadline;
        for (const auto& c : _connections)
            if (late || c.second.standing->state.load(std::memory_order_relaxed) != State::Serving)
                shutdown(c.second.socket, SHUT_RDWR);
        _ended.wait_for(lock, std::chrono::milliseconds(100));
    }
    std::vector<std::thread> workers = std::move(_workers);
    _workers.clear();
    lock.unlock();
    for (std::thread& worker : workers) worker.join();
    close(_listener);
    _listener = -1;
}

bool RMServer::_startWorker() {
    try {
        _workers.emplace_back(&RMServer::_work, this);
        ++_idle;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void RMServer::_work() {
    uint64_t id = 0;
    // The worker's request and the bytes read past its header, kept from
    // connection to connection with the room they took.
    Request request;
    Received extra;
    Standing standing;
    // A worker that has just been made or has just served accepts next
    // when no other does: the client that has just been answered mostly
    // connects again at once, and a worker still running takes that
    // connection without a thread being woken for it. Others wait until
    // one is wanted.
    bool mayAccept = true;
    for (;;) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!mayAccept || _accepting) {
            ++_parked;
            _park.wait(lock, [this] { return _stopping || (_wanted && !_accepting); });
            --_parked;
        }
        if (_stopping) {
            --_idle;
            return;
        }
        _wanted = false;
        _accepting = true;
        lock.unlock();
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const int connection = accept4(_listener, reinterpret_cast<sockaddr*>(&from), &fromLength, SOCK_CLOEXEC);
        lock.lock();
        _accepting = false;
        mayAccept = true;
        if (_stopping) {
            if (connection >= 0) close(connection);
            --_idle;
            return;
        }
        if (connection < 0) {
            // Out of descriptors or memory: the waiting connection stays
            // queued, and is taken again once some are free.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        --_idle;
        id = ++_nextConnection;
        if (!_admit(id, connection, from.sin_addr.s_addr, standing)) {
            ++_idle;
            lock.unlock();
            const std::string body = document({{1083, std::to_string(kBadRequest)}, {999, "too many connections"}});
            const std::string head = replyHead(kBusy, {{"Content-Type", "text/xml; charset=UTF-8"}}, body.size());
            timeval brief{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &brief, sizeof brief);
            sendAll(connection, (head + body).data(), head.size() + body.size());
            close(connection);
            continue;
        }
        ++_running;
        lock.unlock();
        // Someone must go on accepting while this one serves: it hands
        // accepting over before anything that may take long, and serves a
        // short exchange itself.
        handedOver = false;
        looksTaken = 0;
        _store.expire(std::chrono::seconds(_settings.txTimeout));
        _serve(id, connection, request, extra, standing);
    }
}

void RMServer::_handOver() {
    if (handedOver) return;
    handedOver = true;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping || _accepting || _wanted) return;
    if (_parked > 0) {
        _wanted = true;
        _park.notify_one();
    } else {
        _startWorker();
    }
}

bool RMServer::_lookBeforeWait(int socket) {
    if (handedOver) return false;
    if (looksTaken >= kLooks) {
        _handOver();
        return false;
    }
    ++looksTaken;
    pollfd looked[2] = {{socket, POLLIN, 0}, {_listener, POLLIN, 0}};
    const int ready = poll(looked, 2, kLookMilliseconds);
    if (ready > 0 && looked[1].revents == 0) return true;
    _handOver();
    return false;
}

void RMServer::_serve(uint64_t id, int socket, Request& request, Received& extra, Standing& standing) {
    // The send time-out and the no-delay come from the listener.
    extra.clear();
    bool first = true;
    bool answered = false;
    bool peerClosed = false;
    // Whether replies may be held (holdSends) and not yet sent.
    bool holding = false;
    while (!_stopping) {
        const auto idleUntil = std::chrono::steady_clock::now() +
                               std::chrono::seconds(first ? _settings.headerSeconds : _settings.idleSeconds);
        static const std::function<bool()> noLook;
        const std::function<bool()> look = [this, socket] { return _lookBeforeWait(socket); };
        const ReadResult read = readRequest(socket, request, extra, idleUntil,
                                            std::chrono::seconds(_settings.headerSeconds),
                                            [&] { standing.set(State::Reading); }, handedOver ? noLook : look);
        first = false;
        peerClosed = read == ReadResult::Closed;
        // A connection that ended has nothing to serve: it goes at once.
        if (!peerClosed) standing.set(State::Serving);
        keepConnection = false;
        bool nextHere = false;
        if (read == ReadResult::Ok) {
            keepConnection = request.version == "HTTP/1.1" && !holdsWord(request.fieldView(Request::known("connection")), "close");
            // The reply waits for those of the requests already here behind
            // this one, to go out with them in one send: the client sent
            // them together and reads them together. Only a request with no
            // body, nor a wait for one, is answered so: a body or its
            // "continue" would otherwise wait for a reply held back. A length
            // in the header or in the query tells a body. (Looked at only
            // when more bytes are here; before a body is read, `extra` holds
            // its start, so the look for a next header comes after the
            // length.)
            const std::string_view length = extra.empty() ? std::string_view() : request.fieldView(Request::known("content-length"));
            nextHere = !extra.empty() && keepConnection && (length.empty() || length == "0") &&
                       headerWaiting(extra) && !request.hasHeader(Request::known("transfer-encoding")) &&
                       !request.hasHeader(Request::known("expect"));
            if (nextHere) {
                holding = true;
                holdSends(socket, true);
            }
            // A client that sends request after request on its connection,
            // or several at once, may be slow to read what they bring.
            if (answered || nextHere) _handOver();
            answered = true;
            _answer(socket, request, extra);
            if (nextHere) holdSends(socket, false);
        } else if (read == ReadResult::TooLarge) {
            _reply(socket, kTooLarge, {{1083, std::to_string(kBadRequest)}, {999, "request header too large"}});
        } else if (read == ReadResult::Malformed) {
            _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "malformed request"}});
        } else if (read == ReadResult::TimedOut) {
            _reply(socket, kTimeout, {{1083, std::to_string(kBadRequest)}, {999, "request header too slow"}});
        }
        // What is held goes before the wait for the next request; the
        // next one already here whole (a request without a body leaves
        // `extra` as it was) is read without a wait.
        if (holding && (!keepConnection || !nextHere)) {
            if (!sendHeld(socket)) keepConnection = false;
            holding = false;
        }
        if (!keepConnection) break;
        standing.set(State::Kept);
    }
    if (holding) sendHeld(socket);
    // The reply is out; a half close lets the peer read it to its end
    // before the connection goes. When the wait for a next request ended
    // with nothing sent (the usual end: the client closes once it has read
    // the reply; else the idle time ran out) nothing is queued unread, and
    // the close alone ends the connection cleanly.
    if (!peerClosed) {
        shutdown(socket, SHUT_WR);
        char rest[512];
        while (recv(socket, rest, sizeof rest, MSG_DONTWAIT) > 0) {
        }
    }
    {
        // The worker waits to accept again from here on.
        std::lock_guard<std::mutex> lock(_mutex);
        _forget(id);
        --_running;
        ++_idle;
        _ended.notify_all();
    }
    // Closed outside the lock, once no bound can reach it through the
    // table: the close sends the connection's last segment, and the worker
    // that has just accepted the client's next connection would wait for it.
    close(socket);
}

void RMServer::_log(const std::string& line) const {
    if (_settings.verbose) fprintf(stderr, "vlorm: %s\n", line.c_str());
}

namespace {

// Head and document written into one string, with room made once: every
// order answers with one.
void appendReply(std::string& reply, std::string_view status, RMServer::Variables variables, bool keep) {
    const size_t size = documentSize(variables);
    const HeaderLine headers[] = {{"Content-Type", "text/xml; charset=UTF-8"},
                                  {"WWW-Authenticate", "Basic realm=\"vlorm\""}};
    reply.reserve(reply.size() + 256 + size);
    appendReplyHead(reply, status, headers, status == kUnauthorized ? 2 : 1, size, keep);
    appendDocument(reply, variables, size);
}

}  // namespace

void RMServer::_reply(int socket, std::string_view status, Variables variables) {
    // The string is the worker's own and keeps its room from reply to reply.
    thread_local std::string reply;
    reply.clear();
    appendReply(reply, status, variables, keepConnection);
    if (!sendAll(socket, reply.data(), reply.size())) keepConnection = false;
}

void RMServer::_replyEnded(int socket, RMStore::End end, bool commit) {
    // The same bytes for every end of a kind but for the connection's line:
    // made once, for a kept connection and for one that closes. Every add
    // ends its transaction, and a transaction ended already is asked about
    // as often.
    struct Reply {
        std::string_view status;
        Variables::value_type code, message;
    };
    auto make = [](const Reply& reply, bool keep) {
        std::string text;
        appendReply(text, reply.status, {reply.code, reply.message}, keep);
        return text;
    };
    static const Reply kinds[] = {
        {kOk, {1083, "0"}, {999, "committed"}},
        {kOk, {1083, "0"}, {999, "rolled back"}},
        // Never seen, already ended, or rolled back after its time ran
        // out: what the client asks cannot be confirmed.
        {kNotFoundStatus, {1083, "16"}, {999, "transaction not known"}},
        {kServerError, {1083, "21"}, {999, "commit not kept"}},
        {kServerError, {1083, "21"}, {999, "rollback incomplete"}},
    };
    static_assert(kNotFound == 16 && kCannotWrite == 21, "the codes the fixed replies give");
    static const auto replies = [&] {
        std::array<std::array<std::string, 2>, std::size(kinds)> made;
        for (size_t i = 0; i < std::size(kinds); ++i) made[i] = {make(kinds[i], false), make(kinds[i], true)};
        return made;
    }();
    const size_t kind = end == RMStore::End::Done ? (commit ? 0 : 1)
                        : end == RMStore::End::Unknown ? 2
                                                        : (commit ? 3 : 4);
    const std::string& reply = replies[kind][keepConnection ? 1 : 0];
    if (!sendAll(socket, reply.data(), reply.size())) keepConnection = false;
}

void RMServer::_failure(int socket, RMStore::Result result, const std::string& what) {
    switch (result) {
    case RMStore::Result::Exists:
        _reply(socket, kConflict, {{1083, std::to_string(kExists)}, {999, what + " already exists"}});
        break;
    case RMStore::Result::Missing:
        _reply(socket, kNotFoundStatus, {{1083, std::to_string(kNotFound)}, {999, what + " not found"}});
        break;
    case RMStore::Result::BadName:
        _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "object name refused"}});
        break;
    case RMStore::Result::Held:
        _reply(socket, kConflict, {{1083, std::to_string(kHeld)}, {999, what + " held by an open transaction"}});
        break;
    case RMStore::Result::NoSpace:
        _noSpace(socket, what);
        break;
    default:
        _reply(socket, kServerError, {{1083, std::to_string(kCannotWrite)}, {999, "cannot keep " + what}});
        break;
    }
}

// A full disk is the operator's to fix: it is logged whether or not the
// manager is verbose, and the client is told that space, not the request,
// is what is missing.
void RMServer::_noSpace(int socket, const std::string& what) {
    fprintf(stderr, "vlorm: no space left on the device of %s to keep the %s\n", _settings.root.c_str(), what.c_str());
    _reply(socket, kInsufficientStorage,
           {{1083, std::to_string(kNoSpace)}, {999, "no space left at the resource manager to keep the " + what}});
}

bool RMServer::_authorized(const Request& request) const {
    // The first line of the name is the one judged.
    const std::string_view* line = request.findHeader(Request::known("authorization"));
    if (line == nullptr) return false;
    const std::string_view value = *line;
    // As the client writes them: "Basic ", one blank, and the credentials
    // with no blank around them, judged with no look at each byte.
    if (value.size() > 6 && value.compare(0, 6, "Basic ") == 0 && value[6] != ' ' && value[6] != '\t' &&
        value.back() != ' ' && value.back() != '\t')
        return sameSecret(value.substr(6), _settings.credentials);
    if (value.size() < 6 || (value[5] != ' ' && value[5] != '\t')) return false;
    // The scheme's name in any case, looked at where it lies.
    for (size_t i = 0; i < 5; ++i)
        if (lowered(value[i]) != "basic"[i]) return false;
    size_t from = 6, to = value.size();
    while (from < to && (value[from] == ' ' || value[from] == '\t')) ++from;
    while (to > from && (value[to - 1] == ' ' || value[to - 1] == '\t')) --to;
    return to > from && sameSecret(value.substr(from, to - from), _settings.credentials);
}

// A retrieve may come without credentials (the client sends them to some
// managers only, and a content URL fetched by an application carries none):
// it is served when it carries a security token that the library server
// sealed for the item the object belongs to, with the access the order
// needs ('R', or 'W' for an order that writes a file), and that has not
// expired.
RMServer::OpenObject::~OpenObject() {
    if (fd >= 0) close(fd);
}

bool RMServer::_tokenAllows(const Request& request, const ObjectKey& key, const TxKey& tx, char access,
                            OpenObject& opened) {
    const std::string_view token = request.fieldView(Request::known("token"));
    if (token.empty()) return false;
    // Opened into `opened` itself, whose metadata's texts keep their room;
    // left closed when the token does not allow the read.
    if (_store.openContent(key, opened.fd, opened.size, opened.meta) != RMStore::Result::Done) {
        opened.fd = -1;
        return false;
    }
    if (opened.meta.itemId.empty() ||
        vlotoken::check(*_tokenKey, token, tx.libName, opened.meta.itemId, access,
                        static_cast<int64_t>(time(nullptr))) != vlotoken::Check::Good) {
        close(opened.fd);
        opened.fd = -1;
        return false;
    }
    return true;
}

int RMServer::_receive(int socket, Received& extra, uint64_t length, bool newObject, std::string& path) {
    int fd = -1;
    if (newObject) {
        fd = _store.newBody(path);
    } else {
        path = _store.incomingPath();
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    bool written = fd >= 0;
    bool full = false;
    const bool whole = receiveBody(
        socket, extra, length,
        [&](const char* bytes, size_t count) {
        while (written && count > 0) {
            const ssize_t n = write(fd, bytes, count);
            if (n <= 0) {
                written = false;
                full = n < 0 && (errno == ENOSPC || errno == EDQUOT);
                break;
            }
            bytes += n;
            count -= static_cast<size_t>(n);
        }
        return true;
        },
        std::chrono::seconds(_settings.chunkSeconds));
    // Not synced, nor closed, here: the store puts the metadata on the
    // open file and syncs the body with it before it makes it the object.
    if (whole && written) return fd;
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
    if (whole && full)
        _noSpace(socket, "content");
    else if (whole)
        _reply(socket, kServerError, {{1083, std::to_string(kCannotWrite)}, {999, "cannot keep the content"}});
    return -1;
}

bool RMServer::_copyLocal(const std::string& from, const std::string& path) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    const int out = fstat(in, &info) == 0 && S_ISREG(info.st_mode)
                        ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                        : -1;
    bool copied = out >= 0;
    char buffer[65536];
    while (copied) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) copied = false;
    }
    close(in);
    if (out >= 0 && close(out) != 0) copied = false;   // synced by the store, as a received body
    if (!copied) unlink(path.c_str());
    return copied;
}

void RMServer::_stored(int socket, const ObjectKey& key, uint64_t size, const ObjectMeta& meta) {
    _reply(socket, kOk,
           {{1083, "0"},
            {999, "done"},
            {1458, key.name},
            {853, size < 0x7fffffffu ? std::to_string(size) : "0"},
            {1452, meta.created},
            {1467, meta.updated},
            {1767, timestampText(1)}});
}

void RMServer::_sendContent(int socket, const Request& request, const ObjectKey& key, OpenObject* opened) {
    // Opened here when no judged object came: its metadata read into the
    // worker's room, kept from read to read.
    thread_local ObjectMeta ownMeta;
    struct Own {
        int fd = -1;
        ~Own() {
            if (fd >= 0) close(fd);
        }
    } own;
    const bool judged = opened != nullptr && opened->fd >= 0;
    uint64_t size = judged ? opened->size : 0;
    if (!judged) {
        const RMStore::Result result = _store.openContent(key, own.fd, size, ownMeta);
        if (result != RMStore::Result::Done) {
            own.fd = -1;
            _failure(socket, result, "object");
            return;
        }
    }
    const int fd = judged ? opened->fd : own.fd;
    const ObjectMeta& meta = judged ? opened->meta : ownMeta;
    uint64_t offset = 0, count = size, first = 0, last = 0;
    if (size > 0 && parseRange(request.fieldView("content-range"), first, last) && first <= last && first < size) {
        offset = first;
        count = std::min(last, size - 1) - first + 1;
    }
    // More than a socket's buffer takes as long as the client reads it.
    if (count > kQuickBytes) _handOver();
    // A stored type or file name that would read as one of the reply's
    // own lines is left out.
    auto harmless = [](const std::string& value) {
        return value.find("HTTP/1") == std::string::npos && value.find("Content-Length: ") == std::string::npos &&
               value.find("filename: ") == std::string::npos;
    };
    const HeaderLine headers[] = {
        {"Content-Type", !meta.contentType.empty() && harmless(meta.contentType) ? std::string_view(meta.contentType)
                                                                                 : "application/octet-stream"},
        {"filename", meta.fileName}};
    const bool named = !meta.fileName.empty() && harmless(meta.fileName) && meta.fileName.size() + 12 <= 511;
    // The worker's own, as a reply document's.
    thread_local std::string head;
    head.clear();
    head.reserve(512);
    appendReplyHead(head, kOk, headers, named ? 2 : 1, count, keepConnection);
    // The head goes out with the first piece of the content, in one send: a
    // client woken by the head alone would only wait again for the body.
    char buffer[65536];
    size_t held = 0;
    bool sent = true;
    if (head.size() <= sizeof buffer / 2) {
        std::memcpy(buffer, head.data(), head.size());
        held = head.size();
    } else {
        sent = sendAll(socket, head.data(), head.size());
    }
    while (sent && (count > 0 || held > 0)) {
        ssize_t n = 0;
        if (count > 0) {
            n = pread(fd, buffer + held, static_cast<size_t>(std::min<uint64_t>(count, sizeof buffer - held)),
                      static_cast<off_t>(offset));
            if (n < 0) n = 0;
        }
        if (held + static_cast<size_t>(n) > 0) sent = sendAll(socket, buffer, held + static_cast<size_t>(n));
        held = 0;
        if (n == 0) break;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<uint64_t>(n);
    }
    if (!sent || count > 0) keepConnection = false;
}

void RMServer::_answer(int socket, Request& request, Received& extra) {
    const std::string_view order = request.fieldView(Request::known("order"));
    // A store names its object itself when the request names none.
    const bool storing = order == "store" || order == "store-from" || order == "store-from-async";
    // In the worker's rooms, kept from request to request.
    thread_local ObjectKey key;
    key.collection.assign(request.fieldView(Request::known("collection")));
    key.name.assign(storing ? request.fieldView(Request::known("objname")) : objectName(request));
    const TxKey tx{request.fieldView(Request::known("libname")), request.fieldView(Request::known("txid"))};
    const bool withBody = order == "store" || order == "replace";
    // Orders that read an object: its security token allows them. A
    // retrieve-to also writes a file where the manager delivers files: its
    // token must give the right to write.
    const bool reading = order == "retrieve" || order == "cache-retrieve" || order == "retrieve-to" ||
                         order == "retrieve-to-async" || order == "play";
    const char access = order == "retrieve-to" || order == "retrieve-to-async" ? 'W' : 'R';
    if (_settings.verbose) _log(std::string(order) + " " + key.collection + "/" + key.name);

    // A body not read to its end would be read as the next request: until
    // it has been, no reply keeps the connection, whatever ends the request.
    const bool keep = keepConnection;
    uint64_t length = 0, headerLength = 0;
    const std::string_view* lengthLine = request.findHeader(Request::known("content-length"));
    const bool lengthOk = lengthLine == nullptr || decimal(*lengthLine, headerLength);
    if (withBody || headerLength > 0 || !lengthOk) keepConnection = false;

    if (request.path != _settings.servlet) {
        _reply(socket, kNotFoundStatus, {{1083, std::to_string(kBadRequest)}, {999, "no servlet here"}});
        return;
    }
    if (order.empty()) {
        _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "no order"}});
        return;
    }
    // Bodies come with their length; a chunked one is refused. The
    // connection is kept only once a body has been read to its end.
    if (request.hasHeader(Request::known("transfer-encoding"))) {
        keepConnection = false;
        _reply(socket, kLengthRequired,
               {{1083, std::to_string(kBadRequest)}, {999, "a body needs a content length (no chunked bodies)"}});
        return;
    }
    const std::string expect = lower(request.header(Request::known("expect")));
    if (!expect.empty() && expect != "100-continue") {
        keepConnection = false;
        _reply(socket, kExpectationFailed, {{1083, std::to_string(kBadRequest)}, {999, "expectation not supported"}});
        return;
    }
    if (!lengthOk) {
        _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "malformed content length"}});
        return;
    }
    // The header's length, read above, else one the query gives.
    if (withBody && lengthLine != nullptr) length = headerLength;
    if (withBody && lengthLine == nullptr && !decimal(request.fieldView(Request::known("content-length")), length)) {
        _reply(socket, kLengthRequired, {{1083, std::to_string(kBadRequest)}, {999, "no content length"}});
        return;
    }
    // What may take long is not done while no other worker accepts: a body
    // not here whole or large, a sync, a copy of a file, an exchange with
    // another manager. A read of a large object hands over once its size
    // is known.
    const bool quick = (reading && access == 'R') || (order == "end-trans" && !_store.synced()) ||
                       (withBody && !_store.synced() && length <= kQuickBytes && extra.size() >= length);
    if (!quick) _handOver();
    // A read of another manager's object, through this one as its LAN
    // cache: that manager judges the request's token. Only a read to a
    // manager with a name of its own looks at the name the request gives.
    if (reading && order != "cache-retrieve" && !_settings.name.empty()) {
        std::string rmName = request.field("rm-name");
        while (!rmName.empty() && (rmName.front() == ' ' || rmName.front() == '\t')) rmName.erase(0, 1);
        while (!rmName.empty() && (rmName.back() == ' ' || rmName.back() == '\t')) rmName.pop_back();
        if (!rmName.empty() && rmName != _settings.name) {
            if (headerLength > 0) {
                keepConnection = false;
                return _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "a read carries no body"}});
            }
            _handOver();
            if (!_relay(socket, request, rmName)) keepConnection = false;
            return;
        }
    }
    // The worker's own, its metadata's texts kept from read to read; what
    // it holds open is closed once the request is answered.
    thread_local OpenObject judged;
    struct Closed {
        OpenObject& object;
        ~Closed() {
            if (object.fd >= 0) close(object.fd);
            object.fd = -1;
        }
    } closed{judged};
    if (!_authorized(request) && !(reading && _tokenAllows(request, key, tx, access, judged))) {
        // The body is read and dropped, so that the client reads the
        // refusal instead of a reset; a large one, or one the client waits
        // to be asked for, is not waited for.
        if (withBody && length <= kDrainLimit && expect.empty() &&
            receiveBody(socket, extra, length, [](const char*, size_t) { return true; },
                        std::chrono::seconds(_settings.chunkSeconds)))
            keepConnection = keep;
        _reply(socket, kUnauthorized, {{1083, std::to_string(kNotAuthorized)}, {999, "not authorized"}});
        return;
    }
    if (withBody && !expect.empty() && !sendAll(socket, kContinue, sizeof kContinue - 1)) return;

    auto stored = [&](uint64_t size, const ObjectMeta& meta) { _stored(socket, key, size, meta); };

    if (withBody) {
        std::string incoming;
        const int body = _receive(socket, extra, length, order == "store", incoming);
        if (body < 0) return;
        keepConnection = keep;
        thread_local ObjectMeta meta;
        meta.fileName.assign(request.fieldView(Request::known("filename")));
        meta.contentType.assign(request.fieldView(Request::known("content-type")));
        meta.created.clear();
        meta.updated.clear();
        meta.itemId.assign(request.fieldView(Request::known("item-id")));
        // Every byte of the body went into the file: its size is known. A
        // store names an unnamed object after its item, which a store does
        // not change in `meta` before it has chosen the name.
        uint64_t size = length;
        const RMStore::Result result = order == "store"
                                           ? _store.store(key, incoming, meta, tx, size, meta.itemId, body)
                                           : _store.replace(key, incoming, meta, tx, size, body);
        if (result != RMStore::Result::Done) return _failure(socket, result, "object");
        stored(size, meta);
        // With the reply out, the file for the next store is made now
        // rather than while its client waits.
        _store.makeSpareBodies();
        return;
    }
    if (_answerOutside(socket, request, key, tx)) return;
    if (order == "store-from" || order == "store-from-async" || order == "replace-from" ||
        order == "replace-from-async") {
        if (lower(request.field("protocol")) != "file") {
            _reply(socket, kNotImplemented, {{1083, std::to_string(kNotSupported)}, {999, "protocol not supported"}});
            return;
        }
        const std::string folder = request.field("filepath");
        const std::string name = request.field(Request::known("filename"));
        const std::string source = folder.empty() ? name : folder + "/" + name;
        const std::string incoming = _store.incomingPath();
        if (name.empty() || !_copyLocal(source, incoming)) {
            _reply(socket, kNotFoundStatus, {{1083, std::to_string(kNoSource)}, {999, "source not readable"}});
            return;
        }
        ObjectMeta meta{name, request.field(Request::known("content-type")), "", "", request.field(Request::known("item-id"))};
        uint64_t size = 0;
        const RMStore::Result result = storing ? _store.store(key, incoming, meta, tx, size, request.field(Request::known("item-id")))
                                               : _store.replace(key, incoming, meta, tx, size);
        if (result != RMStore::Result::Done) return _failure(socket, result, "object");
        return stored(size, meta);
    }
    if (reading) return _sendContent(socket, request, key, &judged);
    if (order == "delete") {
        const RMStore::Result result = _store.remove(key, tx);
        if (result != RMStore::Result::Done) return _failure(socket, result, "object");
        return _reply(socket, kOk, {{1083, "0"}, {999, "done"}, {1458, key.name}});
    }
    if (order == "changeSMS") {
        const std::string target = request.field("target-collection");
        if (target.empty()) {
            _reply(socket, kBad, {{1083, std::to_string(kBadRequest)}, {999, "no target collection"}});
            return;
        }
        const RMStore::Result result = _store.move(key, target, tx);
        if (result != RMStore::Result::Done) return _failure(socket, result, "object");
        return _reply(socket, kOk, {{1083, "0"}, {999, "done"}, {1458, key.name}});
    }
    if (order == "end-trans") {
        const bool commit = request.fieldView(Request::known("function")) != "rollback";
        return _replyEnded(socket, _store.endTransaction(tx, commit), commit);
    }
    _reply(socket, kNotImplemented, {{1083, std::to_string(kNotSupported)}, {999, "order not supported"}});
}

}  // namespace vlorm
