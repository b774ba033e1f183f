// Federated query strings into expression trees: the worked examples, the
// binding of AND and OR, the operators accepted, and the refusals with the
// text they carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PQueryStringFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"

namespace {

std::string s(const TQString& t) { return static_cast<const char*>(t); }

// A term tree as text: leaves "name code value[s]", inner nodes "OR(l, r)".
std::string show(TQQTerm* t) {
    if (t == nullptr) return "null";
    if (t->getLeft() != nullptr || t->getRight() != nullptr)
        return std::string(t->getOpCode() == 7 ? "OR" : "AND") + "(" + show(t->getLeft()) + ", " +
               show(t->getRight()) + ")";
    if (s(t->getStringTerm()).size() != 0) return "text:" + s(t->getStringTerm());
    std::string out = s(t->getName()) + " " + std::to_string(t->getOpCode());
    if (t->hasMultiValues() != 0) {
        long n = 0;
        std::unique_ptr<TQString[]> values(t->getValues(n));
        for (long i = 0; i < n; ++i) out += " " + s(values[i]);
    } else {
        out += " " + s(t->getValue());
    }
    return out;
}

std::string option(TQQSubExpr* sub, const char* name) {
    std::unique_ptr<TQNVPair> p(sub->getOption(name));
    return p == nullptr ? "-" : s(static_cast<TQString>(p->getValue()));
}

struct Refusal {
    unsigned long id = 0;
    std::string text;
};

Refusal refusalOf(const char* query) {
    Refusal r;
    try {
        delete PQueryStringFed::parse(query);
    } catch (const TQExceptionBase& e) {
        r.id = e.errorId();
        r.text = e.text(0);
    }
    return r;
}

TEST(FedQueryString, WorkedParametricExample) {
    std::unique_ptr<TQQExpr> e(PQueryStringFed::parse(
        "PARAMETRIC_SEARCH=(ENTITY=Journal,MAX_RESULTS=20,COND=(Title == 'Annual report' AND Year >= "
        "2001));OPTION=(CONTENT=ATTRONLY)"));
    EXPECT_EQ(e->getQLType(), 3);
    ASSERT_EQ(e->subQueryCount(), 1);
    std::unique_ptr<TQNVPair> content(e->getOption("CONTENT"));
    EXPECT_EQ(s(static_cast<TQString>(content->getValue())), "ATTRONLY");
    TQQSubExpr* sub = e->getSubQuery(0);
    EXPECT_EQ(sub->isTranslation(), 1);
    EXPECT_EQ(s(sub->getEntityName()), "Journal");
    EXPECT_EQ(option(sub, "MAX_RESULTS"), "20");
    EXPECT_EQ(sub->optionCount(), 2);
    EXPECT_EQ(show(sub->getQueryTerm()), "AND(Title 1 'Annual report', Year 13 2001)");
}

TEST(FedQueryString, WorkedTextExampleAndJoins) {
    std::unique_ptr<TQQExpr> t(PQueryStringFed::parse(
        "TEXT_SEARCH=(COND=('annual report'));OPTION=(SEARCH_INDEX=(TXIDX1,TXIDX2);MAX_RESULTS=50;TIME_LIMIT=30)"));
    EXPECT_EQ(t->getQLType(), 1);
    ASSERT_EQ(t->subQueryCount(), 2);
    for (long i = 0; i < 2; ++i) {
        TQQSubExpr* sub = t->getSubQuery(i);
        EXPECT_EQ(s(sub->getEntityName()), "TXIDX" + std::to_string(i + 1));
        EXPECT_EQ(show(sub->getQueryTerm()), "text:annual report");
        EXPECT_EQ(option(sub, "MAX_RESULTS"), "50");
        EXPECT_EQ(option(sub, "TIME_LIMIT"), "30");
    }
    const std::string p = "PARAMETRIC_SEARCH=(ENTITY=Journal,COND=(Year >= 2001))";
    const std::string x = "TEXT_SEARCH=(COND=('annual report'));OPTION=(SEARCH_INDEX=TXIDX1)";
    struct Case {
        std::string query;
        short code;
    } cases[] = {{p + " AND " + x, 6}, {x + " AND " + p, 6}, {p + " OR " + x, 7}, {p + "\n" + x, 7}};
    for (const Case& c : cases) {
        std::unique_ptr<TQQExpr> e(PQueryStringFed::parse(c.query.c_str()));
        ASSERT_NE(e->left(), nullptr) << c.query;
        EXPECT_EQ(e->opCode(), c.code) << c.query;
        EXPECT_EQ(e->left()->getQLType(), 3) << c.query;
        EXPECT_EQ(e->right()->getQLType(), 1) << c.query;
    }
}

TEST(FedQueryString, Conditions) {
    struct Case {
        const char* cond;
        const char* tree;
    } cases[] = {
        {"a == 1 OR b == 2 AND c == 3", "OR(a 1 1, AND(b 1 2, c 1 3))"},
        {"(a == 1 OR b == 2) AND c == 3", "AND(OR(a 1 1, b 1 2), c 1 3)"},
        {"a == 1 OR b == 2 OR c == 3", "OR(OR(a 1 1, b 1 2), c 1 3)"},
        {"Title=='x'", "Title 1 'x'"},
        {"'Title' == 'x'", "Title 1 'x'"},
        {"Year BETWEEN 2001 2005", "Year 10 2001 2005"},
        {"Kind IN ('a','b')", "Kind 11 'a' 'b'"},
        {"Brand == 'ORDER AND x'", "Brand 1 'ORDER AND x'"},
        {"", "null"},
    };
    for (const Case& c : cases) {
        const std::string q = std::string("PARAMETRIC_SEARCH=(COND=(") + c.cond + "))";
        std::unique_ptr<TQQExpr> e(PQueryStringFed::parse(q.c_str()));
        TQQTerm* term = e->getSubQuery(0)->getQueryTerm();
        EXPECT_EQ(std::string(c.cond).empty() ? (term->isLeaf() != 0 && s(term->getName()).empty() ? "null" : "x")
                                               : show(term),
                  c.tree)
            << c.cond;
    }
}

TEST(FedQueryString, Refusals) {
    struct Case {
        const char* query;
        unsigned long id;
        const char* tail;
    } cases[] = {
        {"PARAMETRIC_SEARCH=(COND=(Title = 'x'))", 408, " [=]"},
        {"PARAMETRIC_SEARCH=(COND=(Title != 'x'))", 408, " [!=]"},
        {"PARAMETRIC_SEARCH=(COND=(Kind IN ()))", 408, " [IN]"},
        {"PARAMETRIC_SEARCH=(COND=(Year BETWEEN 2001 AND 2005))", 408, " [BETWEEN]"},
        {"PARAMETRIC_SEARCH=(COND=(a == 1)) AND PARAMETRIC_SEARCH=(COND=(b == 1)) AND "
         "TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=I)",
         303, " []"},
        {"PARAMETRIC_SEARCH=(COND=(a == 1)) OR PARAMETRIC_SEARCH=(COND=(b == 1))", 303, " [PARAMETRIC_SEARCH]"},
        {"parametric_search=(COND=(a == 1))", 303, " [parametric_search]"},
        {"PARAMETRIC_SEARCH=(COND=(a == 1));OPTION=(CONTENT=idonly)", 408, " [idonly]"},
        {"PARAMETRIC_SEARCH=(COND=a == 1)", 405, ""},
        {"PARAMETRIC_SEARCH=(COND=)", 331, ""},
        {"PARAMETRIC_SEARCH=(ENTITY=J)", 331, ""},
        {"PARAMETRIC_SEARCH=(COND=(a == 1));OPTION=", 407, ""},
        {"TEXT_SEARCH=(COND=(x))", 406, " [SEARCH_INDEX]"},
        {"TEXT_SEARCH=(COND=(x));OPTION=(MAX_RESULTS=3)", 406, " [SEARCH_INDEX]"},
        {"TEXT_SEARCH=(COND=);OPTION=(SEARCH_INDEX=I)", 405, ""},
    };
    for (const Case& c : cases) {
        const Refusal r = refusalOf(c.query);
        EXPECT_EQ(r.id, c.id) << c.query;
        // The bracketed part closes the message text.
        const std::string tail = c.tail;
        if (!tail.empty()) {
            EXPECT_NE(r.text.find(tail + " "), std::string::npos) << c.query << " -> " << r.text;
        }
    }
    EXPECT_EQ(refusalOf("PARAMETRIC_SEARCH=(COND=(Kind IN ('a',,'b')))").id, 303u);
}

TEST(FedQueryString, TextVariants) {
    std::unique_ptr<TQQExpr> assoc(
        PQueryStringFed::parse("TEXT_SEARCH=(COND=('it''s'));OPTION=(ASSOCIATED_ENTITY=JOURNAL;TIME_LIMIT=9)"));
    ASSERT_EQ(assoc->subQueryCount(), 1);
    TQQSubExpr* sub = assoc->getSubQuery(0);
    EXPECT_EQ(s(sub->getEntityName()), "");
    EXPECT_EQ(s(sub->getAssociatedEntityName()), "JOURNAL");
    EXPECT_EQ(show(sub->getQueryTerm()), "text:it''s");
    EXPECT_EQ(sub->optionCount(), 1);
    EXPECT_EQ(option(sub, "TIME_LIMIT"), "9");
    std::unique_ptr<TQQExpr> none(PQueryStringFed::parse("TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=)"));
    EXPECT_EQ(none->subQueryCount(), 0);
    std::unique_ptr<TQQExpr> empty(PQueryStringFed::parse("PARAMETRIC_SEARCH=()"));
    EXPECT_EQ(empty->subQueryCount(), 0);
}

}  // namespace
