#pragma once
// A data source of its own for each test, reached through the call
// interface and the Tabra driver plug-in: a registry in a temporary folder
// (also handed to tabracmd through its setting), one database with the user
// ALICE, and stored procedures registered by the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "vloludbci.h"

namespace dbcitest {

class DbciTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlodbci"};
    std::unique_ptr<KYT::Connection> conn;
    std::string savedTmp;

    void SetUp() override {
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        static const std::string path = std::string(VLO_TEST_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
        setenv("PATH", path.c_str(), 1);
        // tabracmd's log directories go under the test's own directory.
        savedTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", dir.path().c_str(), 1);
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::create({"TESTDB", "test.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        conn = std::make_unique<KYT::Connection>(KYT::DB_TABRA, "TESTDB", "");
        conn->setAccessMode(0);
        conn->open("alice", "secret1", nullptr);
    }

    void TearDown() override {
        conn.reset();
        if (savedTmp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", savedTmp.c_str(), 1);
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }

    void exec(const char* sql) {
        KYT::Statement s(*conn, sql, nullptr);
        s.execute();
    }
};

}  // namespace dbcitest
