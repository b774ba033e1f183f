// The handlers' connection inside the server: the backend's own session,
// given to the calls of the backend once (the connection's kept states
// hold it from then on, as they do a SQLite connection's).
#include <memory>

#include "Database.h"
#include "LibraryServer.h"
#include "PgConnection.h"
#include "PgShared.h"

namespace libserver::pg {

namespace {

// Sessions and counters in the server's table and sequences; a user logs
// on as the role he connected as, whose password the server checked.
class ServerState final : public SharedState {
public:
    void openSession(const std::string& token, const std::string& user) override { pg::openSession(token, user); }
    void closeSession(const std::string& token) override { pg::closeSession(token); }
    std::string sessionUser(const std::string& token) override { return pg::sessionUser(token); }
    bool sessionOpenFor(const std::string& user) override { return pg::sessionOpenFor(user); }
    long nextNumber(const std::string& counter, long floor) override { return pg::nextNumber(counter, floor); }
    bool logonAllowed(tabracli::ProcedureCall& call, const std::string& user) override {
        std::string role = call.user;
        for (char& c : role)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return !role.empty() && role == user;
    }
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

}  // namespace libserver::pg
