#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RMHttp.h"
#include "RMStore.h"

// The resource manager's HTTP side: it listens on one address and port,
// serves each connection on a thread of its own (one request, one reply,
// then the connection closes, as the protocol's client expects), checks
// the manager's credentials, carries out the order on the store and
// answers with content or with a reply document.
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
    bool verbose = false;
    unsigned maxConnections = 64;
};

class RMServer {
public:
    RMServer(const Settings& settings, RMStore& store);
    ~RMServer();

    // Binds and listens. The port chosen, or -1 with `error` set.
    int start(std::string& error);
    // Serves until `stopFd` becomes readable; then stops accepting, lets
    // the requests under way finish (cutting off idle connections) and
    // returns once every connection thread has ended.
    void run(int stopFd);

    // The reply document: "<kytrm>" with one "<name>value</name>" line for
    // each (sum, value); the client knows a variable by the sum of its
    // name's character codes.
    static std::string document(const std::vector<std::pair<int, std::string>>& variables);
    static std::string base64(const std::string& text);

private:
    void _serve(int socket);
    void _answer(int socket, Request& request, std::string& extra);
    bool _authorized(const Request& request) const;
    bool _tokenAllows(const Request& request);
    void _reply(int socket, const std::string& status, const std::vector<std::pair<int, std::string>>& variables);
    void _failure(int socket, RMStore::Result result, const std::string& what);
    bool _receive(int socket, std::string& extra, uint64_t length, const std::string& path);
    bool _copyLocal(const std::string& from, const std::string& path);
    void _sendContent(int socket, const Request& request, const ObjectKey& key);
    void _log(const std::string& line) const;

    Settings _settings;
    RMStore& _store;
    int _listener = -1;
    std::mutex _mutex;
    std::condition_variable _ended;
    std::set<int> _open;
    std::set<int> _idle;   // connections still waiting for their header
    unsigned _running = 0;
    std::atomic<bool> _stopping{false};
};

}  // namespace vlorm
