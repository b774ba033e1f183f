#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "RMHttp.h"
#include "RMStore.h"

namespace vlotoken {
class Keyed;
}

// The resource manager's HTTP side: it listens on one address and port,
// hands each connection to a worker of its pool (request after request
// while the client keeps it; a worker serves one connection at a time and
// then waits for the next, and the pool grows only when every worker is
// busy, so no thread is made per connection; the worker that accepted a
// connection serves a short exchange before accepting again, and hands
// accepting to another before anything that may wait), checks the manager's
// credentials, carries out the order on the store and answers with
// content or with a reply document. A client that cannot be served never stops others: every wait
// has a deadline, connections are bounded in all and by peer address, and
// at a bound the connection that has waited longest without a whole
// request (idle ones first) makes room for the new one.
namespace vlorm {

struct Settings {
    std::string root;
    std::string listen = "127.0.0.1";
    int port = 0;
    std::string servlet = "/vlorm/store";
    std::string user;
    // The Basic credentials a request must carry: Base64 of "user:password"
    // trimmed of blanks, as the client builds them.
    std::string credentials;
    // The key that seals security tokens (RMToken.h), from the credentials.
    std::string tokenKey;
    bool verbose = false;
    // The folder a retrieve-to may write files into; none: file targets are
    // refused.
    std::string outside;
    unsigned maxConnections = 256;
    unsigned maxPerPeer = 128;
    // Seconds a kept connection may wait for its next request, and for the
    // whole of a header once its first byte came; and for each piece of a
    // body.
    int idleSeconds = 30;
    int headerSeconds = 10;
    int chunkSeconds = 10;
    // Seconds an open transaction may go without a change before it is
    // rolled back.
    int txTimeout = 300;
    // The manager's own name (the "rm-name: " of a read meant for its own
    // objects), and the managers it reads for as their LAN cache, by name:
    // a read whose "rm-name: " names one of them is passed on to it. With
    // no name the manager takes every read as its own.
    std::string name;
    struct Peer {
        std::string host, port, servlet;
    };
    std::map<std::string, Peer> peers;
};

class RMServer {
public:
    RMServer(const Settings& settings, RMStore& store);
    ~RMServer();

    // Binds and listens. The port chosen, or -1 with `error` set.
    int start(std::string& error);
    // Serves until `stopFd` becomes readable; then stops accepting, lets
    // the requests under way finish (cutting off idle connections) and
    // returns once every worker has ended.
    void run(int stopFd);

    // The reply document: "<kytrm>" with one "<name>value</name>" line for
    // each (sum, value); the client knows a variable by the sum of its
    // name's character codes.
    using Variables = std::initializer_list<std::pair<int, std::string_view>>;
    static std::string document(Variables variables);
    static std::string base64(const std::string& text);

private:
    // Kept: idle between requests; Waiting: new, nothing received yet;
    // Reading: receiving a header; Serving: a whole request is answered.
    enum class State { Kept, Waiting, Reading, Serving };
    // Where a worker's connection stands and since when: the worker's own,
    // set by it with no lock at every request and read by one making room
    // at a bound.
    struct Standing {
        std::atomic<State> state{State::Waiting};
        std::atomic<std::chrono::steady_clock::rep> since{0};
        void set(State now);
    };
    struct Connection {
        int socket;
        uint32_t peer;
        Standing* standing;   // its worker's
    };

    // Accepts `socket` from `peer` (making room if a bound is reached),
    // served by the worker of `standing`; false when every connection is
    // being served.
    bool _admit(uint64_t id, int socket, uint32_t peer, Standing& standing);
    // Starts a worker that waits to accept (caller holds `_mutex`); false
    // when no thread can be made.
    bool _startWorker();
    // A worker: accepts a connection and serves it, until the stop.
    void _work();
    // Before the serving worker does what may take long: another worker
    // takes over accepting (one waiting, else a new one). Once a
    // connection; nothing when another accepts already.
    void _handOver();
    // Before a wait for the client: a short look at the connection and the
    // listener; a new connection waiting, or nothing coming in time, hands
    // accepting over. Whether to look again before the next wait.
    bool _lookBeforeWait(int socket);
    // Serves the connection `socket`, reading its requests into `request`
    // and `extra` (the worker's own) and telling where it stands in
    // `standing`.
    void _serve(uint64_t id, int socket, Request& request, Received& extra, Standing& standing);
    void _answer(int socket, Request& request, Received& extra);
    bool _authorized(const Request& request) const;
    // An object a read opened to judge its token, kept for the reply, so
    // that what was judged is what is sent and the object is opened once.
    struct OpenObject {
        int fd = -1;
        uint64_t size = 0;
        ObjectMeta meta;
        OpenObject() = default;
        OpenObject(const OpenObject&) = delete;
        OpenObject& operator=(const OpenObject&) = delete;
        ~OpenObject();
    };
    // `key` and `tx` as the order reads them from `request`.
    bool _tokenAllows(const Request& request, const ObjectKey& key, const TxKey& tx, char access,
                      OpenObject& opened);
    void _reply(int socket, std::string_view status, Variables variables);
    // The reply to an end-trans that ended as `end` says.
    void _replyEnded(int socket, RMStore::End end, bool commit);
    void _failure(int socket, RMStore::Result result, const std::string& what);
    // The body, written to a new file (a nameless one, `path` left empty,
    // for a new object where the store has them, else one at `path` in
    // .incoming): the file left open for the store to take over, or -1 (the
    // refusal sent, when one is due).
    int _receive(int socket, Received& extra, uint64_t length, bool newObject, std::string& path);
    bool _copyLocal(const std::string& from, const std::string& path);
    // `opened`, when it holds the object, is sent instead of opening it again.
    void _sendContent(int socket, const Request& request, const ObjectKey& key, OpenObject* opened = nullptr);
    void _stored(int socket, const ObjectKey& key, uint64_t size, const ObjectMeta& meta);
    // The orders of the outside location (RMOrders.cpp); false for any other.
    bool _answerOutside(int socket, const Request& request, ObjectKey& key, const TxKey& tx);
    // A read for the manager `rmName` (RMOrders.cpp): passed on to it, its
    // reply sent back as it comes. False when the connection must close.
    bool _relay(int socket, const Request& request, const std::string& rmName);
    void _log(const std::string& line) const;
    void _noSpace(int socket, const std::string& what);

    Settings _settings;
    // The token key's padded blocks, digested once for every token judged.
    std::unique_ptr<const vlotoken::Keyed> _tokenKey;
    RMStore& _store;
    int _listener = -1;
    std::mutex _mutex;
    std::condition_variable _ended;
    // By number; those made room for are gone. A short list, its room made
    // once: a table would make and free a node for every connection.
    std::vector<std::pair<uint64_t, Connection>> _connections;
    void _forget(uint64_t id);
    unsigned _running = 0;                          // connections admitted and not yet closed
    uint64_t _nextConnection = 0;
    unsigned _idle = 0;                             // workers not serving a connection
    // At most one worker waits in accept; the others not serving wait on
    // `_park` until one is `_wanted` to accept.
    bool _accepting = false;
    bool _wanted = false;
    unsigned _parked = 0;
    std::condition_variable _park;
    std::vector<std::thread> _workers;
    std::atomic<bool> _stopping{false};
};

}  // namespace vlorm
