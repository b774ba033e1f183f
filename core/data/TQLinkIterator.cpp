#include "TQLinkIterator.h"

#include "PCollectionSupport.h"
#include "TQAny.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "tqDataObject.h"

using PNode = TQSequentialCollection::PNode;

TQLinkIterator::TQLinkIterator(const TQLinkCollection& collection, short direction, tqDataObjectBase* owner)
    : TQSequentialIterator(collection), _current(nullptr), _beforeFirst(1), _direction(direction), _owner(owner) {}

TQLinkIterator::TQLinkIterator(const TQLinkIterator& other)
    : TQSequentialIterator(other),
      _current(other._current),
      _beforeFirst(other._beforeFirst),
      _direction(other._direction),
      _owner(other._owner) {}

TQLinkIterator::~TQLinkIterator() = default;

int TQLinkIterator::_matches(PNode* node) const {
    if (node == nullptr || node->value->typeCode() != TQAny::tc_voidptr) return 0;
    TQLink* link = static_cast<TQLink*>(node->value->value());
    if (link == nullptr) return 0;
    tqDataObject* end = _direction == 0 ? link->getSource() : link->getTarget();
    if (end == nullptr) return 0;
    return pcoll::pidText(end) == pcoll::pidText(_owner) ? 1 : 0;
}

PNode* TQLinkIterator::_forwardFrom(PNode* node) const {
    while (node && !_matches(node)) node = node->next;
    return node;
}

PNode* TQLinkIterator::_backwardFrom(PNode* node) const {
    while (node && !_matches(node)) node = node->previous;
    return node;
}

// Standing on no link, forward moves start from the first node.
int TQLinkIterator::setToNext() {
    PNode* start = _current ? _current->next : _headOf(static_cast<const TQSequentialCollection&>(getCollection()));
    _current = _forwardFrom(start);
    _beforeFirst = 0;
    return _current ? 1 : 0;
}

TQAny* TQLinkIterator::next() { return setToNext() ? _current->value : nullptr; }

void TQLinkIterator::reset() {
    _current = nullptr;
    _beforeFirst = 1;
}

int TQLinkIterator::more() {
    if (_current) return _forwardFrom(_current->next) ? 1 : 0;
    if (_beforeFirst) return _forwardFrom(_headOf(static_cast<const TQSequentialCollection&>(getCollection()))) ? 1 : 0;
    return 0;
}

int TQLinkIterator::setToPrevious() {
    if (!_current) return 0;
    _current = _backwardFrom(_current->previous);
    if (!_current) {
        _beforeFirst = 1;
        return 0;
    }
    return 1;
}

TQAny* TQLinkIterator::previous() { return setToPrevious() ? _current->value : nullptr; }

int TQLinkIterator::setToFirst() {
    reset();
    return setToNext();
}

int TQLinkIterator::setToLast() {
    _current = _backwardFrom(_tailOf(static_cast<const TQSequentialCollection&>(getCollection())));
    _beforeFirst = _current ? 0 : 1;
    return _current ? 1 : 0;
}

TQAny* TQLinkIterator::at() { return _matches(_current) ? _current->value : nullptr; }

PNode* TQLinkIterator::getCurrentNode() const { return _current; }

void TQLinkIterator::setCurrentNode(PNode* node) {
    _current = node;
    _beforeFirst = 0;
}
