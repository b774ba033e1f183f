// Names in the relational connector's statements, written the way the
// database says: folded as it folds plain names, delimited with its own
// quote character, in row statements and large-object statements alike.
#include <gtest/gtest.h>

#include <string>

#include "PCliTabra.h"
#include "PLobSqlTabra.h"
#include "TQException.h"

namespace {

std::string str(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

PCliDialect dialectOf(PCliDialect::Case identifierCase, char quote) {
    PCliDialect d;
    d.identifierCase = identifierCase;
    d.quote = quote;
    return d;
}

TEST(PSqlNamesTabra, RowStatementsDelimitWithTheDatabasesQuoteCharacter) {
    using Case = PCliDialect::Case;
    const struct {
        Case identifierCase;
        char quote;
        const char* name;
        const char* written;
    } cases[] = {
        {Case::upper, '"', "STAFF", "STAFF"},
        {Case::upper, '"', "Staff", "\"Staff\""},
        {Case::upper, '`', "Staff", "`Staff`"},
        {Case::upper, '`', "odd`name", "`odd``name`"},   // the quote doubled inside
        {Case::upper, '`', "say \"hi\"", "`say \"hi\"`"},  // another quote is a character like any
        {Case::lower, '"', "STAFF", "STAFF"},
        {Case::lower, '"', "staff", "\"staff\""},
        {Case::asWritten, '`', "Staff", "Staff"},
        {Case::asWritten, '`', "Odd Name", "`Odd Name`"},
        // A database without delimited identifiers takes plain names only.
        {Case::upper, '\0', "STAFF", "STAFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(PCliTabra::sqlName(c.name, dialectOf(c.identifierCase, c.quote))), c.written) << c.name;
    EXPECT_THROW(PCliTabra::sqlName("Staff", dialectOf(Case::upper, '\0')), TQUsageError);
}

TEST(PSqlNamesTabra, LargeObjectStatementsDelimitWithTheDatabasesQuoteCharacter) {
    const TQString predicate("ID = 1");
    EXPECT_EQ(str(PLobSqlTabra::selectText("bob.Staff", "photo", predicate)),
              "SELECT \"PHOTO\" FROM \"BOB\".\"STAFF\" WHERE ID = 1");
    EXPECT_EQ(str(PLobSqlTabra::selectText("bob.\"Staff\"", "photo", predicate, true, '`')),
              "SELECT `photo` FROM `bob`.`Staff` WHERE ID = 1");
    EXPECT_EQ(str(PLobSqlTabra::updateText("\"a\"\"b\"", "PHOTO", predicate, false, '`')),
              "UPDATE `a\"b` SET `PHOTO` = ? WHERE ID = 1");
    EXPECT_THROW(PLobSqlTabra::updateText("STAFF", "PHOTO", predicate, false, '\0'), TQUsageError);
}

}  // namespace
