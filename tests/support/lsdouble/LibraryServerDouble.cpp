#include "LibraryServerDouble.h"

#include <cstdlib>

#include "TabraDataSources.h"
#include "TabraFaults.h"

namespace lsdouble {

void answerCodes(tabracli::ProcedureCall& call, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    call.param(1).setInteger(returnCode);
    call.param(2).setInteger(reasonCode);
    call.param(3).setInteger(sqlCode);
    call.param(4).setInteger(sqlState);
}

Parts receivedBlock(tabracli::ProcedureCall& call, int clobParam) {
    Parts p;
    p.clob = call.param(clobParam).bytes();
    p.blob = call.param(clobParam + 1).bytes();
    return p;
}

void answerBlock(tabracli::ProcedureCall& call, int clobParam, const Parts& parts) {
    call.param(clobParam).setBytes(parts.clob);
    call.param(clobParam + 1).setBytes(parts.blob);
}

void addPrivilegeList(const std::map<long, std::string>& privileges) {
    tabracli::Procedures::add("KYTLISTPRIVILEGE", [privileges](tabracli::ProcedureCall& call) {
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        const long code = static_cast<long>(call.param(11).integer());
        auto found = privileges.find(code);
        if (found != privileges.end())
            rows.rows.push_back({tabracli::ResultValue::ofInteger(code), tabracli::ResultValue::ofText(found->second),
                                 tabracli::ResultValue::ofText("privilege " + found->second)});
        call.addResultSet(rows);
    });
}

void addReturnCodes(const std::string& name, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    tabracli::Procedures::add(name, [=](tabracli::ProcedureCall& call) {
        answerCodes(call, returnCode, reasonCode, sqlCode, sqlState);
    });
}

void LibraryServerTest::SetUp() {
    tabracli::DataSources::setFolder(dir.path());
    setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
    _savedTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    tabracli::DataSources::create({"ICMNLSDB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
    conn = std::make_unique<KYT::Connection>(KYT::DB_TABRA, "ICMNLSDB", "");
    conn->setAccessMode(0);
    conn->open("alice", "secret1", nullptr);
}

void LibraryServerTest::TearDown() {
    conn.reset();
    if (_savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", _savedTmp.c_str(), 1);
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    tabracli::DataSources::setFolder("");
}

}  // namespace lsdouble
