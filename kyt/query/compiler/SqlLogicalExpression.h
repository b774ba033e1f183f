#pragma once
#include "vloexport.h"
// The abstract levels of SQL conditions and values. A value expression sits
// below SqlComparison, so it may stand wherever a condition is expected;
// each level answers 1 to its own type test and to those above it.
#include "QEClassInstance.h"
#include "TQString.h"

class PQueryEngineKYT;
class TQString;

class VLO_EXPORT SqlLogicalExpression : public QEClassInstance {
public:
    int isSqlLogicalExpression() override { return 1; }
    // A new string the caller deletes.
    virtual TQString* toString(PQueryEngineKYT* qe) = 0;
    // A new subtree sharing nothing with this one.
    virtual SqlLogicalExpression* deepCopy() = 0;
};

class VLO_EXPORT SqlLogicalTerm : public SqlLogicalExpression {
public:
    int isSqlLogicalTerm() override { return 1; }
};

class VLO_EXPORT SqlLogicalPrimitive : public SqlLogicalTerm {
public:
    int isSqlLogicalPrimitive() override { return 1; }
};

class VLO_EXPORT SqlComparison : public SqlLogicalPrimitive {
public:
    int isSqlComparison() override { return 1; }
};

class VLO_EXPORT SqlArithmeticExpression : public SqlComparison {
public:
    int isSqlArithmeticExpression() override { return 1; }
    // The text with every column printed without its table alias.
    virtual TQString* toStringNoAlias(PQueryEngineKYT* qe) = 0;
};

class VLO_EXPORT SqlArithmeticTerm : public SqlArithmeticExpression {
public:
    int isSqlArithmeticTerm() override { return 1; }
};

class VLO_EXPORT SqlArithmeticFactor : public SqlArithmeticTerm {
public:
    int isSqlArithmeticFactor() override { return 1; }
};

class VLO_EXPORT SqlArithmeticPrimitive : public SqlArithmeticFactor {
public:
    int isSqlArithmeticPrimitive() override { return 1; }
};

namespace xqpe {
// The text with every single quote written twice, as SQL string bodies need.
VLO_EXPORT TQString doubleSingleQuotes(const TQString& text);
// Appends a part's new text and frees it.
VLO_EXPORT void appendAndFree(TQString& target, TQString* part);
// Appends in place. TQString's += hands back a copy of the whole string,
// which for text longer than its inline bytes is a heap block made and freed
// per call, and SQL text grows by many small appends.
inline void append(TQString& target, const PBaseString& part) { target.Append(part.GetString(), part.GetLength()); }
inline void append(TQString& target, const char* part) {
    if (part != nullptr) target.Append(part, __builtin_strlen(part));
}
inline void append(TQString& target, char c) { target.AppendChar(c); }
}  // namespace xqpe
