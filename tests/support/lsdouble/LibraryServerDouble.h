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

// A library-server user as the canned logon knows it.
struct LogonUser {
    std::string password;
    bool expired = false;
};

// What the canned "KYTLOGON" answers. With `users` empty it accepts any
// user and password; otherwise an unknown user or a wrong password is
// return code 7172 and an expired password 7171. `returnCode` other than 0
// is answered whatever was sent.
struct LogonAnswer {
    std::map<std::string, LogonUser> users;   // keyed by the user ID as sent
    long returnCode = 0;
    long reasonCode = 0;
    std::string token = "TOKEN-0001";
    std::string userName = "Alice Example";
    long privSetCode = 7;
    std::string privSetName = "FULLACCESS";
    std::string grantSetName = "GRANTS";
    std::string rmName = "VLORM";
    std::string collName = "VLO.COLL01";
    short systemFlags = 0;
    short platform = 1;
    short traceLevel = 0;
    std::vector<long> privileges = {40, 41, 42};
    int settingsColumns = 31;   // 26: no version; 27 to 30: no extended flags
    std::string version = "8.3.0.100";
    short dbType = 0;
    long maxTxDuration = 600;
    short idleTimeout = 0;
    std::string lsTuple = "VLOLIB";
    long extendedFlags = 0;
};

// Registers the canned "KYTLOGON".
void addLogon(const LogonAnswer& answer);
// Registers "KYTLOGOFF": return code 0.
void addLogoff();
// The password the latest logon call sent (parameter 12, Base64 decoded by
// the double's own decoder); "" for 48 zero bytes. The stand-in's record of
// calls withholds it, as it withholds every credential.
std::string sentPassword();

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
