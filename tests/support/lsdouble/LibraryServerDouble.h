#pragma once
// The library server as the main connector's tests see it: stored
// procedures registered in the SQL/CLI stand-in, with canned answers and the
// stream reader and writer of LSBlock.h, and a fixture that gives each test
// its own data source and an open connection to it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "vloludbci.h"

namespace lsdouble {

// Common parameters 1 to 4 of a call.
void answerCodes(tabracli::ProcedureCall& call, long returnCode, long reasonCode = 0, long sqlCode = 0,
                 long sqlState = 0);

// The two block parameters at `clobParam` and clobParam + 1.
Parts receivedBlock(tabracli::ProcedureCall& call, int clobParam);
void answerBlock(tabracli::ProcedureCall& call, int clobParam, const Parts& parts);

// "KYTLISTPRIVILEGE": answers a request by code (parameter 11) with the
// privilege of that code, or with no row.
void addPrivilegeList(const std::map<long, std::string>& privileges);

// A procedure that only sets its return codes.
void addReturnCodes(const std::string& name, long returnCode, long reasonCode, long sqlCode, long sqlState);

// A data source of the test's own (registry in a temporary folder, user
// alice), an open Tabra connection to it, and no procedures registered.
class LibraryServerTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlokyt"};
    std::unique_ptr<KYT::Connection> conn;

    void SetUp() override;
    void TearDown() override;

private:
    std::string _savedTmp;
};

}  // namespace lsdouble
