#pragma once
// A data source of its own for each test: a registry in a temporary folder
// (also handed to tabracmd through its setting), the database TESTDB with
// the users ALICE and BOB. The connector opens the stand-in client by name;
// the test links the same library, so both see this registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"

namespace tabratest {

class TabraTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlotabra"};
    std::string savedTmp;

    void SetUp() override {
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        static const std::string path = std::string(VLO_TEST_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
        setenv("PATH", path.c_str(), 1);
        savedTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", dir.path().c_str(), 1);
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        createSource("secret1");
    }

    void TearDown() override {
        if (savedTmp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", savedTmp.c_str(), 1);
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }

    // (Re)creates TESTDB on the same file; alice's password is `alicePassword`.
    void createSource(const std::string& alicePassword) {
        tabracli::DataSources::create(
            {"TESTDB", "test.sqlite", {{"alice", alicePassword, false}, {"bob", "secret2", false}}, true, "ALICE"});
    }
};

}  // namespace tabratest
