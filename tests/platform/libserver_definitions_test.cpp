// The library-server stand-in's storage collections, called as the
// connector's collection calls are bound: an update changes the collection
// in place, a refused call leaves every collection as it was, and only a
// user who holds the definition privilege changes any.
#include <cstring>

#include "CliFixture.h"
#include "LibraryServer.h"
#include "Setup.h"

using namespace clitest;

namespace {

// What one call reports, on two levels: ok says whether the statement ran, and the codes say what
// the server decided. The codes are bound from variables that start at zero, so a returnCode of 0
// means success only together with ok.
struct Answer {
    bool ok = false;       // the call itself
    long returnCode = -1;
    long reasonCode = -1;
    short code = -1;       // parameter 12 after the call
};

// Makes one KYTDEFINECOLL call on s and copies its outputs. The cases below use action 1 to add, 2
// to update and 3 to delete; an add passes code 0 and reads the new code from the answer.
Answer defineCollection(SQLHSTMT s, const char* token, short action, short rmCode, short code, short prefetch,
                        const char* name) {
    SQLINTEGER codes[4] = {}, ninth = 0, sixth = -1, domain = 2;
    SQLSMALLINT trace = 0;
    // The buffers are zeroed and strncpy gets one byte less than their size, so the last byte
    // stays a terminator. A token longer than 32 characters or a name longer than 44 is cut.
    char info[64] = "", tokenText[33] = {}, nameText[45] = {};
    std::strncpy(tokenText, token, sizeof tokenText - 1);
    std::strncpy(nameText, name, sizeof nameText - 1);
    SQLLEN lengths[15] = {};
    // Indexes count from zero while parameters count from one, so these are the three strings,
    // parameters 7, 8 and 15, which are read up to their terminator.
    lengths[6] = lengths[7] = lengths[14] = SQL_NTS;
    for (int i = 0; i < 4; ++i)
        SQLBindParameter(s, i + 1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &codes[i], 0, &lengths[i]);
    SQLBindParameter(s, 5, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &trace, 0, &lengths[4]);
    SQLBindParameter(s, 6, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &sixth, 0, &lengths[5]);
    SQLBindParameter(s, 7, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 63, 0, info, 64, &lengths[6]);
    SQLBindParameter(s, 8, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, tokenText, 33, &lengths[7]);
    SQLBindParameter(s, 9, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &ninth, 0, &lengths[8]);
    SQLBindParameter(s, 10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &action, 0, &lengths[9]);
    SQLBindParameter(s, 11, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &rmCode, 0, &lengths[10]);
    // Bound both ways: the code of the collection to change goes in, and the code the server
    // settled on comes back in the same variable.
    SQLBindParameter(s, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &code, 0, &lengths[11]);
    SQLBindParameter(s, 13, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &prefetch, 0, &lengths[12]);
    SQLBindParameter(s, 14, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &domain, 0, &lengths[13]);
    SQLBindParameter(s, 15, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 44, 0, nameText, 45, &lengths[14]);
    Answer answer;
    answer.ok = SQLExecDirect(s, sql("CALL KYTDEFINECOLL(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), SQL_NTS) ==
                SQL_SUCCESS;
    answer.returnCode = codes[0];
    answer.reasonCode = codes[1];
    answer.code = code;
    SQLFreeStmt(s, SQL_CLOSE);
    // The statement still holds the addresses of this function's locals. Dropping them here keeps
    // a later execution on the reused handle from reaching into a dead stack frame.
    SQLFreeStmt(s, SQL_RESET_PARAMS);
    return answer;
}

}  // namespace

TEST_F(CliTest, TheLibraryServersCollectionsChangeInPlaceAndOnlyForTheDefinitionPrivilege) {
    libserver::SetUp setUp;
    setUp.alias = "LSDB";
    setUp.file = "ls.sqlite";
    setUp.admin = "editor";
    setUp.adminPassword = "collections-test-pw";
    setUp.rmPort = 1;
    libserver::setUpLibraryServer(setUp);
    SQLHDBC c = connect("DSN=LSDB;UID=editor;PWD=collections-test-pw");
    ASSERT_NE(c, nullptr) << lastDiag.message;
    exec("INSERT INTO LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ('CLERK', 'clerk', 2)", c);
    // Both sessions are used over the one connection logged in as editor, so only the token passed
    // in parameter 8 makes a call the clerk's.
    libserver::openSession("COLLADMIN", "EDITOR");
    libserver::openSession("COLLREADER", "CLERK");
    SQLHSTMT s = stmt(c);
    // Renders the whole table as text, one sorted line per collection, so a single comparison
    // catches an added, lost or altered row. It uses its own statement, leaving s alone.
    auto collections = [&] {
        std::string out;
        SQLHSTMT q = stmt(c);
        SQLExecDirect(q, sql("SELECT RMCODE || '.' || CODE || ' ' || NAME || ' ' || PREFETCH FROM COLL ORDER BY 1"), SQL_NTS);
        char row[128];
        SQLLEN ind = 0;
        SQLBindCol(q, 1, SQL_C_CHAR, row, sizeof row, &ind);
        while (SQLFetch(q) == SQL_SUCCESS) out += std::string(row) + "\n";
        SQLFreeHandle(SQL_HANDLE_STMT, q);
        return out;
    };
    const std::string first = collections();
    ASSERT_EQ(first, "1.1 VLO.DOCS 0\n");

    // An update keeps the collection's code and changes its fields.
    Answer updated = defineCollection(s, "COLLADMIN", 2, 1, 1, 3, "VLO.ARCHIVE");
    EXPECT_TRUE(updated.ok);
    EXPECT_EQ(updated.returnCode, 0);
    EXPECT_EQ(updated.code, 1);
    EXPECT_EQ(collections(), "1.1 VLO.ARCHIVE 3\n");

    // Code 1 is taken under manager 1, so the new collection is answered code 2.
    const Answer added = defineCollection(s, "COLLADMIN", 1, 1, 0, 0, "VLO.SCANS");
    EXPECT_EQ(added.returnCode, 0);
    EXPECT_EQ(added.code, 2);
    const std::string kept = collections();
    EXPECT_EQ(kept, "1.1 VLO.ARCHIVE 3\n1.2 VLO.SCANS 0\n");

    // This item makes collection 1.2 one in use, which the last refused case below depends on.
    exec("INSERT INTO LS_ITEM(ITEMID, RMCODE, COLLCODE) VALUES ('A1', 1, 2)", c);
    struct Refused {
        const char* what;
        const char* token;
        short action, rm, code;
        const char* name;
        long returnCode, reasonCode;
    };
    for (const Refused& r : {Refused{"a reader's update", "COLLREADER", 2, 1, 1, "VLO.MINE", 7215, 40},
                             Refused{"a reader's delete", "COLLREADER", 3, 1, 1, "", 7215, 40},
                             Refused{"no session", "NOSUCHTOKEN", 1, 1, 0, "VLO.NEW", 7215, 40},
                             Refused{"an update of no collection", "COLLADMIN", 2, 1, 9, "VLO.NONE", 7010, 0},
                             Refused{"a collection of a manager that is not there", "COLLADMIN", 1, 7, 0, "VLO.NEW", 7010, 0},
                             Refused{"a second collection of a name", "COLLADMIN", 1, 1, 0, "VLO.SCANS", 7027, 0},
                             Refused{"a rename to a name in use", "COLLADMIN", 2, 1, 1, "VLO.SCANS", 7027, 0},
                             Refused{"a collection without a name", "COLLADMIN", 1, 1, 0, "", 7015, 0},
                             Refused{"deleting a collection items use", "COLLADMIN", 3, 1, 2, "", 7023, 0}}) {
        const Answer answer = defineCollection(s, r.token, r.action, r.rm, r.code, 0, r.name);
        // A refusal is still a successful SQL call; it shows only in the return and reason codes.
        EXPECT_TRUE(answer.ok) << r.what;
        EXPECT_EQ(answer.returnCode, r.returnCode) << r.what;
        EXPECT_EQ(answer.reasonCode, r.reasonCode) << r.what;
        // Checked after each case, so a refusal that changed something is reported under its own
        // name.
        EXPECT_EQ(collections(), kept) << r.what;
    }
    exec("DELETE FROM LS_ITEM WHERE ITEMID = 'A1'", c);
    // The same delete that was refused with 7023 now succeeds, which pins that refusal on the
    // item.
    EXPECT_EQ(defineCollection(s, "COLLADMIN", 3, 1, 2, 0, "").returnCode, 0);
    EXPECT_EQ(collections(), "1.1 VLO.ARCHIVE 3\n");
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    // Sessions belong to the process and not to the connection, so they are closed by token here.
    libserver::closeSession("COLLADMIN");
    libserver::closeSession("COLLREADER");
}
