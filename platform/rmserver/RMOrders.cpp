// The orders that take content from, or deliver it to, a location outside
// the manager (the "outside-location" lines of the request: hostname,
// userid, password, protocol, port, filepath and filename): store-from and
// replace-from over HTTP, catalog, retrieve-to; and play, which streams the
// object (or the range the request names). The manager fetches and
// delivers over HTTP itself; a file it catalogs or delivers lies inside the
// folder the manager was started with (--outside), never elsewhere.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "RMServer.h"

namespace vlorm {

namespace {

const char kOk[] = "HTTP/1.1 200 OK";
const char kBad[] = "HTTP/1.1 400 Bad Request";
const char kNotFoundStatus[] = "HTTP/1.1 404 Not Found";
const char kConflict[] = "HTTP/1.1 409 Conflict";
const char kBadGateway[] = "HTTP/1.1 502 Bad Gateway";
constexpr int kBadRequest = 8;
constexpr int kNotSupported = 4;
constexpr int kNoSource = 24;
constexpr int kExists = 12;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The path of the outside file: the folder and the name joined by one "/".
std::string outsidePath(const Request& request) {
    std::string folder = request.field("filepath");
    const std::string name = request.field(Request::known("filename"));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return name;
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// A line value must not end the header it goes into.
bool plainValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

int connectTo(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return -1;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        timeval limit{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// One HTTP exchange with the outside server: the request head (and the
// body read from `bodyFd` when it is open), then the reply's status code;
// the reply body goes to `outFd` when it is open.
int exchange(const Request& request, const std::string& method, int bodyFd, uint64_t bodyLength, int outFd) {
    const std::string host = request.field("hostname");
    std::string port = request.field("port");
    if (port.empty() || port == "0") port = "80";
    std::string path = outsidePath(request);
    if (path.empty() || path[0] != '/') path = "/" + path;
    if (host.empty() || !plainValue(host) || !plainValue(path) || path.find(' ') != std::string::npos) return -1;
    std::string head = method + " " + path + " HTTP/1.1\r\nhost: " + host + ":" + port + "\r\nconnection: close\r\n";
    const std::string user = request.field("userid"), password = request.field("password");
    if (!user.empty() && plainValue(user) && plainValue(password))
        head += "authorization: Basic " + RMServer::base64(user + ":" + password) + "\r\n";
    if (method == "POST") head += "content-type: application/octet-stream\r\ncontent-length: " + std::to_string(bodyLength) + "\r\n";
    head += "\r\n";
    const int fd = connectTo(host, port);
    if (fd < 0) return -1;
    bool sent = sendAll(fd, head.data(), head.size());
    char buffer[65536];
    for (uint64_t left = bodyLength; sent && bodyFd >= 0 && left > 0;) {
        const ssize_t n = read(bodyFd, buffer, sizeof buffer);
        if (n <= 0) {
            sent = false;
            break;
        }
        sent = sendAll(fd, buffer, static_cast<size_t>(n));
        left -= static_cast<uint64_t>(n);
    }
    if (!sent) {
        close(fd);
        return -1;
    }
    // The head, then the body: as much as it announces, or up to the close.
    std::string data;
    ssize_t n;
    while (data.find("\r\n\r\n") == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        data.append(buffer, static_cast<size_t>(n));
    const size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos || data.compare(0, 5, "HTTP/") != 0) {
        close(fd);
        return -1;
    }
    const int status = std::atoi(data.c_str() + data.find(' ') + 1);
    const std::string replyHead = lower(data.substr(0, headEnd));
    const size_t at = replyHead.find("\r\ncontent-length:");
    const bool counted = at != std::string::npos;
    uint64_t left = counted ? std::strtoull(replyHead.c_str() + at + 17, nullptr, 10) : UINT64_MAX;
    std::string body = data.substr(headEnd + 4);
    bool complete = true;
    auto take = [&](const char* bytes, size_t count) {
        if (count > left) count = static_cast<size_t>(left);
        if (outFd >= 0 && count > 0 && write(outFd, bytes, count) != static_cast<ssize_t>(count)) complete = false;
        left -= count;
    };
    take(body.data(), body.size());
    while (left > 0 && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) take(buffer, static_cast<size_t>(n));
    close(fd);
    if (counted && left > 0) complete = false;
    return complete ? status : -1;
}

// A file target inside the outside folder: no "..", no absolute escape.
bool insideFolder(const std::string& folder, const std::string& relative, std::string& path) {
    if (folder.empty() || relative.empty()) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = relative.find('/', start);
        const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    path = folder + (relative[0] == '/' ? "" : "/") + relative;
    return true;
}

// Header lines that belong to one connection, or that the next manager
// must not see: the client's credentials are this manager's, not its.
bool passedOn(std::string_view name) {
    return name != "authorization" && name != "rm-name" && name != "host" && name != "connection" &&
           name != "keep-alive" && name != "expect" && name != "transfer-encoding" && name != "content-length" &&
           name.compare(0, 6, "proxy-") != 0;
}

}  // namespace

bool RMServer::_relay(int socket, const Request& request, const std::string& rmName) {
    const auto peer = _settings.peers.find(rmName);
    if (peer == _settings.peers.end()) {
        _reply(socket, kNotFoundStatus, {{1083, "16"}, {999, "no resource manager " + rmName + " is read through here"}});
        return true;
    }
    const size_t mark = request.target.find('?');
    const std::string target = peer->second.servlet + (mark == std::string::npos ? "" : request.target.substr(mark));
    std::string head = request.method + " " + target + " HTTP/1.1\r\nhost: " + peer->second.host + ":" +
                       peer->second.port + "\r\nconnection: close\r\n";
    for (const auto& [name, value] : request.headers)
        if (passedOn(name) && plainValue(name) && plainValue(value)) head.append(name).append(": ").append(value).append("\r\n");
    head += "\r\n";
    const int fd = connectTo(peer->second.host, peer->second.port);
    if (fd < 0 || !sendAll(fd, head.data(), head.size())) {
        if (fd >= 0) close(fd);
        _reply(socket, kBadGateway, {{1083, "16"}, {999, "the resource manager " + rmName + " is out of reach"}});
        return true;
    }
    // Its reply as it comes, to the end of its body (it closes after it).
    char buffer[65536];
    ssize_t n;
    bool sent = true, any = false;
    while (sent && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        any = true;
        sent = sendAll(socket, buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (!any) _reply(socket, kBadGateway, {{1083, "16"}, {999, "the resource manager " + rmName + " did not answer"}});
    return false;
}

bool RMServer::_answerOutside(int socket, const Request& request, ObjectKey& key, const TxKey& tx) {
    const std::string_view order = request.fieldView(Request::known("order"));
    // Every other order is the manager's own: its request is not asked
    // for an outside protocol.
    if (order != "play" && order != "catalog" && order != "store-from" && order != "store-from-async" &&
        order != "replace-from" && order != "replace-from-async" && order != "retrieve-to" &&
        order != "retrieve-to-async")
        return false;
    const std::string protocol = lower(request.field("protocol"));
    if (order == "play") {
        _sendContent(socket, request, key);
        return true;
    }
    const bool taking = order == "catalog" ||
                        ((order == "store-from" || order == "store-from-async" || order == "replace-from" ||
                          order == "replace-from-async") &&
                         protocol == "http");
    if (taking) {
        const bool replacing = order.rfind("replace", 0) == 0;
        const std::string incoming = _store.incomingPath();
        bool fetched = false;
        if (protocol == "http") {
            const int out = ::open(incoming.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            const int status = out >= 0 ? exchange(request, "GET", -1, 0, out) : -1;
            if (out >= 0) close(out);
            fetched = status >= 200 && status < 300;
            if (!fetched) unlink(incoming.c_str());
        } else if (protocol == "file" || protocol.empty()) {
            // A catalogued file lies in the folder the manager takes files from.
            std::string path;
            fetched = !request.field(Request::known("filename")).empty() && insideFolder(_settings.outside, outsidePath(request), path) &&
                      _copyLocal(path, incoming);
        } else {
            _reply(socket, kBad, {{1083, std::to_string(kNotSupported)}, {999, "protocol not supported"}});
            return true;
        }
        if (!fetched) {
            _reply(socket, kNotFoundStatus, {{1083, std::to_string(kNoSource)}, {999, "source not readable"}});
            return true;
        }
        ObjectMeta meta{request.field(Request::known("filename")), request.field(Request::known("content-type")), "", "", request.field(Request::known("item-id"))};
        uint64_t size = 0;
        const RMStore::Result result = replacing ? _store.replace(key, incoming, meta, tx, size)
                                                 : _store.store(key, incoming, meta, tx, size, request.field(Request::known("item-id")));
        if (result != RMStore::Result::Done) _failure(socket, result, "object");
        else _stored(socket, key, size, meta);
        return true;
    }
    if (order == "retrieve-to" || order == "retrieve-to-async") {
        int fd = -1;
        uint64_t size = 0;
        ObjectMeta meta;
        const RMStore::Result opened = _store.openContent(key, fd, size, meta);
        if (opened != RMStore::Result::Done) {
            _failure(socket, opened, "object");
            return true;
        }
        bool delivered = false;
        if (protocol == "http") {
            const int status = exchange(request, "POST", fd, size, -1);
            delivered = status >= 200 && status < 300;
        } else if (protocol == "file") {
            std::string path;
            if (!insideFolder(_settings.outside, outsidePath(request), path)) {
                close(fd);
                _reply(socket, kBad, {{1083, std::to_string(kBadRequest)},
                                      {999, "a file target must lie inside the manager's outside folder"}});
                return true;
            }
            // A file there is written over only when the order says so
            // ("mode: replace"); else the delivery makes a new file.
            const bool replacing = lower(request.field("mode")) == "replace";
            const int out = ::open(path.c_str(),
                                   O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (replacing ? O_TRUNC : O_EXCL), 0600);
            if (out < 0 && errno == EEXIST) {
                close(fd);
                _reply(socket, kConflict, {{1083, std::to_string(kExists)}, {999, "the target file exists"}});
                return true;
            }
            delivered = out >= 0;
            char buffer[65536];
            ssize_t n;
            while (delivered && (n = read(fd, buffer, sizeof buffer)) > 0)
                delivered = write(out, buffer, static_cast<size_t>(n)) == n;
            if (out >= 0 && close(out) != 0) delivered = false;
            // A new file that did not take the whole content goes again.
            if (out >= 0 && !delivered && !replacing) unlink(path.c_str());
        } else {
            close(fd);
            _reply(socket, kBad, {{1083, std::to_string(kNotSupported)}, {999, "protocol not supported"}});
            return true;
        }
        close(fd);
        if (!delivered) {
            _reply(socket, kBadGateway, {{1083, std::to_string(kNoSource)}, {999, "the target did not take the content"}});
            return true;
        }
        _reply(socket, kOk, {{1083, "0"}, {999, "done"}, {1458, key.name}, {853, std::to_string(size)}});
        return true;
    }
    return false;
}

}  // namespace vlorm
