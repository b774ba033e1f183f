// The naming half of the combined-query handler: native names of
// untranslated sub-expressions, the quoting of names and values, operator
// texts, and the state the result cursor takes over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "PExpressionHandlerKYT.h"
#include "TQAny.h"
#include "TQQSubExpr.h"

using namespace enginetest;

// Drives the handler's naming and quoting methods directly, on a handler built with neither an
// expression nor a datastore. That is enough as long as no schema mapping has to be looked up,
// which is why the sub-expression test stays with untranslated names or a translation without a
// mapping name. The two helpers turn the handler's append-style methods into functions that return
// text, so that the cases can be kept in tables.
class ExpressionHandlerNames : public ::testing::Test {
protected:
    PExpressionHandlerKYT handler{nullptr, nullptr};

    std::string quoted(const char* value) {
        // Starting from "x" shows that the method appends to the text and does not replace it;
        // substr(1) then takes the "x" off.
        TQString out("x");
        handler.appendHandlingQuotes(TQString(value), out);
        return str(out).substr(1);
    }
    std::string textSearch(const char* value) {
        TQString out;
        handler.appendTextSearchValue(TQString(value), out);
        return str(out);
    }
};

TEST_F(ExpressionHandlerNames, ValuesAreNumbersOrOneDoubleQuotedLiteral) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"12", "12"},
        {"-1.5e3", "-1.5e3"},
        {"'abc'", "\"abc\""},
        {"", "\"\""},
        {"'", "\"\""},
        // Neither a number nor enclosed: still one literal.
        {"'ab", "\"'ab\""},
        {"abc", "\"abc\""},
        {"12abc", "\"12abc\""},
        // A double quote cannot end the literal and add query text.
        {"'x\" or \"1\" = \"1'", "\"x\"\" or \"\"1\"\" = \"\"1\""},
        {"x\"] | //*[\"", "\"x\"\"] | //*[\"\"\""},
    };
    // Enclosing apostrophes are dropped and inner double quotes doubled. A lone apostrophe gives
    // an empty literal, while 'ab, which is not closed, keeps its apostrophe inside the literal.
    for (const auto& c : cases) EXPECT_EQ(quoted(c.value), c.text) << c.value;
    EXPECT_EQ(textSearch("cat"), "\"cat\"");
    EXPECT_EQ(textSearch("'cat'"), "\"cat\"");
    EXPECT_EQ(textSearch(""), "\"\"");
    EXPECT_EQ(textSearch("a\"b"), "\"a\"\"b\"");
    // Text search quotes numbers too, whereas appendHandlingQuotes() leaves 12 bare.
    EXPECT_EQ(textSearch("42"), "\"42\"");
}

TEST_F(ExpressionHandlerNames, NamesGoInApostrophesStepByStep) {
    const struct {
        const char* name;
        const char* enclosed;
    } cases[] = {
        {"Journal", "'Journal'"}, {"Journal/Title", "'Journal'/'Title'"}, {"a/", "'a'/''"}, {"/a", "''/'a'"},
        {"", ""},                 {"O'Neil", "'O''Neil'"},
    };
    // The name is split at each slash and an empty step still gets its apostrophes, so "a/"
    // becomes 'a'/''. A wholly empty name stays empty.
    for (const auto& c : cases) EXPECT_EQ(str(handler.encloseInApostrophes(c.name)), c.enclosed) << c.name;
    EXPECT_EQ(str(handler.addAtToAttr("'Title'")), "@'Title'");
    // The at sign belongs to the last step, the attribute, and not to the entity steps before it.
    EXPECT_EQ(str(handler.addAtToAttr("'Journal'/'Title'")), "'Journal'/@'Title'");
    EXPECT_EQ(str(handler.addAtToAttr("")), "");
    EXPECT_EQ(str(handler.stripBeginEnd("'a'")), "a");
    // Removing the first and last characters needs two of them; a single one yields an empty text.
    EXPECT_EQ(str(handler.stripBeginEnd("a")), "");
    EXPECT_EQ(handler.isEmptyString(" "), 0);
    EXPECT_EQ(handler.isEmptyString(""), 1);
    const TQString values[] = {TQString("a"), TQString("b")};
    EXPECT_EQ(str(handler.valuesToString(values, 2)), "{a, b}");
    EXPECT_EQ(str(handler.valuesToString(values, 0)), "{}");
    // A null array is reported as such whatever count comes with it, so the 2 is not used to read
    // elements.
    EXPECT_EQ(str(handler.valuesToString(nullptr, 2)), "null");
}

TEST_F(ExpressionHandlerNames, OperatorTexts) {
    EXPECT_EQ(str(handler.toXString(0)), "  ");
    EXPECT_EQ(str(handler.toXString(1)), " = ");
    EXPECT_EQ(str(handler.toXString(12)), " NOT IN ");
    EXPECT_EQ(str(handler.toXString(16)), " contains-text-basic ");
    EXPECT_EQ(str(handler.toXString(17)), " contains-text-basic ");
    // Codes 0 and 17 are still answered, while -1 and 18, one step outside, raise error 392.
    for (short code : {short(-1), short(18)}) EXPECT_EQ(queryErrorOf([&] { handler.toXString(code); }).id, 392);
}

TEST_F(ExpressionHandlerNames, UntranslatedSubExpressionsAreNamedAsTheyAreAndRecordNothing) {
    TQQSubExpr sub;
    sub.setEntityName("Journal");
    sub.setAssociatedEntityName("Dossier");
    sub.setOption("MAX_RESULTS", TQAny(50L));
    EXPECT_EQ(str(handler.getNativeEntityName(sub, 3)), "'Journal'");
    EXPECT_EQ(str(handler.getNativeEntityName(sub, 1)), "'Dossier'");  // text search: the associated entity
    EXPECT_EQ(str(handler.getNativeAttrName("Journal/Title", sub)), "'Journal'/@'Title'");
    EXPECT_EQ(str(handler.getNativeAttrName("Title", sub)), "@'Title'");
    EXPECT_EQ(str(handler.getNativeAttrName("", sub)), "");
    // The option of 50 set above was not taken over: -1 means that no maximum has been recorded.
    EXPECT_EQ(handler.maxResults(), -1);
    // A translated one without a mapping name is ignored, and records nothing.
    sub.setTranslation(1);
    EXPECT_EQ(str(handler.getNativeEntityName(sub, 3)), "");
    EXPECT_EQ(handler.maxResults(), -1);
    EXPECT_EQ(handler.subExprMap(), nullptr);
    // Clearing accepts a null map, so a caller may pass on what subExprMap() returned without
    // testing it.
    PExpressionHandlerKYT::clearSubExprMap(nullptr);
    TQQSubExpr unnamed;
    // Without an entity name an untranslated sub-expression raises an error instead of giving an
    // empty name.
    EXPECT_EQ(queryErrorOf([&] { handler.getNativeEntityName(unnamed, 3); }).id, 7114);
}
