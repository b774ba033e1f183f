/*
 * Models a query condition as a tree of terms and prints it either as query text or as an SQL
 * condition. Construction checks that the operator fits the operands, but the setters do not, so
 * printing checks again before it reads operands or values. Both print forms share _print, which
 * recurses through the virtual toString or toSQL of the operands and wraps each in parentheses. A
 * non-empty string term takes precedence over the comparison when a leaf is printed or cloned. The
 * static helpers add, remove and convert the quotes of literals, which the terms themselves store
 * as given.
 */
#include "TQQTerm.h"

#include <cstring>
#include <memory>
#include <string>

#include "PHeldArray.h"
#include "PJoinedNode.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQNVPair.h"
#include "TQOpCode.h"

namespace {

using enum TQOpCode::Code;

// These are the codes 10 and 15, which print two values; the list codes below, 11 and 12, print as
// many as are held.
bool isRange(short op) { return op == OP_BETWEEN || op == OP_NOTBETWEEN; }
bool isList(short op) { return op == OP_IN || op == OP_NOTIN; }

// Building a std::string from a null pointer is undefined, so null becomes an empty text here.
std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

TQString fromStd(const std::string& text) { return TQString(text.data(), text.size()); }

// Doubles every `quote`.
std::string doubled(const std::string& text, char quote) {
    // With a single quote, O'Neil becomes O''Neil.
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == quote) out += quote;
    }
    return out;
}

// Scanning from the left, each pair of adjacent `quote`s becomes one; a
// lone quote stays.
std::string undoubled(const std::string& text, char quote) {
    // After a pair the scan skips its second quote, so that one cannot start another pair: three
    // quotes in a row become two, four become two.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
    }
    return out;
}

// Null gives an empty text, but an empty text gives two quotes. NULL stays bare, which lets _print
// turn it into IS NULL, and an already quoted NULL is kept as it is. Other input is quoted even if
// it has quotes: 'a' becomes '''a'''.
std::string withQuotes(const char* text, char quote) {
    if (!text) return std::string();
    std::string value = text;
    std::string quotedNull = std::string(1, quote) + "NULL" + quote;
    if (value == "NULL" || value == quotedNull) return value;
    return quote + doubled(value, quote) + quote;
}

// Removes one enclosing pair, then halves doubled quotes: 'O''Neil' gives O'Neil. Doubled quotes
// are halved without an enclosing pair too, so a''b gives a'b.
std::string withoutQuotes(const char* text, char quote) {
    if (!text) return std::string();
    std::string value = text;
    // This return also covers the empty text, on which front() and back() below would be
    // undefined.
    if (value.find(quote) == std::string::npos) return value;
    if (value.front() == quote && value.back() == quote) {
        // Two quotes are an empty literal; passed on to undoubled they would come back as one
        // quote. A single lone quote skips both cases and is kept.
        if (value.size() == 2) return std::string();
        if (value.size() > 2) value = value.substr(1, value.size() - 2);
    }
    return undoubled(value, quote);
}

}  // namespace

// The code -1 marks a term without an operator, which is how string terms stay unless setOpCode is
// called.
TQQTerm::TQQTerm()
    : _opCode(-1), _valueCount(0), _values(nullptr), _left(nullptr), _right(nullptr), _optionCount(0),
      _options(nullptr) {}

TQQTerm::TQQTerm(const char* stringTerm) : TQQTerm() { _stringTerm = stringTerm; }

TQQTerm::TQQTerm(const char* stringTerm, const TQNVPair* options, long count) : TQQTerm() {
    _stringTerm = stringTerm;
    _assignOptions(options, count);
}

// The joining operators and the two range operators are refused because one name and one value
// cannot complete them. The list operators are accepted and then hold a list of one.
TQQTerm::TQQTerm(const char* name, short op, const char* value) : TQQTerm() {
    // An out-of-range code has no text: TQOpCode raises 392 for it first.
    if (op == OP_AND || op == OP_OR || op == OP_NOT || isRange(op))
        throwUsageError(303, "TQQTerm::TQQTerm", TQString(": ") + TQOpCode::toString(op));
    _name = name;
    _opCode = op;
    TQString one(value);
    _assignValues(&one, 1);
}

// The count is not checked here, so a range given fewer than two values is refused only when it is
// printed.
TQQTerm::TQQTerm(const char* name, short op, const TQString* values, long count) : TQQTerm() {
    if (!isRange(op) && !isList(op)) throwUsageError(303, "TQQTerm::TQQTerm", TQString(": ") + TQOpCode::toString(op));
    _name = name;
    _opCode = op;
    _assignValues(values, count);
}

TQQTerm::TQQTerm(TQQTerm* left, short op, TQQTerm* right) : TQQTerm() {
    pjoin::join(_opCode, _left, _right, left, op, right, "TQQTerm::TQQTerm");
}

TQQTerm::~TQQTerm() {
    delete _left;
    delete _right;
    delete[] _values;
    delete[] _options;
}

void TQQTerm::_assignValues(const TQString* values, long count) { pheld::assign(_values, _valueCount, values, count); }

void TQQTerm::_assignOptions(const TQNVPair* options, long count) {
    pheld::assign(_options, _optionCount, options, count);
}

short TQQTerm::getOpCode() { return _opCode; }

void TQQTerm::setOpCode(short op) { _opCode = op; }

TQQTerm* TQQTerm::getLeft() { return _left; }

// An operand cannot be detached and kept: setLeft(nullptr) deletes it. Clone it first if it is
// needed elsewhere.
void TQQTerm::setLeft(TQQTerm* left) {
    if (left != _left) delete _left;
    _left = left;
}

TQQTerm* TQQTerm::getRight() { return _right; }

void TQQTerm::setRight(TQQTerm* right) {
    if (right != _right) delete _right;
    _right = right;
}

// This term becomes the left operand of the result and is deleted with it, so it must have been
// created with new and must not be deleted by its former owner.
TQQTerm* TQQTerm::and_(TQQTerm* other) { return new TQQTerm(this, OP_AND, other); }

TQQTerm* TQQTerm::or_(TQQTerm* other) { return new TQQTerm(this, OP_OR, other); }

// The operand goes to the right with the left side null, the shape that isNotTerm and _print
// expect of a NOT.
TQQTerm* TQQTerm::not_() { return new TQQTerm(nullptr, OP_NOT, this); }

int TQQTerm::isNotTerm() { return _opCode == OP_NOT && !_left ? 1 : 0; }

int TQQTerm::isLeaf() { return !_left && !_right ? 1 : 0; }

TQString TQQTerm::getStringTerm() { return _stringTerm; }

// The name, operator and values are left in place; setting the string term back to empty makes
// toString and toSQL use them again.
void TQQTerm::setStringTerm(const char* stringTerm) { _stringTerm = stringTerm; }

TQString TQQTerm::getName() { return _name; }

void TQQTerm::setName(const char* name) { _name = name; }

TQString TQQTerm::getValue() { return _valueCount > 0 ? _values[0] : TQString(); }

// Replaces all the held values, not just the first: after this call the count is 1.
void TQQTerm::setValue(const char* value) {
    TQString one(value);
    _assignValues(&one, 1);
}

TQString* TQQTerm::getValues(long& count) {
    count = _valueCount;
    return pheld::copiesOf(_values, _valueCount);
}

void TQQTerm::setValues(const TQString* values, long count) { _assignValues(values, count); }

int TQQTerm::hasMultiValues() { return _valueCount > 1 ? 1 : 0; }

TQNVPair* TQQTerm::getOptions(long& count) {
    count = _optionCount;
    return pheld::copiesOf(_options, _optionCount);
}

void TQQTerm::setOptions(const TQNVPair* options, long count) { _assignOptions(options, count); }

// A term left without what its operator needs (an AND that lost an operand,
// a NOT without its operand, a comparison without its values) is refused
// rather than printed from operands or values that are not there.
void TQQTerm::_checkPrintable(const char* function) {
    // An empty list counts as complete and prints as (). A range with more than two values passes
    // as well, the rest being ignored, and a term that has a right operand is not asked for
    // values.
    bool complete;
    if (_opCode == OP_AND || _opCode == OP_OR)
        complete = _left && _right;
    else if (_opCode == OP_NOT || _right)
        complete = _right != nullptr;
    else if (isRange(_opCode))
        complete = _valueCount >= 2;
    else
        complete = isList(_opCode) || _valueCount >= 1;
    if (!complete) {
        TQString appended = TQString(": ") + TQOpCode::toString(_opCode);
        throwUsageError(303, function, appended);
    }
}

// Writes the left side, the operator and the right side in that order, where the left side is
// either the operand or the name. A NOT without a left operand starts directly with its operator,
// even if a name is set.
TQString TQQTerm::_print(bool sql) {
    const char* function = sql ? "TQQTerm::toSQL" : "TQQTerm::toString";
    TQString out;
    if (_left) {
        out += "(";
        out += sql ? _left->toSQL() : _left->toString();
        out += ")";
    } else if (_opCode != OP_NOT && _name.length() > 0) {
        if (sql && !PSqlText::isIdentifier(_name, PSqlText::Kind::query))
            throwUsageError(303, function, TQString(" [") + _name + "]");
        out += _name;
    }

    // In SQL a comparison with = NULL is never true, so a bare NULL as first value becomes its own
    // test: the name AGE with OP_EQUAL gives "AGE IS NULL ". A quoted 'NULL' does not match and is
    // compared as ordinary text.
    if (sql && (_opCode == OP_EQUAL || _opCode == OP_NOT_EQUAL) && _valueCount > 0 && _values[0] == "NULL") {
        out += _opCode == OP_EQUAL ? " IS NULL " : " IS NOT NULL ";
        return out;
    }

    // The query text uses the TQOpCode text for every operator; SQL spells out these four itself,
    // with the spaces that separate them from name and value.
    if (!sql)
        out += TQOpCode::toString(_opCode);
    else if (_opCode == OP_EQUAL)
        out += " = ";
    else if (_opCode == OP_NOTLIKE)
        out += " NOT LIKE ";
    else if (_opCode == OP_NOTIN)
        out += " NOT IN ";
    else if (_opCode == OP_NOTBETWEEN)
        out += " NOT BETWEEN ";
    else
        out += TQOpCode::toString(_opCode);

    // Must come before the code below, which reads _right and _values[0] or _values[1] without
    // checking. The text built so far is lost when this throws.
    _checkPrintable(function);
    if (_right) {
        out += "(";
        out += sql ? _right->toSQL() : _right->toString();
        out += ")";
        return out;
    }

    // The number of values that will really be written, so that exactly these are checked: a range
    // holding 5, 9 and 12 has only 5 and 9 tested and printed.
    long printed = isRange(_opCode) ? 2 : isList(_opCode) ? _valueCount : 1;
    if (sql) {
        for (long i = 0; i < printed; ++i)
            if (!PSqlText::isLiteral(_values[i]))
                throwUsageError(303, function, TQString(" [") + _values[i] + "]");
    }
    // For 5 and 9 this writes "5 AND 9" in SQL and "5 9" in query text; a list of 1, 2 and 3 is
    // written as (1,2,3) in both.
    if (isRange(_opCode)) {
        out += _values[0];
        out += sql ? " AND " : " ";
        out += _values[1];
    } else if (isList(_opCode)) {
        out += "(";
        for (long i = 0; i < _valueCount; ++i) {
            if (i > 0) out += ",";
            out += _values[i];
        }
        out += ")";
    } else {
        out += _values[0];
    }
    return out;
}

// A string term is printed in parentheses, its options first between dollar signs: the options a=1
// and b=2 with the term x give "($ a=1,b=2$ x)". An operand inside a larger term takes this path
// too.
TQString TQQTerm::toString() {
    if (_stringTerm.length() == 0) return _print(false);
    TQString out = "(";
    if (_options && _optionCount > 0) {
        out += "$ ";
        for (long i = 0; i < _optionCount; ++i) {
            if (i > 0) out += ",";
            out += _options[i].getName();
            out += "=";
            out += _options[i].getValue().operator TQString();
        }
        out += "$ ";
    }
    out += _stringTerm;
    out += ")";
    return out;
}

// A string term has no SQL form and gives an empty text instead of an error, even if a name and
// values are also set.
TQString TQQTerm::toSQL() {
    if (_stringTerm.length() > 0) return TQString();
    return _print(true);
}

// Copies the tree depth first through the public constructors, so their operator checks apply
// again and a term altered by setters into a form they refuse cannot be cloned.
TQQTerm* TQQTerm::clone() {
    if (isLeaf()) {
        if (_stringTerm.length() > 0) return new TQQTerm(_stringTerm, _options, _optionCount);
        if (hasMultiValues()) return new TQQTerm(_name, _opCode, _values, _valueCount);
        return new TQQTerm(_name, _opCode, _valueCount > 0 ? static_cast<const char*>(_values[0]) : "");
    }
    // The smart pointers hold the copies until the new term has taken them over; if cloning the
    // right operand throws, the left copy is freed. Releasing them afterwards prevents a second
    // owner.
    std::unique_ptr<TQQTerm> left(_left ? _left->clone() : nullptr);
    std::unique_ptr<TQQTerm> right(_right ? _right->clone() : nullptr);
    TQQTerm* copy = new TQQTerm(left.get(), _opCode, right.get());
    left.release();
    right.release();
    return copy;
}

TQString TQQTerm::duplicateSingleQuote(const char* text) { return fromStd(doubled(textOf(text), '\'')); }

TQString TQQTerm::unDuplicateSingleQuote(const char* text) { return fromStd(undoubled(textOf(text), '\'')); }

TQString TQQTerm::formatWithSingleQuotes(const char* text) { return fromStd(withQuotes(text, '\'')); }

TQString TQQTerm::formatWithDoubleQuotes(const char* text) { return fromStd(withQuotes(text, '"')); }

TQString TQQTerm::formatWithoutSingleQuotes(const char* text) { return fromStd(withoutQuotes(text, '\'')); }

TQString TQQTerm::formatWithoutDoubleQuotes(const char* text) { return fromStd(withoutQuotes(text, '"')); }

// Rewrites a single-quoted literal as a double-quoted one: 'O''Neil' becomes "O'Neil". Text
// without enclosing single quotes, such as a number, comes back unchanged.
TQString TQQTerm::convertSingleQuotesFormatToDouble(const char* text) {
    std::string value = textOf(text);
    if (value == "NULL") return fromStd(value);
    if (value == "''") return "\"\"";
    // Needs its own case: stripping the quotes would leave a bare NULL, which
    // formatWithDoubleQuotes does not quote, and the text would turn into the null value.
    if (value == "'NULL'") return "\"NULL\"";
    // The length test keeps out a lone quote, which is both first and last character but encloses
    // nothing.
    if (value.size() > 1 && value.front() == '\'' && value.back() == '\'')
        return formatWithDoubleQuotes(formatWithoutSingleQuotes(text));
    return fromStd(value);
}
