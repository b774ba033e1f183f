// The database seam over SQLite: the promises every backend keeps
// (DatabaseCases.h) hold for a file opened by the seam, and a call reaches
// the connection a backend gave it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "DatabaseCases.h"
#include "Kept.h"
#include "LibraryServer.h"

namespace {

class SeamFile : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/vloseam-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        _folder = folder;
        db = libserver::SqliteConnection::open(_folder + "/seam.sqlite", true);
    }
    void TearDown() override {
        db.reset();
        std::filesystem::remove_all(_folder);
    }
    std::unique_ptr<libserver::SqliteConnection> db;

private:
    std::string _folder;
};

TEST_F(SeamFile, KeepsEveryPromise) {
    for (const seamcases::Case& c : seamcases::cases()) EXPECT_EQ(c.check(*db), "") << c.name;
}

TEST_F(SeamFile, ACallWorksOnTheConnectionItWasGiven) {
    tabracli::ConnectionStates states;
    libserver::Call call;
    call.states = &states;   // no SQLite handle: as a call of another backend
    std::shared_ptr<libserver::Connection> given(std::move(db));
    libserver::useConnection(call, given);
    EXPECT_EQ(&libserver::database(call), given.get());
    libserver::exec(call, "CREATE TABLE T(K INTEGER)");
    libserver::query(call, "INSERT INTO T VALUES (?)", {libserver::num(7)});
    const auto rows = libserver::query(call, "SELECT K FROM T");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].i, 7);
    // Kept for the connection's later calls.
    EXPECT_EQ(libserver::kept(call)->statements.count("SELECT K FROM T"), 1u);

    libserver::Call bare;   // neither a handle nor a connection
    EXPECT_THROW(libserver::database(bare), tabracli::ProcedureError);
}

TEST(ThisProcess, IsAskedAgainInAChildAfterAFork) {
    const int parent = libserver::thisProcess();
    EXPECT_EQ(parent, getpid());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(libserver::thisProcess() == getpid() && libserver::thisProcess() != parent ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child answered its parent's id";
    EXPECT_EQ(libserver::thisProcess(), parent);
}

}  // namespace
