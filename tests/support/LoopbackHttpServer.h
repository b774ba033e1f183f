#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 for tests that talk to a real socket: the
// URL reader now, the resource-manager connectors later.
//
// It listens on a free port chosen by the system (port(), url(path)) and
// serves each connection on a thread of its own (a thread that has served
// one waits for the next, so that no thread is made per request once
// enough exist): it reads one request (the
// header up to the empty line, then a body of the announced
// Content-Length), records it, answers with the scripted reply and closes
// the connection. Replies are chosen, in this order, by the handler when one
// is set, by the exact method and target given to on() (method "" matches
// any), or else by the default reply (404 Not Found).
//
// A reply is either composed (status line, headers, body; a Content-Length
// header is added unless switched off; a HEAD request gets no body) or sent
// raw byte for byte. It may wait before answering, pause between header and
// body, send only part of its body, close without answering, or stay silent
// (hold the connection open, answer nothing) until the client gives up or
// the server stops. Everything stays on the loopback address; the server
// stops in its destructor, and no connection is held longer than
// kMaxHoldMs.
//
//   vlotest::LoopbackHttpServer server;
//   server.on("GET", "/cfg//servers.ini", vlotest::HttpReply::ok("A=1\nB=2\n"));
//   server.on("", "/gone", vlotest::HttpReply::status("HTTP/1.1 404 Not Found"));
//   ... TQURL url(server.url("/cfg/servers.ini")) ...
//   EXPECT_EQ(server.requests()[0].method, "GET");
namespace vlotest {

struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The request as received, header and body.
    std::string raw;

    // The first header of that name (any case), "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct HttpReply {
    enum class Action { Reply, CloseWithoutReply, Silent };

    Action action = Action::Reply;
    std::string statusLine = "HTTP/1.1 200 OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Adds "Content-Length: <body size>" to the headers.
    bool contentLength = true;
    // When not empty, sent exactly as it is in place of the composed reply.
    std::string raw;
    // Milliseconds before anything is sent, and between header and body.
    int delayMs = 0;
    int bodyDelayMs = 0;
    // Sends only this many body bytes, then closes.
    size_t bodyBytesToSend = static_cast<size_t>(-1);
    // A body of `generatedLength` bytes made piece by piece as it is sent
    // (contents far larger than memory): generator(offset, out, count).
    uint64_t generatedLength = 0;
    std::function<void(uint64_t, char*, size_t)> generator;

    static HttpReply ok(const std::string& body);
    static HttpReply status(const std::string& statusLine, const std::string& body = "");
    static HttpReply rawBytes(const std::string& bytes);
    static HttpReply closeWithoutReply();
    static HttpReply silent();
};

class LoopbackHttpServer {
public:
    static constexpr int kMaxHoldMs = 30000;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;

    void on(const std::string& method, const std::string& target, const HttpReply& reply);
    void setDefault(const HttpReply& reply);
    void setHandler(std::function<HttpReply(const HttpRequest&)> handler);

    // Bodies that need not be kept: once a request's header is read, the
    // factory may return a consumer that takes its body bytes as they
    // arrive (however many); the recorded request then holds the header in
    // `raw` and an empty `body`. A null consumer keeps the body as usual.
    using BodyConsumer = std::function<void(const char*, size_t)>;
    void setBodyConsumer(std::function<BodyConsumer(const HttpRequest&)> factory);

    // The requests received so far, in order of arrival.
    std::vector<HttpRequest> requests() const;
    size_t requestCount() const;

    // Stops accepting, ends every held connection and joins the threads.
    void stop();

private:
    struct Route {
        std::string method;
        std::string target;
        HttpReply reply;
    };

    void _acceptLoop();
    // A serving thread: connections from the queue until the server stops.
    void _serveLoop();
    void _serve(int connection);
    // Reads the header, then the announced body; false when the client
    // goes, the hold limit passes or the server stops first.
    bool _receive(int connection, HttpRequest& request);
    // Holds the connection, answering nothing, until the client goes.
    void _holdSilently(int connection);
    void _send(int connection, const HttpReply& reply, const std::string& method);
    HttpReply _choose(const HttpRequest& request);
    bool _sleep(int ms);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::vector<Route> _routes;
    HttpReply _default;
    std::function<HttpReply(const HttpRequest&)> _handler;
    std::function<BodyConsumer(const HttpRequest&)> _bodyConsumer;
    std::vector<HttpRequest> _requests;
    std::vector<std::thread> _workers;
    std::mutex _queueMutex;
    std::condition_variable _queueReady;
    std::deque<int> _queue;  // accepted connections no thread has taken yet
    size_t _waiting = 0;     // serving threads waiting for one
    std::thread _acceptor;
};

// A loopback port on which nothing listens: a socket is bound to it (so no
// one else takes it) but never listens, so connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return _port; }

private:
    int _socket = -1;
    int _port = 0;
};

}  // namespace vlotest
