#pragma once
// A vlorm of its own for a test: a fresh folder, the manager's password
// handed over on standard input, a port the kernel chose (read from the
// first line vlorm prints), and a stop by SIGTERM at the end. Requests go
// over real HTTP with a small reader of the test's own; reply documents are
// read by the sums of their variables' names, as the client reads them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/OsSpawn.h"
#include "os/OsTempFile.h"

namespace rmserver {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class Vlorm {
public:
    static constexpr const char* kUser = "rmkeeper";
    static constexpr const char* kPassword = "Rm-pass 42";
    static constexpr const char* kServlet = "/vlorm/store";

    // Starts vlorm; `password` is what its standard input holds. With
    // `expectStart` false it does not wait for the port (see wait()).
    explicit Vlorm(std::vector<std::string> extra = {}, std::string password = std::string(kPassword) + "\n",
                   bool expectStart = true) {
        dir = os::tempDirectory() + "/vlormtestXXXXXX";
        if (os::makeTempDirectory(dir) != 0) {
            dir.clear();
            return;
        }
        root = dir + "/objects";
        writeFile(dir + "/password", password);
        _start(extra, expectStart);
    }

    // Stops this vlorm with `signal` (SIGKILL: as a crash) and starts
    // another on the same folder; false when it does not start.
    bool restart(int signal, const std::vector<std::string>& extra = {}) {
        stop(signal);
        port = 0;
        _start(extra, true);
        return port > 0;
    }

    ~Vlorm() {
        stop(SIGTERM);
        if (!dir.empty()) {
            pid_t child = 0;
            os::startProgram({"rm", "-rf", dir}, {}, child);
            os::waitProgram(child);
        }
    }

    // Sends the signal and waits: vlorm's exit status.
    int stop(int signal) {
        if (_pid <= 0) return _status;
        kill(_pid, signal);
        _status = os::waitProgram(_pid);
        _pid = 0;
        return _status;
    }

    // Whether this vlorm has ended on its own, looked at without waiting
    // (its exit status then kept for wait()).
    bool ended() {
        int status = 0;
        if (_pid <= 0) return true;
        if (waitpid(_pid, &status, WNOHANG) != _pid) return false;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        _pid = 0;
        return true;
    }

    // Exit status of a vlorm that ended on its own.
    int wait() {
        if (_pid <= 0) return _status;
        _status = os::waitProgram(_pid);
        _pid = 0;
        return _status;
    }

    std::string dir, root, firstLine;
    int port = 0;

private:
    void _start(const std::vector<std::string>& extra, bool expectStart) {
        std::vector<std::string> argv = {VLORM_PROGRAM, "--root", root, "--user", kUser, "--port", "0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        os::ProgramStreams streams;
        streams.input = dir + "/password";
        streams.output = dir + "/out";
        unlink((dir + "/out").c_str());
        if (os::startProgram(argv, streams, _pid) != 0 || !expectStart) return;
        for (int i = 0; i < 200 && port == 0; ++i) {
            const std::string out = readFile(dir + "/out");
            if (out.find('\n') != std::string::npos) {
                port = std::stoi(out);
                firstLine = out.substr(0, out.find('\n'));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    pid_t _pid = 0;
    int _status = -1;
};

struct Reply {
    std::string status;     // the status line without CR LF
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::map<int, std::string> variables;  // of the reply document, by sum

    std::string header(const std::string& name) const {
        for (const auto& h : headers)
            if (h.first == name) return h.second;
        return "";
    }
    int code() const { return std::stoi(status.substr(9, 3)); }
    std::string rc() const { return variables.count(1083) ? variables.at(1083) : "(none)"; }
};

// A connection to the manager from `from` (any 127.x.x.x address is the
// machine itself, so tests can play several peers); -1 when refused.
inline int openConnection(int port, const char* from = "127.0.0.1") {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    timeval limit{15, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return s;
}

// Sends `raw` on a new connection and reads everything until the manager
// closes it.
inline Reply roundTrip(int port, const std::string& raw) {
    Reply reply;
    const int s = openConnection(port);
    if (s < 0) return reply;
    size_t sent = 0;
    while (sent < raw.size()) {
        const ssize_t n = send(s, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(s, SHUT_WR);
    std::string in;
    char buffer[65536];
    ssize_t n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0) in.append(buffer, static_cast<size_t>(n));
    close(s);
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) return reply;
    std::istringstream head(in.substr(0, end));
    std::string line;
    std::getline(head, line);
    reply.status = line.substr(0, line.find('\r'));
    while (std::getline(head, line)) {
        line = line.substr(0, line.find('\r'));
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) reply.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    reply.body = in.substr(end + 4);
    if (reply.header("Content-Type").find("text/xml") != std::string::npos) {
        std::istringstream document(reply.body);
        while (std::getline(document, line)) {
            const size_t open = line.find('<'), close = line.find('>'), end = line.find("</");
            if (end == std::string::npos || open == std::string::npos || close > end) continue;
            int sum = 0;
            for (size_t i = open + 1; i < close; ++i) sum += line[i];
            reply.variables[sum] = line.substr(close + 1, end - close - 1);
        }
    }
    return reply;
}

// A request of the protocol: the request line, "order: ", the lines given
// (in order) and, when `body` is given, "content-length: " and the body.
struct Order {
    std::string method = "POST";
    std::string order;
    std::vector<std::pair<std::string, std::string>> lines;
    const std::string* body = nullptr;
    std::string target = Vlorm::kServlet;

    std::string text() const {
        std::string raw = method + " " + target + " HTTP/1.1\r\n";
        raw += "order: " + order + "\r\n";
        for (const auto& line : lines) raw += line.first + ": " + line.second + "\r\n";
        if (body) raw += "content-length: " + std::to_string(body->size()) + "\r\n";
        raw += "\r\n";
        if (body) raw += *body;
        return raw;
    }
};

}  // namespace rmserver
