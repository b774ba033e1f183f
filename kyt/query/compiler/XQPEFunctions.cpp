// Translating function invocations: the text-search functions, the version
// functions, the date and time functions and every other SQL function.
#include <cctype>
#include <memory>
#include <string>

#include "ComponentTableAlias.h"
#include "LUDatetimeMap.h"
#include "PQueryEngineKYT.h"
#include "PQuerySyntaxExceptionKYT.h"
#include "PQueryUtilKYT.h"
#include "PSimpleTextGenerateKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "SqlConditions.h"
#include "SqlContext.h"
#include "SqlFrom.h"
#include "SqlResults.h"
#include "SqlStatement.h"
#include "SqlValues.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"
#include "TQString.h"
#include "XQPEBasicNodes.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "XQPEOperatorNodes.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"

namespace {
// SCOPE names the trace lines, while WHERE is the function name that the raised errors carry as
// their location.
constexpr const char* SCOPE = "FUNCTIONINVOCATION::GETSQL(-)";
constexpr const char* WHERE = "FunctionInvocation::getSql";

// Names compare without regard to case, so "Score" and "SCORE" take the same path below.
bool is(const TQString& name, const char* other) { return equalsIgnoreCase(static_cast<const char*>(name), other); }

// The language's own function names, which need not be SQL identifiers.
bool isLanguageName(const TQString& name) {
    // All but "score" contain a "-", which isSqlIdentifier refuses, so getSql has to ask for these
    // names separately.
    static constexpr const char* NAMES[] = {"contains-text", "contains-text-tabra", "contains-text-oracle",
                                            "contains-text-basic", "score", "score-tabra", "score-oracle",
                                            "score-basic", "current-version", "latest-version", "LU-DATE",
                                            "LU-TIME", "LU-TIMESTAMP"};
    for (const char* n : NAMES)
        if (is(name, n)) return true;
    return false;
}

// A letter or "_", then letters, digits, "_" and ".": nothing that could
// end the name or start a comment in the SQL text.
bool isSqlIdentifier(const TQString& name) {
    // For example, "pkg.my_fn2" passes, while "2fn", "f(x" and "a--b" are refused, as is an empty
    // name.
    const char* s = static_cast<const char*>(name);
    const unsigned long n = name.length();
    if (n == 0) return false;
    auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(static_cast<unsigned char>(s[0])) && s[0] != '_') return false;
    for (unsigned long i = 1; i < n; ++i) {
        // Read as unsigned, a byte above 127 falls into none of the ranges, so accented letters
        // are refused too.
        const auto c = static_cast<unsigned char>(s[i]);
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '.') return false;
    }
    return true;
}

// The single string literal a search value is written as, or null.
Literal* searchLiteral(ExpressionWithOptionalSortBy* argument) {
    // The class id is tested before each cast, since the casts themselves check nothing. A
    // predicate on the literal also disqualifies it, and the caller then leaves the argument as it
    // is.
    if (!xqpe::isA(argument, 49)) return nullptr;
    auto* wrapped = static_cast<BasicExpressionWithPredicate*>(argument);
    if (wrapped->predicate || !xqpe::isA(wrapped->expression, 63)) return nullptr;
    return static_cast<Literal*>(wrapped->expression);
}

// Single quotes around terms become double quotes; a doubled single quote
// inside a term stays. An unclosed term is refused.
TQString quotesPass(const TQString& value, Literal* literal) {
    // One pass with one state: expectingOpen is true outside a term and false inside. For example,
    // 'it''s' & 'b' becomes "it''s" & "b".
    std::string text(static_cast<const char*>(value), value.length());
    bool expectingOpen = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\'') continue;
        if (expectingOpen) {
            text[i] = '"';
            expectingOpen = false;
        } else if (i + 1 < text.size() && text[i + 1] == '\'') {
            // Steps over the second quote of the pair, which the next round would otherwise take
            // for the end of the term.
            ++i;
        } else {
            text[i] = '"';
            expectingOpen = true;
        }
    }
    // Still inside a term after the last character. The text ''' ends here: its first quote opens,
    // and the other two count as a doubled quote.
    if (!expectingOpen) {
        xqpe::debug(SCOPE, "Incorrect text search value: unterminated single-quoted term.");
        vloRaiseKYT(xqpe::queryError(5015, literal->getLeft(), literal->getRight()), xqpe::inSemantics(WHERE));
    }
    return TQString(text.data(), text.size());
}

// The name a text-search function goes by on the database kind: the forms
// of the other kind are refused, and a kind's own form goes by the plain
// name.
TQString backendFunctionName(const TQString& written, bool tabra) {
    // The "-basic" names pass through unchanged on either kind. Errors carry the name as the query
    // wrote it, so written is kept apart from local.
    TQString local = written;
    auto refuse = [&] {
        TQLogMessageInserts inserts;
        inserts.insert(written);
        vloRaiseKYT(xqpe::queryError(7227, inserts, 0, 0), xqpe::inSemantics(WHERE));
    };
    if (tabra) {
        if (is(local, "score-oracle") || is(local, "contains-text-oracle")) refuse();
        if (is(local, "score-tabra")) local = "score";
        else if (is(local, "contains-text-tabra")) local = "contains-text";
    } else {
        // Without tabra even the plain names are refused: "score" raises 7227, while
        // "score-oracle" is accepted and becomes "score".
        if (is(local, "score") || is(local, "score-tabra") || is(local, "contains-text") ||
            is(local, "contains-text-tabra"))
            refuse();
        if (is(local, "score-oracle")) local = "score";
        else if (is(local, "contains-text-oracle")) local = "contains-text";
    }
    return local;
}

// A text-search function's search-text argument: the basic syntax's text
// generated into the database's own (`basic`), a native text's quotes
// doubled (`native`); any other argument as it is.
ExpressionWithOptionalSortBy* textSearchArgument(ExpressionWithOptionalSortBy* node, PQueryEngineKYT* qe, bool basic,
                                                 bool native, bool tabra, bool phrase) {
    // Anything but a plain literal gives null here and is returned untouched at the end, so only
    // text written directly in the query is converted.
    Literal* literal = searchLiteral(node);
    if (literal && basic) {
        if (literal->kind != Literal::STRING)
            vloRaiseKYT(xqpe::queryError(5016, literal->getLeft(), literal->getRight()), xqpe::inSemantics(WHERE));
        KYTDBType kind = qe->getDBType();
        TQString generated;
        // A syntax error of the generator is turned into query error 5015 with the generator's
        // message, placed at the literal's positions in the query.
        try {
            PSimpleTextGenerateKYT generator(&kind);
            generated = generator.Generate(literal->text ? *literal->text : TQString(), phrase ? 1 : 0);
        } catch (PQuerySyntaxExceptionKYT& e) {
            TQQueryException error(e.text(0), 5015, literal->getLeft(), literal->getRight());
            vloPrepareThrow(error, PThrowSite{xqpe::SEMANTICS_FILE, WHERE, 0});
            throw error;
        }
        // A new literal takes the place of the parsed one, which keeps its text. It has the same
        // positions, so later errors still point at the query.
        auto* replaced = new Literal(new TQString(generated), literal->getLeft(), literal->getRight());
        replaced->doubleQuotes = 1;
        return replaced;
    }
    if (literal && native) {
        // A literal that is not a string is an error on tabra only; otherwise it falls through and
        // is passed on as written.
        if (literal->kind != Literal::STRING) {
            if (tabra)
                vloRaiseKYT(xqpe::queryError(5016, literal->getLeft(), literal->getRight()), xqpe::inSemantics(WHERE));
        } else {
            TQString value = literal->text ? *literal->text : TQString();
            // The doubling has to come before quotesPass, or the double quotes that quotesPass
            // puts around the terms would be doubled as well. For example, 'a "b"' becomes 'a
            // ""b""' and then "a ""b""".
            PQueryUtilKYT::TQStringReplace(value, "\"", "\"\"");
            auto* replaced =
                new Literal(new TQString(quotesPass(value, literal)), literal->getLeft(), literal->getRight());
            replaced->doubleQuotes = 0;
            return replaced;
        }
    }
    return node;
}
}  // namespace

namespace {
// Both operands of a two-operand node may stand as arguments.
template <class Node>
int operandsChecked(QEClassInstance* node) {
    // The cast is unchecked: the caller must choose Node to fit the class id. Each operand goes
    // back through checkArgument, so nested operators are followed to their leaves.
    auto* n = static_cast<Node*>(node);
    return FunctionInvocation::checkArgument(n->leftOperand) && FunctionInvocation::checkArgument(n->rightOperand);
}
}  // namespace

// Walks down the node by class id and returns 1 if it may stand as an argument. A class without a
// case is refused, comparisons (44 and 45) among them, even deep inside an operand.
int FunctionInvocation::checkArgument(QEClassInstance* node) {
    return xqpe::traced("FUNCTIONINVOCATION::CHECKARGUMENT", [&]() -> int {
        // Null counts as allowed, so optional parts such as a missing predicate can be handed in
        // without a test.
        if (!node) return 1;
        switch (node->classId) {
        case 41: return operandsChecked<LogicalOrSetExpressionWithBinaryOperator>(node);
        case 42: return operandsChecked<LogicalOrSetTermWithBinaryOperator>(node);
        case 46: return operandsChecked<ArithmeticExpressionWithBinaryOperator>(node);
        case 47: return operandsChecked<ArithmeticTermWithBinaryOperator>(node);
        case 43: return checkArgument(static_cast<SequencedValueWithUnaryOperator*>(node)->operand);
        case 48: return checkArgument(static_cast<ArithmeticFactorWithUnaryOperator*>(node)->operand);
        // The predicate is checked like the expression, so one that holds a comparison makes the
        // whole argument fail.
        case 49: {
            auto* n = static_cast<BasicExpressionWithPredicate*>(node);
            return checkArgument(n->expression) && checkArgument(n->predicate);
        }
        case 50: return checkArgument(static_cast<AbsolutePathExpression*>(node)->path);
        case 51: {
            auto* n = static_cast<SpecialPathExpression*>(node);
            return n->path ? checkArgument(n->path) : checkArgument(n->expression);
        }
        // Where there is a right step, it alone decides and the left path is not looked at.
        case 52: {
            auto* n = static_cast<ComplexPath*>(node);
            return n->rightStep ? checkArgument(n->rightStep) : checkArgument(n->leftPath);
        }
        case 53: return checkArgument(static_cast<Step*>(node)->nodeTest);
        // These classes are accepted without looking further into them; 63 is the literal.
        case 55:
        case 58:
        case 63: return 1;
        case 59: return checkArgument(static_cast<ParenthesizedExpression*>(node)->expression);
        case 62: return checkArgument(static_cast<ListConstructor*>(node)->content);
        case 64: return checkArgument(static_cast<Predicate*>(node)->expression);
        // Stops at the first member that fails; a list without items passes.
        case 61: {
            auto* n = static_cast<ListContent*>(node);
            for (unsigned long i = 0; n->items && i < n->items->size(); ++i)
                if (!checkArgument(static_cast<QEClassInstance*>((*n->items)[i]))) return 0;
            return 1;
        }
        default: return 0;
        }
    });
}

// Builds a statement that selects one column of a new alias, tied to the context's item by an
// equality. Exactly one argument is needed, an expression of class 60 without a predicate;
// anything else raises 7131.
SqlStatement* FunctionInvocation::_latestVersion(SqlContext* context, PQueryEngineKYT* qe) {
    const unsigned long count = arguments && arguments->expressions ? arguments->expressions->size() : 0;
    auto* only = count == 1 ? static_cast<ExpressionWithOptionalSortBy*>((*arguments->expressions)[0]) : nullptr;
    if (!xqpe::isA(only, 49) || static_cast<BasicExpressionWithPredicate*>(only)->predicate ||
        !xqpe::isA(static_cast<BasicExpressionWithPredicate*>(only)->expression, 60))
        vloRaiseKYT(xqpe::queryError(7131, 0, 0), xqpe::inSemantics(WHERE));
    // The function has a meaning only relative to a context item, so a context without one raises
    // 7132.
    SqlRelativeContext* relative = xqpe::relativeOf(context);
    if (!relative) vloRaiseKYT(xqpe::queryError(7132, 0, 0), xqpe::inSemantics(WHERE));
    auto* items = new ComponentTableAlias(-211, qe->aliasNumber(), 0, 0, 0);
    auto* result = new SqlArithmeticExpressionResult(new SqlColumnReference(items, -108));
    auto* tables = new PVector(10, 0);
    tables->addLast(items);
    // The copy serves only the condition's column. The FROM list holds just the new alias, so the
    // condition refers to an alias this statement does not list itself.
    ComponentTableAlias* c = relative->contextAlias->copy();
    SqlColumnReference* column = nullptr;
    // Status 2 compares the reference attribute and status 1 is refused with 7133. In any other
    // status the alias's own column is used: -105 for type view -215, else -104.
    if (c->referenceStatus == 2) column = new SqlColumnReference(c, c->referenceAttrID, -61);
    else if (c->referenceStatus == 1)
        vloRaiseKYT(xqpe::queryError(7133, 0, 0), xqpe::inSemantics(WHERE));
    else column = new SqlColumnReference(c, 0, c->compTypeViewId == -215 ? -105 : -104);
    auto* condition =
        new SqlComparisonWithOperator(column, new TQString("="), new SqlColumnReference(items, -104), nullptr);
    return new SqlPrimitiveStatement(result, new SqlFrom(tables), condition, 1);
}

// Settles the function's name first, then checks all arguments, and only then translates them one
// by one, merging each into a call that starts out empty.
SqlStatement* FunctionInvocation::getSql(SqlContext* context, PQueryEngineKYT* qe) {
    return xqpe::traced(SCOPE, [&]() -> SqlStatement* {
        PLogManagerKYT* log = xqpe::semanticsLog();
        if (log->isEnabled_trace())
            log->trace(TQString("  ") + SCOPE + "=> functionName = " + (name ? *name : TQString()));
        const TQString written = name ? *name : TQString();
        // Date and time functions leave here, before the name checks: the map supplies another
        // node, and that node's translation is the result.
        if (isDatetimeFunctionName(written)) {
            QEClassInstance* mapped = qe->getDatetimeMap()->map(this);
            return static_cast<ExpressionWithOptionalSortBy*>(mapped)->getSql(context, qe);
        }
        const bool tabra = qe->getDBType().getType() == KYTDBType::Tabra;
        TQString local = backendFunctionName(written, tabra);
        // Has to be read before the next line, which may replace "score-basic" by
        // "contains-text-basic"; the generator still needs to know which of the two was written.
        const bool phrase = is(local, "score-basic");
        if (phrase && !tabra) local = "contains-text-basic";
        if (is(local, "current-version")) vloRaiseKYT(xqpe::queryError(7130, 0, 0), xqpe::inSemantics(WHERE));
        if (is(local, "latest-version")) return _latestVersion(context, qe);

        // The name goes into the SQL text as it stands, so one that is neither the language's own
        // nor a plain identifier is refused, unless the translation itself built this node.
        if (!builtByTranslation && !isLanguageName(written) && !isSqlIdentifier(written)) {
            TQLogMessageInserts inserts;
            inserts.insert(written);
            vloRaiseKYT(xqpe::queryError(5020, inserts, left, right), xqpe::inSemantics(WHERE));
        }
        const unsigned long count = arguments && arguments->expressions ? arguments->expressions->size() : 0;
        // A separate loop, so that a bad argument is reported before any is translated. The
        // message counts from 1: index 0 is reported as argument 1.
        for (unsigned long i = 0; i < count; ++i) {
            if (checkArgument(static_cast<QEClassInstance*>((*arguments->expressions)[i]))) continue;
            TQLogMessageInserts inserts;
            inserts.insert(TQString(static_cast<long>(i + 1)));
            inserts.insert(local);
            vloRaiseKYT(xqpe::queryError(7145, inserts, 0, 0), xqpe::inSemantics(WHERE));
        }
        // A call without arguments and with an empty FROM list; each round of the loop below adds
        // one argument and the tables it needs.
        SqlStatement* statement = new SqlPrimitiveStatement(
            new SqlArithmeticExpressionResult(
                new SqlFunctionInvocation(new TQString(local), new SqlArithmeticExpressionList(new PVector(10, 0)))),
            new SqlFrom(new PVector(10, 0)), nullptr, 0);
        // Tested on the settled name, so "score-oracle" counts as native once it has become
        // "score".
        const bool basic = is(local, "contains-text-basic") || is(local, "score-basic");
        const bool native = is(local, "contains-text") || is(local, "score");
        for (unsigned long i = 0; i < count; ++i) {
            auto* node = static_cast<ExpressionWithOptionalSortBy*>((*arguments->expressions)[i]);
            const bool last = i + 1 == count;
            // The basic syntax is expected in the last argument only. A native text is converted
            // in the last argument on tabra, but in every argument otherwise.
            node = textSearchArgument(node, qe, basic && last, native && (!tabra || last), tabra, phrase);
            SqlStatement* argument = node->getSql(context, qe);
            if (argument->interExcept())
                vloRaiseKYT(xqpe::queryError(5004, node->getLeft(), node->getRight()), xqpe::inSemantics(WHERE));
            SqlStatement* merged = xqpe::copyIntoBranches(SCOPE, statement, argument, this, true);
            // Without a merged statement the call becomes an empty statement, not a null one, so
            // the next round and the caller have an object to work with.
            if (!merged) merged = createEmptySqlStatement(qe);
            if (statement->classId == 5) statement = merged;
        }
        return statement;
    });
}

// Here first is the argument's statement and second the call built so far. Afterwards first holds
// the call with the argument added: with f(a) in second and b in first, first yields f(a, b).
void FunctionInvocation::merge(SqlPrimitiveStatement* first, SqlPrimitiveStatement* second) {
    // An empty branch stays as it is, without a call.
    if (first->isEmpty()) return;
    if (!first->from->components) first->from->components = new PVector(10, 0);
    // The tables and conditions of both sides are kept, since the finished call uses columns from
    // either.
    PQueryUtilKYT::PVectorAppend(first->from->components, second->from->components);
    first->where = combineSqlConditions(second->where, first->where, "AND");
    // Has to be fetched before first->result is overwritten below, as the argument's value would
    // be lost otherwise.
    SqlArithmeticExpression* value = first->result ? first->result->getExpression() : nullptr;
    if (!value) vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("FunctionInvocation::merge"));
    // Works on a copy of the call, since second may be merged with further branches.
    first->result = second->result->copy();
    auto* call = static_cast<SqlFunctionInvocation*>(first->result->getExpression());
    // Appending at the end keeps the arguments in the order the query gives them.
    call->arguments->expressions->addLast(value);
}
