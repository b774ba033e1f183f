// The walk over the connector's call registry: every procedure the
// connector calls, called as the registry describes it for a Tabra
// database on a fresh library server. Each must be served: an answer of any
// kind (a refusal of the parameters included) is what a server gives; "No
// procedure" is not.
#include <set>

#include "EndToEndFixture.h"
#include "LibraryServer.h"
#include "PDBCallSpecKYT.h"
#include "tabracli.h"

namespace e2e {
namespace {

// In the registry, never called by the connector.
const std::set<std::string> kNotCalled = {"KYTCOMPILEACL",  "KYTCREATEDOC",    "KYTCREATEITEM",      "KYTDEFINECNTRLPARM",
                                          "KYTDEFINERM",    "KYTGETITEM2",     "KYTLISTREPLRULES",   "KYTLISTUPDITEMS",
                                          "KYTUPDATEDOC",   "KYTUPDATEITEM",   "KYTUPDATERMOBJECT"};

constexpr const char* kToken = "REGISTRYWALK";
constexpr int kBufferSize = 4096;

// Calls the procedure with every parameter bound as text in both
// directions: "1" in each, the session's token in parameter 8. The SQL
// state of the failure, "" for success.
std::string callState(SQLHDBC dbc, const char* callText, int count) {
    SQLHSTMT s = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
    std::vector<std::vector<char>> buffers(static_cast<size_t>(count), std::vector<char>(kBufferSize, 0));
    std::vector<SQLLEN> lengths(static_cast<size_t>(count), SQL_NTS);
    std::string state;
    if (SQLPrepare(s, reinterpret_cast<SQLCHAR*>(const_cast<char*>(callText)), SQL_NTS) != SQL_SUCCESS) state = "prepare";
    for (int i = 0; state.empty() && i < count; ++i) {
        std::vector<char>& b = buffers[static_cast<size_t>(i)];
        const std::string value = i == 7 ? kToken : "1";
        std::copy(value.begin(), value.end(), b.begin());
        SQLBindParameter(s, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                         kBufferSize - 1, 0, b.data(), kBufferSize, &lengths[static_cast<size_t>(i)]);
    }
    if (state.empty() && SQLExecute(s) != SQL_SUCCESS) {
        SQLCHAR sqlState[6] = {0}, message[1025] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLError(nullptr, nullptr, s, sqlState, &native, message, sizeof message, &length);
        state = reinterpret_cast<char*>(sqlState);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return state;
}

using RegistryWalk = EndToEnd;

TEST_F(RegistryWalk, EveryProcedureTheConnectorCallsIsServed) {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string connect = std::string("DSN=E2ELIB;UID=") + kAdmin + ";PWD=" + kAdminPassword;
    ASSERT_EQ(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())), SQL_NTS,
                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    std::vector<std::string> unserved;
    int walked = 0;
    for (int i = 0; i < spNameCount; ++i) {
        const std::string name = spNameTable[i];
        if (kNotCalled.count(name) != 0) continue;
        const KYT::StatementCallSpec* layout = nullptr;
        try {
            layout = static_cast<const PDBCallSpecKYT*>(PDBCallSpecKYT::getInstance())
                       ->getStatementCallSpec(KYT::DB_TABRA, name.c_str());
        } catch (const TQException&) {
            continue;   // Oracle only
        }
        // Each call as the administrator: a logoff in between ends the session.
        libserver::openSession(kToken, "EDITOR");
        const bool answered = callState(dbc, layout->getCallText(), layout->getParamCount()) != "42884";
        ++walked;
        if (!answered) unserved.push_back(name);
    }
    EXPECT_EQ(unserved, std::vector<std::string>{}) << "answer \"No procedure\"";
    EXPECT_GT(walked, 90);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
}  // namespace e2e
