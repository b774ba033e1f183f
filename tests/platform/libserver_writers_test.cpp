// The library-server stand-in's writers: transaction ids that no two
// processes on one database share, and a write lock that is either taken
// or refused, never passed over.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <set>
#include <sstream>

#include "Items.h"
#include "TempConfigTree.h"
#include "Writers.h"

namespace {

// The ids `count` calls give in a child process, one a line; the children
// start together once `go` is written to.
pid_t idsInChild(const std::string& file, int count, int go, int& out) {
    int lines[2];
    if (pipe(lines) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(lines[0]);
        char c;
        if (read(go, &c, 1) != 1) _exit(2);
        std::string all;
        for (int i = 0; i < count; ++i) all += libserver::transactionIdFor(file) + "\n";
        const char* at = all.data();
        size_t left = all.size();
        while (left > 0) {
            const ssize_t n = write(lines[1], at, left);
            if (n <= 0) _exit(3);
            at += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(lines[1]);
    out = lines[0];
    return pid;
}

// Two child processes give out ids for `file` at once: none twice, and
// each process's rising.
void expectTwoProcessesShareNoId(const std::string& file) {
    constexpr int kEach = 3000;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    int out[2] = {-1, -1};
    const pid_t children[2] = {idsInChild(file, kEach, go[0], out[0]), idsInChild(file, kEach, go[0], out[1])};
    ASSERT_GT(children[0], 0);
    ASSERT_GT(children[1], 0);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    std::set<std::string> all;
    for (int k = 0; k < 2; ++k) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[k], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(out[k]);
        int status = 0;
        waitpid(children[k], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::istringstream lines(text);
        std::string id, before;
        int count = 0;
        while (std::getline(lines, id)) {
            ASSERT_EQ(id.size(), 26u) << id;
            EXPECT_GT(id, before) << "each process's ids rise";
            before = id;
            all.insert(id);
            ++count;
        }
        EXPECT_EQ(count, kEach);
    }
    close(go[0]);
    close(go[1]);
    EXPECT_EQ(all.size(), static_cast<size_t>(2 * kEach)) << "an id was given out twice";
}

TEST(TransactionIds, TwoProcessesOnOneDatabaseNeverGiveOutTheSameId) {
    vlotest::TempDir dir("vlotxid");
    expectTwoProcessesShareNoId(dir.file("lib.db"));
}

TEST(TransactionIds, ChildrenOfAProcessThatGaveOutIdsShareNoneEither) {
    // The parent holds the file beside the database open when it forks.
    vlotest::TempDir dir("vlotxid");
    const std::string file = dir.file("lib.db");
    const std::string first = libserver::transactionIdFor(file);
    expectTwoProcessesShareNoId(file);
    EXPECT_GT(libserver::transactionIdFor(file), first);
}

TEST(TransactionIds, AnIdKeptForTheDatabaseIsPassedEvenWhenTheClockIsBehindIt) {
    vlotest::TempDir dir("vlotxid");
    const std::string file = dir.file("lib.db");
    vlotest::writeFile(file + ".txid", "9998-12-31-23.59.59.999999");
    EXPECT_EQ(libserver::transactionIdFor(file), "9999-01-01-00.00.00.000000");
    EXPECT_EQ(libserver::transactionIdFor(file), "9999-01-01-00.00.00.000001");
}

TEST(TransactionIds, TheFileBesideTheDatabaseHoldsTheLastIdAndIsMadeAgainWhenDeleted) {
    vlotest::TempDir dir("vlotxid");
    const std::string file = dir.file("lib.db");
    // A file that holds less than an id holds none.
    vlotest::writeFile(file + ".txid", "9999-12");
    const std::string first = libserver::transactionIdFor(file);
    EXPECT_LT(first, "9999") << first;
    EXPECT_EQ(vlotest::readFile(file + ".txid"), first);
    const std::string second = libserver::transactionIdFor(file);
    EXPECT_GT(second, first);
    EXPECT_EQ(vlotest::readFile(file + ".txid"), second);
    // Deleted meanwhile: made again, and what this process gave out is
    // still passed.
    ASSERT_EQ(unlink((file + ".txid").c_str()), 0);
    const std::string third = libserver::transactionIdFor(file);
    EXPECT_GT(third, second);
    EXPECT_EQ(vlotest::readFile(file + ".txid"), third);
    // Written by another process (here the test): read at the next id.
    vlotest::writeFile(file + ".txid", "9998-12-31-23.59.59.999999");
    EXPECT_EQ(libserver::transactionIdFor(file), "9999-01-01-00.00.00.000000");
    EXPECT_EQ(vlotest::readFile(file + ".txid"), "9999-01-01-00.00.00.000000");
}

TEST(TransactionIds, AFreshIdIsTheClocksTimeInUTCToTheMicrosecond) {
    vlotest::TempDir dir("vlotxid");
    // Read from the clock the id is made from: time() may read a coarser
    // one, which can still show the last second once the id shows the next.
    const auto now = [] {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return tv.tv_sec;
    };
    const time_t before = now();
    const std::string id = libserver::transactionIdFor(dir.file("lib.db"));
    const time_t after = now();
    ASSERT_EQ(id.size(), 26u) << id;
    for (size_t i = 0; i < id.size(); ++i) {
        const char expected = i == 4 || i == 7 || i == 10 ? '-' : i == 13 || i == 16 || i == 19 ? '.' : '0';
        if (expected == '0') EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i]))) << id;
        else EXPECT_EQ(id[i], expected) << id;
    }
    // The same time as the C library writes it, one of the seconds the id
    // was made in.
    std::set<std::string> seconds;
    for (time_t t = before; t <= after; ++t) {
        struct tm utc {};
        gmtime_r(&t, &utc);
        char text[32];
        strftime(text, sizeof text, "%Y-%m-%d-%H.%M.%S", &utc);
        seconds.insert(text);
    }
    EXPECT_EQ(seconds.count(id.substr(0, 19)), 1u) << id;
}

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const std::string& file) { sqlite3_open(file.c_str(), &db); }
    ~Database() { sqlite3_close(db); }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
};

TEST(WriteLock, IsTakenOnADatabaseWithoutTablesAndRefusedWhenItCannotBe) {
    vlotest::TempDir dir("vlolock");
    {
        // The tables are made, and the lock is held, before the call goes on.
        Database d(dir.file("fresh.db"));
        d.exec("BEGIN");
        tabracli::ProcedureCall call;
        call.db = d.db;
        libserver::takeWriteLock(call);
        EXPECT_EQ(sqlite3_txn_state(d.db, "main"), SQLITE_TXN_WRITE);
        d.exec("COMMIT");
    }
    {
        // In memory there is no second connection to make them on: the
        // call's own makes them, and takes the lock with it.
        Database d(":memory:");
        d.exec("BEGIN");
        tabracli::ProcedureCall call;
        call.db = d.db;
        libserver::takeWriteLock(call);
        EXPECT_EQ(sqlite3_txn_state(d.db, "main"), SQLITE_TXN_WRITE);
        d.exec("COMMIT");
    }
    {
        // A counter that cannot be written: the lock cannot be taken, and
        // the call says so instead of going on without it.
        Database d(dir.file("odd.db"));
        d.exec("CREATE VIEW LS_COUNTER AS SELECT 'ITEM' AS NAME, 1 AS VALUE; PRAGMA user_version = 3; BEGIN");
        tabracli::ProcedureCall call;
        call.db = d.db;
        try {
            libserver::takeWriteLock(call);
            ADD_FAILURE() << "the write lock was not taken, and nothing said so";
        } catch (const tabracli::ProcedureError& e) {
            EXPECT_EQ(e.sqlState, "58004");
            EXPECT_NE(e.message.find("write lock"), std::string::npos) << e.message;
        }
        EXPECT_NE(sqlite3_txn_state(d.db, "main"), SQLITE_TXN_WRITE);
        d.exec("ROLLBACK");
    }
}

TEST(WriteLock, ATransactionThatOnlyReadBeginsAgainOnceTheWholeLogIsCheckpointed) {
    // The same work told and not told that the whole log was checkpointed:
    // told, the write starts the log from its beginning, so that the log
    // then holds that commit alone; not told, it follows the frames before.
    for (const bool told : {false, true}) {
        vlotest::TempDir dir("vlorestart");
        const std::string file = dir.file("lib.db");
        Database d(file);
        d.exec("PRAGMA journal_mode=WAL");
        tabracli::ConnectionStates states;
        auto lock = [&] {
            tabracli::ProcedureCall call;
            call.db = d.db;
            call.states = &states;
            libserver::takeWriteLock(call);
        };
        d.exec("BEGIN");
        lock();   // makes the tables and takes this process's numbers
        d.exec("CREATE TABLE T(X); COMMIT");
        for (int i = 0; i < 3; ++i) d.exec("INSERT INTO T VALUES(zeroblob(1500))");
        d.exec("BEGIN; SELECT count(*) FROM T");   // a view begun on the log as it stands
        Database other(file);
        other.exec("PRAGMA journal_mode=WAL");
        int before = 0, copied = 0;
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &before, &copied), SQLITE_OK);
        ASSERT_GT(before, 0);
        ASSERT_EQ(copied, before);
        if (told) libserver::noteLogCheckpointed(sqlite3_db_filename(d.db, "main"));
        lock();
        EXPECT_EQ(sqlite3_txn_state(d.db, "main"), SQLITE_TXN_WRITE);
        d.exec("INSERT INTO T VALUES(2); COMMIT");
        int after = 0;
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &after, &copied), SQLITE_OK);
        if (told) {
            EXPECT_LT(after, before) << "the log was not started again";
        } else {
            EXPECT_GT(after, before) << "the log was started again untold";
        }
        states.clear();   // the kept statements go before the database
    }
}

TEST(ReservedNumbers, AFloorAboveTheBlockIsGivenOnceAndOnePastItComesFromTheCounter) {
    vlotest::TempDir dir("vlonumbers");
    Database d(dir.file("numbers.db"));
    d.exec("BEGIN");
    tabracli::ProcedureCall call;
    call.db = d.db;
    libserver::takeWriteLock(call);   // takes this process's first block, 1 to 1024
    // Each row asks the reserved block alone: false where the counter's row
    // must answer instead.
    struct Case { long floor; bool reserved; long want; };
    const Case cases[] = {{1, true, 1}, {500, true, 500}, {500, true, 501}, {1, true, 502},
                          {1024, true, 1024}, {1, false, 0}};
    for (const Case& c : cases) {
        long value = 0;
        EXPECT_EQ(libserver::reservedNumber(call, "ITEM", c.floor, value), c.reserved) << "floor " << c.floor;
        if (c.reserved) {
            EXPECT_EQ(value, c.want) << "floor " << c.floor;
        }
    }
    // A floor past the block is never answered from it: the numbers there
    // are the next block's, which another process may hold.
    long value = 0;
    EXPECT_FALSE(libserver::reservedNumber(call, "COMPONENT", 1025, value));
    EXPECT_EQ(libserver::nextNumber(call, "COMPONENT", 1025), 1025);
    EXPECT_EQ(libserver::nextNumber(call, "COMPONENT", 1025), 1026);
    d.exec("COMMIT");
}

}  // namespace
