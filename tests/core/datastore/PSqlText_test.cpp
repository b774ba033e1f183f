/*
 * Checks how PSqlText judges, writes and reads pieces of SQL text. The first tests are tables of
 * inputs for identifiers, literals, quoting and table references, where the Kind argument picks
 * the rules of one SQL dialect. The round-trip tests then put quoted names and values into real
 * statements, run them through the CLI and compare what comes back byte for byte. Text crosses
 * between std::string and TQString with an explicit length, so that embedded NULs take part in the
 * tests.
 */
#include "PSqlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../platform/CliFixture.h"
#include "../../support/HostileTexts.h"
#include "TQException.h"

using PSqlText::Kind;

namespace {

// Both helpers pass the length along; building from the bare pointer would stop at the first NUL
// and hide the cases that contain one.
std::string str(const TQString& text) { return std::string(static_cast<const char*>(text), text.length()); }
TQString text(const std::string& s) { return TQString(s.data(), s.size()); }

// Passes only if f raises TQUsageError with id 303. Returning normally is recorded as a failure,
// and another exception type leaves this function uncaught.
template <class F>
void expectRefused(F f, const std::string& what) {
    try {
        f();
        ADD_FAILURE() << "not refused: " << what;
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u) << what;
    }
}

}  // namespace

TEST(PSqlText, JudgesPlainAndDottedIdentifiersByKind) {
    // Taken whole and, through substr(1), as 30 characters, to sit on both sides of the limit:
    // oracle takes 30 and refuses 31, the other two kinds take both.
    const std::string thirtyOne(31, 'A');
    struct Case {
        std::string text;
        bool tabra, oracle, query;  // as one plain identifier
    };
    // The kinds differ in their extra characters: a leading underscore fails for oracle, $ and #
    // fail for tabra, and @ passes for query alone. A leading digit fails for all three.
    const Case cases[] = {
        {"PLAYER", true, true, true},
        {"player_1", true, true, true},
        {"_player", true, false, true},
        {"1player", false, false, false},
        {"E$#", false, true, true},
        {"@E", false, false, true},
        {"$E", false, false, true},
        {"E@", false, false, true},
        {thirtyOne.substr(1), true, true, true},
        {thirtyOne, true, false, true},
        {"", false, false, false},
        {"A B", false, false, false},
        {"A;", false, false, false},
        {"A--", false, false, false},
        {"A\"", false, false, false},
        {"A'", false, false, false},
        {"A.B", false, false, false},
        {"\xC3\x84RGER", false, false, false},  // no letters beyond ASCII, whatever the locale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PSqlText::isPlainIdentifier(c.text.c_str(), Kind::tabra), c.tabra) << c.text;
        EXPECT_EQ(PSqlText::isPlainIdentifier(c.text.c_str(), Kind::oracle), c.oracle) << c.text;
        EXPECT_EQ(PSqlText::isPlainIdentifier(c.text.c_str(), Kind::query), c.query) << c.text;
    }
    EXPECT_FALSE(PSqlText::isPlainIdentifier(nullptr, Kind::tabra));

    struct Dotted {
        const char* text;
        bool want;  // for every kind
    };
    // The parts between dots are judged one by one, so S.1T fails because 1T is no identifier by
    // itself, and an empty part fails wherever it stands.
    const Dotted dotted[] = {
        {"S.T", true}, {"S.T.C", true}, {"S..T", false}, {".T", false}, {"S.", false},
        {"S.T;DROP", false}, {"S. T", false}, {"S.1T", false},
    };
    for (const Dotted& d : dotted)
        for (Kind kind : {Kind::tabra, Kind::oracle, Kind::query})
            EXPECT_EQ(PSqlText::isIdentifier(d.text, kind), d.want) << d.text;
    EXPECT_TRUE(PSqlText::isIdentifier("$S.@T", Kind::query));
    EXPECT_FALSE(PSqlText::isIdentifier("$S.@T", Kind::tabra));
}

TEST(PSqlText, JudgesDelimitedIdentifiersAndLiterals) {
    struct Case {
        std::string text;
        bool want;
    };
    // A quote inside must be doubled. In \"a\"\" the last two quotes read as such a pair, which
    // leaves the name unclosed; one more quote closes it. The entry with a NUL needs its length of
    // 5 spelled out.
    const Case delimited[] = {
        {"\"A\"", true},      {"\"a b\"", true},   {"\"a\"\"b\"", true}, {"\"\"\"\"", true},
        {"\"\"", false},      {"\"a\"b\"", false}, {"\"a", false},       {"a\"", false},
        {"A", false},         {"\"a\"\"\"", true}, {"\"a\"\"", false},   {std::string("\"a\0b\"", 5), false},
    };
    for (const Case& c : delimited) EXPECT_EQ(PSqlText::isDelimitedIdentifier(text(c.text)), c.want) << c.text;

    // Starting and ending with a quote is not enough: in 'a' OR 1=1 --' the second quote already
    // ends the string and more text follows. E10 fails because no digit stands before the
    // exponent.
    const Case literals[] = {
        {"12", true},      {"-1.5", true},          {"2E10", true},     {"null", true},
        {"'O''Brien'", true}, {"''", true},         {"'a'b'", false},   {"'a' OR 1=1 --'", false},
        {"1;", false},     {"E10", false},          {"", false},        {"NULLS", false},
    };
    for (const Case& c : literals) EXPECT_EQ(PSqlText::isLiteral(c.text.c_str()), c.want) << c.text;
}

TEST(PSqlText, WritesNamesAsDelimitedIdentifiers) {
    struct Case {
        const char* name;
        const char* quoted;      // quoteName: plain parts folded
        const char* exact;       // quoteIdentifier: as named
    };
    // quoteName splits at dots and folds plain parts to upper case, while quoteIdentifier takes
    // the whole text as one name, so a dot stays inside the quotes. A name that is not plain, such
    // as 1abc, keeps its case in both.
    const Case cases[] = {
        {"player", "\"PLAYER\"", "\"player\""},
        {"alice.player_1", "\"ALICE\".\"PLAYER_1\"", "\"alice.player_1\""},
        {"Odd Name", "\"Odd Name\"", "\"Odd Name\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"1abc", "\"1abc\"", "\"1abc\""},
        {"_abc", "\"_ABC\"", "\"_abc\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(PSqlText::quoteName(c.name, Kind::tabra)), c.quoted) << c.name;
        EXPECT_EQ(str(PSqlText::quoteIdentifier(c.name, Kind::tabra)), c.exact) << c.name;
    }
    // In a database's own quote character, doubled inside as '"' is; a
    // database without one has no delimited names.
    EXPECT_EQ(str(PSqlText::quoteIdentifier("odd`na\"me", Kind::tabra, '`')), "`odd``na\"me`");
    EXPECT_EQ(str(PSqlText::quoteIdentifier("say \"hi\"", Kind::tabra, '"')), "\"say \"\"hi\"\"\"");
    // A NUL as quote character stands for a database that has none, so even a plain name is
    // refused.
    expectRefused([] { PSqlText::quoteIdentifier("Staff", Kind::tabra, '\0'); }, "no quote character");
    expectRefused([] { PSqlText::quoteIdentifier("", Kind::tabra, '`'); }, "empty in another quote");
    // Nothing to name, or a NUL no identifier can hold.
    expectRefused([] { PSqlText::quoteIdentifier("", Kind::tabra); }, "empty");
    expectRefused([] { PSqlText::quoteName("a..b", Kind::tabra); }, "empty part");
    expectRefused([] { PSqlText::quoteIdentifier(text(std::string("a\0b", 3)), Kind::oracle); }, "NUL");

    struct Catalogue {
        const char* part;
        const char* want;
    };
    // The form in which a catalogue stores the name: plain parts folded, delimited ones stripped
    // with doubled quotes made single. The last entry has a single quote inside, so it is not a
    // delimited identifier and stays as it is.
    const Catalogue catalogue[] = {
        {"player", "PLAYER"}, {"\"player\"", "player"}, {"\"say \"\"hi\"\"\"", "say \"hi\""}, {"odd name", "odd name"},
        {"\"a\"b\"", "\"a\"b\""},
    };
    for (const Catalogue& c : catalogue)
        EXPECT_EQ(str(PSqlText::catalogueName(c.part, Kind::tabra)), c.want) << c.part;
}

TEST(PSqlText, WritesValuesAsLiteralsOfEachKind) {
    // Four characters, a, NUL, quote and b; without the length the string would end after the a.
    const std::string withNul("a\0'b", 4);
    EXPECT_EQ(str(PSqlText::quoteLiteral("O'Brien", Kind::tabra)), "'O''Brien'");
    EXPECT_EQ(str(PSqlText::quoteLiteral("", Kind::oracle)), "''");
    // The literal is closed at the NUL, the byte is joined in as an expression, and a new literal
    // opens for the rest, whose quote is doubled: '''b'.
    EXPECT_EQ(str(PSqlText::quoteLiteral(text(withNul), Kind::tabra)), "'a'||X'00'||'''b'");
    EXPECT_EQ(str(PSqlText::quoteLiteral(text(withNul), Kind::oracle)), "'a'||CHR(0)||'''b'");
    // The query kind has no such form for a NUL, so the value is refused instead of being cut
    // short.
    expectRefused([&] { PSqlText::quoteLiteral(text(withNul), Kind::query); }, "NUL in a query");
}

TEST(PSqlText, ReadsTheTableReferencesOfAStatement) {
    struct Case {
        const char* statement;
        std::vector<std::string> want;
    };
    // References come back in upper case with their alias, and here ORDER BY ends the list too.
    // The literal with the bytes \xc3\xa9 is written in two pieces because the f of from would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"select * from staff", {"STAFF"}},
        {"SELECT A FROM hr.staff s WHERE s.id = 1", {"HR.STAFF S"}},
        {"select a from staff, dept d where a = 1 order by a", {"STAFF", "DEPT D"}},
        {"select x from t group by x having count(*) > 1", {"T"}},
        {"select 'from x' as f from t", {"T"}},               // a FROM inside quotes is text
        {"select \"from\" from t", {"T"}},                     // and so is a delimited name
        {"select fromage, where_ from t", {"T"}},             // only whole words count
        {"select \xc3\xa9" "from from t", {"T"}},              // a byte of another code page joins its word
        {"select 1", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const TQString& table : PSqlText::fromTables(c.statement)) got.push_back(str(table));
        EXPECT_EQ(got, c.want) << c.statement;
    }
    // A null statement counts as one without tables and is not an error.
    EXPECT_TRUE(PSqlText::fromTables(nullptr).empty());
    expectRefused([] { PSqlText::fromTables("select * from a,,b"); }, "an empty reference");
}

// Each hostile name and value is written into a statement, run on the
// stand-in's database and read back: it must come back byte for byte.
class PSqlTextRoundTrip : public clitest::CliTest {
protected:
    // Runs the statement on a handle of its own and returns column 1 of the first row, and on
    // request the column's name as the driver describes it. The checks are EXPECTs, so a failed
    // step does not skip freeing the handle.
    std::string fetchOne(const std::string& statement, std::string* columnName = nullptr) {
        SQLHSTMT s = stmt();
        std::string out;
        EXPECT_EQ(SQLExecDirect(s, clitest::sql(statement.c_str()), SQL_NTS), SQL_SUCCESS)
            << clitest::diagOf(nullptr, nullptr, s).message;
        if (columnName) {
            std::vector<SQLCHAR> name(8192);
            SQLSMALLINT length = 0;
            EXPECT_EQ(SQLDescribeCol(s, 1, name.data(), SQLSMALLINT(name.size()), &length, nullptr, nullptr, nullptr,
                                     nullptr),
                      SQL_SUCCESS);
            *columnName = std::string(reinterpret_cast<char*>(name.data()), size_t(length));
        }
        EXPECT_EQ(SQLFetch(s), SQL_SUCCESS);
        // 262144 bytes, more than the 200000 that HOLDER's column is declared with, so a value
        // fits in one SQLGetData call.
        std::vector<char> buffer(1 << 18);
        SQLLEN indicator = 0;
        // Fetched as binary, so the bytes arrive with no character conversion and no terminator,
        // and the indicator gives their exact count.
        EXPECT_EQ(SQLGetData(s, 1, SQL_C_BINARY, buffer.data(), SQLLEN(buffer.size()), &indicator), SQL_SUCCESS);
        // For a NULL the indicator is negative, and the result stays empty.
        if (indicator >= 0) out.assign(buffer.data(), size_t(indicator));
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return out;
    }
};

TEST_F(PSqlTextRoundTrip, HostileNamesAndValuesComeBackUnchanged) {
    const std::vector<std::string> hostile = ::hostile::texts();
    exec("CREATE TABLE HOLDER (V VARCHAR(200000))");
    for (const std::string& h : hostile) {
        // As a value: in a SELECT list, and stored and read back.
        std::string literal = str(PSqlText::quoteLiteral(text(h), Kind::tabra));
        EXPECT_EQ(fetchOne("SELECT " + literal), h) << literal.substr(0, 80);
        // Emptied before each insert, so that the table holds just the current value and the row
        // count after the loop can be 1.
        exec("DELETE FROM HOLDER");
        exec(("INSERT INTO HOLDER (V) VALUES (" + literal + ")").c_str());
        // The literal is used for the comparison as well, so the row is found only if both uses of
        // it mean the same value.
        EXPECT_EQ(fetchOne("SELECT V FROM HOLDER WHERE V = " + literal), h) << literal.substr(0, 80);

        // As a name: of a table and of its column, found again by that name.
        std::string name = str(PSqlText::quoteIdentifier(text(h), Kind::tabra));
        exec(("CREATE TABLE " + name + " (" + name + " VARCHAR(10))").c_str());
        exec(("INSERT INTO " + name + " VALUES ('ok')").c_str());
        std::string column;
        EXPECT_EQ(fetchOne("SELECT " + name + " FROM " + name, &column), "ok") << name.substr(0, 80);
        // The driver must report the raw text: the delimiting quotes gone and the doubled ones
        // single again.
        EXPECT_EQ(column, h) << name.substr(0, 80);
        exec(("DROP TABLE " + name).c_str());
    }
    // The last value's row is left. Another count, or a missing table, would mean that part of
    // some text had run as SQL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HOLDER"), 1);  // nothing a value held ran as a statement
}

TEST_F(PSqlTextRoundTrip, ANulInAValueComesBackUnchanged) {
    // The lengths are given because each string holds a NUL; the third is quote, NUL, quote, two
    // dashes and NUL, six characters.
    for (const std::string& h : {std::string("\0", 1), std::string("a\0b", 3), std::string("'\0'--\0", 6)}) {
        std::string literal = str(PSqlText::quoteLiteral(text(h), Kind::tabra));
        // fetchOne passes the statement as a NUL-terminated string, so a raw NUL in the literal
        // would cut the statement off there.
        EXPECT_EQ(literal.find('\0'), std::string::npos);  // the statement text itself never holds one
        EXPECT_EQ(fetchOne("SELECT " + literal), h) << literal;
    }
}
