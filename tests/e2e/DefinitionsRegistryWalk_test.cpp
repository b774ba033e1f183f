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

// The procedures the connector calls on a Tabra database, by the names it
// calls them.
std::vector<std::string> proceduresTheConnectorCalls() {
    std::vector<std::string> out;
    for (int i = 0; i < spNameCount; ++i) {
        const std::string name = spNameTable[i];
        if (kNotCalled.count(name) != 0) continue;
        try {
            static_cast<const PDBCallSpecKYT*>(PDBCallSpecKYT::getInstance())->getStatementCallSpec(KYT::DB_TABRA, name.c_str());
        } catch (const TQException&) {
            continue;   // Oracle only
        }
        out.push_back(name);
    }
    return out;
}

// The environment and connection of the walk, freed on every way out.
struct Handles {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    bool connected = false;
    ~Handles() {
        if (connected) SQLDisconnect(dbc);
        if (dbc != nullptr) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != nullptr) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

class RegistryWalk : public EndToEnd {
public:
    // Inside PostgreSQL a call bound otherwise than the connector binds it
    // finds no procedure of its shape and reaches no handler: served there
    // is a procedure of the name in the server's schema.
    std::set<std::string> installedProcedures() const {
        const std::string text =
            outputOf({pg->bin() + "/psql", "-X", "-A", "-t", "-h", pg->socketFolder(), "-p", "5432", "-U", "vloowner",
                      "-d", "e2elib", "-c",
                      "SELECT upper(p.proname) FROM pg_proc p JOIN pg_namespace n"
                      " ON n.oid = p.pronamespace WHERE n.nspname = 'vlols' AND p.prokind = 'p'"});
        std::set<std::string> names;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            names.insert(text.substr(at, end - at));
        return names;
    }
};

TEST_F(RegistryWalk, EveryProcedureTheConnectorCallsIsServed) {
    const std::vector<std::string> called = proceduresTheConnectorCalls();
    EXPECT_GT(called.size(), 90u);
    std::vector<std::string> unserved;
    if (postgresKind()) {
        const std::set<std::string> installed = installedProcedures();
        for (const std::string& name : called)
            if (installed.count(name) == 0) unserved.push_back(name);
    } else {
        Handles h;
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env), SQL_SUCCESS);
        SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc);
        const std::string connect = std::string("DSN=E2ELIB;UID=") + kAdmin + ";PWD=" + kAdminPassword;
        ASSERT_EQ(SQLDriverConnect(h.dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())),
                                   SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                  SQL_SUCCESS);
        h.connected = true;
        for (const std::string& name : called) {
            const KYT::StatementCallSpec* layout =
                static_cast<const PDBCallSpecKYT*>(PDBCallSpecKYT::getInstance())->getStatementCallSpec(KYT::DB_TABRA, name.c_str());
            // Each call as the administrator: a logoff in between ends the session.
            libserver::openSession(kToken, "EDITOR");
            if (callState(h.dbc, layout->getCallText(), layout->getParamCount()) == "42884") unserved.push_back(name);
        }
    }
    EXPECT_EQ(unserved, std::vector<std::string>{}) << "answer \"No procedure\"";
}

}  // namespace
}  // namespace e2e
