// A procedure's result sets through a client without the CLI's own calls:
// the server names a cursor for each set in the call's row, or none for a
// set it left empty; the emulation reads each named one with a trip of its
// own and answers an unnamed one as an empty set in its place.
#include "PTabraClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A server that answers one call: its row holds an output value and the
// cursors, each cursor's rows one integer column.
struct Server {
    std::vector<std::optional<std::string>> cursors;
    std::map<std::string, std::vector<int>> rows;
    std::vector<std::string> sent;
    enum { Nothing, CallRow, Cursor } on = Nothing;
    std::string cursor;
    size_t next = 0;
    SQLINTEGER* bound = nullptr;
};
Server server;
int statement;

SQLRETURN execDirect(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) {
    const std::string sql(reinterpret_cast<const char*>(text),
                          length == SQL_NTS ? std::strlen(reinterpret_cast<const char*>(text)) : size_t(length));
    server.sent.push_back(sql);
    const std::string fetch = "FETCH ALL FROM \"";
    if (sql.rfind(fetch, 0) == 0) {
        server.on = Server::Cursor;
        server.cursor = sql.substr(fetch.size(), sql.size() - fetch.size() - 1);
        server.next = 0;
    } else {
        server.on = Server::CallRow;
        server.next = 0;
    }
    return SQL_SUCCESS;
}
// Nothing to answer on a closed statement: what the caller asks of an
// empty set must be answered before it reaches the server.
SQLRETURN numResultCols(SQLHSTMT, SQLSMALLINT* columns) {
    if (server.on == Server::Nothing) return SQL_ERROR;
    *columns = server.on == Server::CallRow ? SQLSMALLINT(1 + server.cursors.size()) : 1;
    return SQL_SUCCESS;
}
SQLRETURN colAttribute(SQLHSTMT, SQLUSMALLINT column, SQLUSMALLINT, SQLPOINTER text, SQLSMALLINT capacity,
                       SQLSMALLINT* length, SQLLEN*) {
    if (server.on == Server::Nothing) return SQL_ERROR;
    const char* type = server.on == Server::CallRow && column > 1 ? "refcursor" : "int4";
    std::snprintf(static_cast<char*>(text), size_t(capacity), "%s", type);
    if (length) *length = SQLSMALLINT(std::strlen(type));
    return SQL_SUCCESS;
}
SQLRETURN describeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length,
                      SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT*) {
    if (server.on != Server::Cursor) return SQL_ERROR;
    std::snprintf(reinterpret_cast<char*>(name), size_t(capacity), "N");
    *length = 1;
    *type = SQL_INTEGER;
    *size = 10;
    *digits = 0;
    return SQL_SUCCESS;
}
SQLRETURN bindCol(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER buffer, SQLLEN, SQLLEN*) {
    server.bound = static_cast<SQLINTEGER*>(buffer);
    return SQL_SUCCESS;
}
SQLRETURN fetch(SQLHSTMT) {
    if (server.on == Server::CallRow) return server.next++ == 0 ? SQL_SUCCESS : SQL_NO_DATA;
    if (server.on != Server::Cursor) return SQL_ERROR;
    const std::vector<int>& rows = server.rows[server.cursor];
    if (server.next == rows.size()) return SQL_NO_DATA;
    if (server.bound) *server.bound = rows[server.next];
    ++server.next;
    return SQL_SUCCESS;
}
SQLRETURN getData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT, SQLPOINTER value, SQLLEN capacity, SQLLEN* indicator) {
    if (server.on != Server::CallRow || column < 2) return SQL_ERROR;
    const std::optional<std::string>& name = server.cursors[column - 2];
    if (!name) {
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    std::snprintf(static_cast<char*>(value), size_t(capacity), "%s", name->c_str());
    *indicator = SQLLEN(name->size());
    return SQL_SUCCESS;
}
SQLRETURN freeStmt(SQLHSTMT, SQLUSMALLINT option) {
    if (option == SQL_CLOSE) server.on = Server::Nothing;
    return SQL_SUCCESS;
}
// The server has no further sets of its own past a cursor's rows.
SQLRETURN moreResults(SQLHSTMT) { return SQL_NO_DATA; }
SQLRETURN setStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }
SQLRETURN getDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) {
    return SQL_NO_DATA;
}

PTabraClient emulatedClient() {
    PTabraClient c{};
    c.SQLExecDirect = execDirect;
    c.SQLNumResultCols = numResultCols;
    c.SQLColAttribute = colAttribute;
    c.SQLDescribeCol = describeCol;
    c.SQLBindCol = bindCol;
    c.SQLFetch = fetch;
    c.SQLGetData = getData;
    c.SQLFreeStmt = freeStmt;
    c.SQLMoreResults = moreResults;
    c.SQLSetStmtAttr = setStmtAttr;
    c.SQLGetDiagRec = getDiagRec;
    PTabraClient::complete(c);
    return c;
}

// Every result set of the call as the caller reads it: its rows, or "-"
// for a set without columns (which must answer no row and no column).
std::vector<std::string> readAllSets(const PTabraClient& c) {
    SQLHSTMT stmt = &statement;
    SQLCHAR call[] = "CALL PROCEDURE(?)";
    EXPECT_EQ(c.SQLExecDirect(stmt, call, SQL_NTS), SQL_SUCCESS);
    std::vector<std::string> sets;
    for (int guard = 0; guard < 10; ++guard) {
        SQLSMALLINT columns = -1;
        EXPECT_EQ(c.SQLNumResultCols(stmt, &columns), SQL_SUCCESS);
        std::string read;
        if (columns == 0) {
            read = "-";
            EXPECT_EQ(c.SQLFetch(stmt), SQL_NO_DATA);
            SQLCHAR name[16];
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            EXPECT_EQ(c.SQLDescribeCol(stmt, 1, name, sizeof name, &length, &type, &size, &digits, &nullable),
                      SQL_ERROR);
            SQLCHAR state[6] = {0};
            SQLINTEGER native = 0;
            EXPECT_EQ(c.SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, nullptr, 0, nullptr), SQL_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<char*>(state), "07009");
        } else {
            SQLINTEGER value = 0;
            SQLLEN indicator = 0;
            EXPECT_EQ(c.SQLBindCol(stmt, 1, SQL_C_LONG, &value, 0, &indicator), SQL_SUCCESS);
            while (c.SQLFetch(stmt) == SQL_SUCCESS) read += (read.empty() ? "" : " ") + std::to_string(value);
        }
        sets.push_back(read);
        if (c.SQLMoreResults(stmt) == SQL_NO_DATA) return sets;
    }
    ADD_FAILURE() << "the sets never end";
    return sets;
}

TEST(PCliEmulation, ASetWithoutACursorIsEmptyInItsOwnPlaceAndTakesNoTripToTheServer) {
    struct Case {
        std::vector<std::optional<std::string>> cursors;
        std::vector<std::string> read;
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        // Between two sets with rows, and beside a set with columns but no row.
        {{"a", none, "e", "b"}, {"1 2", "-", "", "3"}},
        {{none, "a"}, {"-", "1 2"}},
        {{"b", none, none}, {"3", "-", "-"}},
        {{none}, {"-"}},
    };
    const PTabraClient c = emulatedClient();
    for (const Case& k : cases) {
        server = Server{};
        server.cursors = k.cursors;
        server.rows = {{"a", {1, 2}}, {"b", {3}}, {"e", {}}};
        EXPECT_EQ(readAllSets(c), k.read);
        size_t named = 0;
        for (const auto& cursor : k.cursors) named += cursor.has_value();
        // The call, then one fetch a named cursor, in order.
        ASSERT_EQ(server.sent.size(), 1 + named);
        for (size_t i = 0, n = 1; i < k.cursors.size(); ++i)
            if (k.cursors[i]) {
                EXPECT_EQ(server.sent[n++], "FETCH ALL FROM \"" + *k.cursors[i] + "\"");
            }
    }
}

}  // namespace
