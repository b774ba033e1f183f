// Hostile clients of the resource manager: 200 connections that stay idle
// or trickle a header a byte at a time do not keep a real client from
// storing and reading a document; content is read without credentials only
// with a valid token of its own item that has not expired.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

#include "FaultFixture.h"
#include "RMToken.h"
#include "base/PBase64.h"

namespace e2e {
namespace {

using Hostile = Faults;

int openTo(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// The status line of a GET of `target` (path and query) on a connection of
// its own, and the body.
std::pair<std::string, std::string> fetch(int port, const std::string& target) {
    const int s = openTo(port);
    const std::string request = "GET " + target + " HTTP/1.1\r\nhost: 127.0.0.1\r\nconnection: close\r\n\r\n";
    send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string in;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0) in.append(buffer, static_cast<size_t>(n));
    close(s);
    const size_t end = in.find("\r\n\r\n");
    return {in.substr(0, in.find("\r\n")), end == std::string::npos ? "" : in.substr(end + 4)};
}

TEST_F(Hostile, TwoHundredIdleOrSlowConnectionsDoNotKeepAClientFromItsWork) {
    for (const bool slow : {false, true}) {
        std::vector<int> flood;
        for (int i = 0; i < 200; ++i) flood.push_back(openTo(port));
        std::atomic<bool> stop{false};
        // A slow client sends a byte of its header to each of its
        // connections in turn, never finishing one; as the manager cuts
        // them off it connects again.
        std::thread trickle([&] {
            const std::string header = "POST /vlorm/store HTTP/1.1\r\norder: retrieve\r\nx-padding: ";
            for (size_t at = 0; slow && !stop; ++at) {
                for (int& s : flood) {
                    const char c = header[std::min(at, header.size() - 1)];
                    if (send(s, &c, 1, MSG_NOSIGNAL) <= 0) {
                        close(s);
                        s = openTo(port);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        const std::string title = slow ? "beside slow headers" : "beside idle connections";
        const Failure failed = failureOf([&] {
            auto ds = connect();
            newDocument(*ds, title)->add();
            ds->disconnect();
        });
        EXPECT_FALSE(failed.raised) << failed.text;
        const Found found = survey();
        stop = true;
        trickle.join();
        for (int s : flood) close(s);
        EXPECT_EQ(found.titles.count(title), 1u) << (slow ? "slow" : "idle");
        EXPECT_EQ(found.problems, std::vector<std::string>{}) << (slow ? "slow" : "idle");
    }
}

TEST_F(Hostile, ContentIsReadWithoutCredentialsOnlyWithAValidTokenOfItsItem) {
    auto ds = connect();
    newDocument(*ds, "first")->add();
    newDocument(*ds, "second")->add();
    auto urlOf = [&](const char* title) {
        std::unique_ptr<tqResultSetCursor> cursor(
            ds->execute((std::string("/Report[@Title = \"") + title + "\"]").c_str(), 7, nullptr));
        std::unique_ptr<TQDDO> doc(cursor->fetchNext());
        doc->retrieve();
        const std::string url = static_cast<const char*>(firstPart(*doc)->getContentURL(-1, -1, -1));
        return url.substr(url.find('/', url.find("//") + 2));
    };
    const std::string first = urlOf("first"), second = urlOf("second");
    auto field = [](const std::string& url, const std::string& name) {
        const size_t at = url.find(name + "=") + name.size() + 1;
        return url.substr(at, url.find('&', at) - at);
    };
    auto token = [&](const std::string& url) { return field(url, "token"); };
    auto withToken = [&](std::string url, const std::string& value) {
        const std::string old = token(url);
        return url.replace(url.find("token=") + 6, old.size(), value);
    };
    // A token sealed as the library server seals one, for the first item
    // and the server the URL names: good for a minute, or ended a second
    // ago.
    auto sealedFor = [&](const std::string& url, long seconds) {
        const TQString account = PBase64().encode((std::string(kRMUser) + ":" + kRMPassword).c_str());
        return vlotoken::make(vlotoken::keyOf(static_cast<const char*>(account)), field(url, "libname"),
                              field(url, "item-id"), "R",
                              static_cast<int64_t>(time(nullptr)) + seconds, std::string(16, '\x3c'));
    };
    ASSERT_EQ(token(first).rfind("V1.", 0), 0u) << first;
    EXPECT_EQ(fetch(port, withToken(first, sealedFor(first, 60))).first, "HTTP/1.1 200 OK") << "sealed as the server seals";
    const auto good = fetch(port, first);
    EXPECT_EQ(good.first, "HTTP/1.1 200 OK");
    EXPECT_EQ(good.second.rfind("first-part-", 0), 0u) << good.second;
    std::string forged = token(first);
    forged.back() = forged.back() == 'a' ? 'b' : 'a';
    const struct {
        const char* why;
        std::string target;
    } refused[] = {
        {"another item's token", withToken(first, token(second))},
        {"an expired token", withToken(first, sealedFor(first, -1))},
        {"a forged token", withToken(first, forged)},
        {"a guessed token", withToken(first, "V1.9999999999.R.0123456789abcdef0123456789abcdef.0123456789abcdef0123456789abcdef")},
        {"the old form", withToken(first, "VLOTOKEN" + token(first).substr(0, 4))},
        {"no token", withToken(first, "")},
    };
    for (const auto& r : refused) EXPECT_EQ(fetch(port, r.target).first, "HTTP/1.1 401 Unauthorized") << r.why;
    ds->disconnect();
}

}  // namespace
}  // namespace e2e
