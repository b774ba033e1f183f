/*
 * Serves canned, computed or deliberately broken HTTP replies on a loopback port, one request per
 * connection. An acceptor thread queues connections and starts a worker whenever too few are idle;
 * a worker reads the request, records it, chooses a reply, sends it and closes. _queueMutex guards
 * the queue and the idle count, _mutex the routes, handlers, recorded requests and worker list.
 * Waits are cut into short ticks that look at _stopping, so stop() can join the threads soon after
 * it is called.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace vlotest {

namespace {

// Bounds a request that is kept in memory. It is tested before each read, so the last chunk may go
// past it; a request still incomplete by then is dropped without a reply.
constexpr size_t kMaxRequestBytes = 1 << 20;
// The longest a polling or sleeping loop goes before it looks at _stopping again.
constexpr int kTickMs = 20;

int loopbackSocket(int* port, bool listening) {
    int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) throw std::runtime_error("socket");
    int on = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below; tests running
    // side by side do not collide.
    address.sin_port = 0;
    if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        (listening && ::listen(handle, 64) != 0)) {
        ::close(handle);
        throw std::runtime_error("bind/listen on loopback");
    }
    socklen_t length = sizeof(address);
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return handle;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a client that has gone
// into an error instead of a SIGPIPE that would end the process; the rest is then dropped and the
// caller is not told.
void sendAll(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Asks the generator for one piece at a time, so a huge body never sits in memory whole. With a
// limit of 2.5 MiB it is called at offsets 0, 1048576 and 2097152, the last time for 524288 bytes.
void sendGenerated(int connection, const HttpReply& reply) {
    std::vector<char> piece(1 << 20);
    uint64_t limit = reply.generatedLength;
    if (reply.bodyBytesToSend < limit) limit = reply.bodyBytesToSend;
    for (uint64_t offset = 0; offset < limit;) {
        const size_t count = limit - offset < piece.size() ? static_cast<size_t>(limit - offset) : piece.size();
        reply.generator(offset, piece.data(), count);
        size_t sent = 0;
        while (sent < count) {
            ssize_t n = ::send(connection, piece.data() + sent, count - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
        offset += count;
    }
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// The first match wins, whatever its case. An absent header and an empty one both give "", which
// hasHeader() tells apart.
std::string HttpRequest::header(const std::string& name) const {
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return entry.second;
    return "";
}

bool HttpRequest::hasHeader(const std::string& name) const {
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

HttpReply HttpReply::ok(const std::string& body) {
    HttpReply reply;
    reply.body = body;
    return reply;
}

HttpReply HttpReply::status(const std::string& statusLine, const std::string& body) {
    HttpReply reply;
    reply.statusLine = statusLine;
    reply.body = body;
    return reply;
}

// Non-empty bytes go out as they are, without a status line or headers being added. Empty bytes
// count as not set, and an ordinary reply is sent.
HttpReply HttpReply::rawBytes(const std::string& bytes) {
    HttpReply reply;
    reply.raw = bytes;
    return reply;
}

HttpReply HttpReply::closeWithoutReply() {
    HttpReply reply;
    reply.action = Action::CloseWithoutReply;
    return reply;
}

HttpReply HttpReply::silent() {
    HttpReply reply;
    reply.action = Action::Silent;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer() : _default(HttpReply::status("HTTP/1.1 404 Not Found")) {
    // The listener must be open before the acceptor starts, since that thread polls it at once.
    _listener = loopbackSocket(&_port, true);
    _acceptor = std::thread([this] { _acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

// Routes are tried in the order they were added, so a second one for the same method and target is
// never reached. An empty method matches any; the target must be equal, query included.
void LoopbackHttpServer::on(const std::string& method, const std::string& target, const HttpReply& reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes.push_back(Route{method, target, reply});
}

void LoopbackHttpServer::setDefault(const HttpReply& reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _default = reply;
}

// The factory is asked once per request, after its header is read. An empty consumer leaves the
// body to be buffered; otherwise the recorded request has an empty body.
void LoopbackHttpServer::setBodyConsumer(std::function<BodyConsumer(const HttpRequest&)> factory) {
    std::lock_guard<std::mutex> lock(_mutex);
    _bodyConsumer = std::move(factory);
}

// A handler takes the place of the routes and the default. It runs on the worker threads, so calls
// may overlap.
void LoopbackHttpServer::setHandler(std::function<HttpReply(const HttpRequest&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _handler = std::move(handler);
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests.size();
}

void LoopbackHttpServer::stop() {
    if (_stopping.exchange(true)) return;
    // The acceptor goes first: it alone adds connections and workers, so after the join both lists
    // can only shrink.
    if (_acceptor.joinable()) _acceptor.join();
    {
        // Taking the mutex closes the gap between a worker's look at _stopping and its wait; a
        // notify in that gap would be lost and the join below would hang.
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queueReady.notify_all();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        workers.swap(_workers);
    }
    for (std::thread& worker : workers) worker.join();
    if (_listener >= 0) ::close(_listener);
    _listener = -1;
}

// Returns false when the server is stopping, which tells the caller to send nothing more. A wait
// of 50 ms takes three sleeps of 20 ms, so it may run over by up to a tick.
bool LoopbackHttpServer::_sleep(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (_stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < kTickMs ? ms : kTickMs));
    }
    return !_stopping;
}

void LoopbackHttpServer::_acceptLoop() {
    while (!_stopping) {
        pollfd entry{_listener, POLLIN, 0};
        if (::poll(&entry, 1, kTickMs) <= 0) continue;
        int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        bool waiting;
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _queue.push_back(connection);
            // Compares with the whole queue, because a notified worker counts as idle until it has
            // the mutex again. With one idle worker and two quick connections, the second sees 1
            // >= 2 fail and gets a new thread, so it need not wait behind a slow reply.
            waiting = _waiting >= _queue.size();
            if (waiting) _queueReady.notify_one();
        }
        if (!waiting) {
            std::lock_guard<std::mutex> lock(_mutex);
            _workers.emplace_back([this] { _serveLoop(); });
        }
    }
}

void LoopbackHttpServer::_serveLoop() {
    std::unique_lock<std::mutex> lock(_queueMutex);
    for (;;) {
        while (_queue.empty() && !_stopping) {
            ++_waiting;
            _queueReady.wait(lock);
            --_waiting;
        }
        // Leaves only when the queue is empty, so connections accepted before the stop are still
        // taken and closed.
        if (_queue.empty()) return;
        const int connection = _queue.front();
        _queue.pop_front();
        lock.unlock();
        _serve(connection);
        lock.lock();
    }
}

HttpReply LoopbackHttpServer::_choose(const HttpRequest& request) {
    std::function<HttpReply(const HttpRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        handler = _handler;
    }
    // Called without the lock, so that a handler may ask for the requests.
    if (handler) return handler(request);
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Route& route : _routes)
        if ((route.method.empty() || route.method == request.method) && route.target == request.target)
            return route.reply;
    return _default;
}

namespace {

// The request line and the header lines of a header without its empty line.
void readHead(const std::string& head, HttpRequest& request) {
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t a = first.find(' ');
    // For "GET /a HTTP/1.1" a is 3 and b is 6, giving the target "/a" and the version from
    // position 7. Without a space the whole line becomes the method.
    size_t b = first.find(' ', a == std::string::npos ? a : a + 1);
    request.method = first.substr(0, a);
    if (a != std::string::npos) request.target = first.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    if (b != std::string::npos) request.version = first.substr(b + 1);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        at = end + 2;
    }
}

}  // namespace

void LoopbackHttpServer::_serve(int connection) {
    HttpRequest request;
    if (_receive(connection, request)) {
        {
            // Recorded before the reply is chosen, so a client that has its answer, or a handler,
            // already finds the request in requests().
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back(request);
        }
        HttpReply reply = _choose(request);
        if (reply.action == HttpReply::Action::Silent)
            _holdSilently(connection);
        else if (reply.action == HttpReply::Action::Reply && _sleep(reply.delayMs))
            _send(connection, reply, request.method);
    }
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
}

// Reads until the length announced by the header is there, either into raw or, with a consumer,
// straight through it. False means stop, timeout, a closed connection or too large a request.
bool LoopbackHttpServer::_receive(int connection, HttpRequest& request) {
    std::string raw;
    size_t headerEnd = std::string::npos;
    size_t wanted = std::string::npos;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHoldMs);
    bool complete = false;
    BodyConsumer consumer;
    uint64_t bodyLeft = 0;
    std::vector<char> chunk(65536);
    while (!_stopping && std::chrono::steady_clock::now() < deadline &&
           (consumer || raw.size() < kMaxRequestBytes)) {
        pollfd entry{connection, POLLIN, 0};
        if (::poll(&entry, 1, kTickMs) <= 0) continue;
        ssize_t n = ::recv(connection, chunk.data(), chunk.size(), 0);
        if (n <= 0) break;
        if (consumer) {
            // A streamed body: hand the bytes on, keep nothing.
            const size_t take = static_cast<size_t>(n) < bodyLeft ? static_cast<size_t>(n) : bodyLeft;
            consumer(chunk.data(), take);
            bodyLeft -= take;
            // Each chunk renews the deadline, so a long body may take longer than kMaxHoldMs as
            // long as it keeps coming.
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHoldMs);
            if (bodyLeft == 0) {
                complete = true;
                break;
            }
            continue;
        }
        raw.append(chunk.data(), static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            // Searches all of raw again, since the empty line may be split between two reads.
            headerEnd = raw.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            readHead(raw.substr(0, headerEnd), request);
            std::string length = request.header("Content-Length");
            const uint64_t bodyLength = length.empty() ? 0 : strtoull(length.c_str(), nullptr, 10);
            // With the header ending at 40 and a Content-Length of 5, wanted is 49. Without that
            // header the request ends at its empty line.
            wanted = headerEnd + 4 + bodyLength;
            std::function<BodyConsumer(const HttpRequest&)> factory;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                factory = _bodyConsumer;
            }
            if (factory) consumer = factory(request);
            if (consumer) {
                // The read that completed the header may have brought body bytes along; they go to
                // the consumer first, then raw is cut back to the header.
                const std::string early = raw.substr(headerEnd + 4);
                raw.resize(headerEnd + 4);
                wanted = raw.size();
                bodyLeft = bodyLength;
                const size_t take = early.size() < bodyLeft ? early.size() : bodyLeft;
                consumer(early.data(), take);
                bodyLeft -= take;
                if (bodyLeft == 0) {
                    complete = true;
                    break;
                }
                continue;
            }
        }
        if (raw.size() >= wanted) {
            complete = true;
            break;
        }
    }
    if (!complete) return false;
    request.raw = raw;
    request.body = raw.substr(headerEnd + 4, wanted - headerEnd - 4);
    return true;
}

// Reads and discards what arrives, because a read of 0 is how the client's closing is noticed.
void LoopbackHttpServer::_holdSilently(int connection) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHoldMs);
    while (!_stopping && std::chrono::steady_clock::now() < until) {
        pollfd entry{connection, POLLIN, 0};
        if (::poll(&entry, 1, kTickMs) > 0) {
            char sink[256];
            if (::recv(connection, sink, sizeof(sink), 0) <= 0) break;
        }
    }
}

void LoopbackHttpServer::_send(int connection, const HttpReply& reply, const std::string& method) {
    if (!reply.raw.empty()) {
        sendAll(connection, reply.raw);
        return;
    }
    std::string head = reply.statusLine + "\r\n";
    for (const auto& entry : reply.headers) head += entry.first + ": " + entry.second + "\r\n";
    const uint64_t bodySize = reply.generator ? reply.generatedLength : reply.body.size();
    // Announces the full size even if bodyBytesToSend cuts the body: for 10 bytes cut to 4 the
    // client is told 10, gets 4 and then sees the connection close.
    if (reply.contentLength) head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
    head += "\r\n";
    sendAll(connection, head);
    if (method != "HEAD" && _sleep(reply.bodyDelayMs)) {
        if (reply.generator)
            sendGenerated(connection, reply);
        else
            sendAll(connection, reply.body.substr(0, reply.bodyBytesToSend));
    }
}

// Bound but not listening: the port stays reserved while this object lives, and connections to it
// are refused.
RefusingPort::RefusingPort() { _socket = loopbackSocket(&_port, false); }

RefusingPort::~RefusingPort() {
    if (_socket >= 0) ::close(_socket);
}

}  // namespace vlotest
