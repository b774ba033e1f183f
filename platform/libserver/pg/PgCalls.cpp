// The handlers' connection inside the server: the backend's own session,
// given to the calls of the backend once (the connection's kept states
// hold it from then on, as they do a SQLite connection's).
#include <memory>

#include <array>

#include "Database.h"
#include "LibraryServer.h"
#include "Outcomes.h"
#include "PgConnection.h"
#include "PgBridge.h"
#include "PgShared.h"
#include "Setup.h"

namespace libserver::pg {

namespace {

// Sessions and counters in the server's table and sequences; a user logs
// on as the role he connected as, with its password.
class ServerState final : public SharedState {
public:
    void openSession(const std::string& token, const std::string& user) override { pg::openSession(token, user); }
    void closeSession(const std::string& token) override { pg::closeSession(token); }
    std::string sessionUser(const std::string& token) override { return pg::sessionUser(token); }
    bool sessionOpenFor(const std::string& user) override { return pg::sessionOpenFor(user); }
    long nextNumber(const std::string& counter, long floor) override { return pg::nextNumber(counter, floor); }
    // The password is checked again, as the data source's logins are:
    // a session already open must not stand for it (a user proves his old
    // password so before he changes it).
    bool logonAllowed(tabracli::ProcedureCall& call, const std::string& user, const std::string& password) override {
        std::string role = call.user;
        for (char& c : role)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return !role.empty() && role == user && vlols_password_matches(call.user.c_str(), password.c_str()) != 0;
    }
    void putLogin(const std::string& user, const std::string& password) override { pg::putLogin(user, password); }
    void dropLogin(const std::string& user) override { pg::dropLogin(user); }
};

}  // namespace

void giveConnection(tabracli::ProcedureCall& call) {
    static bool given = false;
    if (given) return;
    static ServerState state;
    useSharedState(&state);
    useConnection(call, std::make_shared<PgConnection>());
    given = true;
}

void setUpInside(const VlolsValue* args, int nargs) {
    auto text = [&](int i) {
        return i < nargs && (args[i].kind == VLOLS_TEXT || args[i].kind == VLOLS_BYTES)
                   ? std::string(args[i].data, args[i].length)
                   : std::string();
    };
    auto number = [&](int i, long long otherwise) {
        return i < nargs && args[i].kind == VLOLS_INTEGER ? args[i].integer : otherwise;
    };
    SetUp s;
    s.admin = text(0);
    if (s.admin.empty())
        throw tabracli::ProcedureError{-99999, "22023", "a library server needs an administrator"};
    s.rmHost = text(1);
    s.rmPort = static_cast<int>(number(2, 0));
    s.rmUser = text(3);
    s.rmPassword = text(4);
    if (nargs > 5 && args[5].kind != VLOLS_NULL) s.collection = text(5);
    s.domains = number(6, 0) != 0;
    s.textSearch = number(7, 1) != 0;
    s.idleTimeout = static_cast<long>(number(8, 0));
    PgConnection db;
    try {
        fillLibraryServer(db, s);
    } catch (...) {
        wipe(s.rmPassword);
        throw;
    }
    wipe(s.rmPassword);
}

std::array<long long, 2> settleInside() {
    PgConnection db;
    const Settled done = settleShared(db);
    return {done.settled, done.waiting};
}

}  // namespace libserver::pg
