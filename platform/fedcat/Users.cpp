// Users and user groups of a federated catalogue, as the federated
// connector's user management defines and lists them: users are logins of
// the data source (salted hashes, never the password) with a row of the
// library server's user table naming their privilege set, and a row of
// their own for what the library server does not keep (description,
// domain, distinguished name); groups and their members are tables of
// their own. Definitions need the library server's definition privilege;
// a user changes his own password, nobody deletes himself.
#include "Users.h"


#include "FedCatText.h"
#include "LibraryServer.h"
#include "TabraDataSources.h"

namespace fedcat {

namespace {

using libserver::Call;
using libserver::num;
using libserver::query;
using libserver::txt;
using libserver::Value;

// Return codes the connector maps for definitions.
constexpr long kExists = 7010;
constexpr long kInUse = 7051;      // what may not be deleted
constexpr long kMissing = 7052;

tabracli::ResultColumn integer(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NULLABLE}; }
tabracli::ResultColumn smallint(const char* name) { return {name, SQL_SMALLINT, 5, 0, SQL_NULLABLE}; }
tabracli::ResultColumn chars(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

long numberParam(Call& call, int number) {
    return call.param(number).isNull() ? 0 : static_cast<long>(call.param(number).integer());
}

std::string textOf(Call& call, int number) {
    return call.param(number).isNull() ? std::string() : libserver::textParam(call, number);
}

bool loggedOn(Call& call) {
    if (!libserver::sessionUser(call).empty()) return true;
    libserver::answerCodes(call, libserver::kLogonRefused);
    return false;
}

bool userExists(Call& call, const std::string& id) {
    return !query(call, "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(id)}).empty();
}

// Action 1 adds, 2 updates, 3 deletes, 4 changes the password only.
void defineUser(Call& call) {
    ensureCatalogueTables(libserver::database(call));
    const std::string caller = libserver::sessionUser(call);
    if (caller.empty()) {
        libserver::answerCodes(call, libserver::kLogonRefused);
        return;
    }
    const long action = numberParam(call, 10);
    const std::string id = upper(textOf(call, 11));
    // A user changes his own password; everything else is the definers'.
    if (!(action == 4 && id == caller) && !libserver::allowed(call, libserver::kPrivAdmin)) return;
    if (id.empty() || action < 1 || action > 4) {
        libserver::answerCodes(call, libserver::kBadRequest);
        return;
    }
    const bool exists = userExists(call, id);
    if (action == 1 ? exists : !exists) {
        libserver::answerCodes(call, action == 1 ? kExists : kMissing);
        return;
    }
    if (action == 3) {
        if (id == caller) {
            libserver::answerCodes(call, kInUse);
            return;
        }
        // Without its row the logon refuses the user; the login itself is
        // expired, so that the database refuses it too.
        query(call, "DELETE FROM LS_USER WHERE USERID = ?", {txt(id)});
        tabracli::DataSources::setExpired(call.alias, id, true);
        query(call, "DELETE FROM FC_USER WHERE USERID = ?", {txt(id)});
        query(call, "DELETE FROM FC_GROUPMEMBER WHERE USERID = ?", {txt(id)});
        libserver::answerCodes(call, libserver::kOk);
        return;
    }
    const long privilegeSet = numberParam(call, 14);
    if (action != 4 &&
        query(call, "SELECT 1 FROM LS_PRIVSET WHERE CODE = ?", {num(privilegeSet)}).empty()) {
        libserver::answerCodes(call, kMissing, privilegeSet);
        return;
    }
    std::string password = call.param(19).isNull() ? std::string()
                                                    : decodeBase64(libserver::untilZero(call.param(19).bytes()));
    if (action == 1 && password.empty()) {
        libserver::answerCodes(call, libserver::kBadRequest);
        return;
    }
    if (!password.empty()) {
        const bool stored = tabracli::DataSources::addLogin(call.alias, {id, password, false});
        wipe(password);
        if (!stored) {
            libserver::answerCodes(call, kMissing);
            return;
        }
    }
    if (action != 4) {
        query(call, "INSERT OR REPLACE INTO LS_USER VALUES (?, COALESCE((SELECT USERNAME FROM LS_USER WHERE USERID = ?), ?), ?)",
              {txt(id), txt(id), txt(id), num(privilegeSet)});
        query(call, "INSERT OR REPLACE INTO FC_USER VALUES (?, ?, ?, ?, ?, ?)",
              {txt(id), txt(textOf(call, 12)), num(numberParam(call, 13)), num(numberParam(call, 15)),
               num(numberParam(call, 16)), txt(textOf(call, 21))});
    }
    libserver::answerCodes(call, libserver::kOk);
}

// Users with their privilege sets; the password column says only that the
// server holds one.
void listUsers(Call& call) {
    if (!loggedOn(call)) return;
    ensureCatalogueTables(libserver::database(call));
    const long domain = numberParam(call, 10);
    const bool activeOnly = numberParam(call, 11) == 1;
    const std::string id = upper(textOf(call, 12));
    tabracli::ResultRows rows;
    if (activeOnly)
        rows.columns = {chars("USERID", 32), chars("DESCRIPTION", 128), integer("DOMAIN"), smallint("S"), integer("L")};
    else
        rows.columns = {chars("USERID", 32),  chars("DESCRIPTION", 128), integer("DOMAIN"),
                        integer("PRIVSET"),   integer("GRANTSET"),       integer("ACL"),
                        smallint("RM"),       smallint("COLL"),          {"EXPIRY", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE},
                        chars("PASSWORD", 17), chars("DN", 1025)};
    const auto users = query(call,
                             "SELECT u.USERID, COALESCE(f.DESCRIPTION, u.USERNAME), COALESCE(f.DOMAIN, 0), u.PRIVSETCODE,"
                             " COALESCE(f.GRANTSET, u.PRIVSETCODE), COALESCE(f.ACLCODE, 1), f.DN FROM LS_USER u"
                             " LEFT JOIN FC_USER f ON f.USERID = u.USERID WHERE (? = '' OR u.USERID = ?)"
                             " AND (? = -1 OR COALESCE(f.DOMAIN, 0) = ?) ORDER BY u.USERID",
                             {txt(id), txt(id), num(domain), num(domain)});
    for (const auto& u : users) {
        if (activeOnly) rows.rows.push_back({u[0], u[1], u[2], num(0), num(0)});
        else rows.rows.push_back({u[0], u[1], u[2], u[3], u[4], u[5], num(1), num(1), Value(), txt("*"),
                                  u[6].kind == Value::text && u[6].s.empty() ? Value() : u[6]});
    }
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

// Action 1 adds the group (or, when it exists, the members sent), 2 changes
// its description and domain, 3 removes the members sent or, with none,
// the group.
void defineGroup(Call& call) {
    ensureCatalogueTables(libserver::database(call));
    if (!loggedOn(call) || !libserver::allowed(call, libserver::kPrivAdmin)) return;
    const long action = numberParam(call, 10);
    const std::string name = upper(textOf(call, 11));
    std::vector<std::string> members;
    for (const libserver::Element& e : libserver::requestElements(call, 15))
        if (e.id == 105) members.push_back(upper(e.value));
    if (name.empty() || action < 1 || action > 3) {
        libserver::answerCodes(call, libserver::kBadRequest);
        return;
    }
    for (const std::string& m : members)
        if (!userExists(call, m)) {
            libserver::answerCodes(call, kMissing);
            return;
        }
    const bool exists = !query(call, "SELECT 1 FROM FC_GROUP WHERE NAME = ?", {txt(name)}).empty();
    if (!exists && action != 1) {
        libserver::answerCodes(call, kMissing);
        return;
    }
    if (action == 1) {
        if (!exists)
            query(call, "INSERT INTO FC_GROUP VALUES (?, ?, ?)",
                  {txt(name), txt(textOf(call, 12)), num(numberParam(call, 13))});
        else if (members.empty()) {
            libserver::answerCodes(call, kExists);
            return;
        }
        for (const std::string& m : members)
            query(call, "INSERT OR IGNORE INTO FC_GROUPMEMBER VALUES (?, ?)", {txt(name), txt(m)});
    } else if (action == 2) {
        query(call, "UPDATE FC_GROUP SET DESCRIPTION = ?, DOMAIN = ? WHERE NAME = ?",
              {txt(textOf(call, 12)), num(numberParam(call, 13)), txt(name)});
    } else if (!members.empty()) {
        for (const std::string& m : members)
            query(call, "DELETE FROM FC_GROUPMEMBER WHERE GROUPNAME = ? AND USERID = ?", {txt(name), txt(m)});
    } else {
        query(call, "DELETE FROM FC_GROUPMEMBER WHERE GROUPNAME = ?", {txt(name)});
        query(call, "DELETE FROM FC_GROUP WHERE NAME = ?", {txt(name)});
    }
    libserver::answerCodes(call, libserver::kOk);
}

void listGroups(Call& call) {
    if (!loggedOn(call)) return;
    ensureCatalogueTables(libserver::database(call));
    const std::string name = upper(textOf(call, 10));
    const long domain = numberParam(call, 12);
    tabracli::ResultRows rows;
    rows.columns = {chars("NAME", 32), integer("DOMAIN"), chars("DESCRIPTION", 128)};
    rows.rows = query(call, "SELECT NAME, DOMAIN, DESCRIPTION FROM FC_GROUP WHERE (? = '' OR NAME = ?)"
                            " AND (? = -1 OR DOMAIN = ?) ORDER BY NAME",
                      {txt(name), txt(name), num(domain), num(domain)});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

void listMembers(Call& call, bool ofGroup) {
    if (!loggedOn(call)) return;
    ensureCatalogueTables(libserver::database(call));
    tabracli::ResultRows rows;
    rows.columns = {chars(ofGroup ? "USERID" : "NAME", 32)};
    rows.rows = query(call,
                      ofGroup ? "SELECT USERID FROM FC_GROUPMEMBER WHERE GROUPNAME = ? ORDER BY USERID"
                              : "SELECT GROUPNAME FROM FC_GROUPMEMBER WHERE USERID = ? ORDER BY GROUPNAME",
                      {txt(upper(textOf(call, 10)))});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

}  // namespace

void ensureCatalogueTables(libserver::Connection& db) {
    query(db, "CREATE TABLE IF NOT EXISTS FC_USER(USERID TEXT PRIMARY KEY, DESCRIPTION TEXT, DOMAIN INTEGER,"
              " GRANTSET INTEGER, ACLCODE INTEGER, DN TEXT)");
    query(db, "CREATE TABLE IF NOT EXISTS FC_GROUP(NAME TEXT PRIMARY KEY, DESCRIPTION TEXT, DOMAIN INTEGER)");
    query(db, "CREATE TABLE IF NOT EXISTS FC_GROUPMEMBER(GROUPNAME TEXT, USERID TEXT, PRIMARY KEY (GROUPNAME, USERID))");
}

void addUserProcedures(const std::function<void(const char*, tabracli::ProcedureHandler, bool)>& serve) {
    serve("KYTDEFINEUSER", defineUser, true);
    serve("KYTLISTUSER", listUsers, false);
    serve("KYTDEFINEGROUP", defineGroup, true);
    serve("KYTLISTGROUP", listGroups, false);
    serve("KYTLISTUSERSINGRP", [](Call& call) { listMembers(call, true); }, false);
    serve("KYTLISTGRPFORUSER", [](Call& call) { listMembers(call, false); }, false);
}

}  // namespace fedcat
