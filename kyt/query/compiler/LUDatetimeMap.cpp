/*
 * Turns the date, time and timestamp calls of a query into the form the target database takes, and
 * works out the type a bare literal should have. A call enters through map, which picks mapDate,
 * mapTime or mapTimestamp by name; the Tabra map answers with the literal itself, the Oracle map
 * rewrites the call in place. The type tests rest on collectLiterals, which looks through
 * parentheses, wrappers and lists. Type codes are 7 for date, 8 for time and 9 for timestamp, with
 * -1 for literals and -2 for no single type.
 */
#include "LUDatetimeMap.h"

#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "TQDate.h"
#include "TQException.h"
#include "TQString.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "TreeWalker.h"
#include "XQPEBasicNodes.h"
#include "XQPEPathNodes.h"
#include "XQPETranslate.h"

int isDatetimeFunctionName(const char* name) {
    return name && (equalsIgnoreCase(name, "LU-DATE") || equalsIgnoreCase(name, "LU-TIME") ||
                    equalsIgnoreCase(name, "LU-TIMESTAMP"))
               ? 1
               : 0;
}

// Validity is decided by the parse itself: the parsed value is dropped and only a TQUsageError
// counts as "not valid". Another kind of exception passes through to the caller. A type other than
// 7, 8 or 9 gives 0 without looking at the text.
int isValidDatetimeString(const char* text, short type) {
    try {
        if (type == 7) TQDate::fromString(text);
        else if (type == 8) TQTime::fromString(text);
        else if (type == 9) TQTimestamp::fromString(text);
        else return 0;
    } catch (TQUsageError&) {
        return 0;
    }
    return 1;
}

FunctionInvocation* createDatetimeFunctionInvocation(Literal* literal, short type) {
    const char* name = type == 7 ? "LU-DATE" : type == 8 ? "LU-TIME" : type == 9 ? "LU-TIMESTAMP" : nullptr;
    if (!name) PQueryUtilKYT::internalError("unknown func type");
    // The type moves from the literal to the function name, so the literal goes into the call
    // untyped.
    literal->clearDatetimeType();
    auto* arguments = new PVector(1, 0);
    arguments->addLast(literal);
    auto* call = new FunctionInvocation(new TQString(name), new ExpressionList(arguments, 0, 0), 0, 0);
    call->builtByTranslation = 1;
    return call;
}

// The names compare without regard to case, as the function translation
// lets every case of them through to here.
QEClassInstance* LUDatetimeMap::map(FunctionInvocation* call) {
    if (!call) return nullptr;
    const char* name = call->name ? static_cast<const char*>(*call->name) : "";
    if (equalsIgnoreCase(name, "LU-DATE")) return mapDate(call);
    if (equalsIgnoreCase(name, "LU-TIME")) return mapTime(call);
    if (equalsIgnoreCase(name, "LU-TIMESTAMP")) return mapTimestamp(call);
    PQueryUtilKYT::internalError("invalid function name");
}

QEClassInstance* LUDatetimeMap::getSingleArgument(FunctionInvocation* call) {
    // The size test makes the read of element 0 valid. It also refuses a call that oracleForm has
    // already rewritten, since that one has two arguments.
    if (!call || !call->arguments || !call->arguments->expressions || call->arguments->expressions->size() != 1)
        PQueryUtilKYT::internalError("function had invalid structure");
    return static_cast<QEClassInstance*>((*call->arguments->expressions)[0]);
}

// Returns a new vector the caller must delete, or null when no literal is found. The vector only
// points to the literals, which stay in the tree, so deleting it leaves them usable.
PVector* LUDatetimeMap::collectLiterals(QEClassInstance* expression) {
    if (!expression) return nullptr;
    switch (expression->classId) {
    case 63: {
        auto* found = new PVector(1, 0);
        found->addLast(expression);
        return found;
    }
    case 59: return collectLiterals(static_cast<ParenthesizedExpression*>(expression)->expression);
    case 49: {
        auto* wrapped = static_cast<BasicExpressionWithPredicate*>(expression);
        // A predicate filters the value, so a wrapper that has one no longer counts as a plain
        // literal.
        return wrapped->predicate ? nullptr : collectLiterals(wrapped->expression);
    }
    case 62: {
        auto* list = static_cast<ListConstructor*>(expression);
        if (!list->content || !list->content->items) return nullptr;
        PVector* result = nullptr;
        // Recursion lets a nested list contribute its literals too. An empty list never enters the
        // loop and gives null.
        for (unsigned long i = 0; i < list->content->items->size(); ++i)
            result = PQueryUtilKYT::PVectorCombineAndDelete(
                collectLiterals(static_cast<QEClassInstance*>((*list->content->items)[i])), result);
        return result;
    }
    default: return nullptr;
    }
}

int LUDatetimeMap::isLiteralExpression(QEClassInstance* expression) {
    PVector* literals = collectLiterals(expression);
    if (!literals) return 0;
    delete literals;
    return 1;
}

// Returns -1 for a literal expression, the attribute type when the attributes agree, and -2
// otherwise. Attributes of types 7 and 7 give 7, while 7 and 9 give -2; an empty id vector also
// leaves -2.
short LUDatetimeMap::getDatetimeType(QEClassInstance* expression) {
    if (isLiteralExpression(expression)) return -1;
    PVector* ids = TreeWalker::getAttrIds(expression);
    if (!ids) return -2;
    // The owner holds the id vector until return, so leaving the loop early needs no clean-up of
    // its own.
    const PInt32IdsOwnerKYT owner{ids};
    short type = -2;
    for (unsigned long i = 0; i < ids->size(); ++i) {
        const short t = qe->getAttrType(*static_cast<int32_t*>((*ids)[i]));
        if (i == 0) type = t;
        else if (t != type) {
            type = -2;
            break;
        }
    }
    return type;
}

short LUDatetimeMap::getArgumentType(FunctionInvocation* call) { return getDatetimeType(getSingleArgument(call)); }

// Call this only for an expression that isLiteralExpression accepts; anything else ends in an
// internal error.
void LUDatetimeMap::setLiteralTypes(QEClassInstance* expression, short type) {
    PVector* literals = collectLiterals(expression);
    if (!literals) PQueryUtilKYT::internalError("obj not literal passed to map");
    for (unsigned long i = 0; i < literals->size(); ++i) static_cast<Literal*>((*literals)[i])->checkDatetimeType(type);
    delete literals;
}

// Gives untyped literals the type of the operands they stand beside. With operands of types 7, -1
// and 7, the literal becomes a date. With 7, 9 and -1, the types disagree and the literal is left
// as it was.
void LUDatetimeMap::typeLiteralOperands(PVector* operands) {
    if (!operands) return;
    long dates = 0, times = 0, stamps = 0, literals = 0;
    for (unsigned long i = 0; i < operands->size(); ++i) {
        switch (getDatetimeType(static_cast<QEClassInstance*>((*operands)[i]))) {
        case 7: ++dates; break;
        case 8: ++times; break;
        case 9: ++stamps; break;
        case -1: ++literals; break;
        // Operands of type -2 or of a non-datetime type are not counted, so they do not stop the
        // literals from taking the type of the others.
        default: break;
        }
    }
    if (literals == 0) return;
    short type = 0;
    if (dates && !times && !stamps) type = 7;
    else if (times && !dates && !stamps) type = 8;
    else if (stamps && !dates && !times) type = 9;
    else return;
    for (unsigned long i = 0; i < operands->size(); ++i) {
        auto* operand = static_cast<QEClassInstance*>((*operands)[i]);
        if (isLiteralExpression(operand)) setLiteralTypes(operand, type);
    }
}

// The query's own call wraps its literal in a BasicExpressionWithPredicate:
// take the literal out of a predicate-free wrapper, as collectLiterals does.
QEClassInstance* TabraDatetimeMap::getSingleArgument(FunctionInvocation* call) {
    QEClassInstance* argument = LUDatetimeMap::getSingleArgument(call);
    while (argument && (argument->classId == 49 || argument->classId == 59)) {
        if (argument->classId == 59) argument = static_cast<ParenthesizedExpression*>(argument)->expression;
        else if (static_cast<BasicExpressionWithPredicate*>(argument)->predicate) break;
        else argument = static_cast<BasicExpressionWithPredicate*>(argument)->expression;
    }
    if (!argument || argument->classId != 63)
        PQueryUtilKYT::internalError("BasicExpression not a literal for Tabra mapping");
    return argument;
}

QEClassInstance* TabraDatetimeMap::mapDate(FunctionInvocation* call) { return getSingleArgument(call); }
QEClassInstance* TabraDatetimeMap::mapTime(FunctionInvocation* call) { return getSingleArgument(call); }
QEClassInstance* TabraDatetimeMap::mapTimestamp(FunctionInvocation* call) { return getSingleArgument(call); }

namespace {
// Changes the call itself and returns it: LU-DATE('2001-02-03') becomes TO_DATE('2001-02-03',
// 'YYYY-MM-DD'). It can run once per call, because the added format makes a second argument. Only
// literal arguments are accepted, and the test comes first so that a refused call is left
// unchanged.
QEClassInstance* oracleForm(LUDatetimeMap* self, FunctionInvocation* call, const char* name, const char* format) {
    if (self->getArgumentType(call) != -1) PQueryUtilKYT::internalError("conversions not implemented yet");
    delete call->name;
    call->name = new TQString(name);
    call->arguments->expressions->addLast(new Literal(new TQString(format), 0, 0));
    return call;
}
}  // namespace

QEClassInstance* OracleDatetimeMap::mapDate(FunctionInvocation* call) {
    return oracleForm(this, call, "TO_DATE", "YYYY-MM-DD");
}

QEClassInstance* OracleDatetimeMap::mapTime(FunctionInvocation* call) {
    // Checked here as well as in oracleForm, because getArgumentType also verifies the
    // single-argument structure that the direct read of element 0 relies on.
    if (getArgumentType(call) != -1) PQueryUtilKYT::internalError("conversions not implemented yet");
    PVector* literals = collectLiterals(static_cast<QEClassInstance*>((*call->arguments->expressions)[0]));
    const unsigned long count = literals ? literals->size() : 0;
    // A list argument can yield several literals, but the date part can be put before just one, so
    // other counts are refused below.
    Literal* literal = count == 1 ? static_cast<Literal*>((*literals)[0]) : nullptr;
    delete literals;
    if (!literal) PQueryUtilKYT::internalError("unexpected num of literals");
    if (literal->kind != Literal::STRING) PQueryUtilKYT::internalError("literal not of type string");
    // A fresh literal takes the date part: the query's own literal is
    // translated again for every branch and must keep its text.
    auto* dated = new Literal(new TQString(TQString("1970-01-01-") + (literal->text ? *literal->text : TQString())),
                              literal->getLeft(), literal->getRight());
    // The swap must come before oracleForm, which appends the format as the second argument. A
    // text of 10.30.00 becomes 1970-01-01-10.30.00, which has the layout of the format passed
    // below.
    call->arguments->expressions->replace(dated, 0);
    return oracleForm(this, call, "TO_DATE", "YYYY-MM-DD-HH24.MI.SS");
}

QEClassInstance* OracleDatetimeMap::mapTimestamp(FunctionInvocation* call) {
    return oracleForm(this, call, "TO_TIMESTAMP", "YYYY-MM-DD-HH24-MI-SS-FF6");
}
