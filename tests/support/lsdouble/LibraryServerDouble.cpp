#include "LibraryServerDouble.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>

#include "TabraDataSources.h"
#include "TabraFaults.h"

namespace lsdouble {

void answerCodes(tabracli::ProcedureCall& call, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    call.param(1).setInteger(returnCode);
    call.param(2).setInteger(reasonCode);
    call.param(3).setInteger(sqlCode);
    call.param(4).setInteger(sqlState);
}

Parts receivedBlock(tabracli::ProcedureCall& call, int clobParam) {
    Parts p;
    p.clob = call.param(clobParam).bytes();
    p.blob = call.param(clobParam + 1).bytes();
    return p;
}

void answerBlock(tabracli::ProcedureCall& call, int clobParam, const Parts& parts) {
    call.param(clobParam).setBytes(parts.clob);
    call.param(clobParam + 1).setBytes(parts.blob);
}

void addPrivilegeList(const std::map<long, std::string>& privileges) {
    tabracli::Procedures::add("KYTLISTPRIVILEGE", [privileges](tabracli::ProcedureCall& call) {
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        const long code = static_cast<long>(call.param(11).integer());
        auto found = privileges.find(code);
        if (found != privileges.end())
            rows.rows.push_back({tabracli::ResultValue::ofInteger(code), tabracli::ResultValue::ofText(found->second),
                                 tabracli::ResultValue::ofText("privilege " + found->second)});
        call.addResultSet(rows);
    });
}

namespace {

// Base64 as the server reads it: the standard alphabet, "=" padding.
std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=' || c == '\0') break;
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) return "<not base64>";
        buffer = (buffer << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

std::mutex& passwordMutex() {
    static std::mutex m;
    return m;
}
std::string& latestPassword() {
    static std::string p;
    return p;
}

std::string sentPassword() {
    std::lock_guard<std::mutex> lock(passwordMutex());
    return latestPassword();
}

void addLogon(const LogonAnswer& answer) {
    tabracli::Procedures::withhold("KYTLOGON", {12});
    tabracli::Procedures::add("KYTLOGON", [answer](tabracli::ProcedureCall& call) {
        const std::string user = untilZero(call.param(11).bytes());
        const std::string password = decodeBase64(untilZero(call.param(12).bytes()));
        {
            std::lock_guard<std::mutex> lock(passwordMutex());
            latestPassword() = password;
        }
        long rc = answer.returnCode;
        if (rc == 0 && !answer.users.empty()) {
            auto found = answer.users.find(user);
            if (found == answer.users.end() || found->second.password != password) rc = 7172;
            else if (found->second.expired) rc = 7171;
        }
        answerCodes(call, rc, rc == answer.returnCode ? answer.reasonCode : 0, 0, 0);
        if (rc != 0) return;
        call.param(5).setInteger(answer.traceLevel);
        call.param(7).setBytes(untilZero(call.param(7).bytes()));
        call.param(8).setBytes(answer.token);
        call.param(11).setBytes(user);
        call.param(15).setBytes(answer.userName);
        call.param(16).setInteger(answer.privSetCode);
        call.param(19).setInteger(1);
        call.param(20).setInteger(2);
        call.param(21).setBytes(answer.privSetName);
        call.param(22).setBytes(answer.grantSetName);
        call.param(24).setBytes(answer.rmName);
        call.param(25).setBytes(answer.collName);
        call.param(26).setInteger(answer.systemFlags);
        call.param(28).setInteger(answer.platform);

        tabracli::ResultRows privileges;
        privileges.columns = {{"PRIVDEFCODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                              {"PRIVDEFNAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                              {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        for (long code : answer.privileges)
            privileges.rows.push_back({tabracli::ResultValue::ofInteger(code),
                                       tabracli::ResultValue::ofText("P" + std::to_string(code)),
                                       tabracli::ResultValue::ofText("privilege")});
        call.addResultSet(privileges);

        // One settings row; the columns the connector keeps carry the
        // answer's values, the others their own column number.
        const int ints[] = {1, 4, 6, 11, 13, 18, 20, 28, 29, 30, 31};
        const int texts[] = {2, 22, 23, 24, 25, 27};
        tabracli::ResultRows settings;
        std::vector<tabracli::ResultValue> row;
        for (int c = 1; c <= answer.settingsColumns; ++c) {
            const bool isInt = std::find(std::begin(ints), std::end(ints), c) != std::end(ints);
            const bool isText = std::find(std::begin(texts), std::end(texts), c) != std::end(texts);
            const std::string name = "C" + std::to_string(c);
            if (isText) {
                settings.columns.push_back({name, SQL_VARCHAR, c == 2 ? 3u : 128u, 0, SQL_NULLABLE});
                std::string value = "T" + std::to_string(c);
                if (c == 23) value = answer.lsTuple;
                if (c == 25) value = "trace.log";
                if (c == 27) value = answer.version;
                row.push_back(tabracli::ResultValue::ofText(value));
            } else {
                settings.columns.push_back({name, static_cast<SQLSMALLINT>(isInt ? SQL_INTEGER : SQL_SMALLINT), isInt ? 10u : 5u, 0,
                                            SQL_NULLABLE});
                long long value = c;
                if (c == 10) value = 3;
                if (c == 17) value = answer.dbType;
                if (c == 18) value = answer.maxTxDuration;
                if (c == 26) value = answer.idleTimeout;
                if (c == 31) value = answer.extendedFlags;
                row.push_back(tabracli::ResultValue::ofInteger(value));
            }
        }
        settings.rows.push_back(row);
        call.addResultSet(settings);
    });
}

void addLogoff() {
    tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) { answerCodes(call, 0); });
}

void addReturnCodes(const std::string& name, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    tabracli::Procedures::add(name, [=](tabracli::ProcedureCall& call) {
        answerCodes(call, returnCode, reasonCode, sqlCode, sqlState);
    });
}

void LibraryServerTest::SetUp() {
    tabracli::DataSources::setFolder(dir.path());
    setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
    _savedTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
    conn = std::make_unique<KYT::Connection>(KYT::DB_TABRA, "VLOLIB", "");
    conn->setAccessMode(0);
    conn->open("alice", "secret1", nullptr);
}

void LibraryServerTest::TearDown() {
    conn.reset();
    if (_savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", _savedTmp.c_str(), 1);
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    tabracli::DataSources::setFolder("");
}

}  // namespace lsdouble
