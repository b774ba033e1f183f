// Committed transactions are told to a manager many at a time over one
// connection: every one is confirmed, each order carries its own
// transaction, in order, also when the manager closes the connection after
// every reply; a refusal leaves that one unconfirmed and the others are
// told still; a manager out of reach confirms nothing and is told apart
// from one that answered; replies that come together on a kept
// connection, or cut anywhere, are each read whole and in order.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackResourceManager.h"
#include "ResourceManagers.h"

namespace {

// A database holding the definition of manager 1 at `port`, as the
// library server keeps it.
struct Definitions {
    sqlite3* db = nullptr;
    explicit Definitions(int port) {
        sqlite3_open(":memory:", &db);
        connection.use(db);
        const std::string sql =
            "CREATE TABLE RMDEF(CODE INTEGER, INET TEXT, RMUSER TEXT, PASSWORD TEXT);"
            "CREATE TABLE RMACCESS(CODE INTEGER, NAME TEXT, PORT INTEGER, DATA TEXT);"
            "INSERT INTO RMDEF VALUES (1, '127.0.0.1', 'rmkeeper', 'cm0tU2VjcmV0LTc3');"   // rm-Secret-77
            "INSERT INTO RMACCESS VALUES (1, 'http', " + std::to_string(port) + ", '" +
            vlotest::LoopbackResourceManager::servlet() + "');";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    ~Definitions() { sqlite3_close(db); }
    libserver::SqliteConnection connection{nullptr};
};

std::vector<std::string> transactions(size_t count) {
    std::vector<std::string> ids;
    for (size_t n = 0; n < count; ++n) {
        char id[48];
        std::snprintf(id, sizeof id, "2026-01-01-10.00.00.%06zu", n);
        ids.push_back(id);
    }
    return ids;
}

const auto kSoon = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(10); };

TEST(SettleAtManager, EveryTransactionIsToldInOrderOverConnectionsTheManagerCloses) {
    // The loopback manager answers one order a connection: the orders sent
    // ahead on it are sent again on the next.
    for (const size_t count : {size_t{1}, size_t{3}, size_t{40}}) {
        vlotest::LoopbackResourceManager rm;
        Definitions defs(rm.port());
        const std::vector<std::string> ids = transactions(count);
        std::vector<bool> confirmed;
        std::string error;
        EXPECT_TRUE(libserver::commitAllAtManager(defs.connection, "LIBSRV", 1, ids, confirmed, error, kSoon())) << error;
        EXPECT_EQ(confirmed, std::vector<bool>(count, true));
        const std::vector<vlotest::RMRequest> seen = rm.requests();
        ASSERT_EQ(seen.size(), count);
        for (size_t n = 0; n < count; ++n) {
            EXPECT_EQ(seen[n].order, "end-trans");
            EXPECT_EQ(seen[n].field("function"), "commit");
            EXPECT_EQ(seen[n].field("libname"), "LIBSRV");
            EXPECT_EQ(seen[n].field("txid"), ids[n]) << "order " << n;
        }
    }
}

TEST(SettleAtManager, WhatIsRefusedOrNotAnsweredStaysUnconfirmed) {
    struct Case {
        const char* what;
        const char* status;   // the manager's answer to end-trans; null: no manager there
        bool told, answered;
    };
    const Case cases[] = {
        {"a transaction the manager knows no more", "HTTP/1.1 404 Not Found", true, true},
        {"a refusal", "HTTP/1.1 500 Internal Server Error", false, true},
        {"a transaction held", "HTTP/1.1 409 Conflict", false, true},
        {"no manager", nullptr, false, false},
    };
    for (const Case& c : cases) {
        int port = 0;
        std::vector<bool> confirmed;
        std::string error;
        const std::vector<std::string> ids = transactions(5);
        bool told = false, answered = !c.answered;
        size_t sent = 0;
        {
            vlotest::LoopbackResourceManager rm;
            port = rm.port();
            if (c.status != nullptr) {
                rm.replyWith("end-trans", c.status, {});
                Definitions defs(port);
                told = libserver::commitAllAtManager(defs.connection, "LIBSRV", 1, ids, confirmed, error, kSoon(), &answered);
                sent = rm.requests().size();
            }
        }
        if (c.status == nullptr) {
            Definitions defs(port);   // the manager has gone
            told = libserver::commitAllAtManager(defs.connection, "LIBSRV", 1, ids, confirmed, error, kSoon(), &answered);
        }
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(answered, c.answered) << c.what;
        EXPECT_EQ(confirmed, std::vector<bool>(ids.size(), c.told)) << c.what;
        EXPECT_EQ(error.empty(), c.told) << c.what << ": " << error;
        // One refused does not keep the rest from being told.
        if (c.answered) {
            EXPECT_EQ(sent, ids.size()) << c.what;
        }
    }
}

// A manager that keeps the connection: it reads every order of the batch,
// then writes their replies back to back in pieces of `piece` bytes, the
// status of each from `statuses` (cycled), as a manager answering orders
// sent ahead does.
class PipeliningManager {
public:
    PipeliningManager(size_t orders, size_t piece, std::vector<std::string> statuses)
        : _listener(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listener, 4);
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this, orders, piece, statuses] {
            const int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) return;
            std::string read;
            char buffer[4096];
            auto heads = [&read] {
                size_t count = 0;
                for (size_t at = read.find("\r\n\r\n"); at != std::string::npos; at = read.find("\r\n\r\n", at + 4))
                    ++count;
                return count;
            };
            while (heads() < orders) {
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                read.append(buffer, static_cast<size_t>(n));
            }
            std::string replies;
            for (size_t k = 0; k < orders; ++k) {
                const std::string body = "done " + std::to_string(k);
                replies += "HTTP/1.1 " + statuses[k % statuses.size()] + "\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body;
            }
            for (size_t at = 0; at < replies.size(); at += piece) {
                send(fd, replies.data() + at, std::min(piece, replies.size() - at), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            _orders = read;
            shutdown(fd, SHUT_WR);
            while (recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            close(fd);
        });
    }
    ~PipeliningManager() {
        shutdown(_listener, SHUT_RDWR);
        if (_thread.joinable()) _thread.join();
        close(_listener);
    }
    int port() const { return _port; }
    // What the orders were, once the connection ended.
    std::string orders() {
        if (_thread.joinable()) _thread.join();
        return _orders;
    }

private:
    int _listener;
    int _port = 0;
    std::thread _thread;
    std::string _orders;
};

TEST(SettleAtManager, EveryManagerIsReadOnceWithItsAccessOrWithout) {
    // Manager 1 twice in RMDEF (one row without an access of its own kind
    // joined), manager 3 with no "http" access: a batch cannot tell it, and
    // must say so rather than pass it by.
    Definitions defs(4711);
    sqlite3_exec(defs.db,
                 "INSERT INTO RMDEF VALUES (3, '10.0.0.3', 'other', 'eA==');"
                 "INSERT INTO RMACCESS VALUES (3, 'ftp', 21, '/');"
                 "INSERT INTO RMDEF VALUES (1, '127.0.0.1', 'rmkeeper', 'cm0tU2VjcmV0LTc3');",
                 nullptr, nullptr, nullptr);
    const auto defined = libserver::definedManagers(defs.connection);
    ASSERT_EQ(defined.size(), 2u);
    EXPECT_EQ(defined[0]->code, 1);
    ASSERT_TRUE(defined[0]->reachable);
    libserver::Manager one;
    std::string error;
    ASSERT_TRUE(libserver::managerOf(defs.connection, 1, one, error)) << error;
    EXPECT_EQ(defined[0]->manager.host, one.host);
    EXPECT_EQ(defined[0]->manager.port, 4711);
    EXPECT_EQ(defined[0]->manager.servlet, one.servlet);
    EXPECT_EQ(defined[0]->manager.credentials, one.credentials);
    EXPECT_EQ(defined[1]->code, 3);
    EXPECT_FALSE(defined[1]->reachable);
}

TEST(SettleAtManager, RepliesThatComeTogetherOrCutAnywhereAreEachReadInTheirOrder) {
    // Whole replies in one piece, cut inside a head, inside a body, and a
    // byte at a time.
    for (const size_t piece : {size_t{1} << 20, size_t{7}, size_t{50}, size_t{1}}) {
        const std::vector<std::string> statuses = {"200 OK", "404 Not Found", "500 Internal Server Error"};
        PipeliningManager rm(9, piece, statuses);
        Definitions defs(rm.port());
        const std::vector<std::string> ids = transactions(9);
        std::vector<bool> confirmed;
        std::string error;
        bool answered = false;
        EXPECT_FALSE(libserver::commitAllAtManager(defs.connection, "LIBSRV", 1, ids, confirmed, error, kSoon(), &answered))
            << "piece " << piece;
        EXPECT_TRUE(answered) << "piece " << piece;
        // 200 and 404 confirm, 500 does not: each reply went to its own order.
        EXPECT_EQ(confirmed, std::vector<bool>({true, true, false, true, true, false, true, true, false})) << "piece " << piece;
        EXPECT_NE(error.find("500"), std::string::npos) << error;
        const std::string orders = rm.orders();
        for (const std::string& id : ids) EXPECT_NE(orders.find("txid: " + id), std::string::npos) << id;
    }
}

}  // namespace
