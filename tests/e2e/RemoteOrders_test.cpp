// The resource manager's orders of an outside location over the installed
// stand-ins: content stored from and replaced from an HTTP server, a file
// catalogued from the manager's outside folder, content delivered to an
// HTTP target and to a file of that folder, and a stream item kept; a file
// target outside that folder is refused and nothing is written.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

// An HTTP server on a loopback port: GET answers the files it holds, POST
// keeps the body under its path.
class OutsideServer {
public:
    // Tests fill this before they give the order that leads to a request. The serving thread looks
    // paths up here under _mutex, and a path that is not a key gets a 404.
    std::map<std::string, std::string> files;      // path -> content served
    std::map<std::string, std::string> received;   // path -> body posted

    // The port stays 0 in the zeroed address, so the system picks a free one and getsockname reads
    // it back for port(). The thread starts last, once the socket listens and _port is set; a
    // client that connects before the first accept waits in the backlog.
    OutsideServer() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &size);
        _port = ntohs(a.sin_port);
        listen(_fd, 8);
        _thread = std::thread([this] { _serve(); });
    }
    ~OutsideServer() {
        // The order matters: shutdown makes the blocked accept return an error, which ends the
        // loop in _serve, and only then can join return. Closing the descriptor alone need not
        // wake a thread already waiting in accept.
        shutdown(_fd, SHUT_RDWR);
        close(_fd);
        _thread.join();
    }
    int port() const { return _port; }
    std::string receivedAt(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        // The marker tells a path that was never posted to from one posted with an empty body.
        return received.count(path) ? received[path] : "<nothing>";
    }

private:
    // Serves one connection at a time and one request per connection, closing it after the reply.
    void _serve() {
        for (;;) {
            const int c = accept(_fd, nullptr, nullptr);
            if (c < 0) return;
            std::string data;
            char buffer[4096];
            ssize_t n;
            // A header may arrive in several pieces, so reading goes on until the blank line that
            // ends it. The last piece may already carry the start of the body.
            while (data.find("\r\n\r\n") == std::string::npos && (n = recv(c, buffer, sizeof buffer, 0)) > 0)
                data.append(buffer, static_cast<size_t>(n));
            std::istringstream line(data.substr(0, data.find("\r\n")));
            std::string method, path;
            line >> method >> path;
            std::string lowered = data.substr(0, data.find("\r\n\r\n"));
            // Header names are case-insensitive, so the search runs on a lowered copy. The copy
            // stops before the body, whose text therefore cannot match.
            for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const size_t at = lowered.find("content-length:");
            // 15 is the length of "content-length:". From " 17\r\n" stoul skips the space and
            // stops at the carriage return, giving 17; without the header the body counts as
            // empty.
            const size_t length = at == std::string::npos ? 0 : std::stoul(lowered.substr(at + 15));
            std::string body = data.size() > data.find("\r\n\r\n") + 4 ? data.substr(data.find("\r\n\r\n") + 4) : "";
            while (body.size() < length && (n = recv(c, buffer, sizeof buffer, 0)) > 0) body.append(buffer, static_cast<size_t>(n));
            std::string reply;
            // Held until the connection is closed. A posted body is stored before its 201 goes
            // out, so a sender that has seen the reply can rely on receivedAt finding it.
            std::lock_guard<std::mutex> lock(_mutex);
            if (method == "POST") {
                received[path] = body;
                reply = "HTTP/1.1 201 Created\r\ncontent-length: 0\r\n\r\n";
            } else if (files.count(path)) {
                reply = "HTTP/1.1 200 OK\r\ncontent-length: " + std::to_string(files[path].size()) + "\r\n\r\n" + files[path];
            } else {
                reply = "HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n";
            }
            // MSG_NOSIGNAL turns a peer that has already hung up into an error return instead of a
            // SIGPIPE, which would by default end the whole test process.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    int _fd = -1;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
};

class RemoteOrders : public Connected {
protected:
    // Built anew with the fixture for each test, so it already listens when SetUp runs and no
    // files or posted bodies carry over.
    OutsideServer outside;

    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        defineResourceType("Scan");
        defineResourceType("Clip", "TQStreamKYT");
    }

    std::unique_ptr<TQLobKYT> scan(const char* type = "Scan") {
        std::unique_ptr<TQLobKYT> s(dynamic_cast<TQLobKYT*>(ds->createDDO(type, 1)));
        if (s != nullptr) s->setData(s->dataId("ATTR", "Title"), TQAny(TQString("Outside")));
        return s;
    }

    // Serves both directions: the same fields name the source of addFrom and replaceFrom and the
    // target of retrieveTo. A length of 0 leaves the content length untouched, so a value set by
    // an earlier call on the same object stays.
    void pointAt(TQLobKYT& lob, const char* protocol, const char* path, const char* name, size_t length) {
        lob.setThirdPartyHostname("127.0.0.1");
        lob.setThirdPartyPort(outside.port());
        lob.setInputProtocol(protocol);
        lob.setInputFilepath(path);
        lob.setInputFilename(name);
        if (length > 0) lob.setInputContentlength(static_cast<int>(length));
    }

    // Reads through a new object made from the pid, so the answer comes from a retrieval and not
    // from what the storing object still holds. A failure comes back as text, which shows up in
    // the failed comparison.
    std::string contentOf(const std::string& pid) {
        try {
            std::unique_ptr<TQLobKYT> again(dynamic_cast<TQLobKYT*>(ds->createDDO(pid.c_str())));
            again->retrieve();
            TQByteArray* bytes = again->getContentBytes();
            return bytes == nullptr ? "<no content>" : std::string(bytes->getData(), bytes->length());
        } catch (const TQException& e) {
            return "error " + std::to_string(e.errorId()) + ": " + static_cast<const char*>(e.text(0));
        }
    }

    // The object as the manager keeps it.
    std::string kept(const std::string& itemId) {
        // Bypasses the client and reads the manager's file directly; a file that cannot be opened
        // gives an empty string.
        std::ifstream in(dir + "/rm/VLO.DOCS/" + itemId, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(RemoteOrders, StoreFromAndReplaceFromAnHttpServer) {
    outside.files["/in/first.txt"] = "first remote content";
    outside.files["/in/second.txt"] = "second remote content, longer";
    auto s = scan();
    ASSERT_NE(s, nullptr);
    // Path and name together make the requested key, "/in" and "first.txt" giving "/in/first.txt";
    // the length announced is that of the served text, here 20.
    pointAt(*s, "HTTP", "/in", "first.txt", outside.files["/in/first.txt"].size());
    const Failure stored = failureOf([&] { s->addFrom(); });
    ASSERT_FALSE(stored.raised) << stored.id << " " << stored.text;
    EXPECT_EQ(contentOf(pidOf(*s)), "first remote content");
    pointAt(*s, "HTTP", "/in", "second.txt", outside.files["/in/second.txt"].size());
    // Replaced on the manager (the client records the new length when it
    // updates the item).
    const Failure replaced = failureOf([&] { s->replaceFrom(); });
    ASSERT_FALSE(replaced.raised) << replaced.id << " " << replaced.text;
    EXPECT_EQ(kept(itemIdOf(*s)), "second remote content, longer");
    // A source the server does not have is refused; the content stays.
    pointAt(*s, "HTTP", "/in", "missing.txt", 5);
    EXPECT_TRUE(failureOf([&] { s->replaceFrom(); }).raised);
    EXPECT_EQ(kept(itemIdOf(*s)), "second remote content, longer");
}

TEST_F(RemoteOrders, RetrieveToAnHttpTargetAndToAFileOfTheOutsideFolder) {
    auto s = scan();
    const std::string content = "delivered content";
    s->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
    s->add();
    pointAt(*s, "HTTP", "/drop", "out.txt", 0);
    const Failure sent = failureOf([&] { s->retrieveTo(); });
    ASSERT_FALSE(sent.raised) << sent.id << " " << sent.text;
    EXPECT_EQ(outside.receivedAt("/drop/out.txt"), content);

    // With an empty path the file lands directly in the outside folder.
    pointAt(*s, "FILE", "", "copy.txt", 0);
    const Failure written = failureOf([&] { s->retrieveTo(); });
    ASSERT_FALSE(written.raised) << written.id << " " << written.text;
    std::ifstream copy(dir + "/outside/copy.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), content);
    // A file target outside the folder is refused and nothing is written.
    pointAt(*s, "FILE", "..", "escaped.txt", 0);
    EXPECT_TRUE(failureOf([&] { s->retrieveTo(); }).raised);
    // Going up from dir/outside by ".." leads to dir, so this is where a write that was let
    // through would appear.
    EXPECT_FALSE(std::filesystem::exists(dir + "/escaped.txt"));
}

TEST_F(RemoteOrders, AFileIsCataloguedAndAStreamIsKept) {
    {
        // The inner scope closes the stream, so the bytes are written out before the manager is
        // told to catalogue the file.
        std::ofstream file(dir + "/outside/scan.bin");
        file << "catalogued bytes";
    }
    auto s = scan();
    s->setInputProtocol("FILE");
    const Failure catalogued = failureOf([&] { s->catalogContent("scan.bin", ""); });
    ASSERT_FALSE(catalogued.raised) << catalogued.id << " " << catalogued.text;
    EXPECT_EQ(contentOf(pidOf(*s)), "catalogued bytes");

    std::unique_ptr<TQLobKYT> clip = scan("Clip");
    auto* stream = dynamic_cast<TQStreamKYT*>(clip.get());
    // The cast only checks that a Clip is created as the stream class its resource type names;
    // storing and reading back go through the TQLobKYT interface as for a Scan.
    ASSERT_NE(stream, nullptr);
    const std::string frames = "frames of the clip";
    clip->setContent(const_cast<char*>(frames.data()), static_cast<long long>(frames.size()));
    const Failure added = failureOf([&] { clip->add(); });
    ASSERT_FALSE(added.raised) << added.id << " " << added.text;
    EXPECT_EQ(contentOf(pidOf(*clip)), frames);
}

}  // namespace
}  // namespace e2e
