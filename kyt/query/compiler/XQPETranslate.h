#pragma once
#include "vloexport.h"
// What the translations of the parse tree share: context and statement
// tests by class id, the compiler's throws at node positions, its debug
// lines, and the two functions that join SQL conditions.
#include <functional>
#include <type_traits>

#include "TQString.h"

class ComponentTableAlias;
class LogicalOrSetExpression;
class PQueryEngineKYT;
class PVector;
class QEClassInstance;
class SqlContext;
class SqlLogicalExpression;
class SqlParentChild;
class SqlPrimitiveStatement;
class SqlRelativeContext;
class SqlStatement;
class TQLogMessageInserts;

// Joins two conditions with op: "AND" drops a tautology operand, any other
// operator keeps both; null stands for no condition.
VLO_EXPORT SqlLogicalExpression* combineSqlConditions(SqlLogicalExpression* left, SqlLogicalExpression* right,
                                                      const char* op);
// The condition a primitive statement stands for: its WHERE, its value, or
// both joined by AND.
VLO_EXPORT SqlLogicalExpression* statementCondition(SqlPrimitiveStatement* statement);

namespace xqpe {
// The context as a relative one, or null when it is none.
VLO_EXPORT SqlRelativeContext* relativeOf(SqlContext* context);
// The statement as a primitive one (class id 5), or null.
VLO_EXPORT SqlPrimitiveStatement* primitiveOf(SqlStatement* statement);
// A statement without a select list over no table whose WHERE is
// "EXISTS (statement)".
VLO_EXPORT SqlPrimitiveStatement* existsWrapper(SqlStatement* statement);
// A new FROM clause over no table.
VLO_EXPORT SqlPrimitiveStatement* valueStatement(SqlLogicalExpression* value);
// The trace convention's debug and error lines.
VLO_EXPORT void debug(const char* scope, const TQString& text);
// Whether debug lines are written, and the debug line whose text is made
// only then.
VLO_EXPORT bool debugOn();
template <class Make>
    requires std::is_invocable_v<Make>
void debug(const char* scope, Make&& make) {
    if (debugOn()) debug(scope, TQString(make()));
}
VLO_EXPORT void errorLine(const char* scope, const TQString& text);
VLO_EXPORT TQString format(const char* pattern, long value);
// The vector of branches, freed after its debug line (not its entries).
VLO_EXPORT void freeBranches(const char* scope, PVector* branches);
// Hands each primitive branch of `statement`, with its place in the tree, to
// `each`; the vector of branches is freed after the walk, or dropped when
// `each` fails.
VLO_EXPORT void forEachBranch(const char* scope, SqlStatement* statement,
                              const std::function<void(SqlParentChild* entry)>& each);
// A copy of `right` put in place of every branch of `left` (of every
// non-empty one with `skipEmpty`) and merged by the rule of `node`; the last
// copy, or null when no branch took one.
VLO_EXPORT SqlStatement* copyIntoBranches(const char* scope, SqlStatement* left, SqlStatement* right,
                                          LogicalOrSetExpression* node, bool skipEmpty);
// The same, answering the last copy (the empty statement, made first, for
// none) when `left` is one primitive statement, else `left` itself.
VLO_EXPORT SqlStatement* foldIntoBranches(const char* scope, SqlStatement* left, SqlStatement* right,
                                          LogicalOrSetExpression* node, PQueryEngineKYT* qe, bool skipEmpty);
// Parse node tests by class id.
inline bool isA(const QEClassInstance* node, int classId);
}  // namespace xqpe

#include "QEClassInstance.h"
inline bool xqpe::isA(const QEClassInstance* node, int classId) { return node && node->classId == classId; }
