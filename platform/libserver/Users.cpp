// Users and user groups. A user is a row of LS_USER (privilege set, grant
// set, default ACL, domain, storage, password expiry) and, for his
// password, a login of the data source: the client's registry keeps a
// salted hash, never the password (inside PostgreSQL, a role of the
// database, which keeps a SCRAM verifier). Groups hold users; their names, like
// user ids, are kept upper-cased, as the connector sends them in ACL rules.
#include <cctype>
#include <cstdio>
#include <ctime>

#include "AccessControl.h"
#include "TabraDataSources.h"

namespace libserver {

namespace {

constexpr size_t kIdLimit = 32;
constexpr size_t kDescriptionLimit = 128;

// What a listing shows in place of a kept password: the client sends it
// back on an update that keeps the password, and it is no Base64 text.
const char* const kKeptPassword = "********";

tabracli::ResultColumn intCol(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NULLABLE}; }
tabracli::ResultColumn shortCol(const char* name) { return {name, SQL_SMALLINT, 5, 0, SQL_NULLABLE}; }
tabracli::ResultColumn textCol(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

long intParam(Call& call, int number) { return static_cast<long>(call.param(number).integer()); }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An id or name with its blanks cut, upper-cased.
std::string idParam(Call& call, int number) {
    std::string s = textParam(call, number);
    s.erase(0, s.find_first_not_of(' '));
    return upper(s);
}

bool exists(Call& call, const std::string& sql, const std::vector<Value>& args) { return !query(call, sql, args).empty(); }

// Gives `id` the login `password` opens: the database's own where it
// checks who connects, else one of the data source's in the registry.
void putLogin(Call& call, const std::string& id, const std::string& password) {
    if (SharedState* shared = sharedState()) return shared->putLogin(id, password);
    if (!tabracli::DataSources::addLogin(call.alias, {id, password, false}))
        throw tabracli::ProcedureError{-99999, "58004", "the data source " + call.alias + " is not catalogued"};
}

bool isPublicGroup(const std::string& name) { return name == "KYTPUBLIC" || name == kPublicPatron; }

// "y-m-d" or "y/m/d" as YYYY-MM-DD; "" for no date (the server's duration).
bool expiryDate(const std::string& text, std::string& date) {
    date.clear();
    if (text.empty()) return true;
    int y = 0, m = 0, d = 0;
    char sep1 = 0, sep2 = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d", &y, &sep1, &m, &sep2, &d) != 5 || sep1 != sep2 ||
        (sep1 != '-' && sep1 != '/') || y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
    date = out;
    return true;
}

// The checks every add and update makes of the fields sent.
long checkUserFields(Call& call, long domain, long privSet, long grantSet, long acl) {
    if (!exists(call, "SELECT 1 FROM LS_PRIVSET WHERE CODE = ?", {num(privSet)})) return kNoData;
    if (grantSet > 0 && !exists(call, "SELECT 1 FROM LS_PRIVSET WHERE CODE = ?", {num(grantSet)})) return kNoData;
    if (acl > 0 && !exists(call, "SELECT 1 FROM LS_ACL WHERE CODE = ?", {num(acl)})) return kNoData;
    if (domainsEnabled(call) &&
        (!exists(call, "SELECT 1 FROM LS_DOMAIN WHERE CODE = ?", {num(domain)}) || !domainVisible(call, domain)))
        return kNoData;
    return kOk;
}

// Actions: 1 add, 2 update (an administrator's, a new password a reset),
// 3 delete, 4 a user's change of his own password.
void defineUser(Call& call) {
    const long action = intParam(call, 10);
    const std::string id = idParam(call, 11), self = sessionUser(call);
    if (action == 4 ? id != self : !allowed(call, kPrivAdmin)) {
        if (action == 4) answerCodes(call, kPrivilegeMissing, kPrivAdmin);
        return;
    }
    std::string password = decodeBase64(untilZero(call.param(19).bytes()));
    struct Wiper {
        std::string& s;
        ~Wiper() { wipe(s); }
    } wiper{password};
    if (id.empty() || id.size() > kIdLimit) return answerCodes(call, kBadName);
    const bool known = exists(call, "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(id)});
    if (action != 1 && !known) return answerCodes(call, kNoData);
    if (known && !domainVisible(call, domainOf(call, id))) return answerCodes(call, kNoData);
    std::string expiry;
    if (!expiryDate(textParam(call, 20), expiry)) return answerCodes(call, kBadName);

    if (action == 4) {
        if (password.empty()) return answerCodes(call, 7175);
        putLogin(call, id, password);
        query(call, "UPDATE LS_USER SET HASPASSWORD = 1 WHERE USERID = ?", {txt(id)});
        return answerCodes(call, kOk);
    }
    if (action == 3) {
        // The administrator cannot take away the session he works in.
        if (id == self) return answerCodes(call, kSystemEntry);
        removeUser(database(call), call.alias, id);
        return answerCodes(call, kOk);
    }
    const std::string description = textParam(call, 12);
    if (description.size() > kDescriptionLimit) return answerCodes(call, kBadName);
    long domain = intParam(call, 13);
    if (domain <= 0) domain = kDefaultDomain;
    const long privSet = intParam(call, 14), grantSet = intParam(call, 15), acl = intParam(call, 16);
    if (action == 1 && known) return answerCodes(call, kExists);
    if (const long rc = checkUserFields(call, domain, privSet, grantSet, acl); rc != kOk) return answerCodes(call, rc);
    const Value grant = grantSet > 0 ? num(grantSet) : nul();
    const Value aclValue = num(acl > 0 ? acl : 3);
    const Value rm = num(intParam(call, 17) > 0 ? intParam(call, 17) : 1);
    const Value coll = num(intParam(call, 18) > 0 ? intParam(call, 18) : 1);
    const Value expires = expiry.empty() ? nul() : txt(expiry);
    const Value dn = txt(textParam(call, 21));
    if (action == 1) {
        query(call,
              "INSERT INTO LS_USER(USERID, USERNAME, PRIVSETCODE, DESCRIPTION, DOMAIN, GRANTSETCODE, ACLCODE, RMCODE,"
              " COLLCODE, PWDEXPIRY, USERDN, HASPASSWORD) VALUES (?1, ?1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {txt(id), num(privSet), txt(description), num(domain), grant, aclValue, rm, coll, expires, dn,
               num(password.empty() ? 0 : 1)});
    } else {
        query(call,
              "UPDATE LS_USER SET PRIVSETCODE = ?, DESCRIPTION = ?, DOMAIN = ?, GRANTSETCODE = ?, ACLCODE = ?,"
              " RMCODE = ?, COLLCODE = ?, PWDEXPIRY = ?, USERDN = ? WHERE USERID = ?",
              {num(privSet), txt(description), num(domain), grant, aclValue, rm, coll, expires, dn, txt(id)});
    }
    // The login last: the registry is not part of the session's
    // transaction.
    if (!password.empty()) {
        putLogin(call, id, password);
        query(call, "UPDATE LS_USER SET HASPASSWORD = 1 WHERE USERID = ?", {txt(id)});
    }
    call.param(20).setBytes(expiry);
    answerCodes(call, kOk);
}

// Parameter 10 the domain (-1 any), 11 1 for users logged on only, 12 the
// id and 13 the description (null: any). Rows: id, description, domain,
// privilege set, grant set, default ACL, resource manager, collection,
// password expiry, the kept password's place holder, DN.
void listUser(Call& call) {
    const long domain = intParam(call, 10);
    const bool activeOnly = intParam(call, 11) == 1;
    const std::string id = call.param(12).isNull() ? std::string() : idParam(call, 12);
    const std::string description = call.param(13).isNull() ? std::string() : textParam(call, 13);
    tabracli::ResultRows rows;
    rows.columns = {textCol("USERID", 32),   textCol("DESCRIPTION", 128), intCol("DOMAIN"),     intCol("PRIVSETCODE"),
                    intCol("GRANTSETCODE"),  intCol("ACLCODE"),           shortCol("RMCODE"),   shortCol("COLLCODE"),
                    {"PWDEXPIRY", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE},    textCol("PASSWORD", 17), textCol("USERDN", 1024)};
    for (auto& row : query(call,
                           "SELECT USERID, COALESCE(DESCRIPTION, ''), COALESCE(DOMAIN, 1000), PRIVSETCODE,"
                           " COALESCE(GRANTSETCODE, PRIVSETCODE), COALESCE(ACLCODE, 3), COALESCE(RMCODE, 1),"
                           " COALESCE(COLLCODE, 1), PWDEXPIRY, CASE WHEN COALESCE(HASPASSWORD, 1) = 1 THEN ? ELSE '' END,"
                           " COALESCE(USERDN, '') FROM LS_USER WHERE (?2 = '' OR USERID = ?2) AND (?3 = '' OR DESCRIPTION = ?3)"
                           " AND (?4 <= 0 OR COALESCE(DOMAIN, 1000) = ?4) ORDER BY USERID",
                           {txt(kKeptPassword), txt(id), txt(description), num(domain)})) {
        if (activeOnly && !sessionOpenFor(row[0].s)) continue;
        if (!domainVisible(call, static_cast<long>(row[2].i))) continue;
        rows.rows.push_back(row);
    }
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// The user ids of element 105 of a request block, upper-cased.
std::vector<std::string> membersIn(Call& call, int clobParam) {
    std::vector<std::string> out;
    for (const Element& e : requestElements(call, clobParam)) {
        if (e.id != element::kUserId) continue;
        std::string member = untilZero(e.value);
        while (!member.empty() && member.back() == ' ') member.pop_back();
        member.erase(0, member.find_first_not_of(' '));
        out.push_back(upper(member));
    }
    return out;
}

// Actions: 1 adds the group with its members, or to a group that exists
// the members sent; 2 changes its description and domain; 3 takes the
// members sent out, or without members deletes the group.
void defineGroup(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = intParam(call, 10);
    const std::string name = idParam(call, 11), description = textParam(call, 12);
    long domain = intParam(call, 13);
    if (domain <= 0) domain = kPublicDomain;
    const std::vector<std::string> members = membersIn(call, 15);
    if (static_cast<long>(members.size()) != intParam(call, 14)) return answerCodes(call, kBadRequest);
    if (name.empty() || name.size() > kIdLimit || description.size() > kDescriptionLimit) return answerCodes(call, kBadName);
    auto held = query(call, "SELECT COALESCE(DOMAIN, 2) FROM LS_GROUP WHERE NAME = ?", {txt(name)});
    if (!held.empty() && !domainVisible(call, static_cast<long>(held[0][0].i))) return answerCodes(call, kNoData);
    if (action != 1 && held.empty()) return answerCodes(call, kNoData);
    if (isPublicGroup(name) && action != 1) return answerCodes(call, kSystemEntry);
    for (const std::string& m : members)
        if (!exists(call, "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(m)})) return answerCodes(call, kNoData);
    if (action == 1) {
        if (!held.empty() && members.empty()) return answerCodes(call, kExists);
        if (held.empty()) {
            if (isPublicGroup(name)) return answerCodes(call, kExists);
            if (domainsEnabled(call) && (!exists(call, "SELECT 1 FROM LS_DOMAIN WHERE CODE = ?", {num(domain)}) ||
                                         !domainVisible(call, domain)))
                return answerCodes(call, kNoData);
            query(call, "INSERT INTO LS_GROUP VALUES (?, ?, ?)", {txt(name), txt(description), num(domain)});
        }
        for (const std::string& m : members)
            query(call, formOnce(dialectOf(call), [](Dialect d) { return insertIgnoring(d, "INTO LS_GROUPMEMBER VALUES (?, ?)"); }), {txt(name), txt(m)});
    } else if (action == 2) {
        query(call, "UPDATE LS_GROUP SET DESCRIPTION = ?, DOMAIN = ? WHERE NAME = ?", {txt(description), num(domain), txt(name)});
    } else if (!members.empty()) {
        for (const std::string& m : members)
            query(call, "DELETE FROM LS_GROUPMEMBER WHERE GROUPNAME = ? AND USERID = ?", {txt(name), txt(m)});
    } else {
        if (exists(call, "SELECT 1 FROM LS_ACLRULE WHERE PATRONTYPE = 1 AND PATRON = ?", {txt(name)}))
            return answerCodes(call, kStillReferenced);
        query(call, "DELETE FROM LS_GROUPMEMBER WHERE GROUPNAME = ?", {txt(name)});
        query(call, "DELETE FROM LS_GROUP WHERE NAME = ?", {txt(name)});
    }
    answerCodes(call, kOk);
}

// Parameter 10 the name and 11 the description (null: any), 12 the domain
// (-1 any). Rows: name, domain, description.
void listGroup(Call& call) {
    const std::string name = call.param(10).isNull() ? std::string() : idParam(call, 10);
    const std::string description = call.param(11).isNull() ? std::string() : textParam(call, 11);
    const long domain = intParam(call, 12);
    tabracli::ResultRows rows;
    rows.columns = {textCol("NAME", 32), intCol("DOMAIN"), textCol("DESCRIPTION", 128)};
    for (auto& row : query(call,
                           "SELECT NAME, COALESCE(DOMAIN, 2), COALESCE(DESCRIPTION, '') FROM LS_GROUP"
                           " WHERE (?1 = '' OR NAME = ?1) AND (?2 = '' OR DESCRIPTION = ?2)"
                           " AND (?3 <= 0 OR COALESCE(DOMAIN, 2) = ?3) ORDER BY NAME",
                           {txt(name), txt(description), num(domain)}))
        if (domainVisible(call, static_cast<long>(row[1].i))) rows.rows.push_back(row);
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

void listUsersInGroup(Call& call) {
    const std::string name = idParam(call, 10);
    auto held = query(call, "SELECT COALESCE(DOMAIN, 2) FROM LS_GROUP WHERE NAME = ?", {txt(name)});
    if (held.empty() || !domainVisible(call, static_cast<long>(held[0][0].i))) return answerCodes(call, kNoData);
    tabracli::ResultRows rows;
    rows.columns = {textCol("USERID", 32)};
    rows.rows = query(call, "SELECT USERID FROM LS_GROUPMEMBER WHERE GROUPNAME = ? ORDER BY USERID", {txt(name)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

void listGroupsForUser(Call& call) {
    const std::string id = idParam(call, 10);
    if (!exists(call, "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(id)}) || !domainVisible(call, domainOf(call, id)))
        return answerCodes(call, kNoData);
    tabracli::ResultRows rows;
    rows.columns = {textCol("NAME", 32)};
    rows.rows = query(call, "SELECT GROUPNAME FROM LS_GROUPMEMBER WHERE USERID = ? ORDER BY GROUPNAME", {txt(id)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void removeUser(Connection& db, const std::string& alias, const std::string& user) {
    for (const char* sql : {"DELETE FROM LS_USER WHERE USERID = ?", "DELETE FROM LS_GROUPMEMBER WHERE USERID = ?",
                            "DELETE FROM LS_ACLRULE WHERE PATRONTYPE = 0 AND PATRON = ?"})
        query(db, sql, {txt(user)});
    if (SharedState* shared = sharedState()) shared->dropLogin(user);
    else tabracli::DataSources::removeLogin(alias, user);
}

void addUsers() {
    serveWrite("KYTDEFINEUSER", defineUser);
    serve("KYTLISTUSER", listUser);
    serveWrite("KYTDEFINEGROUP", defineGroup);
    serve("KYTLISTGROUP", listGroup);
    serve("KYTLISTUSERSINGRP", listUsersInGroup);
    serve("KYTLISTGRPFORUSER", listGroupsForUser);
}

}  // namespace libserver
