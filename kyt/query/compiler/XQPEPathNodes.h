/*
 * Declares the tree nodes a path expression is made of and their translation to SQL. An absolute
 * or special path holds an operator and a Path, which is a single Step or a ComplexPath that hangs
 * one more Step on the right. A Step pairs a node test for an element, an attribute or a
 * dereference with an optional predicate. Shape questions travel down this tree to the node tests,
 * while getSql takes a SqlContext that may name the table to start from. Children are raw
 * pointers, and a step's predicate may be null.
 */
#pragma once
#include "vloexport.h"
// Paths, steps, their node tests and predicates. A relative path is
// left-deep; a step carries at most one predicate (the grammar folds a run
// of predicates into one).
#include "ParseNode.h"

class TQString;

class VLO_EXPORT Predicate : public QEClassInstance {
public:
    Predicate(ExpressionWithOptionalSortBy* expression, long leftPos, long rightPos);
    int32_t getLeft() const { return left; }
    int32_t getRight() const { return right; }
    // The predicate's test relative to the step's table.
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe);

    ExpressionWithOptionalSortBy* expression;
    // Source positions of the predicate, narrowed from long by the constructor.
    int32_t left;
    int32_t right;
};

class VLO_EXPORT BasicExpressionWithPredicate : public ArithmeticPrimitive {
public:
    BasicExpressionWithPredicate(BasicExpression* expression, Predicate* predicate, long leftPos,
                                 long rightPos);
    int yieldsNodes() override { return expression->yieldsNodes(); }
    int yieldsValues() override { return expression->yieldsValues(); }
    int yieldsBoolean() override { return expression->yieldsBoolean(); }
    int isCondition() override { return expression->isCondition(); }
    // A predicate gives 0 at once, without asking the expression.
    int isSingleValuedPath() override { return predicate ? 0 : expression->isSingleValuedPath(); }
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;

    BasicExpression* expression;
    Predicate* predicate;
};

class VLO_EXPORT AbsolutePathExpression : public XQPEAnswers<PathExpression, 1, 0, 0, 0, 0> {
public:
    AbsolutePathExpression(TQString* op, Path* path, long leftPos, long rightPos);
    ~AbsolutePathExpression() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    // Leaves the path untouched: neither statement is used or passed on to path.
    void merge(SqlPrimitiveStatement*, SqlPrimitiveStatement*) override {}
    int yieldsValues() override;
    int isSingleValuedPath() override;

    TQString* op;
    Path* path;
};

class VLO_EXPORT SpecialPathExpression : public XQPEAnswers<PathExpression, 1, 0, 0, 0, 0> {
public:
    SpecialPathExpression(BasicExpression* expression, Predicate* predicate, TQString* op, Path* path,
                          long leftPos, long rightPos);
    ~SpecialPathExpression() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
    int yieldsValues() override;
    int isSingleValuedPath() override;

    BasicExpression* expression;
    Predicate* predicate;
    TQString* op;
    Path* path;
};

// Declared ahead because ComplexPath points to a Step before that class is defined; methods that
// call into rightStep therefore have their bodies in the .cpp.
class Step;

class VLO_EXPORT ComplexPath : public XQPEAnswers<Path, 1, 0, 0, 0, 0> {
public:
    ComplexPath(Path* left, TQString* op, Step* right, long leftPos, long rightPos);
    ~ComplexPath() override;
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
    // The node test of the last step of the left part.
    NodeGenerator* getLastNodeInPath();
    int yieldsValues() override;
    int isSingleValuedPath() override;
    int endsWithAttribute() override;
    int isPlainElementPath() override;

    Path* leftPath;
    TQString* op;
    // The newest step: a/b/c is held as the path a/b on the left with the step c here.
    Step* rightStep;
};

class VLO_EXPORT Step : public XQPEAnswers<Path, 1, 0, 0, 0, 0> {
public:
    Step(NodeGenerator* nodeTest, Predicate* predicate, long leftPos, long rightPos);
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;
    void merge(SqlPrimitiveStatement* incoming, SqlPrimitiveStatement* replaced) override;
    int yieldsValues() override { return endsWithAttribute(); }
    // Asks the node test, so @x and .. give 1 and a named element gives 0; any predicate gives 0.
    int isSingleValuedPath() override { return !predicate && nodeTest->isSingleValuedStep(); }
    // 55 is the classId that AttributeNodeGenerator sets.
    int endsWithAttribute() override { return nodeTest->classId == 55; }
    int isPlainElementPath() override;

    NodeGenerator* nodeTest;
    Predicate* predicate;
};

class VLO_EXPORT ElementNodeGenerator : public NodeGenerator {
public:
    ElementNodeGenerator(long componentTypeId, long leftPos, long rightPos);
    // Only the parent step reaches at most one node.
    int isSingleValuedStep() override { return componentTypeId == -209; }
    void setCheckForFiltering(int flag) { checkForFiltering = flag; }
    void setForceJoinToTable(long flag) { forceJoinToTable = flag; }
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;

    long componentTypeId;
    // With 1, getSql asks the filter analyzer whether the step's components or paths need
    // filtering; with 0 it skips that question.
    long checkForFiltering;
    // Also written during translation: a wildcard step joined with its context may set this to 1
    // through a reference, and it stays 1 for a later getSql on the same node.
    long forceJoinToTable;
};

class VLO_EXPORT AttributeNodeGenerator : public NodeGenerator {
public:
    AttributeNodeGenerator(long attributeId, long isReferenceAttr, long leftPos, long rightPos);
    int isSingleValuedStep() override { return 1; }
    void setCheckForFiltering(int flag) { checkForFiltering = flag; }
    TQString describe();
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;

    long attributeId;
    long isReferenceAttr;
    long checkForFiltering;
};

class VLO_EXPORT DereferenceNodeGenerator : public NodeGenerator {
public:
    DereferenceNodeGenerator(long attributeId, long componentTypeId, long leftPos, long rightPos);
    // Counts as one node, so a dereference can stand inside a single-valued path.
    int isSingleValuedStep() override { return 1; }
    SqlStatement* getSql(SqlContext* context, PQueryEngineKYT* qe) override;

    long attributeId;
    long componentTypeId;
};

// Whether the step after lastNode may keep to the attributes every
// component carries (the wildcard shortcut over the item-version table).
VLO_EXPORT long usesWildcardAttrsOnly(NodeGenerator* lastNode, SqlContext* context,
                                      QEClassInstance* expression, PQueryEngineKYT* qe);
