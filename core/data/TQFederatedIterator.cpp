#include "TQFederatedIterator.h"

#include <memory>

#include "TQAny.h"
#include "TQFederatedCollection.h"
#include "tqCollection.h"

TQFederatedIterator::TQFederatedIterator(const TQFederatedCollection& collection)
    : TQSequentialIterator(collection),
      _memberIterator(static_cast<TQSequentialIterator*>(collection.createMemberIterator())) {
    _type = 2;
    _iteratorStack.push_back(_memberIterator);
}

TQFederatedIterator::TQFederatedIterator(const TQFederatedIterator& other)
    : TQSequentialIterator(other), _memberIterator(new TQSequentialIterator(*other._memberIterator)) {
    _type = 2;
    _iteratorStack.push_back(_memberIterator);
}

TQFederatedIterator::~TQFederatedIterator() {
    for (TQSequentialIterator* level : _iteratorStack) delete level;
}

TQSequentialIterator* TQFederatedIterator::_top() const { return _iteratorStack.back(); }

void TQFederatedIterator::_push(TQSequentialIterator* level) { _iteratorStack.push_back(level); }

void TQFederatedIterator::_pop() {
    if (_iteratorStack.size() < 2) return;
    delete _iteratorStack.back();
    _iteratorStack.pop_back();
}

void TQFederatedIterator::_popAllAboveMembers() {
    while (_iteratorStack.size() > 1) _pop();
}

void TQFederatedIterator::_popUnpositioned() {
    while (_iteratorStack.size() > 1 && _top()->at() == nullptr) _pop();
}

// Only collections whose iterators can also step back are descended into:
// every collection of the system qualifies, and anything else is kept whole
// rather than walked halfway.
TQSequentialIterator* TQFederatedIterator::_open(tqCollection* collection) {
    tqIterator* made = collection->createIterator();
    TQSequentialIterator* level = dynamic_cast<TQSequentialIterator*>(made);
    if (level == nullptr) delete made;
    return level;
}

int TQFederatedIterator::_isCollection(const TQAny* value) {
    return value != nullptr && value->typeCode() == TQAny::tc_collection;
}

int TQFederatedIterator::_holdsLeaf(const TQAny* value) {
    if (value == nullptr) return 0;
    if (!_isCollection(value)) return 1;
    tqCollection* collection = static_cast<tqCollection*>(value->value());
    if (collection == nullptr || collection->cardinality() == 0) return 0;
    std::unique_ptr<TQSequentialIterator> level(_open(collection));
    if (!level) return 1;
    return _leafAfter(level.get(), true);
}

// Steps the level forward and back again rather than copying it: a level
// is whatever iterator its collection makes, and only its own operations
// know its position. Stepping off the end leaves no position to step back
// from, so the last element is the way back then.
int TQFederatedIterator::_leafAfter(TQSequentialIterator* level, bool fromStart) {
    unsigned long steps = 0;
    int found = 0;
    while (level->setToNext()) {
        ++steps;
        if (_holdsLeaf(level->at())) {
            found = 1;
            break;
        }
    }
    if (fromStart) {
        level->reset();
        return found;
    }
    if (!found) level->setToLast();
    for (unsigned long k = 0; k < steps; ++k) level->setToPrevious();
    return found;
}

void TQFederatedIterator::reset() {
    _popAllAboveMembers();
    _memberIterator->reset();
}

TQAny* TQFederatedIterator::next() {
    setToNext();
    return at();
}

TQAny* TQFederatedIterator::previous() {
    setToPrevious();
    return at();
}

TQAny* TQFederatedIterator::at() { return _top()->at(); }

// Looks ahead level by level, innermost first, for an element that a walk
// would stop on; empty collections on the way are passed over, as next()
// passes over them.
int TQFederatedIterator::more() {
    for (size_t i = _iteratorStack.size(); i-- > 1;) {
        TQSequentialIterator* level = _iteratorStack[i];
        if (level->at() != nullptr && _leafAfter(level, false)) return 1;
    }
    if (_memberIterator->at() != nullptr) return _leafAfter(_memberIterator, false);
    // No member under it: before the first one when the member list says
    // more follows, else past the last.
    if (_memberIterator->more()) return _leafAfter(_memberIterator, true);
    return 0;
}

int TQFederatedIterator::_step(bool forward) {
    for (;;) {
        TQSequentialIterator* level = _top();
        if (forward ? level->setToNext() : level->setToPrevious()) return 1;
        if (level == _memberIterator) return 0;
        _pop();
    }
}

int TQFederatedIterator::_settle(bool forward) {
    for (;;) {
        TQAny* value = _top()->at();
        if (value == nullptr) return 0;
        if (!_isCollection(value)) return 1;
        tqCollection* collection = static_cast<tqCollection*>(value->value());
        if (collection != nullptr && collection->cardinality() > 0) {
            TQSequentialIterator* level = _open(collection);
            if (level == nullptr) return 1;
            _push(level);
            if (forward ? level->setToFirst() : level->setToLast()) continue;
            _pop();  // nothing to stand on after all: skipped like an empty one
        }
        if (!_step(forward)) return 0;
    }
}

int TQFederatedIterator::setToFirst() {
    _popAllAboveMembers();
    if (!_memberIterator->setToFirst()) return 0;
    return _settle(true);
}

int TQFederatedIterator::setToLast() {
    _popAllAboveMembers();
    if (!_memberIterator->setToLast()) return 0;
    return _settle(false);
}

int TQFederatedIterator::setToNext() {
    _popUnpositioned();
    if (!_step(true)) return 0;
    return _settle(true);
}

int TQFederatedIterator::setToPrevious() {
    _popUnpositioned();
    if (!_step(false)) return 0;
    return _settle(false);
}

namespace {
enum { toFirst, toLast, toNext, toPrevious };
}

int TQFederatedIterator::_collectionStep(int how) {
    if (_iteratorStack.size() < 2) return 0;
    _pop();
    TQSequentialIterator* level = _top();
    int found = 0;
    switch (how) {
        case toFirst:
            level->reset();
            found = level->setToNext();
            break;
        case toLast: found = level->setToLast(); break;
        case toNext: found = level->setToNext(); break;
        default: found = level->setToPrevious(); break;
    }
    bool forward = how == toFirst || how == toNext;
    while (found) {
        if (_isCollection(level->at())) return 1;
        found = forward ? level->setToNext() : level->setToPrevious();
    }
    return 0;
}

int TQFederatedIterator::setToFirstCollection() { return _collectionStep(toFirst); }

int TQFederatedIterator::setToLastCollection() { return _collectionStep(toLast); }

int TQFederatedIterator::setToNextCollection() { return _collectionStep(toNext); }

int TQFederatedIterator::setToPreviousCollection() { return _collectionStep(toPrevious); }
