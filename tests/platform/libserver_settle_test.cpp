// Committed transactions are told to a manager many at a time over one
// connection: every one is confirmed, each order carries its own
// transaction, in order, also when the manager closes the connection after
// every reply; a refusal leaves that one unconfirmed and the others are
// told still; a manager out of reach confirms nothing and is told apart
// from one that answered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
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

}  // namespace
