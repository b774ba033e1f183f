// Fault sweeps over both drivers' statements: plain SQL with bound
// parameters, a procedure's result set and the transaction calls, with
// every call of the client's execute, fetch and commit failing in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "DriverKinds.h"
#include "FaultSweep.h"
#include "TQException.h"

using namespace kindtest;

namespace {

// The client functions of each kind that execute, fetch and commit, and
// how each reports an injected failure (an OCI fault carries the Oracle
// error number).
struct KindCalls {
    KYT::DBType kind;
    const char* name;
    std::vector<sweep::Fault> faults;
};

const KindCalls kKinds[] = {
    // The SQL/CLI driver runs every statement, calls and plain SQL alike, with
    // SQLExecDirect.
    {KYT::DB_TABRA, "Tabra", {{"SQLExecDirect"}, {"SQLFetch"}, {"SQLEndTran"}}},
    {KYT::DB_ORACLE,
     "Oracle",
     {{"OCIStmtExecute", "", 4711, "injected failure"},
      {"OCIStmtFetch2", "", 4711, "injected failure"},
      {"OCITransCommit", "", 4711, "injected failure"}}},
};

void PrintTo(const KindCalls& calls, std::ostream* out) { *out << calls.name; }

class DriverSweep : public KindFixture, public ::testing::TestWithParam<KindCalls> {
protected:
    void SetUp() override { start(GetParam().kind); }
    void TearDown() override { stop(); }
};

}  // namespace

TEST_P(DriverSweep, StatementsResultsAndCommit) {
    const KYT::DBType kind = GetParam().kind;
    exec("CREATE TABLE T(K INTEGER, V VARCHAR(10))");
    conn->commit();
    catalog.add("READ", 0, 1);
    tabracli::Procedures::add("READ", [](tabracli::ProcedureCall& call) {
        announceResults(call, 0, 1);
        call.addResultSet("SELECT K, V FROM T ORDER BY K");
    });
    const std::string insert = "INSERT INTO T VALUES (" + markers(kind, 2) + ")";

    sweep::Scenario s;
    s.name = GetParam().name;
    s.prepare = [&] {
        if (!conn->isOpen()) conn->open("alice", "secret1", nullptr);
        exec("DELETE FROM T WHERE K >= 0 OR K < 0");
        conn->commit();
    };
    s.run = [&] {
        {
            KYT::Statement ins(*conn, insert.c_str(), nullptr);
            int k = 1;
            char v[10] = "one";
            ins.bind(1, k, KYT::PARAM_IN, nullptr);
            ins.bindVarchar(2, v, sizeof v, KYT::PARAM_IN, nullptr);
            ins.execute();
            k = 2;
            std::strcpy(v, "two");
            ins.execute();
        }
        conn->commit();
        KYT::Statement read(*conn, "READ", &catalog);
        KYT::ResultSet rs;
        KYT::ResultSetList list(rs);
        read.bind(list);
        read.execute();
        if (!list.next()) throw std::runtime_error("no result set");
        int key = 0;
        rs.bind(1, key);
        int rows = 0;
        while (rs.next()) ++rows;
        if (rows != 2) throw std::runtime_error("the result set gave " + std::to_string(rows) + " rows of 2");
    };
    // The connection still runs statements and ends transactions, or it is
    // closed and opens again.
    s.verify = [&] {
        if (conn->isOpen()) {
            conn->rollback();
            exec("INSERT INTO T VALUES (0, 'zero')");
            conn->rollback();
        } else {
            conn->open("alice", "secret1", nullptr);
        }
    };
    for (const sweep::Fault& fault : GetParam().faults) EXPECT_GT(sweep::run(s, fault), 0) << fault.function;
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DriverSweep, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCalls>& info) { return std::string(info.param.name); });
