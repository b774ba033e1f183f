%{
// The grammar of the query language, 86 rules with their actions. Every
// operator level has a nonterminal of its own, so no precedence is
// declared. No exception leaves yyparse: a lexical, syntax or lookup error
// is recorded in the parse result, the stacks unwind through %destructor,
// and the caller rethrows the recorded error.
#include <memory>

#include "PVector.h"
#include "TQString.h"
#include "XQPEBasicNodes.h"
#include "XQPECatalogue.h"
#include "XQPELexer.h"
#include "XQPEOperatorNodes.h"
#include "XQPEParseResult.h"
#include "XQPEPathNodes.h"
#include "XQPEErrors.h"
#include "PLogManagerKYT.h"
%}

%code requires {
#include <cstdint>
class TQString;
class ExpressionWithOptionalSortBy; class Expression; class LogicalOrSetExpression;
class LogicalOrSetTerm; class LogicalOrSetPrimitive; class SequencedValue; class Comparison;
class ArithmeticExpression; class ArithmeticTerm; class ArithmeticFactor; class ArithmeticPrimitive;
class PathExpression; class Path; class Step; class NodeGenerator; class Predicate;
class BasicExpression; class Literal; class ExpressionList; class ListContent;
class SortSpecList; class SortSpec; class XQPEParseResult;
// The stack's first column, the rule the locations of the query follow: a
// nonterminal starts where the entry below its right side starts.
#define YYLLOC_DEFAULT(Cur, Rhs, N)                                  \
    do {                                                             \
        (Cur).first_line = YYRHSLOC(Rhs, 0).first_line;              \
        (Cur).first_column = YYRHSLOC(Rhs, 0).first_column;          \
        (Cur).last_line = YYRHSLOC(Rhs, N).last_line;                \
        (Cur).last_column = YYRHSLOC(Rhs, N).last_column;            \
    } while (0)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code provides {
__attribute__((visibility("default"))) int yyparse(XQPEParseResult* result);
}

%code {
namespace {
// Holds a string of the value stack until a node takes it over, so that a
// failing action frees it.
using Hold = std::unique_ptr<TQString>;

TQString* join(TQString* a, TQString* b) {
    auto* joined = new TQString(*a);
    *joined += " ";
    *joined += *b;
    return joined;
}

PVector* newList() { return new PVector(10, 0); }
}  // namespace

static int yylex(YYSTYPE* lval, YYLTYPE* lloc, XQPEParseResult* result) {
    try {
        return xqpeScan(lval, lloc);
    } catch (...) {
        result->recordCurrentError();
        return YYerror;
    }
}

static void yyerror(YYLTYPE*, XQPEParseResult* result, const char*) {
    try {
        xqpeParseError();
    } catch (...) {
        result->recordCurrentError();
    }
}

// Every action that builds runs inside ACT; a failure is recorded and ends
// the parse, the Holds of the action freeing what no node took over.
#define ACT(body) try { body } catch (...) { result->recordCurrentError(); YYABORT; }

namespace {
template <class N, class L, class R>
N* binary(XQPEParseResult* result, L* l, TQString* op, R* r, long left, long right) {
    Hold text(op);
    auto* n = new N(l, text.get(), r, left, right);
    text.release();
    result->nest(n, left, right, l, r);
    return n;
}

ArithmeticFactor* unaryFactor(XQPEParseResult* result, TQString* op, ArithmeticFactor* operand, long left,
                              long right) {
    Hold text(op);
    auto* n = new ArithmeticFactorWithUnaryOperator(text.get(), operand, left, right);
    text.release();
    result->nest(n, left, right, operand);
    return n;
}

PathExpression* absolute(XQPEParseResult* result, TQString* op, Path* path, long left, long right) {
    Hold text(op);
    auto* n = new AbsolutePathExpression(text.get(), path, left, right);
    text.release();
    result->nest(n, left, right, path);
    return n;
}

PathExpression* special(XQPEParseResult* result, BasicExpression* e, Predicate* p, TQString* op, Path* path,
                        long left, long right) {
    Hold text(op);
    auto* n = new SpecialPathExpression(e, p, text.get(), path, left, right);
    text.release();
    result->nest(n, left, right, e, p, path);
    return n;
}

NodeGenerator* element(XQPEParseResult* result, const TQString& name, long left, long right) {
    long id = result->getQueryEngine()->getComponentID(name, left, right);
    return new ElementNodeGenerator(id, left, right);
}
}  // namespace
}

%define api.pure full
%locations
%define parse.error simple
%expect 0
%parse-param { XQPEParseResult* result }
%lex-param { XQPEParseResult* result }

%union {
    TQString* str;
    int32_t num;
    ExpressionWithOptionalSortBy* top;
    Expression* expr;
    LogicalOrSetExpression* orExpr;
    LogicalOrSetTerm* orTerm;
    LogicalOrSetPrimitive* orPrim;
    SequencedValue* seqVal;
    Comparison* cmp;
    ArithmeticExpression* arExpr;
    ArithmeticTerm* arTerm;
    ArithmeticFactor* arFactor;
    ArithmeticPrimitive* arPrim;
    PathExpression* pathExpr;
    Path* path;
    Step* step;
    NodeGenerator* gen;
    Predicate* pred;
    BasicExpression* basic;
    Literal* literal;
    ExpressionList* exprList;
    ListContent* listContent;
    SortSpecList* sortList;
    SortSpec* sortSpec;
}

%token <str> OR 257 AND 258 NOT 259 UNION 260 INTERSECT 261 EXCEPT 262 BETWEEN 263 LIKE 264 IS 265
%token <str> SORTBY 266 ASCENDING 267 DESCENDING 268
%token LPAR 269 RPAR 270 LBRACKET 271 RBRACKET 272 DOT 273
%token <str> MINUS 274 PLUS 275 SLASH 276 DSLASH 277 STAR 278
%token AT 279
%token <str> DOTDOT 280 DIV 281 MOD 282 BAR 283
%token COMMA 284 DEREF 285
%token <str> LT 286 GT 287 EQ 288 LE 289 NE 290 GE 291 STRING 292
%token <num> INTEGER 293
%token <str> DECIMAL 294
%token NULLKW 295
%token <str> NAME 296
%token ESCAPE 297
%token <str> IN 298

%type <top> expressionWithOptionalSortBy
%type <expr> expression
%type <sortList> sortSpecList
%type <sortSpec> sortSpec
%type <orExpr> logicalOrSetExpression
%type <orTerm> logicalOrSetTerm
%type <orPrim> logicalOrSetPrimitive
%type <seqVal> sequencedValue valueExpression
%type <cmp> comparison
%type <arExpr> arithmeticExpression
%type <arTerm> arithmeticTerm
%type <arFactor> arithmeticFactor
%type <arPrim> arithmeticPrimitive
%type <pathExpr> pathExpression
%type <path> path
%type <step> step
%type <gen> nodeGenerator
%type <pred> predicates predicate
%type <basic> basicExpression listConstructor
%type <str> functionName nameTest qualifiedName name comparisonOperator
%type <literal> literal
%type <exprList> expressionListOpt expressionList
%type <listContent> listContent

%destructor { delete $$; } <str>

%%

expressionWithOptionalSortBy
    : logicalOrSetExpression SORTBY LPAR sortSpecList RPAR
        { delete $2; ACT(auto* n = new ExpressionWithSortBy($1, $4, @1.first_column, @5.last_column);
                         result->nest(n, @1.first_column, @5.last_column, $1, $4);
                         $$ = n; result->setRoot(n);) }
    | expression { $$ = $1; result->setRoot($1); }
    ;

expression : logicalOrSetExpression { $$ = $1; } ;

sortSpecList
    : sortSpec { ACT($$ = new SortSpecList(newList(), @1.first_column, @1.last_column);
                     $$->sortSpecs->addLast($1); result->nest($$, @1.first_column, @1.last_column, $1);) }
    | sortSpecList COMMA sortSpec { ACT($1->sortSpecs->addLast($3); result->nest($1, @1.first_column, @1.last_column, $3); $$ = $1;) }
    ;

sortSpec
    : expression { ACT($$ = new SortSpec($1, @1.first_column, @1.last_column); result->nest($$, @1.first_column, @1.last_column, $1);) }
    | expression ASCENDING { ACT(Hold d($2); $$ = new SortSpec($1, d.get(), @1.first_column, @1.last_column); d.release();
                                 result->nest($$, @1.first_column, @1.last_column, $1);) }
    | expression DESCENDING { ACT(Hold d($2); $$ = new SortSpec($1, d.get(), @1.first_column, @1.last_column); d.release();
                                  result->nest($$, @1.first_column, @1.last_column, $1);) }
    ;

logicalOrSetExpression
    : logicalOrSetTerm { $$ = $1; }
    | logicalOrSetExpression OR logicalOrSetTerm { ACT($$ = binary<LogicalOrSetExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | logicalOrSetExpression UNION logicalOrSetTerm { ACT($$ = binary<LogicalOrSetExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | logicalOrSetExpression BAR logicalOrSetTerm { ACT($$ = binary<LogicalOrSetExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | logicalOrSetExpression EXCEPT logicalOrSetTerm { ACT($$ = binary<LogicalOrSetExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    ;

logicalOrSetTerm
    : logicalOrSetPrimitive { $$ = $1; }
    | logicalOrSetTerm AND logicalOrSetPrimitive { ACT($$ = binary<LogicalOrSetTermWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | logicalOrSetTerm INTERSECT logicalOrSetPrimitive { ACT($$ = binary<LogicalOrSetTermWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    ;

logicalOrSetPrimitive
    : sequencedValue { $$ = $1; }
    | NOT sequencedValue { ACT(Hold op($1); auto* n = new SequencedValueWithUnaryOperator(op.get(), $2, @2.first_column, @2.last_column);
                               op.release(); result->nest(n, @2.first_column, @2.last_column, $2); $$ = n;) }
    ;

sequencedValue : valueExpression { $$ = $1; } ;

valueExpression : comparison { $$ = $1; } ;

comparison
    : arithmeticExpression { $$ = $1; }
    | comparison comparisonOperator arithmeticExpression ESCAPE STRING
        { if (!equalsIgnoreCase(static_cast<const char*>(*$2), "like") &&
              !equalsIgnoreCase(static_cast<const char*>(*$2), "not like")) {
              delete $2; delete $5;
              yyerror(&yylloc, result, "parse error");
              YYABORT;
          }
          ACT(Hold op($2); Hold esc($5);
              auto* n = new ComparisonWithOperator($1, op.get(), $3, esc.get(), @1.first_column, @3.last_column);
              op.release(); esc.release();
              result->nest(n, @1.first_column, @3.last_column, $1, $3); $$ = n;) }
    | comparison comparisonOperator arithmeticExpression
        { ACT(Hold op($2); auto* n = new ComparisonWithOperator($1, op.get(), $3, @1.first_column, @3.last_column);
              op.release(); result->nest(n, @1.first_column, @3.last_column, $1, $3); $$ = n;) }
    | comparison BETWEEN arithmeticExpression AND arithmeticExpression
        { delete $4;
          ACT(Hold op($2); auto* n = new ComparisonWithBetween($1, op.get(), $3, $5, @1.first_column, @3.last_column);
              op.release(); result->nest(n, @1.first_column, @3.last_column, $1, $3, $5); $$ = n;) }
    | comparison NOT BETWEEN arithmeticExpression AND arithmeticExpression
        { Hold a($2), b($3); delete $5;
          ACT(Hold op(join(a.get(), b.get())); auto* n = new ComparisonWithBetween($1, op.get(), $4, $6, 0, 0);
              op.release(); result->nest(n, @1.first_column, @6.last_column, $1, $4, $6); $$ = n;) }
    | comparison IS NULLKW
        { ACT(Hold op($2); auto* nul = new Literal(@3.first_column, @3.last_column);
              auto* n = new ComparisonWithOperator($1, op.get(), nul, @1.first_column, @3.last_column);
              op.release(); result->nest(n, @1.first_column, @3.last_column, $1); $$ = n;) }
    | comparison IS NOT NULLKW
        { Hold a($2), b($3);
          ACT(Hold op(join(a.get(), b.get())); auto* nul = new Literal(@3.first_column, @4.last_column);
              auto* n = new ComparisonWithOperator($1, op.get(), nul, @1.first_column, @3.last_column);
              op.release(); result->nest(n, @1.first_column, @3.last_column, $1); $$ = n;) }
    | comparison IN LPAR expressionListOpt RPAR
        { ACT(Hold op($2); auto* list = new InLiteralExpressions($4, @4.first_column, @4.last_column);
              result->nest(list, @4.first_column, @4.last_column, $4);
              auto* n = new ComparisonWithOperator($1, op.get(), list, @1.first_column, @5.last_column);
              op.release(); result->nest(n, @1.first_column, @5.last_column, $1, list); $$ = n;) }
    | comparison NOT IN LPAR expressionListOpt RPAR
        { Hold a($2), b($3);
          ACT(Hold op(join(a.get(), b.get())); auto* list = new InLiteralExpressions($5, @5.first_column, @5.last_column);
              result->nest(list, @5.first_column, @5.last_column, $5);
              auto* n = new ComparisonWithOperator($1, op.get(), list, @1.first_column, @6.last_column);
              op.release(); result->nest(n, @1.first_column, @6.last_column, $1, list); $$ = n;) }
    ;

arithmeticExpression
    : arithmeticTerm { $$ = $1; }
    | arithmeticExpression PLUS arithmeticTerm { ACT($$ = binary<ArithmeticExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | arithmeticExpression MINUS arithmeticTerm { ACT($$ = binary<ArithmeticExpressionWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    ;

arithmeticTerm
    : arithmeticFactor { $$ = $1; }
    | arithmeticTerm STAR arithmeticFactor { ACT($$ = binary<ArithmeticTermWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | arithmeticTerm DIV arithmeticFactor { ACT($$ = binary<ArithmeticTermWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | arithmeticTerm MOD arithmeticFactor { ACT($$ = binary<ArithmeticTermWithBinaryOperator>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    ;

arithmeticFactor
    : arithmeticPrimitive { $$ = $1; }
    | PLUS arithmeticFactor { ACT($$ = unaryFactor(result, $1, $2, @1.first_column, @2.last_column);) }
    | MINUS arithmeticFactor { ACT($$ = unaryFactor(result, $1, $2, @1.first_column, @2.last_column);) }
    ;

arithmeticPrimitive
    : basicExpression predicates
        { ACT(auto* n = new BasicExpressionWithPredicate($1, $2, @1.first_column, @2.last_column);
              result->nest(n, @1.first_column, @2.last_column, $1, $2); $$ = n;) }
    | pathExpression { $$ = $1; }
    ;

pathExpression
    : path { $$ = $1; }
    | SLASH path { ACT($$ = absolute(result, $1, $2, @1.first_column, @2.last_column);) }
    | DSLASH path { ACT($$ = absolute(result, $1, $2, @1.first_column, @2.last_column);) }
    | basicExpression predicates SLASH path { ACT($$ = special(result, $1, $2, $3, $4, @1.first_column, @4.last_column);) }
    | basicExpression predicates DSLASH path { ACT($$ = special(result, $1, $2, $3, $4, @1.first_column, @4.last_column);) }
    ;

path
    : step { $$ = $1; }
    | path SLASH step { ACT($$ = binary<ComplexPath>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    | path DSLASH step { ACT($$ = binary<ComplexPath>(result, $1, $2, $3, @1.first_column, @3.last_column);) }
    ;

step
    : nodeGenerator predicates
        { ACT(auto* n = new Step($1, $2, @1.first_column, @2.last_column);
              result->nest(n, @1.first_column, @2.last_column, $1, $2); $$ = n;) }
    ;

nodeGenerator
    : nameTest { ACT(Hold name($1); $$ = element(result, *name, @1.first_column, @1.last_column);) }
    | AT nameTest
        { ACT(Hold name($2);
              if (*name == "*")
                  vloRaiseKYT(xqpe::queryError(5019, @2.first_column, @2.last_column),
                              {xqpe::PARSER_FILE, "yyparse", __LINE__});
              long id = result->getQueryEngine()->getAttrID(*name, 0, @2.first_column - 1, @2.last_column);
              $$ = new AttributeNodeGenerator(id, 0, 0, 0);) }
    | AT nameTest DEREF nameTest
        { ACT(Hold name($2); Hold target($4);
              long attr = result->getQueryEngine()->getDereferenceAttrID(*name, @2.first_column - 1, @2.last_column);
              long comp = result->getQueryEngine()->getComponentID(*target, @4.first_column, @4.last_column);
              $$ = new DereferenceNodeGenerator(attr, comp, @1.first_column, @3.last_column);) }
    | DOTDOT { ACT(Hold name($1); $$ = element(result, *name, @1.first_column, @1.last_column);) }
    ;

predicates
    : %empty { $$ = nullptr; }
    | predicates predicate
        { if (!$1) { $$ = $2; }
          else { ACT(auto* a = new ParenthesizedExpression($1->expression, @1.first_column, @1.last_column);
                     result->nest(a, @1.first_column, @1.last_column, $1->expression);
                     auto* b = new ParenthesizedExpression($2->expression, @2.first_column, @2.last_column);
                     result->nest(b, @2.first_column, @2.last_column, $2->expression);
                     Hold op(new TQString("and"));
                     auto* term = new LogicalOrSetTermWithBinaryOperator(a, op.get(), b, @1.first_column, @2.last_column);
                     op.release(); result->nest(term, @1.first_column, @2.last_column, a, b);
                     $$ = new Predicate(term, @1.first_column, @2.last_column);
                     result->nest($$, @1.first_column, @2.last_column, term);) } }
    ;

predicate
    : LBRACKET expression RBRACKET
        { ACT($$ = new Predicate($2, @1.first_column, @3.last_column); result->nest($$, @1.first_column, @3.last_column, $2);) }
    ;

basicExpression
    : literal { $$ = $1; }
    | functionName LPAR expressionListOpt RPAR
        { ACT(Hold name($1); auto* n = new FunctionInvocation(name.get(), $3, @1.first_column, @4.last_column);
              name.release(); result->nest(n, @1.first_column, @4.last_column, $3); $$ = n;) }
    | LPAR expression RPAR
        { ACT(auto* n = new ParenthesizedExpression($2, @1.first_column, @3.last_column);
              result->nest(n, @1.first_column, @3.last_column, $2); $$ = n;) }
    | listConstructor { $$ = $1; }
    | DOT { ACT($$ = new Dot(@1.first_column, @1.last_column);) }
    ;

functionName : qualifiedName { $$ = $1; } ;

literal
    : STRING { ACT(Hold text($1); $$ = new Literal(text.get(), @1.first_column, @1.last_column); text.release();) }
    | INTEGER { ACT($$ = new Literal(static_cast<long>($1), @1.first_column, @1.last_column);) }
    | DECIMAL { ACT(Hold text($1); $$ = new Literal(text.get(), @1.first_column, @1.last_column); text.release();
                    $$->kind = Literal::DECIMAL; $$->doubleQuotes = 0;) }
    ;

expressionListOpt
    : %empty { $$ = nullptr; }
    | expressionList { $$ = $1; }
    ;

expressionList
    : expression { ACT($$ = new ExpressionList(newList(), @1.first_column, @1.last_column);
                       $$->expressions->addLast($1); result->nest($$, @1.first_column, @1.last_column, $1);) }
    | expressionList COMMA expression { ACT($1->expressions->addLast($3); result->nest($1, @1.first_column, @1.last_column, $3); $$ = $1;) }
    ;

listConstructor
    : LBRACKET listContent RBRACKET
        { ACT(auto* n = new ListConstructor($2, @1.first_column, @3.last_column);
              result->nest(n, @1.first_column, @3.last_column, $2); $$ = n;) }
    | LBRACKET RBRACKET
        { ACT(auto* content = new ListContent(newList(), @1.first_column, @2.last_column);
              $$ = new ListConstructor(content, @1.first_column, @2.last_column);) }
    ;

listContent
    : expression { ACT($$ = new ListContent(newList(), @1.first_column, @1.last_column);
                       $$->items->addLast($1); result->nest($$, @1.first_column, @1.last_column, $1);) }
    | listContent COMMA expression { ACT($1->items->addLast($3); result->nest($1, @1.first_column, @1.last_column, $3); $$ = $1;) }
    ;

nameTest
    : qualifiedName { $$ = $1; }
    | STAR { $$ = $1; }
    ;

qualifiedName : name { $$ = $1; } ;

name : NAME { $$ = $1; } ;

comparisonOperator
    : EQ { $$ = $1; }
    | LT { $$ = $1; }
    | LE { $$ = $1; }
    | GT { $$ = $1; }
    | GE { $$ = $1; }
    | NE { $$ = $1; }
    | LIKE { $$ = $1; }
    | NOT LIKE { Hold a($1), b($2); ACT($$ = join(a.get(), b.get());) }
    ;

%%
