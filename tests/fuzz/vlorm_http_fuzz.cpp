// Feeds arbitrary bytes to the resource manager as what one client sends on
// one connection: request line, headers, body, and whatever follows as
// further requests. The manager runs in this process over a scratch folder
// holding one object, listening on a loopback port; each input goes on a
// connection of its own, whose sending side is then closed, and the reply
// is read to its end. The client has no credentials, only, where the input
// writes "@READ@" or "@WRITE@", a token the library server would have sealed
// for reading (or writing) the object's item.
//
// Whatever comes, the manager answers within seconds and only with HTTP
// replies, and the folder is as it was: the object whole, nothing new
// stored, nothing journalled.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "RMServer.h"
#include "RMStore.h"
#include "RMToken.h"

namespace {

constexpr char kCollection[] = "FUZZ.DOCS";
constexpr char kObject[] = "OBJ1";
constexpr char kItem[] = "A1001001A26B01C12345F00001";
constexpr char kLibrary[] = "FUZZLIB";
constexpr char kContent[] = "the content of the one object of the scratch folder\n";

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "vlorm_http_fuzz: %s\n", what);
    std::abort();
}

// The folder's files, each with its size, the dot folders' spare bodies
// left out (the manager makes those as it likes).
std::set<std::string> listing(const std::string& root) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string().substr(root.size());
        if (path.rfind("/.incoming", 0) == 0) continue;
        names.insert(path + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    }
    return names;
}

struct Manager {
    std::string root;
    vlorm::Settings settings;
    vlorm::RMStore* store = nullptr;
    vlorm::RMServer* server = nullptr;
    std::thread serving;
    int stop[2] = {-1, -1};
    int port = 0;
    std::string readToken, writeToken;
    std::set<std::string> before;

    Manager() {
        char scratch[] = "/tmp/vlorm-http-fuzz-XXXXXX";
        if (mkdtemp(scratch) == nullptr) fault("no scratch folder");
        root = scratch;
        // A secret the inputs cannot know: a request is never authorised
        // by credentials.
        settings.root = root;
        settings.user = "fuzzkeeper";
        settings.credentials = vlorm::RMServer::base64("fuzzkeeper:" + std::to_string(getpid()) + "-unsent");
        settings.tokenKey = vlotoken::keyOf(settings.credentials);
        settings.idleSeconds = settings.headerSeconds = settings.chunkSeconds = 2;
        store = new vlorm::RMStore(root);
        store->setSync(false);
        std::string error;
        if (!store->open(error)) fault(error.c_str());
        const std::string incoming = store->incomingPath();
        {
            FILE* f = std::fopen(incoming.c_str(), "wb");
            if (f == nullptr) fault("cannot write the object");
            std::fputs(kContent, f);
            std::fclose(f);
        }
        vlorm::ObjectKey key{kCollection, kObject};
        vlorm::ObjectMeta meta{"one.txt", "text/plain", "", "", kItem};
        uint64_t length = sizeof kContent - 1;
        if (store->store(key, incoming, meta, {}, length, kItem) != vlorm::RMStore::Result::Done)
            fault("cannot store the object");
        const vlotoken::Keyed key1(settings.tokenKey);
        const int64_t later = static_cast<int64_t>(time(nullptr)) + 86400 * 365;
        readToken = vlotoken::make(key1, kLibrary, kItem, "R", later, std::string(16, '\x11'));
        writeToken = vlotoken::make(key1, kLibrary, kItem, "RW", later, std::string(16, '\x22'));
        server = new vlorm::RMServer(settings, *store);
        port = server->start(error);
        if (port < 0) fault(error.c_str());
        if (pipe(stop) != 0) fault("no pipe");
        serving = std::thread([this] { server->run(stop[0]); });
        before = listing(root);
    }

    void end() {
        if (write(stop[1], "x", 1) != 1) std::perror("stop");
        serving.join();
        delete server;
        delete store;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Manager* manager = nullptr;

std::string withTokens(const std::string& input) {
    std::string out = input;
    for (const auto& [mark, token] : {std::pair<std::string, std::string>{"@READ@", manager->readToken},
                                      std::pair<std::string, std::string>{"@WRITE@", manager->writeToken}})
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + token.size()))
            out.replace(at, mark.size(), token);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    manager = new Manager();
    std::atexit([] { manager->end(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string request = withTokens(std::string(reinterpret_cast<const char*>(data), size));
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) fault("no socket");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(manager->port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Thousands of connections a second, each closed by the manager too,
    // would hold every loopback port for a while: each comes from another
    // of the loopback addresses.
    static uint32_t next = 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f010000u | (++next & 0xffffu));
    if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) fault("cannot bind");
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        // A signal (the fuzzer's timer) cut the wait: the connection goes
        // on being made.
        int error = errno;
        if (error == EINTR) {
            pollfd wait{s, POLLOUT, 0};
            while (poll(&wait, 1, 5000) < 0 && errno == EINTR) {
            }
            socklen_t length = sizeof error;
            getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
        }
        if (error != 0) fault(("cannot connect: " + std::string(std::strerror(error))).c_str());
    }
    // What the manager does not read before it closes is dropped: sending
    // may then fail, which is no fault.
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(s, SHUT_WR);
    std::string reply;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) fault("no end of the reply within 8 s");
        pollfd wait{s, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<size_t>(n));
    }
    // Closed with a reset, so that neither side keeps the port waiting.
    const linger reset{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(s);
    if (!reply.empty() && reply.rfind("HTTP/1.1 ", 0) != 0) fault("a reply that is not HTTP");

    vlorm::ObjectMeta meta;
    int fd = -1;
    uint64_t length = 0;
    if (manager->store->openContent({kCollection, kObject}, fd, length, meta) != vlorm::RMStore::Result::Done)
        fault("the object is gone");
    char content[sizeof kContent] = {};
    const ssize_t got = pread(fd, content, sizeof content, 0);
    close(fd);
    if (length != sizeof kContent - 1 || got != static_cast<ssize_t>(length) || std::strcmp(content, kContent) != 0 ||
        meta.itemId != kItem)
        fault("the object changed");
    if (listing(manager->root) != manager->before) fault("the folder changed");
    return 0;
}
