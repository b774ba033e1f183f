#include "ResourceManagers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "Kept.h"
#include "LibraryServer.h"
#include "RMToken.h"
#include "TabraRandom.h"

namespace libserver {

namespace {

// Whether two secrets are the same, in a time that does not tell where
// they first differ.
bool sameBytes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

constexpr int kConnectMillis = 5000;   // a manager that does not take the connection
constexpr int kReplyMillis = 15000;    // ... or sends no reply header in this time

// The milliseconds left of `limit` milliseconds from now, cut to what is
// left until `deadline`.
long long millisLeft(long long limit, Deadline deadline) {
    if (deadline == Deadline::max()) return limit;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max<long long>(0, std::min<long long>(limit, left.count()));
}

// A connected socket, or -1 with `error` set: the connect waits at most
// kConnectMillis, and not past `deadline`.
int connectTo(const std::string& host, long port, std::string& error, Deadline deadline) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "unknown host " + host;
        return -1;
    }
    const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    bool connected = false;
    if (fd >= 0) {
        if (connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            int soError = 0;
            socklen_t length = sizeof soError;
            connected = poll(&wait, 1, static_cast<int>(millisLeft(kConnectMillis, deadline))) == 1 &&
                        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0;
        }
    }
    freeaddrinfo(found);
    if (!connected || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        if (fd >= 0) close(fd);
        error = "cannot reach " + host + ":" + std::to_string(port);
        return -1;
    }
    timeval limit{kReplyMillis / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return fd;
}

// A connection to one manager; what was read past the end of a reply is
// kept for the next one, from `at` on (the replies to orders sent together
// are taken one after the other without moving those behind them).
struct HttpConnection {
    int fd = -1;
    std::string read;
    size_t at = 0;
    HttpConnection() = default;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    ~HttpConnection() { drop(); }
    void drop() {
        if (fd >= 0) close(fd);
        fd = -1;
        forget();
    }
    void forget() {
        read.clear();
        at = 0;
    }
};

// The order as it goes out: the request line and base lines are ours,
// `lines` (each ended with CR LF) the order's own, `body` after the head.
// A connection kept for more orders says so.
// Appended to `out`, so that orders sent together are written in one.
// appendBase writes what comes before the order's own lines: the same for
// every order to one manager.
void appendBase(std::string& out, const Manager& manager, const std::string& method, bool keep) {
    char port[24];
    const size_t portLength = static_cast<size_t>(std::to_chars(port, port + sizeof port, manager.port).ptr - port);
    out.append(method).append(1, ' ').append(manager.servlet).append(" HTTP/1.1\r\naccept: */*\r\nauthorization: Basic ");
    out.append(manager.credentials).append("\r\nhost: ").append(manager.host).append(1, ':').append(port, portLength);
    out.append("\r\n");
    if (keep) out.append("connection: Keep-Alive\r\n");
}

void appendRequest(std::string& out, const Manager& manager, const std::string& method, const std::string& lines,
                   const std::string& body, bool keep) {
    appendBase(out, manager, method, keep);
    out.append(lines).append("\r\n").append(body);
}

std::string requestText(const Manager& manager, const std::string& method, const std::string& lines,
                        const std::string& body, bool keep) {
    std::string out;
    appendRequest(out, manager, method, lines, body, keep);
    return out;
}

// Sends `request` whole, and wipes it (it holds the credentials).
bool sendWhole(int fd, std::string& request) {
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    const bool whole = sent == request.size();
    wipe(request);
    return whole;
}

// What came of reading one reply.
struct Reply {
    int code = 0;          // the HTTP status, 0 when none came whole in time
    std::string status;    // its status line
    bool nothing = false;  // the connection ended before a byte of it came
    bool complete = false; // as much came as was announced
    bool closes = false;   // the connection cannot carry another order
};

// Whether `text` from `at` on starts with `name` (lower case) in any case
// of its ASCII letters, within `end`.
bool namedAt(const std::string& text, size_t at, size_t end, std::string_view name) {
    if (at + name.size() > end) return false;
    for (size_t k = 0; k < name.size(); ++k) {
        char ch = text[at + k];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != name[k]) return false;
    }
    return true;
}

// The number written at `from` of `text`, up to `end`, as strtoul reads
// it: a run of digits after spaces is taken as it stands, anything else is
// left to strtoul.
unsigned long numberAt(const std::string& text, size_t from, size_t end) {
    size_t at = from;
    while (at < end && text[at] == ' ') ++at;
    unsigned long value = 0;
    size_t digits = 0;
    for (; at + digits < end && text[at + digits] >= '0' && text[at + digits] <= '9'; ++digits)
        value = value * 10 + static_cast<unsigned long>(text[at + digits] - '0');
    if (digits == 0 || digits > 18) return std::strtoul(text.substr(from, end - from).c_str(), nullptr, 10);
    return value;
}

// Reads the next reply on `c` by `replyBy`: its status line, and with
// `whole` its head and its body as long as the head announces (into
// `body` when given). A connection is fit for another order only once a
// reply was read whole and did not announce a close. The head is judged
// where it was read: its lines are looked at in place, without a copy.
// Into `reply`, whose room for the status line serves the replies read
// one after another.
void readReply(HttpConnection& c, bool whole, std::chrono::steady_clock::time_point replyBy, std::string* body,
               Reply& reply) {
    reply.code = 0;
    reply.status.clear();
    reply.nothing = reply.complete = reply.closes = false;
    // Large enough for the many short replies to orders sent together.
    char buffer[16384];
    auto receive = [&]() {
        // What has come already is taken without waiting first.
        ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(replyBy - std::chrono::steady_clock::now())
                                  .count();
            pollfd wait{c.fd, POLLIN, 0};
            if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) != 1) return false;
            n = recv(c.fd, buffer, sizeof buffer, 0);
        }
        if (n <= 0) return false;
        c.read.append(buffer, static_cast<size_t>(n));
        return true;
    };
    const std::string_view until = whole ? std::string_view("\r\n\r\n") : std::string_view("\r\n");
    // Looked for again only in what came since, less what may hold the
    // start of the mark.
    size_t found = c.read.find(until.data(), c.at, until.size());
    while (found == std::string::npos) {
        const size_t from = std::max(c.at, c.read.size() - std::min(c.read.size(), until.size() - 1));
        if (!receive()) break;
        found = c.read.find(until.data(), from, until.size());
    }
    reply.nothing = c.read.size() == c.at;
    bool complete = !whole;
    size_t used = c.read.size();
    if (whole && found != std::string::npos) {
        const size_t headEnd = found;
        // The head's lines after the status line: the first that announces
        // a length gives it, and any that says the connection closes.
        size_t length = 0;
        bool lengthSeen = false;
        for (size_t line = c.read.find("\r\n", c.at, 2); line != std::string::npos && line < headEnd;
             line = c.read.find("\r\n", line + 2, 2)) {
            if (!lengthSeen && namedAt(c.read, line + 2, headEnd, "content-length:")) {
                length = numberAt(c.read, line + 17, headEnd);
                lengthSeen = true;
            }
            if (!reply.closes && namedAt(c.read, line + 2, headEnd, "connection: close")) reply.closes = true;
        }
        while (c.read.size() - headEnd - 4 < length && receive()) {
        }
        complete = c.read.size() - headEnd - 4 >= length;
        used = std::min(c.read.size(), headEnd + 4 + length);
        if (body != nullptr) *body = c.read.substr(headEnd + 4, length);
    }
    const size_t end = c.read.find("\r\n", c.at, 2);
    if (end != std::string::npos) reply.status.assign(c.read, c.at, end - c.at);
    reply.complete = complete;
    if (reply.status.compare(0, 9, "HTTP/1.1 ") == 0 && reply.status.size() >= 12 && complete) {
        const char* code = reply.status.c_str() + 9;
        const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
        // Three digits and no more, as a status has them, are read as they
        // stand; anything else as atoi reads it.
        reply.code = digit(code[0]) && digit(code[1]) && digit(code[2]) && !digit(code[3])
                         ? (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0')
                         : std::atoi(code);
    }
    c.at = used;
    if (c.at == c.read.size()) c.forget();
    if (!whole || !complete || reply.closes) reply.closes = true;
}

std::string noReply(const Manager& manager, const Reply& reply) {
    return "the resource manager at " + manager.host + ":" + std::to_string(manager.port) +
           (reply.status.empty() ? std::string(" gave no reply in time")
                                 : !reply.complete ? " sent less than it announced" : " answered " + reply.status);
}

std::chrono::steady_clock::time_point replyDeadline(Deadline deadline) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(millisLeft(kReplyMillis, deadline));
}

// Sends the order on a connection of its own and reads the reply's status
// line, and with `replyBody` the body as long as the reply announces; the
// HTTP status, 0 when none came in time (within kReplyMillis, and not past
// `deadline`).
int exchange(const Manager& manager, const std::string& lines, std::string& status, std::string& error,
             Deadline deadline = Deadline::max(), const std::string& method = "POST",
             const std::string& body = std::string(), std::string* replyBody = nullptr) {
    std::string request = requestText(manager, method, lines, body, false);
    HttpConnection c;
    c.fd = connectTo(manager.host, manager.port, error, deadline);
    if (c.fd < 0) {
        wipe(request);
        return 0;
    }
    sendWhole(c.fd, request);
    const bool whole = replyBody != nullptr;
    Reply reply;
    readReply(c, whole, replyDeadline(deadline), replyBody, reply);
    status = reply.status;
    if (reply.code == 0) error = noReply(manager, reply);
    return reply.code;
}

// The kept form of exchange: the POST orders `orders` go out over `c`
// (connected when it is not), several at a time without waiting for each
// reply (at most kInFlight, so that neither side's buffers fill), and
// `answered` is called with each order's index and reply in their order.
// `orders` tells how many there are (count()), at most how long the lines
// of one are (room(k)), and appends them (append(out, k)), each line ended
// with CR LF; they go without a body. A connection that the manager closes
// is made again for the orders left unanswered; one made afresh that gives
// no reply ends it. False, with `error`, when the manager could not be
// reached, gave no whole reply, or `answered` said stop.
template <typename Orders, typename Answered>
bool exchangeKept(HttpConnection& c, const Manager& manager, const Orders& orders, std::string& error,
                  Deadline deadline, Answered answered) {
    constexpr size_t kInFlight = 64;   // a settling batch at once; some 20 KB each way
    // What comes before each order's own lines, written once: it holds the
    // credentials, and is wiped when done.
    std::string base;
    base.reserve(manager.credentials.size() + manager.servlet.size() + manager.host.size() + 128);
    appendBase(base, manager, "POST", true);
    struct Wiped {
        std::string& text;
        ~Wiped() { wipe(text); }
    } wipedBase{base};
    const size_t count = orders.count();
    Reply reply;
    size_t next = 0;
    while (next < count) {
        const bool reused = c.fd >= 0;
        if (!reused) {
            c.forget();
            c.fd = connectTo(manager.host, manager.port, error, deadline);
            if (c.fd < 0) return false;
        }
        const size_t upTo = std::min(count, next + kInFlight);
        // Room for them all at once: the text is wiped once sent, and a
        // string that grows leaves copies of the credentials behind.
        size_t room = 0;
        for (size_t k = next; k < upTo; ++k) room += base.size() + orders.room(k) + 2;
        std::string requests;
        requests.reserve(room);
        for (size_t k = next; k < upTo; ++k) {
            requests.append(base);
            orders.append(requests, k);
            requests.append("\r\n");
        }
        sendWhole(c.fd, requests);
        const auto replyBy = replyDeadline(deadline);
        const size_t first = next;
        while (next < upTo) {
            readReply(c, true, replyBy, nullptr, reply);
            if (reply.code == 0) {
                c.drop();
                // Closed while kept, or after the replies it gave: the
                // orders left go again on a new connection.
                if (reply.nothing && (reused || next > first)) break;
                error = noReply(manager, reply);
                return false;
            }
            if (!answered(next, reply.code, reply.status)) return false;
            ++next;
            if (reply.closes) {
                c.drop();
                break;
            }
        }
    }
    return true;
}

}  // namespace

Manager::~Manager() { wipe(credentials); }

namespace {

// A manager's definition: its address, then its account and password as
// stored.
const char* const kManagerRead =
    "SELECT R.INET, A.PORT, A.DATA, R.RMUSER, R.PASSWORD FROM RMDEF R"
    " JOIN RMACCESS A ON A.CODE = R.CODE AND A.NAME = 'http' WHERE R.CODE = ?";
// The same, then how long its tokens live (seconds).
// A text of its own: every token's read of its manager names it, and one
// made from the characters at each read was a block of the heap a token.
const std::string kTokenManagerRead =
    "SELECT R.INET, A.PORT, A.DATA, R.RMUSER, R.PASSWORD, R.TOKENDUR FROM RMDEF R"
    " JOIN RMACCESS A ON A.CODE = R.CODE AND A.NAME = 'http' WHERE R.CODE = ?";

std::vector<std::vector<Value>> managerQuery(Connection& db, const std::string& sql, const std::vector<Value>& args) {
    return query(db, sql, args);
}
std::vector<std::vector<Value>> managerQuery(Call& call, const std::string& sql, const std::vector<Value>& args) {
    return catalogueQuery(call, sql, args);
}

// The definition of manager `rmCode` read through `db` (a connection, or a
// procedure's call with its kept statements).
template <typename Db>
bool readManager(Db& db, long rmCode, Manager& manager, std::string& error) {
    auto rm = managerQuery(db, kManagerRead, {num(rmCode)});
    if (rm.empty()) {
        error = "no resource manager " + std::to_string(rmCode);
        return false;
    }
    manager.host = rm[0][0].s;
    manager.servlet = rm[0][2].s;
    manager.port = static_cast<long>(rm[0][1].i);
    std::string password = decodeBase64(rm[0][4].s);
    std::string joined = rm[0][3].s + ":" + password;
    manager.credentials = encodeBase64(joined);
    wipe(password);
    wipe(joined);
    for (auto& row : rm) wipe(row[4].s);
    return true;
}

}  // namespace

bool managerOf(Connection& db, long rmCode, Manager& manager, std::string& error) {
    return readManager(db, rmCode, manager, error);
}

std::vector<long> managerCodes(Connection& db) {
    std::vector<long> codes;
    for (auto& row : query(db, "SELECT DISTINCT CODE FROM RMDEF ORDER BY CODE")) codes.push_back(static_cast<long>(row[0].i));
    return codes;
}

std::vector<std::unique_ptr<DefinedManager>> definedManagers(Connection& db) {
    auto rows = query(db,
                      "SELECT R.CODE, A.CODE, R.INET, A.PORT, A.DATA, R.RMUSER, R.PASSWORD FROM RMDEF R"
                      " LEFT JOIN RMACCESS A ON A.CODE = R.CODE AND A.NAME = 'http' ORDER BY R.CODE");
    std::vector<std::unique_ptr<DefinedManager>> defined;
    const Value* last = nullptr;
    for (auto& row : rows) {
        // A code of several rows is one manager: the first with an access
        // gives it.
        const bool same = last != nullptr && last->kind == row[0].kind && last->i == row[0].i;
        last = &row[0];
        if (!same) {
            defined.push_back(std::make_unique<DefinedManager>());
            defined.back()->code = static_cast<long>(row[0].i);
        }
        DefinedManager& rm = *defined.back();
        if (rm.reachable || row[1].kind == Value::null) continue;
        rm.reachable = true;
        rm.manager.host = row[2].s;
        rm.manager.servlet = row[4].s;
        rm.manager.port = static_cast<long>(row[3].i);
        std::string password = decodeBase64(row[6].s);
        std::string joined = row[5].s + ":" + password;
        rm.manager.credentials = encodeBase64(joined);
        wipe(password);
        wipe(joined);
    }
    for (auto& row : rows) wipe(row[6].s);
    return defined;
}

bool deleteContent(Connection& db, const std::string& libName, const std::string& user, long rmCode, long collCode,
                   const std::string& itemId, std::string& error, Deadline deadline, bool* answered) {
    if (answered != nullptr) *answered = false;
    auto coll = query(db, "SELECT NAME FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(rmCode), num(collCode)});
    Manager manager;
    if (coll.empty()) {
        error = "no resource manager " + std::to_string(rmCode) + " with collection " + std::to_string(collCode);
        return false;
    }
    if (!managerOf(db, rmCode, manager, error)) return false;
    std::string status;
    const int code = exchange(manager,
                              "order: delete\r\nversion: 1\r\ncollection: " + coll[0][0].s + "\r\nuser: " + user +
                                  "\r\nobjname: \r\ntoken: \r\nlibname: " + libName + "\r\nitem-id: " + itemId +
                                  "\r\ntxid: 0000-00-00-00.00.00.000000\r\ncontent-length: 0\r\n",
                              status, error, deadline);
    if (answered != nullptr) *answered = code != 0;
    // An object already gone is no failure of the deletion.
    if (code == 200 || code == 404) return true;
    if (code != 0) error = "the resource manager answered " + status;
    return false;
}

namespace {

std::string orderLines(Call& call, const std::string& itemId) {
    return "version: 1\r\nuser: " + sessionUser(call) + "\r\nobjname: " + itemId + "\r\ntoken: \r\nlibname: " +
           call.alias + "\r\nitem-id: " + itemId + "\r\ntxid: 0000-00-00-00.00.00.000000\r\n";
}

std::string collectionName(Call& call, long rmCode, long collCode, std::string& error) {
    auto rows = query(call, "SELECT NAME FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(rmCode), num(collCode)});
    if (rows.empty()) {
        error = "no resource manager " + std::to_string(rmCode) + " with collection " + std::to_string(collCode);
        return "";
    }
    return rows[0][0].s;
}

}  // namespace

bool fetchContent(Call& call, long rmCode, long collCode, const std::string& itemId, std::string& content,
                  std::string& error) {
    error.clear();
    const std::string from = collectionName(call, rmCode, collCode, error);
    if (!error.empty()) return false;
    Manager source;
    if (!managerOf(database(call), rmCode, source, error)) return false;
    std::string status;
    const int code = exchange(source, "order: retrieve\r\ncollection: " + from + "\r\n" + orderLines(call, itemId) +
                                          "content-length: 0\r\n",
                              status, error, Deadline::max(), "GET", std::string(), &content);
    if (code == 200) return true;
    if (code != 0) error = "the resource manager answered " + status;
    return false;
}

bool copyContent(Call& call, long rmCode, long collCode, long toRM, long toColl, const std::string& itemId,
                 std::string& error) {
    error.clear();
    const std::string to = collectionName(call, toRM, toColl, error);
    if (!error.empty()) return false;
    std::string content;
    if (!fetchContent(call, rmCode, collCode, itemId, content, error)) return false;
    Manager target;
    if (!managerOf(database(call), toRM, target, error)) return false;
    std::string status;
    const int code = exchange(target, "order: store\r\ncollection: " + to + "\r\n" + orderLines(call, itemId) +
                                          "content-length: " + std::to_string(content.size()) + "\r\n",
                              status, error, Deadline::max(), "POST", content);
    if (code == 200) return true;
    if (code != 0) error = "the resource manager answered " + status;
    return false;
}

namespace {

// The lines of an end-trans commit order for one transaction, appended to
// `out`; kEndTransRoom is what they take besides the two names.
constexpr size_t kEndTransRoom = 80;
void appendEndTransCommit(std::string& out, const std::string& libName, const std::string& txId) {
    out.append("order: end-trans\r\nfunction: commit\r\nlibname: ").append(libName).append("\r\ntxid: ");
    out.append(txId).append("\r\ncontent-length: 0\r\n");
}

std::string endTransCommit(const std::string& libName, const std::string& txId) {
    std::string lines;
    lines.reserve(kEndTransRoom + libName.size() + txId.size());
    appendEndTransCommit(lines, libName, txId);
    return lines;
}

// The end-trans commit orders of `txIds`, as exchangeKept sends them.
struct EndTransCommits {
    const std::string& libName;
    const std::vector<std::string>& txIds;
    size_t count() const { return txIds.size(); }
    size_t room(size_t k) const { return kEndTransRoom + libName.size() + txIds[k].size(); }
    void append(std::string& out, size_t k) const { appendEndTransCommit(out, libName, txIds[k]); }
};

// 404: the manager knows the transaction no more, it ended before.
bool commitConfirmed(int code) { return code == 200 || code == 404; }

}  // namespace

bool commitAtManager(Connection& db, const std::string& libName, long rmCode, const std::string& txId,
                     std::string& error, Deadline deadline, bool* answered) {
    if (answered != nullptr) *answered = false;
    Manager manager;
    if (!managerOf(db, rmCode, manager, error)) return false;
    std::string status;
    const int code = exchange(manager, endTransCommit(libName, txId), status, error, deadline);
    if (answered != nullptr) *answered = code != 0;
    if (commitConfirmed(code)) return true;
    if (code != 0) error = "the resource manager answered " + status;
    return false;
}

bool commitAllAtManager(Connection& db, const std::string& libName, long rmCode, const std::vector<std::string>& txIds,
                        std::vector<bool>& confirmed, std::string& error, Deadline deadline, bool* answered) {
    confirmed.assign(txIds.size(), false);
    if (answered != nullptr) *answered = false;
    Manager manager;
    if (!managerOf(db, rmCode, manager, error)) return false;
    return commitAllAt(manager, libName, txIds, confirmed, error, deadline, answered);
}

bool commitAllAt(const Manager& manager, const std::string& libName, const std::vector<std::string>& txIds,
                 std::vector<bool>& confirmed, std::string& error, Deadline deadline, bool* answered) {
    confirmed.assign(txIds.size(), false);
    if (answered != nullptr) *answered = false;
    const EndTransCommits orders{libName, txIds};
    HttpConnection c;
    // A refusal is the manager's word on that transaction alone: the
    // others are told all the same.
    bool refused = false;
    const bool reached = exchangeKept(c, manager, orders, error, deadline, [&](size_t k, int code, const std::string& status) {
        confirmed[k] = commitConfirmed(code);
        if (!confirmed[k] && !refused) {
            refused = true;
            error = "the resource manager answered " + status;
        }
        return true;
    });
    if (answered != nullptr) *answered = reached;
    return reached && !refused;
}

namespace {

// The nonces of the process's tokens come from one draw of random bytes a
// few hundred tokens' worth at a time; a child process draws its own, so
// that no two processes hand out the same one.
constexpr size_t kNonce = 16;

bool drawNonce(char (&nonce)[kNonce]) {
    constexpr size_t kDrawn = 256 * kNonce;
    static std::mutex lock;
    static std::string drawn;
    static size_t at = 0;
    static pid_t drawnBy = 0;
    std::lock_guard<std::mutex> guard(lock);
    const pid_t self = thisProcess();
    if (at + kNonce > drawn.size() || drawnBy != self) {
        drawn.assign(kDrawn, '\0');
        at = 0;
        drawnBy = self;
        if (!tabracli::randomBytes(drawn.data(), drawn.size())) {
            drawn.clear();
            return false;
        }
    }
    drawn.copy(nonce, kNonce, at);
    // What is handed out is not kept.
    std::fill(drawn.begin() + static_cast<std::ptrdiff_t>(at), drawn.begin() + static_cast<std::ptrdiff_t>(at + kNonce), '\0');
    at += kNonce;
    return true;
}

}  // namespace

ContentTokens::~ContentTokens() = default;

std::shared_ptr<const vlotoken::Keyed> ContentTokens::sealingKey(long rmCode, const std::string& credentials) {
    Kept* k = kept(_call);
    std::unique_ptr<Kept::Sealing>* slot = nullptr;
    if (k != nullptr) {
        for (auto& held : k->sealings)
            if (held->rmCode == rmCode) slot = &held;
        if (slot != nullptr && sameBytes((*slot)->credentials, credentials)) return (*slot)->key;
    }
    std::string key = vlotoken::keyOf(credentials);
    auto made = std::make_shared<const vlotoken::Keyed>(key);
    wipe(key);
    if (k != nullptr) {
        auto held = std::make_unique<Kept::Sealing>();
        held->rmCode = rmCode;
        held->credentials = credentials;
        held->key = made;
        if (slot != nullptr)
            *slot = std::move(held);
        else
            k->sealings.push_back(std::move(held));
    }
    return made;
}

std::string ContentTokens::make(long rmCode, const std::string& itemId, const std::string& access) {
    auto sealing = std::find_if(_managers.begin(), _managers.end(),
                                [rmCode](const Sealing& s) { return s.rmCode == rmCode; });
    if (sealing == _managers.end()) {
        // Read through the call's kept statements.
        Sealing made;
        made.rmCode = rmCode;
        Manager manager;
        std::string error;
        // The definition as stored; while its account and password are the
        // ones the connection's kept key came from, that key seals. The two
        // are compared where the read holds them, and copied only for a
        // manager read again (a read may answer its rows in room the next
        // one takes).
        std::string user, password;
        Kept* k = nullptr;
        {
            const auto& rm = catalogueQuery(_call, kTokenManagerRead, {num(rmCode)});
            k = kept(_call);
            static const std::string none;
            const std::string& storedUser = rm.empty() ? none : rm[0][3].s;
            const std::string& storedPassword = rm.empty() ? none : rm[0][4].s;
            const long long seconds = rm.empty() ? 0 : rm[0][5].i;
            // A token lives for the manager's token duration, a day where it
            // sets none.
            made.seconds = seconds <= 0 ? 86400 : seconds;
            Kept::Sealing* held = nullptr;
            if (k != nullptr && !storedPassword.empty())
                for (auto& s : k->sealings)
                    if (s->rmCode == rmCode && s->key != nullptr) held = s.get();
            if (held != nullptr && sameBytes(held->storedUser, storedUser) &&
                sameBytes(held->storedPassword, storedPassword)) {
                made.defined = true;
                made.key = held->key;
            } else {
                user = storedUser;
                password = storedPassword;
            }
        }
        if (!made.defined && readManager(_call, rmCode, manager, error)) {
            made.defined = true;
            made.key = sealingKey(rmCode, manager.credentials);
            if (k != nullptr)
                for (auto& s : k->sealings)
                    if (s->rmCode == rmCode && s->key == made.key) {
                        s->storedUser = user;
                        s->storedPassword = password;
                    }
        }
        wipe(password);
        _managers.push_back(std::move(made));
        sealing = _managers.end() - 1;
    }
    if (!sealing->defined) return "";
    char nonce[kNonce];
    if (!drawNonce(nonce)) return "";
    return vlotoken::make(*sealing->key, _call.alias, itemId, access,
                          static_cast<int64_t>(time(nullptr)) + sealing->seconds, std::string_view(nonce, kNonce));
}

std::string contentToken(Call& call, long rmCode, const std::string& itemId, const std::string& access) {
    return ContentTokens(call).make(rmCode, itemId, access);
}

}  // namespace libserver
