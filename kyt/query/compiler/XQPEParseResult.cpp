/*
 * Carries the outcome of one parse: the first error, kept for a later rethrow, and a table of node
 * depths that stops over-deep trees while they are still being built.
 */
#include "XQPEParseResult.h"

#include <algorithm>

#include "XQPEErrors.h"

XQPEParseResult::XQPEParseResult(XQPECatalogue* engine) : _root(nullptr), _engine(engine) {}

void XQPEParseResult::recordCurrentError() {
    if (!_error) _error = std::current_exception();
}

void XQPEParseResult::rethrowError() const {
    if (_error) std::rethrow_exception(_error);
}

long XQPEParseResult::_depth(QEClassInstance* node) const {
    if (!node) return 0;
    auto found = _depths.find(node);
    // A node that was not put through nest counts as depth 1, like a leaf.
    return found == _depths.end() ? 1 : found->second;
}

void XQPEParseResult::nest(QEClassInstance* node, long left, long right, QEClassInstance* a,
                           QEClassInstance* b, QEClassInstance* c) {
    long depth = 1 + std::max(_depth(a), std::max(_depth(b), _depth(c)));
    if (depth > MAX_NESTING) vloRaiseKYT(xqpe::queryError(5020, left, right), {xqpe::PARSER_FILE, "yyparse", __LINE__});
    long& kept = _depths[node];
    kept = std::max(kept, depth);
}
