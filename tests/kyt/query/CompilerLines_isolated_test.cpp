// The trace and debug lines the SQL tree writes: entry and exit of a scope,
// the line before an owned text is freed, the line of an exception passing
// through, and the freeing of a product's right operand text. Its own
// executable: the compiler's logger is made once for the process, over the
// capturing factory installed before its first use.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "PVector.h"
#include "QEClassInstance.h"
#include "SqlConditions.h"
#include "SqlLogicalExpression.h"
#include "SqlTreeFixture.h"
#include "SqlValues.h"
#include "XQPEOperatorNodes.h"
#include "TQLogAccessor.h"

namespace {

using Lines = std::vector<std::string>;

// Process-wide: the compiler's logger keeps the log it was first given.
vlotest::CapturingFactory& capture() {
    static vlotest::CapturingFactory factory;
    return factory;
}

std::string addressOf(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// Lines of the compiler all carry the connector's empty user, session and
// log-id prefix.
std::string line(const std::string& text) { return "?-?-?-" + text; }

class CompilerLines : public SqlTree {
protected:
    Lines& lines = capture().log.lines;
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&capture());
        SqlTree::SetUp();
        lines.clear();
    }
};

}  // namespace

TEST_F(CompilerLines, TheSweepWritesEachDeletionAndDestructorsTheirOwn) {
    auto* literal = new SqlLiteral(new TQString("x"));
    auto* comparison = new ComparisonWithOperator(nullptr, str("="), nullptr, str("!"), 1, 5);
    const std::string text = addressOf(literal->text);
    const std::string op = addressOf(comparison->op);
    const std::string escape = addressOf(comparison->escape);
    PVector* list = QEClassInstance::DetachForCurrentThread();
    lines.clear();
    QEClassInstance::deleteInstanceList(list);
    const std::string sweep = "  PQUERYENGINEKYT::CLEANUPTREES()=> about to delete addr: ";
    const std::string dtor = "COMPARISONWITHOPERATOR::~COMPARISONWITHOPERATOR()";
    EXPECT_EQ(lines, (Lines{line(sweep + addressOf(literal)), line("+ SQLLITERAL::~SQLLITERAL()"),
                            line("  SQLLITERAL::~SQLLITERAL()=> about to delete addr: " + text),
                            line("- SQLLITERAL::~SQLLITERAL()"), line(sweep + addressOf(comparison)),
                            line("+ " + dtor), line("  " + dtor + "=> about to delete addr: " + op),
                            line("  " + dtor + "=> about to delete addr: " + escape), line("- " + dtor),
                            line(sweep + addressOf(list))}));

    lines.clear();
    QEClassInstance::InitializeForCurrentThread();
    EXPECT_EQ(lines, (Lines{line("+ QEClassInstance::InitializeForCurrentThread()"),
                            line("- QEClassInstance::InitializeForCurrentThread()")}));
}

TEST_F(CompilerLines, AProductWritesTheFreeingOfItsRightOperandsText) {
    auto* product = new SqlArithmeticTermWithBinaryOperator(new SqlLiteral(2L), str("*"), new SqlLiteral(3L));
    EXPECT_EQ(text(product->toString(&qe)), "2 * 3");
    const std::string scope = "SQLARITHMETICTERMWITHBINARYOPERATOR::TOSTRING(qe)";
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], line("+ " + scope));
    const std::string freed = line("  " + scope + "=> about to delete addr: 0x");
    EXPECT_EQ(lines[1].substr(0, freed.size()), freed);
    EXPECT_EQ(lines[2], line("- " + scope));
}

TEST_F(CompilerLines, AnExceptionPassingThroughIsWrittenBeforeTheExit) {
    auto* sum = new SqlArithmeticExpressionWithBinaryOperator(
        new SqlLiteral(1L), str("+"), new SqlParenthesizedLogicalExpression(new SqlLogicalTautology()));
    EXPECT_EQ(errorOf([&] { sum->toStringNoAlias(&qe); }).first, 5002);
    const std::string scope = "SQLARITHMETICEXPRESSIONWITHBINARYOPERATOR::TOSTRINGNOALIAS(qe)";
    const Lines framed = {line("+ " + scope), line("  " + scope + "=> !!!WARNING: EXCEPTION PROPAGATED!!!"),
                          line("- " + scope)};
    // The throw's own error lines sit between; the frame's come in order.
    size_t at = 0;
    for (const std::string& l : lines)
        if (at < framed.size() && l == framed[at]) ++at;
    EXPECT_EQ(at, framed.size()) << ::testing::PrintToString(lines);
}
