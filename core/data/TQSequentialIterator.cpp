#include "TQSequentialIterator.h"

#include "PKeptRooms.h"

using PNode = TQSequentialCollection::PNode;

namespace {
// The walk of every block of a result makes and frees one (see the
// collection's source file).
using KeptIterators = PKeptRooms<sizeof(TQSequentialIterator), 64>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(TQSequentialIterator, KeptIterators)

TQSequentialIterator::TQSequentialIterator(const TQSequentialCollection& collection)
    : tqIterator(collection), _current(nullptr), _beforeFirst(1) {
    _type = 1;
}

TQSequentialIterator::TQSequentialIterator(const TQSequentialIterator& other)
    : tqIterator(other), _current(other._current), _beforeFirst(other._beforeFirst) {
    _type = 1;
}

TQSequentialIterator::~TQSequentialIterator() = default;

const TQSequentialCollection& TQSequentialIterator::_sequence() const {
    return static_cast<const TQSequentialCollection&>(getCollection());
}

PNode* TQSequentialIterator::_headOf(const TQSequentialCollection& collection) { return collection._head; }

PNode* TQSequentialIterator::_tailOf(const TQSequentialCollection& collection) { return collection._tail; }

// Before the first element and past the end both start from the head.
// A walk calls this once for every element: the step from one element to
// the next saves no registers and writes only the position. An iterator
// that stands on an element is never before the first (every move that
// puts it on one clears the mark), so the mark is written only on the way
// from the head.
[[gnu::hot]] TQAny* TQSequentialIterator::next() {
    PNode* node = _current;
    if (node == nullptr) return _nextFromHead();
    node = node->next;
    _current = node;
    return node != nullptr ? node->value : nullptr;
}

[[gnu::noinline]] TQAny* TQSequentialIterator::_nextFromHead() {
    _current = _sequence()._head;
    _beforeFirst = 0;
    return _current ? _current->value : nullptr;
}

void TQSequentialIterator::reset() {
    _current = nullptr;
    _beforeFirst = 1;
}

int TQSequentialIterator::more() {
    if (_current) return _current->next ? 1 : 0;
    if (_beforeFirst) return _sequence()._head ? 1 : 0;
    return 0;
}

TQAny* TQSequentialIterator::previous() {
    if (!_current) return nullptr;
    _current = _current->previous;
    if (!_current) {
        _beforeFirst = 1;
        return nullptr;
    }
    return _current->value;
}

int TQSequentialIterator::setToFirst() {
    _current = _sequence()._head;
    _beforeFirst = 0;
    return _current ? 1 : 0;
}

int TQSequentialIterator::setToLast() {
    _current = _sequence()._tail;
    _beforeFirst = 0;
    return _current ? 1 : 0;
}

int TQSequentialIterator::setToNext() {
    if (_current) {
        _current = _current->next;
        return _current ? 1 : 0;
    }
    if (!_beforeFirst) return 0;
    _beforeFirst = 0;
    _current = _sequence()._head;
    return _current ? 1 : 0;
}

int TQSequentialIterator::setToPrevious() {
    if (!_current) return 0;
    _current = _current->previous;
    if (!_current) {
        _beforeFirst = 1;
        return 0;
    }
    return 1;
}

TQAny* TQSequentialIterator::at() { return _current ? _current->value : nullptr; }

PNode* TQSequentialIterator::getCurrentNode() const { return _current; }

void TQSequentialIterator::setCurrentNode(PNode* node) {
    _current = node;
    _beforeFirst = 0;
}
