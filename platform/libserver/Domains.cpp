// Administration domains. Every server has the super domain (1), the
// public one (2) and the default one (1000); a server made with domains
// switched on also keeps domains of its own, and a user sees the users,
// groups, ACLs and privilege sets of his domain and the public one (a user
// of the super domain sees all).
#include "AccessControl.h"

namespace libserver {

namespace {

constexpr long kNotInThisState = 7162;   // a server without domains
constexpr long kClassDomain = 17;

// Parameter 10 the code (-1 every domain). Rows: code, name, description,
// language.
void listDomain(Call& call) {
    const long code = static_cast<long>(call.param(10).integer());
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                    {"NAME", SQL_VARCHAR, 32, 0, SQL_NULLABLE},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE},
                    {"LANG", SQL_CHAR, 3, 0, SQL_NULLABLE}};
    for (auto& row : query(call, "SELECT CODE, NAME, COALESCE(DESCRIPTION, ''), 'ENU' FROM LS_DOMAIN"
                                 " WHERE ?1 < 0 OR CODE = ?1 ORDER BY CODE",
                           {num(code)}))
        if (domainVisible(call, static_cast<long>(row[0].i))) rows.rows.push_back(row);
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// Actions 1 add, 2 update, 3 delete; 12 the code (in and out), 13 the
// name, 14 the description. Only a user of the super domain defines
// domains.
void defineDomain(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    if (!domainsEnabled(call)) return answerCodes(call, kNotInThisState);
    if (domainOf(call, sessionUser(call)) != kSuperDomain) return answerCodes(call, kPrivilegeMissing, kPrivAdmin);
    const long action = static_cast<long>(call.param(10).integer());
    long code = static_cast<long>(call.param(12).integer());
    const std::string name = textParam(call, 13), description = textParam(call, 14);
    auto named = [&](const std::string& sql, const std::vector<Value>& args) { return !query(call, sql, args).empty(); };
    const Definition domains{"LS_DOMAIN", kClassDomain, "DOMAIN", kDefaultDomain + 1};
    if (action == 1) {
        const long rc = addDefinition(call, domains, name, description, {}, code);
        if (rc == kOk) call.param(12).setInteger(code);
        return answerCodes(call, rc);
    }
    if (!named("SELECT 1 FROM LS_DOMAIN WHERE CODE = ?", {num(code)})) return answerCodes(call, kNoData);
    if (action == 2) return answerCodes(call, renameDefinition(call, domains, code, name, description));
    if (code <= kDefaultDomain) return answerCodes(call, kSystemEntry);
    if (named("SELECT 1 FROM LS_USER WHERE DOMAIN = ?1 UNION SELECT 1 FROM LS_GROUP WHERE DOMAIN = ?1", {num(code)}))
        return answerCodes(call, kStillReferenced);
    for (const char* sql : {"DELETE FROM LS_DOMAINACL WHERE DOMAIN = ?", "DELETE FROM LS_DOMAINPRIVSET WHERE DOMAIN = ?",
                            "DELETE FROM LS_DOMAIN WHERE CODE = ?"})
        query(call, sql, {num(code)});
    dropName(call, kClassDomain, code);
    answerCodes(call, kOk);
}

}  // namespace

void addDomains() {
    serve("KYTLISTDOMAIN", listDomain);
    serveWrite("KYTDEFINEDOMAIN", defineDomain);
}

}  // namespace libserver
