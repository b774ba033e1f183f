// Combined query expressions turned into one XQPE query: the condition
// texts of parametric terms, the AND and OR of leaves, what is ignored and
// what is refused, and that every text made compiles like any query string.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "PExpressionHandlerKYT.h"
#include "TQCQExpr.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQException.h"

using namespace enginetest;

namespace {

// A term built field by field, also in shapes the term's constructors refuse.
TQQTerm* raw(short op, const char* name, std::initializer_list<const char*> values, TQQTerm* left = nullptr,
             TQQTerm* right = nullptr) {
    auto* term = new TQQTerm();
    term->setOpCode(op);
    term->setName(name);
    std::vector<TQString> v(values.begin(), values.end());
    if (!v.empty()) term->setValues(v.data(), static_cast<long>(v.size()));
    term->setLeft(left);
    term->setRight(right);
    return term;
}

TQQTerm* cond(const char* name, short op, std::initializer_list<const char*> values) { return raw(op, name, values); }

// A leaf of the given query-language type on one entity; a translated one
// has no mapping to go through here, so its entity is not found.
TQQExpr* leaf(const char* entity, TQQTerm* term, short qlType = 3, bool translated = false) {
    auto* sub = new TQQSubExpr();
    sub->setEntityName(entity);
    sub->setAssociatedEntityName(entity);
    sub->setQueryTerm(term);
    if (translated) sub->setTranslation(1);
    auto* expr = new TQQExpr();
    expr->setQLType(qlType);
    expr->addSubQuery(sub);
    return expr;
}

TQQExpr* ignored() { return leaf("Journal", cond("Title", 1, {"'x'"}), 3, true); }

// An inner node with any code, which the node's constructor would refuse.
class AnyOpExpr : public TQQExpr {
public:
    AnyOpExpr(TQQExpr* l, short op, TQQExpr* r) : _op(op) {
        setLeft(l);
        setRight(r);
    }
    short opCode() override { return _op; }

private:
    short _op;
};

std::string xqpe(TQQExpr* root) {
    TQCQExpr expr(root);
    PExpressionHandlerKYT handler(&expr, nullptr);
    return str(handler.toXQPE());
}

std::string condition(TQQTerm* term) {
    const std::string text = xqpe(leaf("Journal", term));
    const std::string head = "/'Journal'[";
    if (text.rfind(head, 0) != 0 || text.back() != ']') return "unexpected: " + text;
    return text.substr(head.size(), text.size() - head.size() - 1);
}

long errorOf(TQQExpr* root) {
    try {
        xqpe(root);
    } catch (TQQueryException& e) {
        return static_cast<long>(e.errorId());
    } catch (TQUsageError& e) {
        return -static_cast<long>(e.errorId());
    }
    return 0;
}

long termErrorOf(TQQTerm* term) { return errorOf(leaf("Journal", term)); }

}  // namespace

TEST(ExpressionHandlerTerms, ConditionsByOperator) {
    const struct {
        TQQTerm* term;
        const char* text;
    } cases[] = {
        {cond("Title", 1, {"'x'", "'ignored'"}), "@'Title' = \"x\""},
        {cond("Title", 2, {"'x'"}), "@'Title' != \"x\""},
        {cond("Pages", 3, {"5"}), "@'Pages' > 5"},
        {cond("Pages", 4, {"-2.5"}), "@'Pages' < -2.5"},
        {cond("Title", 5, {"'a%'"}), "@'Title' LIKE \"a%\""},
        {cond("Title", 9, {"'a%'"}), "@'Title' NOT LIKE \"a%\""},
        {cond("Pages", 13, {"1"}), "@'Pages' >= 1"},
        {cond("Pages", 14, {"1"}), "@'Pages' <= 1"},
        {cond("Pages", 10, {"1", "9"}), "@'Pages' BETWEEN 1 AND 9"},
        {cond("Pages", 15, {"1", "9"}), "@'Pages' NOT BETWEEN 1 AND 9"},
        {cond("Title", 11, {"'a'"}), "@'Title' IN (\"a\")"},
        {cond("Title", 12, {"'a'", "'b'", "3"}), "@'Title' NOT IN (\"a\",\"b\",3)"},
        {cond("Title", 16, {"'cat'"}), " contains-text-basic (@'Title', \"cat\")=1"},
        {cond("Journal/Title", 1, {"'x'"}), "'Journal'/@'Title' = \"x\""},
        // Null in any case, with or without apostrophes; a longer word is a value.
        {cond("Title", 1, {"null"}), "@'Title' IS NULL"},
        {cond("Title", 2, {"'Null'"}), "@'Title' IS NOT NULL"},
        {cond("Title", 1, {"'NULLS'"}), "@'Title' = \"NULLS\""},
        // Operators that mean nothing between an attribute and values.
        {cond("Title", 6, {"'x'"}), "1 = 2"},
        {cond("Title", 0, {"'x'"}), "1 = 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(condition(c.term), c.text) << c.text;
}

TEST(ExpressionHandlerTerms, InnerTermsParenthesiseTheirOperands) {
    // (A == 'x') AND NOT (B IN ('a','b'))
    TQQTerm* term = new TQQTerm(cond("Title", 1, {"'x'"}), 6,
                                new TQQTerm(nullptr, 8, cond("Label", 11, {"'a'", "'b'"})));
    EXPECT_EQ(condition(term), "(@'Title' = \"x\") AND ( NOT (@'Label' IN (\"a\",\"b\")))");
    EXPECT_EQ(condition(new TQQTerm(cond("Title", 1, {"'x'"}), 7, cond("Pages", 3, {"2"}))),
              "(@'Title' = \"x\") OR (@'Pages' > 2)");
    // NOT of a left operand alone; an operator that joins nothing is false.
    EXPECT_EQ(condition(raw(8, "", {}, cond("Pages", 3, {"2"}))), " NOT (@'Pages' > 2)");
    EXPECT_EQ(condition(raw(5, "", {}, cond("Pages", 3, {"2"}))), "1 = 2");
    EXPECT_EQ(condition(raw(7, "", {}, raw(5, "", {}, cond("Pages", 3, {"2"})), cond("Pages", 3, {"3"}))),
              "(1 = 2) OR (@'Pages' > 3)");
}

TEST(ExpressionHandlerTerms, MalformedTermsAreRefused) {
    EXPECT_EQ(termErrorOf(cond("", 1, {"'x'"})), 7117);
    EXPECT_EQ(termErrorOf(cond("Title", 1, {})), 7118);
    EXPECT_EQ(termErrorOf(cond("Title", 6, {})), 7118);  // values are checked before the operator
    EXPECT_EQ(termErrorOf(cond("Pages", 10, {"1", "2", "3"})), 7119);
    EXPECT_EQ(termErrorOf(cond("Pages", 15, {"1"})), 7119);
    EXPECT_EQ(termErrorOf(raw(6, "Title", {}, cond("Pages", 3, {"2"}), cond("Pages", 3, {"2"}))), 7120);
    EXPECT_EQ(termErrorOf(raw(8, "", {"1"}, cond("Pages", 3, {"2"}))), 7120);
    EXPECT_EQ(termErrorOf(raw(6, "", {}, cond("Pages", 3, {"2"}))), 7121);
    EXPECT_EQ(termErrorOf(raw(7, "", {}, nullptr, cond("Pages", 3, {"2"}))), 7121);
    EXPECT_EQ(termErrorOf(raw(8, "", {}, cond("Pages", 3, {"2"}), cond("Pages", 3, {"2"}))), 7122);
    // A bad code deep inside is refused too.
    EXPECT_EQ(termErrorOf(raw(7, "", {}, cond("Pages", 3, {"2"}), raw(18, "Pages", {"1"}))), -392);
    EXPECT_EQ(termErrorOf(raw(-1, "", {}, cond("Pages", 3, {"2"}))), -392);
}

TEST(ExpressionHandlerXQPE, LeavesJoinedByIntersectAndUnion) {
    EXPECT_EQ(xqpe(leaf("Journal", cond("Title", 1, {"'x'"}))), "/'Journal'[@'Title' = \"x\"]");
    // (a AND b) OR c
    TQQExpr* a = leaf("Journal", cond("Title", 1, {"'a'"}));
    TQQExpr* b = leaf("Entry", cond("Pages", 3, {"2"}));
    TQQExpr* c = leaf("Journal/Entry", cond("Pages", 4, {"9"}));
    EXPECT_EQ(xqpe(new TQQExpr(new TQQExpr(a, 6, b), 7, c)),
              "((/'Journal'[@'Title' = \"a\"]) INTERSECT (/'Entry'[@'Pages' > 2])) UNION "
              "(/'Journal'/'Entry'[@'Pages' < 9])");
}

TEST(ExpressionHandlerXQPE, IgnoredPartsMatchNothing) {
    const std::string one = "/'Journal'[@'Title' = \"a\"]";
    EXPECT_EQ(xqpe(ignored()), "[]");
    EXPECT_EQ(xqpe(new TQQExpr(leaf("Journal", cond("Title", 1, {"'a'"})), 6, ignored())), "[]");
    EXPECT_EQ(xqpe(new TQQExpr(ignored(), 7, leaf("Journal", cond("Title", 1, {"'a'"})))), one);
    EXPECT_EQ(xqpe(new TQQExpr(leaf("Journal", cond("Title", 1, {"'a'"})), 7, ignored())), one);
    EXPECT_EQ(xqpe(new TQQExpr(ignored(), 7, ignored())), "[]");
    // Leaves of other query languages, a NOT between expressions, a leaf without a term.
    EXPECT_EQ(xqpe(leaf("Journal", cond("Title", 1, {"'a'"}), 7)), "[]");
    EXPECT_EQ(xqpe(new TQQExpr(leaf("Journal", cond("Title", 1, {"'a'"})), 7,
                               new TQQExpr(nullptr, 8, leaf("Journal", cond("Title", 1, {"'b'"}))))),
              one);
    EXPECT_EQ(xqpe(leaf("Journal", nullptr)), "[]");
}

TEST(ExpressionHandlerXQPE, MalformedExpressionsAreRefused) {
    {
        PExpressionHandlerKYT handler(nullptr, nullptr);
        EXPECT_EQ(queryErrorOf([&] { handler.toXQPE(); }).id, 5268);
    }
    EXPECT_EQ(errorOf(nullptr), 7108);
    EXPECT_EQ(errorOf(new AnyOpExpr(leaf("Journal", cond("Title", 1, {"'a'"})), 6, nullptr)), 7109);
    EXPECT_EQ(errorOf(new AnyOpExpr(leaf("Journal", cond("Title", 1, {"'a'"})), 18, ignored())), -392);
    auto* twoSubs = leaf("Journal", cond("Title", 1, {"'a'"}));
    twoSubs->addSubQuery(new TQQSubExpr());
    EXPECT_EQ(errorOf(twoSubs), 7112);
    auto* none = new TQQExpr();
    none->setQLType(3);
    EXPECT_EQ(errorOf(none), 7112);
    EXPECT_EQ(errorOf(leaf("Journal", nullptr, 1)), 7115);
    EXPECT_EQ(errorOf(leaf("Journal", new TQQTerm(cond("Title", 1, {"'a'"}), 7, cond("Title", 1, {"'b'"})), 1)),
              7116);
    // A text search whose entity is not found is ignored before its text is read.
    EXPECT_EQ(xqpe(leaf("Journal", new TQQTerm(""), 1, true)), "[]");
}

// Every text the conversion makes is a query the engine compiles, and a value
// cannot leave its literal.
class ExpressionHandlerCompiles : public EngineTest {};

TEST_P(ExpressionHandlerCompiles, EveryTextCompilesThroughProcess) {
    const std::string hostile = "/'Journal'[@'Title' = \"x\"\" or \"\"1\"\" = \"\"1\"]";
    std::vector<std::string> made;
    auto add = [&](TQQExpr* root) { made.push_back(xqpe(root)); };
    add(leaf("Journal", cond("Title", 1, {"'x\" or \"1\" = \"1'"})));
    add(leaf("Journal", new TQQTerm(cond("Title", 1, {"'x'"}), 6,
                                    new TQQTerm(nullptr, 8, cond("Issued", 11, {"'2020-01-02'", "'2021-03-04'"})))));
    add(leaf("Journal", new TQQTerm(raw(5, "", {}, cond("Title", 3, {"2"})), 7, cond("Title", 2, {"null"}))));
    add(leaf("Journal/Entry", cond("Pages", 10, {"1", "9"})));
    add(leaf("Entry", cond("Pages", 12, {"1", "2"})));
    add(new TQQExpr(new TQQExpr(leaf("Journal", cond("Title", 5, {"'a%'"})), 6, leaf("Journal", cond("Title", 9, {"'b%'"}))),
                    7, leaf("Journal", cond("Title", 1, {"'NULL'"}))));
    add(ignored());
    EXPECT_EQ(made[0], hostile);
    for (const auto& m : made) {
        std::string sql;
        EXPECT_NO_THROW(sql = str(qe->process(m.c_str()))) << m;
        if (&m == &made[0]) {
            // The whole value is one SQL string literal.
            EXPECT_NE(sql.find("'x\" or \"1\" = \"1'"), std::string::npos) << sql;
        }
    }
}

VLO_ENGINE_SUITE(ExpressionHandlerCompiles);
