/*
 * Builds and tears down the basic parse nodes and answers simple questions about them.
 * Constructors stamp the classId that other code tests before it casts a node, so the number and
 * the class must stay in step. Destructors hand over only the vector or string a node holds, not
 * its child expressions. Questions about nodes and single values travel down to the children.
 * Literals also carry a date or time type, which can be set after parsing and taken off again.
 */
#include "XQPEBasicNodes.h"

#include "PLogManagerKYT.h"
#include "PVector.h"
#include "TQDate.h"
#include "TQException.h"
#include "TQString.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "XQPEErrors.h"
#include "XQPEPathNodes.h"

ExpressionList::ExpressionList(PVector* e, long leftPos, long rightPos)
    : XQPESpan(leftPos, rightPos), expressions(e) {
    classId = 57;
}
ExpressionList::~ExpressionList() {
    xqpeDeleteAllOwned("EXPRESSIONLIST::~EXPRESSIONLIST()", expressions);
}
// Leaves the left position alone, so the list must already have been built with the right one;
// append is the variant that sets it.
void ExpressionList::addExpression(ExpressionWithOptionalSortBy* expression, long rightPos) {
    expressions->addLast(expression);
    right = static_cast<int32_t>(rightPos);
}
void ExpressionList::append(ExpressionWithOptionalSortBy* expression, long leftPos, long rightPos) {
    // The size has to be read before addLast, because afterwards it is never 0 and the left
    // position would stay at its constructor value.
    if (expressions->size() == 0) left = static_cast<int32_t>(leftPos);
    right = static_cast<int32_t>(rightPos);
    expressions->addLast(expression);
}

ListContent::ListContent(PVector* i, long leftPos, long rightPos)
    : XQPESpan(leftPos, rightPos), items(i) {
    classId = 61;
}
ListContent::~ListContent() {
    xqpeDeleteAllOwned("LISTCONTENT::~LISTCONTENT()", items);
}

ParenthesizedExpression::ParenthesizedExpression(ExpressionWithOptionalSortBy* e, long leftPos, long rightPos)
    : BasicExpression(leftPos, rightPos), expression(e) {
    classId = 59;
}

Dot::Dot(long leftPos, long rightPos) : XQPEAnswers(leftPos, rightPos) { classId = 60; }

ListConstructor::ListConstructor(ListContent* c, long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), content(c) {
    classId = 62;
}
int ListConstructor::isSingleValuedPath() {
    // An absent or empty list, or one of two or more items, is not single valued.
    if (!content || !content->items || content->items->size() != 1) return 0;
    auto* only = static_cast<ExpressionWithOptionalSortBy*>((*content->items)[0]);
    // A lone item that yields no nodes, such as a literal, counts as single valued;
    // FunctionInvocation answers 0 when no argument yields nodes.
    return !only->yieldsNodes() || only->isSingleValuedPath();
}

FunctionInvocation::FunctionInvocation(TQString* n, ExpressionList* a, long leftPos, long rightPos)
    : BasicExpression(leftPos, rightPos), name(n), arguments(a), builtByTranslation(0) {
    classId = 58;
}
FunctionInvocation::~FunctionInvocation() {
    xqpeDeleteAllOwned("FUNCTIONINVOCATION::~FUNCTIONINVOCATION()", name);
}
int FunctionInvocation::_isPredicateFunction() {
    // The name is compared without regard to case. A call without a name is no predicate, so it
    // reports yielding values rather than a boolean.
    return name && (equalsIgnoreCase(static_cast<const char*>(*name), "like") ||
                    equalsIgnoreCase(static_cast<const char*>(*name), "between"));
}
int FunctionInvocation::yieldsNodes() {
    if (!arguments || !arguments->expressions) return 0;
    for (unsigned long i = 0; i < arguments->expressions->size(); ++i)
        if (static_cast<ExpressionWithOptionalSortBy*>((*arguments->expressions)[i])->yieldsNodes()) return 1;
    return 0;
}
int FunctionInvocation::isSingleValuedPath() {
    // This test also guards the loop: yieldsNodes answers 0 for a missing argument list, so the
    // pointers below can be followed unchecked.
    if (!yieldsNodes()) return 0;
    for (unsigned long i = 0; i < arguments->expressions->size(); ++i) {
        auto* argument = static_cast<ExpressionWithOptionalSortBy*>((*arguments->expressions)[i]);
        // Arguments that yield only values are passed over. A single-valued path beside the number
        // 3 gives 1, while one multi-valued path among the arguments gives 0.
        if (argument->yieldsNodes() && !argument->isSingleValuedPath()) return 0;
    }
    return 1;
}

// The other constructors delegate here and then set just their own kind and value. A datetimeType
// of -2 means none, which is what hasDatetimeType tests.
Literal::Literal(long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), kind(NULLKIND), text(nullptr), intValue(0), doubleValue(0),
      boolValue(0), doubleQuotes(0), datetimeType(-2) {
    classId = 63;
}
Literal::Literal(TQString* t, long leftPos, long rightPos) : Literal(leftPos, rightPos) {
    kind = STRING;
    text = t;
    doubleQuotes = 1;
}
Literal::Literal(long value, long leftPos, long rightPos) : Literal(leftPos, rightPos) {
    kind = INTEGER;
    intValue = static_cast<int32_t>(value);
}
Literal::Literal(double value, long leftPos, long rightPos) : Literal(leftPos, rightPos) {
    kind = DECIMAL;
    doubleValue = value;
}
Literal::Literal(bool value, long leftPos, long rightPos) : Literal(leftPos, rightPos) {
    kind = BOOLEAN;
    boolValue = value ? 1 : 0;
}
Literal::~Literal() {
    xqpeDeleteAllOwned("LITERAL::~LITERAL()", text);
}

// Returns null only if a string cannot be read as the type. Literals that are not strings, and
// types other than 7, 8 and 9, come back unchanged.
Literal* Literal::checkDatetimeType(long type) {
    if (kind != STRING) return this;
    try {
        const char* value = text ? static_cast<const char*>(*text) : "";
        // The parsed value is dropped; the call matters only for the exception it throws on
        // unreadable text.
        if (type == 7) TQDate::fromString(value);
        else if (type == 8) TQTime::fromString(value);
        else if (type == 9) TQTimestamp::fromString(value);
        else return this;
    } catch (TQUsageError&) {
        return nullptr;
    }
    // Reached only after a successful parse, so a failed check leaves the earlier type in place.
    datetimeType = static_cast<int16_t>(type);
    return this;
}
Literal* Literal::clearDatetimeType() {
    datetimeType = -2;
    return this;
}

InLiteralExpressions::InLiteralExpressions(ExpressionList* l, long leftPos, long rightPos)
    : Literal(leftPos, rightPos), list(l) {
    // The delegated constructor leaves NULLKIND, for which yieldsValues would answer 0; STRING
    // makes the list count as yielding values.
    kind = STRING;
}
namespace {
// The literal an IN-list item stands for: items arrive wrapped in a
// BasicExpressionWithPredicate.
Literal* listLiteral(void* element) {
    auto* item = static_cast<ExpressionWithOptionalSortBy*>(element);
    // Takes off one wrapper only. An item that is still no literal gives null, and the callers
    // skip it.
    if (item->classId == 49) item = static_cast<BasicExpressionWithPredicate*>(item)->expression;
    return item->classId == 63 ? static_cast<Literal*>(item) : nullptr;
}
}  // namespace

// Every literal of the list must read as the type; one that does not makes
// the whole list unreadable.
Literal* InLiteralExpressions::checkDatetimeType(long type) {
    if (!list || !list->expressions) return this;
    // Stops at the first literal that fails. Those before it keep the type they were just given
    // until clearDatetimeType runs.
    for (unsigned long i = 0; i < list->expressions->size(); ++i)
        if (Literal* literal = listLiteral((*list->expressions)[i]))
            if (!literal->checkDatetimeType(type)) return nullptr;
    return this;
}
Literal* InLiteralExpressions::clearDatetimeType() {
    if (!list || !list->expressions) return this;
    for (unsigned long i = 0; i < list->expressions->size(); ++i)
        if (Literal* literal = listLiteral((*list->expressions)[i])) literal->clearDatetimeType();
    return this;
}

SortSpec::SortSpec(ExpressionWithOptionalSortBy* k, TQString* d, long leftPos, long rightPos)
    : XQPESpan(leftPos, rightPos), key(k), direction(d) {
    classId = 40;
}
// Allocates the default direction, so the destructor can release it just like one passed in.
SortSpec::SortSpec(ExpressionWithOptionalSortBy* k, long leftPos, long rightPos)
    : SortSpec(k, new TQString("ASCENDING"), leftPos, rightPos) {}
SortSpec::~SortSpec() {
    xqpeDeleteAllOwned("SORTSPEC::~SORTSPEC()", direction);
}

SortSpecList::SortSpecList(PVector* s, long leftPos, long rightPos)
    : XQPESpan(leftPos, rightPos), sortSpecs(s) {
    classId = 39;
}
SortSpecList::~SortSpecList() {
    xqpeDeleteAllOwned("SORTSPECLIST::~SORTSPECLIST()", sortSpecs);
}
void SortSpecList::addSortSpec(SortSpec* sortSpec, long leftPos, long rightPos) {
    if (!sortSpecs) vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("SortSpecList::addSortSpec"));
    if (sortSpecs->size() == 0) left = static_cast<int32_t>(leftPos);
    right = static_cast<int32_t>(rightPos);
    sortSpecs->addLast(sortSpec);
}

ExpressionWithSortBy::ExpressionWithSortBy(Expression* e, SortSpecList* s, long leftPos, long rightPos)
    : XQPEAnswers(leftPos, rightPos), logicalOrSetExpression(e), sortSpecs(s) {
    classId = 38;
}
// Sorting does not change how many values there are, so the sorted expression gives the answer.
int ExpressionWithSortBy::isSingleValuedPath() {
    if (!logicalOrSetExpression)
        vloRaiseKYT(xqpe::internalFailure(), xqpe::inSemantics("ExpressionWithSortBy::isSingleValuedPath"));
    return logicalOrSetExpression->isSingleValuedPath();
}
