#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQNVPair;

// The condition of a query: a comparison of an attribute with one or more
// values, an AND or OR of two conditions, the NOT of one, or a free-text
// string term with options. Terms form a tree in which every term owns its
// operands, values and options.
//
// A term prints itself as query text (`toString`, every operator with its
// TQOpCode text) and as the WHERE condition of an SQL statement (`toSQL`).
// Values are printed as they are held: whoever builds a term quotes its
// literals (formatWithSingleQuotes). Because the SQL form is run by a
// connector, `toSQL` refuses a name that is not an identifier and a value
// that is not exactly one literal.
//
// The order of the virtual operations is part of the interface: connectors
// reach them by position. The C++ keywords `and`, `or` and `not` cannot be
// function names, so those three operations are spelt and_, or_ and not_.
class VLO_EXPORT TQQTerm {
public:
    TQQTerm();
    explicit TQQTerm(const char* stringTerm);
    TQQTerm(const char* stringTerm, const TQNVPair* options, long count);
    // A comparison with one value; refuses the codes 6, 7, 8, 10 and 15.
    TQQTerm(const char* name, short op, const char* value);
    // A comparison with a list of values; accepts 10, 11, 12 and 15 only.
    TQQTerm(const char* name, short op, const TQString* values, long count);
    // AND (6) and OR (7) of two operands, or NOT (8) of the right operand
    // (left null). The new term owns both operands.
    TQQTerm(TQQTerm* left, short op, TQQTerm* right);
    virtual ~TQQTerm();

    TQQTerm(const TQQTerm&) = delete;
    TQQTerm& operator=(const TQQTerm&) = delete;

    virtual short getOpCode();
    virtual void setOpCode(short op);
    virtual TQQTerm* getLeft();
    // Deletes the operand held unless it is the one given.
    virtual void setLeft(TQQTerm* left);
    virtual TQQTerm* getRight();
    virtual void setRight(TQQTerm* right);
    // New terms that own this one and `other`; the caller owns the result.
    virtual TQQTerm* and_(TQQTerm* other);
    virtual TQQTerm* or_(TQQTerm* other);
    virtual TQQTerm* not_();
    virtual int isNotTerm();
    virtual int isLeaf();
    virtual TQString getStringTerm();
    virtual void setStringTerm(const char* stringTerm);
    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getValue();
    virtual void setValue(const char* value);
    // A new array (delete[]) of copies; null when there are none.
    virtual TQString* getValues(long& count);
    virtual void setValues(const TQString* values, long count);
    virtual int hasMultiValues();
    virtual TQNVPair* getOptions(long& count);
    virtual void setOptions(const TQNVPair* options, long count);
    virtual TQString toString();
    virtual TQQTerm* clone();
    virtual TQString toSQL();

    static TQString duplicateSingleQuote(const char* text);
    static TQString unDuplicateSingleQuote(const char* text);
    static TQString formatWithSingleQuotes(const char* text);
    static TQString formatWithDoubleQuotes(const char* text);
    static TQString formatWithoutSingleQuotes(const char* text);
    static TQString formatWithoutDoubleQuotes(const char* text);
    static TQString convertSingleQuotesFormatToDouble(const char* text);

private:
    void _assignValues(const TQString* values, long count);
    void _assignOptions(const TQNVPair* options, long count);
    void _checkPrintable(const char* function);
    TQString _print(bool sql);

    short _opCode;
    TQString _name;
    long _valueCount;
    TQString* _values;
    TQQTerm* _left;
    TQQTerm* _right;
    TQString _stringTerm;
    long _optionCount;
    TQNVPair* _options;
};
