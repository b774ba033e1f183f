/*
 * Builds and queries a tree of query expressions in which a leaf answers from its own
 * sub-expressions and an operator node answers by asking its operands. Questions about mappings,
 * entities and translation recurse through the virtual getters, left operand before right, until
 * the leaves read their TQQSubExpr objects. Having children, not the operator code, decides
 * whether a node counts as a leaf. Destroying a node destroys all that is linked below it, so a
 * linked child or sub-expression must not be deleted separately. Options and parameters are two
 * independent lists, both handled through PNVPairVector.
 */
#include "TQQExpr.h"

#include <vector>

#include "PJoinedNode.h"
#include "PNVPairVector.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQNVPair.h"
#include "TQOpCode.h"
#include "TQQSubExpr.h"

namespace {

using enum TQOpCode::Code;

// Copies the items to a new array that the caller frees with delete[]. With no items the count is
// 0 and the result is still a non-null, zero-length array.
template <class T>
T* toArray(const std::vector<T>& items, long& count) {
    count = static_cast<long>(items.size());
    T* array = new T[items.size()];
    for (size_t i = 0; i < items.size(); ++i) array[i] = items[i];
    return array;
}

// Appends what `list(count)` returns to `items` and frees the array.
template <class T, class List>
void takeAll(std::vector<T>& items, List list) {
    // Starting at 0 keeps the loop from running should `list` leave the count untouched; the
    // copies in `items` outlive the array freed below.
    long count = 0;
    T* array = list(count);
    for (long i = 0; i < count; ++i) items.push_back(array[i]);
    delete[] array;
}

// What an expression tree collects, as a new array: a leaf's values from
// `leaf`, an operator's from its operands through `all`, left first.
template <class T, class Leaf>
T* collected(TQQExpr* left, TQQExpr* right, bool isLeaf, T* (TQQExpr::*all)(long&), long& count, Leaf leaf) {
    // The call through `all` is still a virtual one, so an operand of a derived class answers with
    // its own override. A missing operand, such as the left one of NOT, adds nothing.
    std::vector<T> items;
    if (isLeaf) {
        leaf(items);
    } else {
        if (left) takeAll(items, [&](long& n) { return (left->*all)(n); });
        if (right) takeAll(items, [&](long& n) { return (right->*all)(n); });
    }
    return toArray(items, count);
}

}  // namespace

// The lists start as null and are made on first use, so a null list stands for an empty one
// throughout.
TQQExpr::TQQExpr()
    : _qlType(0), _opCode(0), _left(nullptr), _right(nullptr), _subQueries(nullptr), _options(nullptr),
      _parameters(nullptr) {}

// Delegating first gives join members that are already null or 0. It also means the destructor
// runs if join throws, on whatever the members hold by then.
TQQExpr::TQQExpr(TQQExpr* left, short op, TQQExpr* right) : TQQExpr() {
    pjoin::join(_opCode, _left, _right, left, op, right, "TQQExpr::TQQExpr");
}

// Deleting the children recurses through the whole tree. The vector holds plain pointers, so the
// sub-expressions are deleted one by one before the vector itself.
TQQExpr::~TQQExpr() {
    delete _left;
    delete _right;
    if (_subQueries) {
        for (long i = static_cast<long>(_subQueries->size()) - 1; i >= 0; --i) delete _subAt(i);
        delete _subQueries;
    }
    PNVPairVector::clear(_options);
    PNVPairVector::clear(_parameters);
}

// Checks neither the list nor the position: callers must first make sure that the position is
// below _subCount(), which also rules out a null list.
TQQSubExpr* TQQExpr::_subAt(long position) {
    return static_cast<TQQSubExpr*>((*_subQueries)[static_cast<unsigned long>(position)]);
}

long TQQExpr::_subCount() const { return _subQueries ? static_cast<long>(_subQueries->size()) : 0; }

short TQQExpr::getQLType() { return _qlType; }

void TQQExpr::setQLType(short qlType) { _qlType = qlType; }

TQString TQQExpr::getDatastoreType() { return _datastoreType; }

void TQQExpr::setDatastoreType(const char* type) { _datastoreType = type; }

TQString TQQExpr::getDatastoreName() { return _datastoreName; }

void TQQExpr::setDatastoreName(const char* name) { _datastoreName = name; }

// Folds the flags to 0 or 1: a leaf whose sub-expressions hold 0 and 5 gives 1. An operator node
// looks only at its operands and stops at the first that says yes.
int TQQExpr::isTranslation() {
    if (isLeaf()) {
        for (long i = 0; i < _subCount(); ++i)
            if (_subAt(i)->isTranslation() != 0) return 1;
        return 0;
    }
    return (_left && _left->isTranslation()) || (_right && _right->isTranslation()) ? 1 : 0;
}

// Each sub-expression of a leaf adds one name, even an empty one, from first to last.
// getMappingTypes walks in the same order, so equal indexes in the two arrays describe the same
// sub-expression.
TQString* TQQExpr::getMappingNames(long& count) {
    return collected<TQString>(
        _left, _right, isLeaf(), &TQQExpr::getMappingNames, count, [&](std::vector<TQString>& names) {
            for (long i = 0; i < _subCount(); ++i) names.push_back(_subAt(i)->getMappingName());
        });
}

int* TQQExpr::getMappingTypes(long& count) {
    return collected<int>(_left, _right, isLeaf(), &TQQExpr::getMappingTypes, count, [&](std::vector<int>& types) {
        for (long i = 0; i < _subCount(); ++i) types.push_back(_subAt(i)->getMappingType());
    });
}

TQString TQQExpr::getAssociatedMapping() { return _associatedMapping; }

void TQQExpr::setAssociatedMapping(const char* mapping) { _associatedMapping = mapping; }

// Runs backwards within a leaf, unlike the mapping getters: sub-expressions with the names A, B
// and then C give C, A, B. The indexes therefore do not line up with those of getMappingNames.
TQString* TQQExpr::getEntityNames(long& count) {
    return collected<TQString>(
        _left, _right, isLeaf(), &TQQExpr::getEntityNames, count, [&](std::vector<TQString>& names) {
            // Sub-expressions from the last to the first, each with its
            // names in their own order.
            for (long i = _subCount() - 1; i >= 0; --i)
                takeAll(names, [&](long& n) { return _subAt(i)->getEntityNames(n); });
        });
}

// Only the first sub-expression of a leaf is asked; an operator node does not search its operands
// and gives an empty text.
TQString TQQExpr::getAssociatedEntityName() {
    if (!isLeaf() || _subCount() == 0) return TQString();
    return _subAt(0)->getAssociatedEntityName();
}

long TQQExpr::subQueryCount() { return _subCount(); }

long TQQExpr::addSubQuery(TQQSubExpr* sub) {
    if (!_subQueries) _subQueries = new PVector();
    return static_cast<long>(_subQueries->addLast(sub));
}

// The pointer is read before the entry is removed, since afterwards the position no longer leads
// to it. A position at or past the count changes nothing.
void TQQExpr::removeSubQuery(long position) {
    if (!_subQueries || position >= _subCount()) return;
    TQQSubExpr* removed = _subAt(position);
    _subQueries->remove(static_cast<unsigned long>(position));
    delete removed;
}

// Searches from the end and compares addresses, not contents. On a match the sub-expression is the
// caller's to delete; on -1 nothing has changed.
long TQQExpr::removeSubQuery(TQQSubExpr* sub) {
    for (long i = _subCount() - 1; i >= 0; --i) {
        if (_subAt(i) == sub) {
            _subQueries->remove(static_cast<unsigned long>(i));
            return i;
        }
    }
    return -1;
}

// The result stays owned by this node and is valid until it is removed or the node is destroyed; a
// position at or past the count gives null.
TQQSubExpr* TQQExpr::getSubQuery(long position) {
    if (!_subQueries || position >= _subCount()) return nullptr;
    return _subAt(position);
}

long TQQExpr::optionCount() { return PNVPairVector::count(_options); }

TQNVPair* TQQExpr::getOptionList(long& count) { return PNVPairVector::copies(_options, count); }

void TQQExpr::setOptionList(const TQNVPair* pairs, long count) { PNVPairVector::assign(_options, pairs, count); }

TQNVPair* TQQExpr::getOption(const char* name) { return PNVPairVector::copyOfLast(_options, name); }

TQNVPair* TQQExpr::getOption(long position) { return PNVPairVector::copyAt(_options, position); }

void TQQExpr::setOption(const char* name, const TQAny& value) { PNVPairVector::set(_options, name, value); }

void TQQExpr::setOption(long position, const TQNVPair& pair) { PNVPairVector::set(_options, position, pair); }

long TQQExpr::removeOption(const char* name) { return PNVPairVector::removeLast(_options, name); }

void TQQExpr::removeOption(long position) { PNVPairVector::removeAt(_options, position); }

long TQQExpr::parameterCount() { return PNVPairVector::count(_parameters); }

TQNVPair* TQQExpr::getParameterList(long& count) { return PNVPairVector::copies(_parameters, count); }

void TQQExpr::setParameterList(const TQNVPair* pairs, long count) {
    PNVPairVector::assign(_parameters, pairs, count);
}

TQNVPair* TQQExpr::getParameter(const char* name) { return PNVPairVector::copyOfLast(_parameters, name); }

TQNVPair* TQQExpr::getParameter(long position) { return PNVPairVector::copyAt(_parameters, position); }

void TQQExpr::setParameter(const char* name, const TQAny& value) { PNVPairVector::set(_parameters, name, value); }

void TQQExpr::setParameter(long position, const TQNVPair& pair) {
    PNVPairVector::set(_parameters, position, pair);
}

long TQQExpr::removeParameter(const char* name) { return PNVPairVector::removeLast(_parameters, name); }

void TQQExpr::removeParameter(long position) { PNVPairVector::removeAt(_parameters, position); }

short TQQExpr::opCode() { return _opCode; }

TQQExpr* TQQExpr::left() { return _left; }

TQQExpr* TQQExpr::right() { return _right; }

// A node whose children have both been set to null is a leaf again, whatever its operator code,
// and then answers from its own sub-expressions.
int TQQExpr::isLeaf() { return !_left && !_right ? 1 : 0; }

// This node becomes the left child, so it must have been created with new and is from then on
// deleted with the result. Chained calls nest to the left: a->or_(b)->and_(c) is (a OR b) AND c.
TQQExpr* TQQExpr::and_(TQQExpr* other) { return new TQQExpr(this, OP_AND, other); }

TQQExpr* TQQExpr::or_(TQQExpr* other) { return new TQQExpr(this, OP_OR, other); }

// Nothing is returned or deleted here, so a caller that still needs the old child, or has to free
// it, must fetch it with left() first. The operator code is not checked against the new child.
void TQQExpr::setLeft(TQQExpr* left) { _left = left; }

void TQQExpr::setRight(TQQExpr* right) { _right = right; }
