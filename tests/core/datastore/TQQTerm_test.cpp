/*
 * Exercises the query term, which is a comparison of a name with one or more values, a free string
 * with options, or an inner node joining operands by AND, OR or NOT. A term prints in two forms,
 * query text and SQL, and the SQL form also checks names and values before it writes them. The
 * tests follow a term from construction through changes, printing and copying, and check at which
 * of these steps an incomplete term is refused. Inner nodes own their operands, so the tests hold
 * only the root. The quoting helpers are static and need no term.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TQException.h"
#include "TQNVPair.h"
#include "TQQTerm.h"
#include "VtableSlot.h"

namespace {

std::string str(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

TQQTerm* cmp(const char* name, short op, const char* value) { return new TQQTerm(name, op, value); }

TQQTerm* multi(const char* name, short op, std::initializer_list<const char*> values) {
    // The array is freed when the helper returns, so the constructor must copy the values. An
    // empty list still gives a non-null array with a count of 0, which the "c IN ()" case uses.
    std::unique_ptr<TQString[]> array(new TQString[values.size()]);
    long n = 0;
    for (const char* v : values) array[n++] = v;
    return new TQQTerm(name, op, array.get(), n);
}

// Runs `call`, expecting TQUsageError `id` whose first text is `text` plus
// the trailing blank of the insert substitution.
void expectUsageError(const std::function<void()>& call, unsigned long id, const std::string& text,
                      const char* function) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), id) << text;
        EXPECT_EQ(std::string(e.text(0)), text + " ");
        // Must be an ASSERT, as the next line reads location 0. It ends only this helper; the
        // calling test goes on.
        ASSERT_GE(e.locationCount(), 1u);
        // The first location names the function that raised, which tells a refusal by the term
        // itself from one raised in the operator table.
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
    }
}

}  // namespace

TEST(TQQTerm, PrintsQueryTextAndSQL) {
    struct Case {
        // A function rather than a finished term, so a term is built only when its case runs and
        // is freed straight after it.
        std::function<TQQTerm*()> make;
        const char* text;
        const char* sql;
    };
    // The two forms differ in a few places. The operator == becomes =, and NOTLIKE, NOTIN and
    // NOTBETWEEN are split into two words. BETWEEN puts AND between its values only in SQL. A bare
    // NULL turns == into IS NULL and <> into IS NOT NULL, while 'NULL' in quotes remains ordinary
    // text. A string term has no SQL form and prints nothing, which leaves "()" when it is an
    // operand. Code 0 has a text of two blanks, hence "S.T.c  1".
    const Case cases[] = {
        {[] { return cmp("Title", 1, "'Report'"); }, "Title == 'Report'", "Title = 'Report'"},
        {[] { return cmp("Title", 1, "NULL"); }, "Title == NULL", "Title IS NULL "},
        {[] { return cmp("Title", 2, "NULL"); }, "Title <> NULL", "Title IS NOT NULL "},
        {[] { return cmp("Title", 1, "'NULL'"); }, "Title == 'NULL'", "Title = 'NULL'"},
        {[] { return cmp("Title", 9, "'a%'"); }, "Title NOTLIKE 'a%'", "Title NOT LIKE 'a%'"},
        {[] { return cmp("n", 13, "-1.5E3"); }, "n >= -1.5E3", "n >= -1.5E3"},
        {[] { return cmp("", 1, "5"); }, " == 5", " = 5"},
        {[] { return multi("n", 10, {"1", "5"}); }, "n BETWEEN 1 5", "n BETWEEN 1 AND 5"},
        {[] { return multi("n", 15, {"1", "5"}); }, "n NOTBETWEEN 1 5", "n NOT BETWEEN 1 AND 5"},
        {[] { return multi("c", 11, {"'a'", "'b'"}); }, "c IN ('a','b')", "c IN ('a','b')"},
        {[] { return multi("c", 12, {"'a'", "'b'"}); }, "c NOTIN ('a','b')", "c NOT IN ('a','b')"},
        {[] { return multi("c", 11, {}); }, "c IN ()", "c IN ()"},
        {[] { return cmp("c", 11, "'a'"); }, "c IN ('a')", "c IN ('a')"},
        {[] { return cmp("S.T.c", 0, "1"); }, "S.T.c  1", "S.T.c  1"},
        {[] { return cmp("a", 1, "1")->and_(cmp("b", 3, "'x'")); }, "(a == 1) AND (b > 'x')", "(a = 1) AND (b > 'x')"},
        {[] { return cmp("a", 1, "1")->or_(cmp("b", 4, "2")); }, "(a == 1) OR (b < 2)", "(a = 1) OR (b < 2)"},
        {[] { return cmp("a", 1, "1")->not_(); }, " NOT (a == 1)", " NOT (a = 1)"},
        {[] { return new TQQTerm("abc"); }, "(abc)", ""},
        {[] { return (new TQQTerm("abc"))->and_(cmp("a", 1, "1")); }, "((abc)) AND (a == 1)", "() AND (a = 1)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TQQTerm> term(c.make());
        EXPECT_EQ(str(term->toString()), c.text);
        EXPECT_EQ(str(term->toSQL()), c.sql) << c.text;
    }
}

TEST(TQQTerm, StringTermPrintsItsOptions) {
    TQNVPair options[] = {TQNVPair("A", TQAny(TQString("1"))), TQNVPair("B", TQAny(TQString("2")))};
    // Options are printed between dollar signs ahead of the string, separated by commas; without
    // options that part is left out entirely, as the last check shows.
    TQQTerm term("abc", options, 2);
    EXPECT_EQ(str(term.toString()), "($ A=1,B=2$ abc)");
    EXPECT_EQ(str(term.toSQL()), "");
    TQNVPair number("N", TQAny(7L));
    term.setOptions(&number, 1);
    EXPECT_THROW(term.toString(), TQException);  // a non-text option value cannot be printed
    // A null array clears the options even with a count of 3, so the term prints again.
    term.setOptions(nullptr, 3);
    EXPECT_EQ(str(term.toString()), "(abc)");
}

TEST(TQQTerm, ConstructorsRefuseOperatorsTheyCannotHold) {
    const std::string p = "PAV0303A: Invalid parameter: ";
    const char* ctor = "TQQTerm::TQQTerm";
    // Both operands are stack objects reused by several refused constructors. None of those may
    // delete them, or the later cases would work on destroyed terms.
    TQQTerm t1("a", 1, "1"), t2("b", 1, "2");
    expectUsageError([&] { TQQTerm t(&t1, 8, &t2); }, 303, p + " NOT ", ctor);
    expectUsageError([&] { TQQTerm t(&t1, 6, nullptr); }, 303, p + " AND ", ctor);
    expectUsageError([&] { TQQTerm t(&t1, 1, &t2); }, 303, p + " == ", ctor);
    // Code 99 has no text, so the table lookup raises 392 before a 303 can be reported, and the
    // location names the lookup instead of the constructor.
    expectUsageError([&] { TQQTerm t(&t1, 99, &t2); }, 392, "PAV0392A: Index out of bounds :", "TQOpCode::toString");
    // AND, OR and NOT (6, 7, 8) join terms and cannot hold a value; BETWEEN and NOTBETWEEN (10,
    // 15) need two values and are refused with one.
    for (short op : {6, 7, 8, 10, 15}) {
        try {
            TQQTerm t("a", op, "1");
            ADD_FAILURE() << op;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << op;
        }
    }
    // The opposite case: the array form refuses ==, which takes a single value.
    TQString values[] = {"1", "2"};
    expectUsageError([&] { TQQTerm t("a", 1, values, 2); }, 303, p + " == ", ctor);
    // The single-value form accepts IN, NOTIN and codes without a text.
    for (short op : {11, 12, 0, -1, 40}) EXPECT_NO_THROW(TQQTerm("a", op, "1")) << op;
    // A refused and_() leaves this term with its owner (t1 is still alive).
    expectUsageError([&] { t1.and_(nullptr); }, 303, p + " AND ", ctor);
    // Printing after the refusal shows that the term was neither changed nor destroyed.
    EXPECT_EQ(str(t1.toString()), "a == 1");

    // As a prefix operator NOT has no left operand; its term goes on the right and belongs to the
    // new node.
    std::unique_ptr<TQQTerm> notTerm(new TQQTerm(nullptr, 8, cmp("a", 1, "1")));
    EXPECT_EQ(notTerm->isNotTerm(), 1);
    EXPECT_EQ(notTerm->isLeaf(), 0);
}

// A term without what its operator needs is refused, not printed from
// values or operands that are not there.
TEST(TQQTerm, IncompleteTermsAreRefusedWhenPrinted) {
    // The constructors would refuse these terms, so they are built complete and then reduced
    // through the setters, which do not check against the operator. Here BETWEEN starts with 1 and
    // 5 and is left with one value.
    std::unique_ptr<TQQTerm> between(multi("n", 10, {"1", "5"}));
    between->setValue("1");
    std::unique_ptr<TQQTerm> noValue(cmp("n", 1, "1"));
    noValue->setValues(nullptr, 0);
    std::unique_ptr<TQQTerm> andTerm(cmp("a", 1, "1")->and_(cmp("b", 1, "2")));
    // Deletes b == 2 and leaves an AND with only its left operand.
    andTerm->setRight(nullptr);
    std::unique_ptr<TQQTerm> notTerm(cmp("a", 1, "1")->not_());
    notTerm->setRight(nullptr);
    for (TQQTerm* t : {between.get(), noValue.get(), andTerm.get(), notTerm.get()}) {
        EXPECT_THROW(t->toString(), TQUsageError);
        EXPECT_THROW(t->toSQL(), TQUsageError);
    }
    // A code without a text fails on the text first.
    TQQTerm defaulted;
    // A name and a value are not enough: a default term has code -1, for which there is no
    // operator text.
    defaulted.setName("a");
    defaulted.setValue("1");
    expectUsageError([&] { defaulted.toString(); }, 392, "PAV0392A: Index out of bounds :", "TQOpCode::toString");
    expectUsageError([&] { defaulted.toSQL(); }, 392, "PAV0392A: Index out of bounds :", "TQOpCode::toString");
}

// The SQL form is run by a connector: names and values that would change
// the statement are refused. The query-text form prints them as held.
TEST(TQQTerm, SQLFormRefusesInjectedNamesAndValues) {
    const std::string p = "PAV0303A: Invalid parameter [";
    struct Case {
        const char* name;
        const char* value;
        const char* refused;  // null when accepted
    };
    // Accepted values are numbers, null, and quoted texts whose inner quotes are doubled. Names
    // are parts joined by single dots, and a part may not start with a digit. In 'x'' the last two
    // quotes read as one doubled quote, so the text is never closed; 1e has no digits after the
    // exponent sign. The third column is the text expected in the message, which is the name or
    // the value depending on which was refused.
    const Case cases[] = {
        {"a", "1", nullptr},
        {"a", "'O''Brien'", nullptr},
        {"a", "''", nullptr},
        {"a", "null", nullptr},
        {"T.a_1$", "+.5", nullptr},
        {"a", "1 OR 1=1", "1 OR 1=1"},
        {"a", "'x' OR 'a'='a'", "'x' OR 'a'='a'"},
        {"a", "'O'Brien'", "'O'Brien'"},
        {"a", "'x''", "'x''"},
        {"a", "1; DROP TABLE t", "1; DROP TABLE t"},
        {"a", "", ""},
        {"a", "1e", "1e"},
        {"a = 1 OR b", "1", "a = 1 OR b"},
        {"a--", "1", "a--"},
        {"1a", "1", "1a"},
        {"a..b", "1", "a..b"},
        {"a.", "1", "a."},
        {"*", "1", "*"},
    };
    for (const Case& c : cases) {
        TQQTerm term(c.name, 1, c.value);
        if (!c.refused) {
            EXPECT_EQ(str(term.toSQL()), std::string(c.name) + " = " + c.value);
            continue;
        }
        expectUsageError([&] { term.toSQL(); }, 303, p + c.refused + "]", "TQQTerm::toSQL");
        // The same term still prints as query text, so the refusal belongs to the SQL form alone
        // and leaves the term unchanged.
        EXPECT_EQ(str(term.toString()), std::string(c.name) + " == " + c.value);
    }
    // Every value of a list is checked, and operands are checked too.
    std::unique_ptr<TQQTerm> in(multi("c", 11, {"'a'", "'b') OR (1=1"}));
    // The first value 'a' passes; the message names the second one, which shows that the check
    // does not stop after the first.
    expectUsageError([&] { in->toSQL(); }, 303, p + "'b') OR (1=1]", "TQQTerm::toSQL");
    // The left operand is valid, so the refusal has to come from the right one and pass up through
    // the AND node.
    std::unique_ptr<TQQTerm> both(cmp("a", 1, "1")->and_(cmp("b", 1, "2 UNION SELECT 1")));
    EXPECT_THROW(both->toSQL(), TQUsageError);
}

TEST(TQQTerm, OperandsAreOwnedAndReplaced) {
    // The sanitizer build reports a double delete or a leak here.
    std::unique_ptr<TQQTerm> root(cmp("a", 1, "1")->and_(cmp("b", 1, "2")));
    TQQTerm* left = root->getLeft();
    root->setLeft(left);  // the operand already held: nothing deleted
    // Reading the operand again shows that setting the same pointer did not free it.
    EXPECT_EQ(str(root->getLeft()->toString()), "a == 1");
    root->setLeft(cmp("c", 1, "3"));  // deletes a == 1
    EXPECT_EQ(str(root->toString()), "(c == 3) AND (b == 2)");
    root->setRight(nullptr);  // deletes b == 2
    EXPECT_EQ(root->getRight(), nullptr);
}

TEST(TQQTerm, AccessorsCopyInAndOut) {
    std::unique_ptr<TQQTerm> t(multi("n", 11, {"1", "2", "3"}));
    EXPECT_EQ(t->hasMultiValues(), 1);
    long n = -1;
    std::unique_ptr<TQString[]> values(t->getValues(n));
    ASSERT_EQ(n, 3);
    // Changes only the caller's copy; the term still answers "1".
    values[0] = "changed";
    EXPECT_EQ(str(t->getValue()), "1");
    // Works in the other direction: the term copies the first two entries of the changed array, so
    // the old third value is gone.
    t->setValues(values.get(), 2);
    EXPECT_EQ(str(t->toString()), "n IN (changed,2)");
    // A null value is accepted and leaves the term in its single-value form, although its operator
    // is still IN.
    t->setValue(nullptr);
    EXPECT_EQ(t->hasMultiValues(), 0);
    t->setValues(values.get(), -2);  // a negative count holds nothing
    EXPECT_EQ(t->getValues(n), nullptr);
    EXPECT_EQ(n, 0);
    // With no values held, the single-value getter gives an empty text instead of reading a first
    // element that does not exist.
    EXPECT_EQ(str(t->getValue()), "");
    EXPECT_EQ(t->getOptions(n), nullptr);
    EXPECT_EQ(n, 0);
    TQNVPair option("K", TQAny(TQString("v")));
    t->setOptions(&option, 1);
    // The getter returns a new array that the caller must free, hence the array form of
    // unique_ptr.
    std::unique_ptr<TQNVPair[]> options(t->getOptions(n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(str(options[0].getName()), "K");
}

TEST(TQQTerm, CloneCopiesDeeplyThroughTheConstructors) {
    TQNVPair option("A", TQAny(TQString("1")));
    // The operands are created without names because or_ and not_ take them over; only the root is
    // held. The tree mixes a string term with options, a NOT and a two-value term, so one copy
    // passes through several constructors.
    std::unique_ptr<TQQTerm> tree((new TQQTerm("abc", &option, 1))->or_(multi("n", 10, {"1", "5"})->not_()));
    std::unique_ptr<TQQTerm> copy(tree->clone());
    tree.reset();  // the copy shares nothing
    EXPECT_EQ(str(copy->toString()), "(($ A=1$ abc)) OR ( NOT (n BETWEEN 1 5))");

    // The copy is made by the constructor, which applies its usual checks: BETWEEN reduced to one
    // value is refused on cloning too. The error therefore names the constructor and not clone.
    std::unique_ptr<TQQTerm> reduced(multi("n", 10, {"1", "5"}));
    reduced->setValue("1");
    expectUsageError([&] { reduced->clone(); }, 303, "PAV0303A: Invalid parameter:  BETWEEN ", "TQQTerm::TQQTerm");

    TQQTerm empty;
    std::unique_ptr<TQQTerm> emptyCopy(empty.clone());
    // Code -1 survives the copy because the single-value constructor accepts codes without a text.
    // That constructor also stores one value, so the copy reports a count of 1 with an empty text.
    EXPECT_EQ(emptyCopy->getOpCode(), -1);
    long n = 0;
    std::unique_ptr<TQString[]> values(emptyCopy->getValues(n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(str(values[0]), "");

    // A failed composite copy leaves no half-made operands behind.
    std::unique_ptr<TQQTerm> lopsided(cmp("a", 1, "1")->and_(cmp("b", 1, "2")));
    // The left operand can still be copied but the right one is gone, so the AND constructor
    // refuses the pair and the copied left operand has to be freed on the way out.
    lopsided->setRight(nullptr);
    EXPECT_THROW(lopsided->clone(), TQUsageError);
}

TEST(TQQTerm, QuotingFunctions) {
    using F = TQString (*)(const char*);
    struct Case {
        F f;
        const char* in;
        const char* out;
    };
    // Adding quotes doubles the inner ones, so 'a' becomes '''a''': its quotes count as content.
    // NULL is left alone, bare or already quoted, and a null pointer gives an empty text. Removing
    // quotes strips an enclosing pair and then halves doubled quotes, so O'''Brien keeps two: the
    // first pair collapses and the third stays. A lone quote is not a pair and is returned as it
    // is. The conversion to double quotes changes only texts enclosed in single quotes, so a'b
    // comes back unchanged.
    const Case cases[] = {
        {TQQTerm::formatWithSingleQuotes, "O'Brien", "'O''Brien'"},
        {TQQTerm::formatWithSingleQuotes, "NULL", "NULL"},
        {TQQTerm::formatWithSingleQuotes, "'NULL'", "'NULL'"},
        {TQQTerm::formatWithSingleQuotes, "", "''"},
        {TQQTerm::formatWithSingleQuotes, "'a'", "'''a'''"},
        {TQQTerm::formatWithSingleQuotes, nullptr, ""},
        {TQQTerm::formatWithDoubleQuotes, "a\"b", "\"a\"\"b\""},
        {TQQTerm::formatWithDoubleQuotes, "\"NULL\"", "\"NULL\""},
        {TQQTerm::formatWithoutSingleQuotes, "'O''Brien'", "O'Brien"},
        {TQQTerm::formatWithoutSingleQuotes, "''", ""},
        {TQQTerm::formatWithoutSingleQuotes, "'", "'"},
        {TQQTerm::formatWithoutSingleQuotes, "O''Brien", "O'Brien"},
        {TQQTerm::formatWithoutSingleQuotes, "O'''Brien", "O''Brien"},
        {TQQTerm::formatWithoutSingleQuotes, "plain", "plain"},
        {TQQTerm::formatWithoutDoubleQuotes, "\"a\"\"b\"", "a\"b"},
        {TQQTerm::duplicateSingleQuote, "a'b''", "a''b''''"},
        {TQQTerm::unDuplicateSingleQuote, "a''b'''", "a'b''"},
        {TQQTerm::convertSingleQuotesFormatToDouble, "'a''b'", "\"a'b\""},
        {TQQTerm::convertSingleQuotesFormatToDouble, "'NULL'", "\"NULL\""},
        {TQQTerm::convertSingleQuotesFormatToDouble, "''", "\"\""},
        {TQQTerm::convertSingleQuotesFormatToDouble, "NULL", "NULL"},
        {TQQTerm::convertSingleQuotesFormatToDouble, "'", "'"},
        {TQQTerm::convertSingleQuotesFormatToDouble, "a'b", "a'b"},
    };
    for (const Case& c : cases) EXPECT_EQ(str(c.f(c.in)), c.out) << (c.in ? c.in : "(null)");
}

// Connectors reach the operations by position.
TEST(TQQTerm, OperationsKeepTheirSlots) {
    using T = TQQTerm;
    // No casts are needed because none of these names is overloaded. The order is the expected
    // slot order, from getOpCode in slot 1 to toSQL in slot 25; a new virtual function placed
    // before toSQL would shift those behind it.
    const long slots[] = {
        vtableSlot(&T::getOpCode),     vtableSlot(&T::setOpCode),     vtableSlot(&T::getLeft),
        vtableSlot(&T::setLeft),       vtableSlot(&T::getRight),      vtableSlot(&T::setRight),
        vtableSlot(&T::and_),          vtableSlot(&T::or_),           vtableSlot(&T::not_),
        vtableSlot(&T::isNotTerm),     vtableSlot(&T::isLeaf),        vtableSlot(&T::getStringTerm),
        vtableSlot(&T::setStringTerm), vtableSlot(&T::getName),       vtableSlot(&T::setName),
        vtableSlot(&T::getValue),      vtableSlot(&T::setValue),      vtableSlot(&T::getValues),
        vtableSlot(&T::setValues),     vtableSlot(&T::hasMultiValues), vtableSlot(&T::getOptions),
        vtableSlot(&T::setOptions),    vtableSlot(&T::toString),      vtableSlot(&T::clone),
        vtableSlot(&T::toSQL),
    };
    for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1);
}
