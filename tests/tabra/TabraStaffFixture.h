#pragma once
// A data source of its own for each test: a registry in a temporary folder,
// the database STAFFDB with the user alice, a connected TQDatastoreTabra and
// the table STAFF(ID INTEGER primary key, NAME VARCHAR(40),
// SALARY DECIMAL(9,2), HIRED DATE, PHOTO BLOB).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TempConfigTree.h"
#include "TQDate.h"
#include "TQNVPair.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "vlotabra.h"

namespace tabratest {

class StaffTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlotabra"};
    std::unique_ptr<TQDatastoreTabra> ds;

    void SetUp() override {
        tabracli::DataSources::setFolder(dir.path());
        tabracli::Faults::clear();
        tabracli::DataSources::create({"STAFFDB", "staff.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        ds = std::make_unique<TQDatastoreTabra>();
        ds->connect("STAFFDB", "alice", "secret1", "");
        run("CREATE TABLE STAFF(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SALARY DECIMAL(9,2), "
            "HIRED DATE, PHOTO BLOB)");
    }

    void TearDown() override {
        ds.reset();
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }

    // Runs a statement without result columns.
    void run(const char* sql) { EXPECT_EQ(ds->execute(sql, 4, nullptr), nullptr) << sql; }

    void insertStaff(int from, int to) {
        for (int i = from; i <= to; ++i)
            run(("INSERT INTO STAFF VALUES(" + std::to_string(i) + ", 'N" + std::to_string(i) + "', " +
                 std::to_string(i) + "00.50, '2020-01-0" + std::to_string(1 + i % 9) + "', NULL)")
                    .c_str());
    }

    // The rows the query returns, one TQDDO each, owned by the caller.
    std::vector<std::unique_ptr<TQDDO>> rows(const char* sql, const TQNVPair* options = nullptr) {
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(sql, 4, options));
        std::vector<std::unique_ptr<TQDDO>> out;
        while (TQDDO* row = cursor->fetchNext()) out.emplace_back(row);
        return out;
    }

    long count(const char* where = "") {
        auto r = rows((std::string("SELECT COUNT(*) AS N FROM STAFF ") + where).c_str());
        return static_cast<long>(r.at(0)->getDataByName("N"));
    }
};

// An exception's first text.
inline std::string textOf(const TQException& e) { return e.text(0); }

}  // namespace tabratest
