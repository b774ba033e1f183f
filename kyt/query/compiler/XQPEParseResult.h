#pragma once
#include "vloexport.h"
// The parse parameter of one compile: the root the parser builds, the
// catalogue its actions ask, and the first error of the parse. No exception
// crosses the generated parser: an error is recorded here, the parser
// unwinds its stacks, and the caller rethrows it once yyparse has returned.
#include <exception>
#include <unordered_map>

class ExpressionWithOptionalSortBy;
class QEClassInstance;
class XQPECatalogue;

class VLO_EXPORT XQPEParseResult {
public:
    // Deeper trees would overflow the stack of the recursive walks over them.
    static constexpr long MAX_NESTING = 1000;

    explicit XQPEParseResult(XQPECatalogue* engine);

    void setRoot(ExpressionWithOptionalSortBy* root) { _root = root; }
    ExpressionWithOptionalSortBy* getRoot() const { return _root; }
    XQPECatalogue* getQueryEngine() const { return _engine; }

    // Keeps the exception being handled, unless one is kept already.
    void recordCurrentError();
    bool failed() const { return static_cast<bool>(_error); }
    // Throws the kept exception, if any.
    void rethrowError() const;

    // The nesting depth of a new node over its children (null children are
    // skipped); raises 5020 at the node's positions past MAX_NESTING.
    void nest(QEClassInstance* node, long left, long right, QEClassInstance* a,
              QEClassInstance* b = nullptr, QEClassInstance* c = nullptr);

private:
    long _depth(QEClassInstance* node) const;

    ExpressionWithOptionalSortBy* _root;
    XQPECatalogue* _engine;
    std::exception_ptr _error;
    std::unordered_map<const QEClassInstance*, long> _depths;
};
