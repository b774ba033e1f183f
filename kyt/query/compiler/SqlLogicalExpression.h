#pragma once
#include "vloexport.h"
// The abstract levels of SQL conditions and values. A value expression sits
// below SqlComparison, so it may stand wherever a condition is expected;
// each level answers 1 to its own type test and to those above it.
#include "QEClassInstance.h"
#include "TQString.h"
#include "XQPELog.h"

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

// A level that answers 1 to its own type test, besides those above it.
#define SQL_LEVEL(Name, Base, test)       \
    class VLO_EXPORT Name : public Base { \
    public:                               \
        int test() override { return 1; } \
    };
SQL_LEVEL(SqlLogicalTerm, SqlLogicalExpression, isSqlLogicalTerm)
SQL_LEVEL(SqlLogicalPrimitive, SqlLogicalTerm, isSqlLogicalPrimitive)
SQL_LEVEL(SqlComparison, SqlLogicalPrimitive, isSqlComparison)

class VLO_EXPORT SqlArithmeticExpression : public SqlComparison {
public:
    int isSqlArithmeticExpression() override { return 1; }
    // The text with every column printed without its table alias.
    virtual TQString* toStringNoAlias(PQueryEngineKYT* qe) = 0;
};

SQL_LEVEL(SqlArithmeticTerm, SqlArithmeticExpression, isSqlArithmeticTerm)
SQL_LEVEL(SqlArithmeticFactor, SqlArithmeticTerm, isSqlArithmeticFactor)
SQL_LEVEL(SqlArithmeticPrimitive, SqlArithmeticFactor, isSqlArithmeticPrimitive)
#undef SQL_LEVEL

// The operator nodes of conditions and values: an operator text the node
// owns and operands it refers to (the tree's instance list frees those).
// Self gives its NAMES; a copy is made first, then its parts left to right.
template <class Self, class Level>
class SqlOperatorNode : public Level {
public:
    ~SqlOperatorNode() override { xqpeDeleteAllOwned(Self::NAMES.destructor, op); }

    TQString* op = nullptr;

protected:
    explicit SqlOperatorNode(TQString* op_) : op(op_) { this->classId = Self::NAMES.classId; }
    TQString* copiedOp() { return op ? new TQString(*op) : nullptr; }
    // The copy make answers, inside the trace scope of deepCopy if Self has one.
    template <class Make>
    static SqlLogicalExpression* copyTraced(Make&& make) {
        if (!Self::NAMES.copy) return make();
        return xqpe::traced(Self::NAMES.copy, [&]() -> SqlLogicalExpression* { return make(); });
    }
};

template <class Self, class Level, class Left, class Right>
class SqlBinaryOperatorNode : public SqlOperatorNode<Self, Level> {
public:
    SqlBinaryOperatorNode(Left* left_, TQString* op_, Right* right_)
        : SqlOperatorNode<Self, Level>(op_), left(left_), right(right_) {}
    SqlLogicalExpression* deepCopy() override {
        return this->copyTraced([&] {
            auto* copy = new Self(nullptr, nullptr, nullptr);
            copy->left = static_cast<Left*>(left->deepCopy());
            copy->op = this->copiedOp();
            copy->right = static_cast<Right*>(right->deepCopy());
            return copy;
        });
    }

    Left* left;
    Right* right;
};

template <class Self, class Level, class Operand>
class SqlUnaryOperatorNode : public SqlOperatorNode<Self, Level> {
public:
    SqlUnaryOperatorNode(TQString* op_, Operand* operand_) : SqlOperatorNode<Self, Level>(op_), operand(operand_) {}
    SqlLogicalExpression* deepCopy() override {
        return this->copyTraced([&] {
            auto* copy = new Self(nullptr, nullptr);
            copy->op = this->copiedOp();
            copy->operand = static_cast<Operand*>(operand->deepCopy());
            return copy;
        });
    }

    Operand* operand;
};

namespace xqpe {
// The text with every single quote written twice, as SQL string bodies need.
VLO_EXPORT TQString doubleSingleQuotes(const TQString& text);
// Appends a part's new text and frees it.
VLO_EXPORT void appendAndFree(TQString& target, TQString* part);
// A new text: head, then the part's new text (freed), then tail.
VLO_EXPORT TQString* around(const TQString& head, TQString* part, const char* tail);
// Appends in place. TQString's += hands back a copy of the whole string,
// which for text longer than its inline bytes is a heap block made and freed
// per call, and SQL text grows by many small appends.
inline void append(TQString& target, const PBaseString& part) { target.Append(part.GetString(), part.GetLength()); }
inline void append(TQString& target, const char* part) {
    if (part != nullptr) target.Append(part, __builtin_strlen(part));
}
inline void append(TQString& target, char c) { target.AppendChar(c); }
}  // namespace xqpe
