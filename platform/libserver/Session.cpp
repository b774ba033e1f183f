// Logon and logoff. Library-server users are logins of the data source
// (the client's registry keeps only salted hashes of their passwords) with a
// row of their own here naming their privilege set; a logon opens a session
// under a fresh token, which every later call carries.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "AccessControl.h"
#include "Outcomes.h"
#include "Dialect.h"
#include "TabraDataSources.h"
#include "TabraRandom.h"

namespace libserver {

namespace {

// A session token; the logon fails when no random bytes can be had, since
// a token made of anything else could be guessed.
std::string newToken() {
    unsigned char bytes[16] = {};
    if (!tabracli::randomBytes(bytes, sizeof bytes))
        throw tabracli::ProcedureError{-902, "58004", "no random bytes for a session token"};
    static const char* hex = "0123456789ABCDEF";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}

std::string setting(Call& call, const std::string& name, const std::string& fallback) {
    auto rows = query(call, "SELECT VALUE FROM LS_SETTING WHERE NAME = ?", {txt(name)});
    return rows.empty() ? fallback : rows[0][0].s;
}

void logon(Call& call) {
    std::string user = textParam(call, 11);
    std::transform(user.begin(), user.end(), user.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string password = decodeBase64(untilZero(call.param(12).bytes()));
    auto found = query(call, "SELECT u.USERNAME, u.PRIVSETCODE, p.NAME FROM LS_USER u"
                             " LEFT JOIN LS_PRIVSET p ON p.CODE = u.PRIVSETCODE WHERE u.USERID = ?",
                       {txt(user)});
    std::string file, schema;
    tabracli::DataSources::Logon checked = tabracli::DataSources::Logon::badPassword;
    if (!found.empty() && sharedState() != nullptr)
        checked = sharedState()->logonAllowed(call, user, password) ? tabracli::DataSources::Logon::ok
                                                          : tabracli::DataSources::Logon::badPassword;
    else if (!found.empty())
        checked = tabracli::DataSources::logon(call.alias, user, password, "", file, schema);
    std::fill(password.begin(), password.end(), '\0');
    if (checked == tabracli::DataSources::Logon::expired) {
        answerCodes(call, kPasswordExpired);
        return;
    }
    if (checked != tabracli::DataSources::Logon::ok) {
        answerCodes(call, kLogonRefused);
        return;
    }
    // A password past the expiry date the user was given no longer opens a
    // session.
    const char* today = dialectOf(call) == Dialect::sqlite ? "date('now')" : "to_char(current_date, 'YYYY-MM-DD')";
    if (!query(call, std::string("SELECT 1 FROM LS_USER WHERE USERID = ? AND PWDEXPIRY IS NOT NULL AND PWDEXPIRY < ") + today,
               {txt(user)})
             .empty()) {
        answerCodes(call, kPasswordExpired);
        return;
    }
    const std::string token = newToken();
    openSession(token, user);
    const long privSet = static_cast<long>(found[0][1].i);
    answerCodes(call, kOk);
    call.param(5).setInteger(0);
    call.param(7).setBytes(untilZero(call.param(7).bytes()));
    call.param(8).setBytes(token);
    call.param(11).setBytes(user);
    call.param(15).setBytes(found[0][0].kind == Value::null ? user : found[0][0].s);
    call.param(16).setInteger(privSet);
    // The user's own default manager and collection (the server's first
    // for a user defined without them), with their names.
    long rmCode = 1, collCode = 1;
    auto place = query(call, "SELECT COALESCE(RMCODE, 1), COALESCE(COLLCODE, 1) FROM LS_USER WHERE USERID = ?", {txt(user)});
    if (!place.empty()) {
        rmCode = static_cast<long>(place[0][0].i);
        collCode = static_cast<long>(place[0][1].i);
    }
    auto rmName = query(call, "SELECT NAME FROM RMDEF WHERE CODE = ?", {num(rmCode)});
    auto collName = query(call, "SELECT NAME FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(rmCode), num(collCode)});
    call.param(19).setInteger(rmCode);
    call.param(20).setInteger(collCode);
    call.param(21).setBytes(found[0][2].kind == Value::null ? std::string() : found[0][2].s);
    call.param(22).setBytes(found[0][2].kind == Value::null ? std::string() : found[0][2].s);
    call.param(24).setBytes(rmName.empty() ? setting(call, "RMNAME", "") : rmName[0][0].s);
    call.param(25).setBytes(collName.empty() ? setting(call, "COLLNAME", "") : collName[0][0].s);
    // The system flags: bit 0 when the server offers text search, 0x10 when
    // it keeps administration domains.
    call.param(26).setInteger((setting(call, "TEXTSEARCH", "1") == "1" ? 1 : 0) | (domainsEnabled(call) ? 0x10 : 0));
    call.param(28).setInteger(1);

    tabracli::ResultRows privileges;
    privileges.columns = {{"PRIVDEFCODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                          {"PRIVDEFNAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                          {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    privileges.rows = query(call, "SELECT p.CODE, p.NAME, p.DESCRIPTION FROM LS_PRIVSETMEMBER m"
                                  " JOIN LS_PRIVILEGE p ON p.CODE = m.PRIVCODE WHERE m.SETCODE = ? ORDER BY p.CODE",
                            {num(privSet)});
    call.addResultSet(privileges);

    // The server's settings row: 31 columns, of which the connector keeps
    // the database type (17: 0 Tabra, 1 Oracle), the longest transaction (18), the idle
    // time-out (26), the version (27), the server's tuple (23) and the
    // extended flags (31).
    const int ints[] = {1, 4, 6, 11, 13, 18, 20, 28, 29, 30, 31};
    const int texts[] = {2, 22, 23, 24, 25, 27};
    tabracli::ResultRows settings;
    std::vector<Value> row;
    for (int c = 1; c <= 31; ++c) {
        const bool isInt = std::find(std::begin(ints), std::end(ints), c) != std::end(ints);
        const bool isText = std::find(std::begin(texts), std::end(texts), c) != std::end(texts);
        const std::string name = "C" + std::to_string(c);
        if (isText) {
            settings.columns.push_back({name, SQL_VARCHAR, c == 2 ? 3u : 128u, 0, SQL_NULLABLE});
            std::string value;
            if (c == 2) value = "ENU";
            if (c == 23) value = call.alias;
            if (c == 27) value = kServerVersion;
            row.push_back(txt(value));
        } else {
            settings.columns.push_back(
                {name, static_cast<SQLSMALLINT>(isInt ? SQL_INTEGER : SQL_SMALLINT), isInt ? 10u : 5u, 0, SQL_NULLABLE});
            long long value = 0;
            if (c == 10) value = 3;
            if (c == 18) value = 3600;
            // The database kind the client reached the server as: the
            // connector compiles its queries for it.
            if (c == 17) value = call.kind == tabracli::DatabaseKind::oracle ? 1 : 0;
            if (c == 26) value = std::atol(setting(call, "IDLETIMEOUT", "0").c_str());
            row.push_back(num(value));
        }
    }
    settings.rows.push_back(row);
    call.addResultSet(settings);
    // What sessions killed before their end left unfinished.
    try {
        settleOutcomes(call);
    } catch (const tabracli::ProcedureError&) {
        // The logon stands; the next one tries again.
    }
}

}  // namespace

void addSession() {
    serve("KYTLOGON", logon);
    tabracli::Procedures::withhold("KYTLOGON", {12});   // the scrambled password
    serve("KYTLOGOFF", [](Call& call) {
        closeSession(textParam(call, 8));
        // What this process committed and has not settled yet.
        try {
            settleCommitted(call);
        } catch (const tabracli::ProcedureError&) {
            // Left to the next logon.
        }
        answerCodes(call, kOk);
    });
}

}  // namespace libserver
