/*
 * Checks the query scanner by itself, then the parser built on it, then the per-thread list that
 * owns the parser's nodes. Scanner tests go through scan, which frees the token strings, and
 * parser tests through the fixture, whose ParsedQuery holds the nodes. Trees are inspected with
 * unchecked casts, so a classId check should come before the members of a cast node are used.
 * Failures are compared by error id and, where it matters, by position and message.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "TQQueryException.h"
#include "XQPEBasicNodes.h"
#include "XQPEDriver.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"

namespace {

struct Token {
    int code;
    std::string text;  // string value, or the integer's digits
    int first, last;  // 0: not checked
};

// Scans the whole text; the values are freed as they are read.
std::vector<Token> scan(const char* query) {
    // The scanner works on this text, so it has to live until the lexer is removed.
    TQString text(query);
    xqpeInstallLexer(&text);
    std::vector<Token> tokens;
    try {
        for (;;) {
            // The value starts zeroed, so a token that carries no string reads as null and shows
            // as an empty text.
            YYSTYPE value{};
            YYLTYPE where{};
            int code = xqpeScan(&value, &where);
            if (code == 0) break;
            std::string shown;
            if (code == INTEGER) shown = std::to_string(value.num);
            else if (value.str) shown = static_cast<const char*>(*value.str);
            // Tokens outside this list hand over a string that the reader must delete, operators
            // such as SLASH and LT included. A new token without a string belongs in the list.
            bool hasString = code != LPAR && code != RPAR && code != LBRACKET && code != RBRACKET && code != DOT &&
                             code != AT && code != COMMA && code != DEREF && code != NULLKW && code != ESCAPE &&
                             code != INTEGER;
            if (hasString) delete value.str;
            tokens.push_back({code, shown, where.first_column, where.last_column});
        }
    } catch (...) {
        // Scan errors leave through here, so the lexer is removed before the text it reads goes
        // out of scope.
        xqpeRemoveLexer();
        throw;
    }
    xqpeRemoveLexer();
    return tokens;
}

struct Failure {
    long id, left, right;
    std::string text;
};

// Copies what the tests need out of the exception before it is gone. Other exception types pass
// through, and a run without an error fails the test and returns zeros.
template <class F>
Failure failureOf(F run) {
    try {
        run();
    } catch (TQQueryException& e) {
        return {static_cast<long>(e.errorId()), e.leftPosition(), e.rightPosition(), e.text(0)};
    }
    ADD_FAILURE() << "no query error";
    return {};
}

TEST(XQPELexer, TokensValuesAndPositions) {
    struct Case {
        const char* query;
        std::vector<Token> want;
    };
    // Columns are pinned as the scanner reports them and are not plain offsets: abc at the start
    // gives 2 to 4, while def at the end gives 5 to 7. A leading zero makes a number DECIMAL,
    // which keeps its text, so 007 survives. Two minus signs with no line end after them scan as
    // two MINUS tokens; with a line end they open a comment.
    const Case cases[] = {
        {"abc def", {{NAME, "abc", 2, 4}, {NAME, "def", 5, 7}}},
        {"(a)", {{LPAR, "", 2, 2}, {NAME, "a", 3, 3}, {RPAR, "", 3, 3}}},
        {"/Doc[@title = \"a b\"]",
         {{SLASH, "/", 2, 2}, {NAME, "Doc", 3, 5}, {LBRACKET, "", 6, 6}, {AT, "", 7, 7}, {NAME, "title", 8, 12},
          {EQ, "=", 14, 14}, {STRING, "a b", 20, 20}, {RBRACKET, "", 20, 20}}},
        {"a < 5", {{NAME, "a", 2, 2}, {LT, "<", 4, 5}, {INTEGER, "5", 5, 5}}},
        {"a<=b", {{NAME, "a", 0, 0}, {LE, "<=", 0, 0}, {NAME, "b", 0, 0}}},
        {"'it''s'", {{NAME, "it's", 0, 0}}},
        {"\"\"\"b\"", {{STRING, "\"b", 0, 0}}},
        {"007", {{DECIMAL, "007", 0, 0}}},
        {"12", {{INTEGER, "12", 0, 0}}},
        {".5e-3 1E+3", {{DECIMAL, ".5e-3", 0, 0}, {DECIMAL, "1E+3", 0, 0}}},
        {"x -- c", {{NAME, "x", 0, 0}, {MINUS, "-", 0, 0}, {MINUS, "-", 0, 0}, {NAME, "c", 0, 0}}},
        {"--x\n", {}},
        {"UnIoN sort", {{UNION, "UnIoN", 0, 0}, {NAME, "sort", 0, 0}}},
        {"a-b @x-1 x.y", {{NAME, "a-b", 0, 0}, {AT, "", 0, 0}, {NAME, "x-1", 0, 0}, {NAME, "x.y", 0, 0}}},
        {"3.x", {{DECIMAL, "3.", 0, 0}, {NAME, "x", 0, 0}}},
        {"1..2", {{DECIMAL, "1.", 0, 0}, {DECIMAL, ".2", 0, 0}}},
        {"1Ex", {{INTEGER, "1", 0, 0}, {NAME, "Ex", 0, 0}}},
        {"ors in-x null.x", {{NAME, "ors", 0, 0}, {NAME, "in-x", 0, 0}, {NAME, "null.x", 0, 0}}},
        {"\"a\f\fb\" 'a\fb'", {{STRING, "a\f\fb", 0, 0}, {NAME, "a\fb", 0, 0}}},
        // Beyond the signed 32-bit range an integer is a decimal, never wrapped.
        {"2147483647 2147483648 99999999999",
         {{INTEGER, "2147483647", 0, 0}, {DECIMAL, "2147483648", 0, 0}, {DECIMAL, "99999999999", 0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Token> got = scan(c.query);
        // The sizes must match before the loop reads both vectors by the same index.
        ASSERT_EQ(got.size(), c.want.size()) << c.query;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.want[i].code) << c.query << " token " << i;
            EXPECT_EQ(got[i].text, c.want[i].text) << c.query << " token " << i;
            if (c.want[i].last == 0) continue;  // positions shown for the documented examples
            EXPECT_EQ(got[i].first, c.want[i].first) << c.query << " token " << i;
            EXPECT_EQ(got[i].last, c.want[i].last) << c.query << " token " << i;
        }
    }
}

TEST(XQPELexer, ErrorsCarryPositionsAndTheTokenInsert) {
    struct Case {
        const char* query;
        long id, left, right;
        const char* insert;  // null: no insert
    };
    // An illegal character raises 7144 and names itself with its position, while an unclosed
    // string raises 7143 without that insert. The sign < directly before 5 is refused, although a
    // < 5 and a<=b scan. A single form feed inside double quotes is refused too, but a doubled one
    // passes in the test above.
    const Case cases[] = {
        {"a<5", 7144, 2, 2, "'<' (2,2)"},
        {"# x", 7144, 1, 1, "'#' (1,1)"},
        {"a ! b", 7144, 3, 3, "'!' (3,3)"},
        {"\"a", 7143, 1, 1, nullptr},
        {"a \"b", 7143, 3, 3, nullptr},
        {"'x\ny'", 7143, 3, 3, nullptr},
        {"\"a\fb\"", 7144, 3, 3, "'\f' (3,3)"},
    };
    for (const Case& c : cases) {
        Failure f = failureOf([&] { scan(c.query); });
        EXPECT_EQ(f.id, c.id) << c.query;
        EXPECT_EQ(f.left, c.left) << c.query;
        EXPECT_EQ(f.right, c.right) << c.query;
        if (c.insert) EXPECT_NE(f.text.find(c.insert), std::string::npos) << c.query << ": " << f.text;
        else EXPECT_EQ(f.text.find("' ("), std::string::npos) << c.query << ": " << f.text;
    }
}

TEST(XQPELexer, SlotFreesALexerLeftBehindAndRemovesTwice) {
    // Both texts are declared first, so they outlive the lexers that read them.
    TQString first("a b"), second("c");
    xqpeInstallLexer(&first);
    xqpeInstallLexer(&second);  // the first is freed, not leaked
    std::vector<Token> none;
    xqpeRemoveLexer();
    xqpeRemoveLexer();
    // After the repeated removal a fresh lexer still installs and works.
    EXPECT_EQ(scan("c").size(), 1u);
}

class XQPEParser : public ::testing::Test {
protected:
    // Names looked up are appended to the catalogue's list across all parses of one test.
    ScriptedCatalogue catalogue;
    ParsedQuery parsed;

    // Each parse first frees the nodes of the one before, so a node pointer from an earlier call
    // must not be used after the next call.
    ExpressionWithOptionalSortBy* parse(const char* query) {
        parseQuery(query, catalogue, parsed);
        return parsed.root;
    }
    // A failed parse still leaves its nodes in parsed, which frees them at the next parse or at
    // the end of the test.
    Failure fail(const char* query) {
        return failureOf([&] { parseQuery(query, catalogue, parsed); });
    }
    // Every failed or finished parse leaves the thread without list or lexer.
    void TearDown() override { EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr); }
};

// Strips the BasicExpressionWithPredicate a basic expression arrives in.
ExpressionWithOptionalSortBy* unwrap(ExpressionWithOptionalSortBy* node) {
    // Class 49 is the wrapper; a node of another class comes back unchanged, so the cast happens
    // only after the id is known.
    return node->classId == 49 ? static_cast<BasicExpressionWithPredicate*>(node)->expression : node;
}

TEST_F(XQPEParser, FoldsPredicatesIntoOneConjunction) {
    auto* abs = static_cast<AbsolutePathExpression*>(parse("/Doc[@a = 1][@b = 2]"));
    ASSERT_EQ(abs->classId, 50);
    auto* step = static_cast<Step*>(abs->path);
    ASSERT_EQ(step->classId, 53);
    EXPECT_EQ(static_cast<ElementNodeGenerator*>(step->nodeTest)->componentTypeId, 1);
    ASSERT_NE(step->predicate, nullptr);
    // The two bracketed predicates become one predicate whose expression joins them. The word and
    // does not occur in the query; the parser supplies it.
    auto* term = static_cast<LogicalOrSetTermWithBinaryOperator*>(step->predicate->expression);
    ASSERT_EQ(term->classId, 42);
    EXPECT_STREQ(*term->op, "and");
    EXPECT_EQ(term->leftOperand->classId, 59);
    EXPECT_EQ(term->rightOperand->classId, 59);
    EXPECT_EQ(term->isCondition(), 1);
}

TEST_F(XQPEParser, SetOperatorsGroupByLevel) {
    // The bar is stored as the word UNION, so later code has one spelling to handle.
    auto* bar = static_cast<LogicalOrSetExpressionWithBinaryOperator*>(parse("Doc | Foo"));
    ASSERT_EQ(bar->classId, 41);
    EXPECT_STREQ(*bar->op, "UNION");

    // INTERSECT binds more tightly than EXCEPT, so the tree is Doc EXCEPT (Foo INTERSECT Doc) and
    // the right operand is the INTERSECT node.
    auto* except = static_cast<LogicalOrSetExpressionWithBinaryOperator*>(parse("Doc EXCEPT Foo INTERSECT Doc"));
    ASSERT_EQ(except->classId, 41);
    EXPECT_STREQ(*except->op, "EXCEPT");
    ASSERT_EQ(except->rightOperand->classId, 42);
    EXPECT_STREQ(*static_cast<LogicalOrSetTermWithBinaryOperator*>(except->rightOperand)->op, "INTERSECT");
}

TEST_F(XQPEParser, ComparisonForms) {
    // NOT cannot be applied directly to another NOT; parentheses around the inner one make it
    // legal, as the next line shows.
    EXPECT_EQ(fail("NOT NOT Doc").id, 5020);
    EXPECT_EQ(parse("NOT (NOT Doc)")->classId, 43);

    // The operator's two words are joined by a single blank, whatever blanks, comments or line
    // ends stood between them.
    auto* isNot = static_cast<ComparisonWithOperator*>(parse("@x IS  --c\n NOT NULL"));
    ASSERT_EQ(isNot->classId, 44);
    EXPECT_STREQ(*isNot->op, "IS NOT");
    EXPECT_EQ(static_cast<Literal*>(isNot->rightOperand)->kind, Literal::NULLKIND);

    // Operators made of several words keep the letter case of the query, so code that compares
    // them must ignore case.
    auto* like = static_cast<ComparisonWithOperator*>(parse("@x not like \"a%\" escape \"!\""));
    EXPECT_STREQ(*like->op, "not like");
    ASSERT_NE(like->escape, nullptr);
    EXPECT_STREQ(*like->escape, "!");

    auto* notIn = static_cast<ComparisonWithOperator*>(parse("@a Not In (1, 2)"));
    EXPECT_STREQ(*notIn->op, "Not In");
    auto* list = static_cast<InLiteralExpressions*>(notIn->rightOperand);
    // The list wrapper reports 63, the same id a plain Literal has, so this id alone does not tell
    // the two apart.
    EXPECT_EQ(list->classId, 63);
    EXPECT_EQ(list->list->expressions->size(), 2u);

    auto* between = static_cast<ComparisonWithBetween*>(parse("@a NOT between 1 and 2"));
    EXPECT_STREQ(*between->op, "NOT between");
}

TEST_F(XQPEParser, SyntaxErrorsAndRefusals) {
    struct Case {
        const char* query;
        long id;
    };
    // The catalogue is asked while the parse is running, so an unknown name can be reported before
    // a syntax error further on. In @x=>Target the attribute x is known, but the scripted
    // catalogue lets only ref be dereferenced, hence 5014 and not 7089.
    const Case cases[] = {
        {"@title = \"a\" ESCAPE \"!\"", 5020},
        {"", 5020},
        {"@*", 5019},
        {"(Doc SORTBY (@x))", 5020},
        {"Foo )", 5020},   // Foo is known: the parenthesis is the error
        {"Bar )", 7087},   // looked up before the parenthesis is refused
        {"Bar !", 7144},   // the illegal character is read before the lookup
        {"@nope = 1", 7089},
        {"@x=>Target", 5014},
        {"Doc[@a = \"open", 7143},
    };
    for (const Case& c : cases) EXPECT_EQ(fail(c.query).id, c.id) << c.query;
    Failure empty = fail("");
    // At the end of the text there is no token to name, so the insert shows empty quotes.
    EXPECT_NE(empty.text.find("'' ("), std::string::npos) << empty.text;
}

TEST_F(XQPEParser, SortByAtTheRootOnly) {
    auto* root = static_cast<ExpressionWithSortBy*>(parse("(Doc) SORTBY (@x DESCENDING, @y)"));
    ASSERT_EQ(root->classId, 38);
    ASSERT_EQ(root->sortSpecs->sortSpecs->size(), 2u);
    EXPECT_STREQ(*static_cast<SortSpec*>((*root->sortSpecs->sortSpecs)[0])->direction, "DESCENDING");
    // An entry without a direction gets ASCENDING from the parser, so later code need not handle a
    // missing one.
    EXPECT_STREQ(*static_cast<SortSpec*>((*root->sortSpecs->sortSpecs)[1])->direction, "ASCENDING");
}

TEST_F(XQPEParser, StarElementDereferenceAndEmptyLists) {
    EXPECT_EQ(parse("*")->classId, 53);
    auto* deref = static_cast<Step*>(parse("@ref=>Target"));
    ASSERT_EQ(deref->nodeTest->classId, 56);
    EXPECT_EQ(static_cast<DereferenceNodeGenerator*>(deref->nodeTest)->componentTypeId, 3);

    // An empty call has null arguments, while an empty list has a content node with an empty
    // vector. Code that walks the tree has to handle both forms.
    auto* call = static_cast<FunctionInvocation*>(unwrap(parse("f()")));
    ASSERT_EQ(call->classId, 58);
    EXPECT_EQ(call->arguments, nullptr);
    auto* list = static_cast<ListConstructor*>(unwrap(parse("[]")));
    ASSERT_EQ(list->classId, 62);
    EXPECT_EQ(list->content->items->size(), 0u);
}

TEST_F(XQPEParser, LookupsRunInTheGrammarsOrder) {
    // The expected list holds just this query's names, so no other parse may run before the
    // comparison.
    parse("Doc/Foo[@a = 1]");
    EXPECT_EQ(catalogue.lookups, (std::vector<std::string>{"Doc", "Foo", "a"}));
}

// Chains as long as the query would make trees the recursive walks cannot
// go down; they are refused at the node that goes too deep.
TEST_F(XQPEParser, RefusesTreesDeeperThanTheLimit) {
    // Each +1 adds one level to the tree. The limit lies between the 900 additions that pass and
    // the 1100 that fail, so moving it outside that range breaks this test.
    std::string shallow = "1", deep = "1";
    for (int i = 0; i < 900; ++i) shallow += "+1";
    for (int i = 0; i < 1100; ++i) deep += "+1";
    EXPECT_NE(parse(shallow.c_str()), nullptr);
    Failure f = fail(deep.c_str());
    EXPECT_EQ(f.id, 5020);
    // The refusal must carry a position in the query and not a bare zero.
    EXPECT_GT(f.right, 0);

    std::string ors = "Doc";
    for (int i = 0; i < 1100; ++i) ors += " or Doc";
    EXPECT_EQ(fail(ors.c_str()).id, 5020);
    // Right-recursive chains stop at the parser's stack limit.
    // Blanks between the signs: "--" would open a comment.
    std::string minus;
    for (int i = 0; i < 10001; ++i) minus += "- ";
    Failure stack = fail((minus + "1").c_str());
    EXPECT_EQ(stack.id, 5020);
    EXPECT_GT(stack.right, 0);
}

TEST_F(XQPEParser, ThreadsParseApart) {
    // The lambda captures nothing and uses its own catalogue and result, so the threads share no
    // test data. What is tested is that the lexer and the node list are separate for each thread.
    std::thread other([] {
        ScriptedCatalogue own;
        ParsedQuery parsed;
        parseQuery("Doc/Foo", own, parsed);
        EXPECT_EQ(parsed.root->classId, 52);
    });
    EXPECT_EQ(parse("Foo")->classId, 53);
    other.join();
}

TEST(QEClassInstance, ListLifecycle) {
    // Detaching without an installed list returns null and may be repeated.
    EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr);
    EXPECT_EQ(QEClassInstance::DetachForCurrentThread(), nullptr);
    QEClassInstance::InitializeForCurrentThread();
    // A node enters the thread's list when it is constructed, so nothing here deletes it.
    new Dot(1, 1);
    // Initializing again frees the list still installed and its nodes.
    QEClassInstance::InitializeForCurrentThread();
    auto* literal = new Literal(new TQString("x"), 1, 1);
    auto* in = new InLiteralExpressions(nullptr, 1, 1);
    EXPECT_EQ(literal->classId, 63);
    EXPECT_EQ(in->classId, 63);
    EXPECT_EQ(in->isSqlLogicalExpression() + in->isComponentTableAlias(), 0);
    PVector* list = QEClassInstance::DetachForCurrentThread();
    // Two nodes, not three: the Dot went away with the first list.
    EXPECT_EQ(list->size(), 2u);
    // This frees the nodes together with the list, so literal and in are invalid from here on.
    QEClassInstance::deleteInstanceList(list);
    // Without a list a node is refused rather than leaked.
    EXPECT_THROW(new Dot(1, 1), TQQueryException);
}

}  // namespace
