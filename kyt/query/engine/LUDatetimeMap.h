#pragma once
// The compiler's date and time function maps, one per database kind: they
// mark string literals compared with date, time and timestamp attributes,
// and turn the query's date and time functions into what the database
// needs (the literal itself on Tabra, TO_DATE or TO_TIMESTAMP with a format
// on Oracle). The base has no virtual destructor: the engine deletes a map
// as the type it made.
#include "vloexport.h"

class FunctionInvocation;
class Literal;
class PQueryEngineKYT;
class PVector;
class QEClassInstance;

class VLO_EXPORT LUDatetimeMap {
public:
    explicit LUDatetimeMap(PQueryEngineKYT* engine) : qe(engine) {}

    virtual QEClassInstance* map(FunctionInvocation* call);
    virtual QEClassInstance* mapDate(FunctionInvocation* call) = 0;
    virtual QEClassInstance* mapTime(FunctionInvocation* call) = 0;
    virtual QEClassInstance* mapTimestamp(FunctionInvocation* call) = 0;
    // 7, 8 or 9 for the one type of the attributes named; -1 for literals
    // only, -2 for none or mixed.
    virtual short getDatetimeType(QEClassInstance* expression);
    // Marks the string literals among the operands of one comparison.
    virtual void typeLiteralOperands(PVector* operands);
    // A new vector of the literals an operand consists of, or null.
    virtual PVector* collectLiterals(QEClassInstance* expression);
    virtual int isLiteralExpression(QEClassInstance* expression);
    virtual short getArgumentType(FunctionInvocation* call);
    virtual QEClassInstance* getSingleArgument(FunctionInvocation* call);
    virtual void setLiteralTypes(QEClassInstance* expression, short type);

protected:
    PQueryEngineKYT* qe;
};

class VLO_EXPORT TabraDatetimeMap final : public LUDatetimeMap {
public:
    using LUDatetimeMap::LUDatetimeMap;
    QEClassInstance* mapDate(FunctionInvocation* call) override;
    QEClassInstance* mapTime(FunctionInvocation* call) override;
    QEClassInstance* mapTimestamp(FunctionInvocation* call) override;
    QEClassInstance* getSingleArgument(FunctionInvocation* call) override;
};

class VLO_EXPORT OracleDatetimeMap final : public LUDatetimeMap {
public:
    using LUDatetimeMap::LUDatetimeMap;
    QEClassInstance* mapDate(FunctionInvocation* call) override;
    QEClassInstance* mapTime(FunctionInvocation* call) override;
    QEClassInstance* mapTimestamp(FunctionInvocation* call) override;
};

// "LU-DATE", "LU-TIME" or "LU-TIMESTAMP", in any case.
VLO_EXPORT int isDatetimeFunctionName(const char* name);
// The call of the date (7), time (8) or timestamp (9) function over a
// marked literal, whose mark it clears.
VLO_EXPORT FunctionInvocation* createDatetimeFunctionInvocation(Literal* literal, short type);
VLO_EXPORT int isValidDatetimeString(const char* text, short type);
