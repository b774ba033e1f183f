#include "TQSequentialCollection.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQSequentialIterator.h"
#include "TQSortString.h"
#include "tqSort.h"

using PNode = TQSequentialCollection::PNode;

TQSequentialCollection::TQSequentialCollection()
    : _sortFunction(nullptr), _named(false), _owner(nullptr), _cardinality(0), _head(nullptr), _tail(nullptr) {}

TQSequentialCollection::~TQSequentialCollection() {
    delete _sortFunction;
    TQSequentialCollection::removeAllElements();
}

unsigned long TQSequentialCollection::cardinality() { return _cardinality; }

PNode* TQSequentialCollection::_getHead() const { return _head; }

PNode* TQSequentialCollection::_getTail() const { return _tail; }

// An iterator of another collection would link or free nodes of that
// collection through this one, so it is refused like one that stands on
// no element.
PNode* TQSequentialCollection::_nodeAt(tqIterator& where, const char* function) const {
    TQSequentialIterator* it = dynamic_cast<TQSequentialIterator*>(&where);
    if (it == nullptr || &it->getCollection() != static_cast<const tqCollection*>(this) || it->_current == nullptr)
        throwUsageError(382, function, __FILE__, __LINE__, "");
    return it->_current;
}

TQAny* TQSequentialCollection::retrieveElementAt(tqIterator& where) {
    return _nodeAt(where, "TQSequentialCollection::retrieveElementAt")->value;
}

tqIterator* TQSequentialCollection::createIterator() const { return new TQSequentialIterator(*this); }

void TQSequentialCollection::addElement(const TQAny& element) {
    auto value = std::make_unique<TQAny>(element);
    PNode* node = new PNode{nullptr, _tail, value.release()};
    if (_tail) _tail->next = node;
    else _head = node;
    _tail = node;
    ++_cardinality;
}

void TQSequentialCollection::insertElementAt(const TQAny& element, tqIterator& where) {
    PNode* at = _nodeAt(where, "TQSequentialCollection::insertElementAt");
    auto value = std::make_unique<TQAny>(element);
    PNode* node = new PNode{at->next, at, value.release()};
    if (at->next) at->next->previous = node;
    else _tail = node;
    at->next = node;
    ++_cardinality;
    static_cast<TQSequentialIterator&>(where).setCurrentNode(node);
}

void TQSequentialCollection::replaceElementAt(const TQAny& element, tqIterator& where) {
    *_nodeAt(where, "TQSequentialCollection::replaceElementAt")->value = element;
}

void TQSequentialCollection::removeElementAt(tqIterator& where) {
    PNode* node = _nodeAt(where, "TQSequentialCollection::removeElementAt");
    PNode* following = node->next;
    _unlink(node);
    static_cast<TQSequentialIterator&>(where).setCurrentNode(following);
}

void TQSequentialCollection::_unlink(PNode* node) {
    if (node->previous) node->previous->next = node->next;
    else _head = node->next;
    if (node->next) node->next->previous = node->previous;
    else _tail = node->previous;
    delete node->value;
    delete node;
    --_cardinality;
}

void TQSequentialCollection::removeAllElements() {
    PNode* node = _head;
    while (node) {
        PNode* following = node->next;
        delete node->value;
        delete node;
        node = following;
    }
    _head = _tail = nullptr;
    _cardinality = 0;
}

void TQSequentialCollection::setOwner(tqDataObjectBase* owner) { _owner = owner; }

tqDataObjectBase* TQSequentialCollection::getOwner() { return _owner; }

void TQSequentialCollection::setAssociatedAttrName(const char* name) { _associatedAttrName = name; }

TQString TQSequentialCollection::getAssociatedAttrName() { return _associatedAttrName; }

TQString TQSequentialCollection::getName() { return _named ? tqCollection::getName() : TQString("TQSequentialCollection"); }

void TQSequentialCollection::setName(const char* name) {
    tqCollection::setName(name);
    _named = true;
}

void TQSequentialCollection::setSortFunction(tqSort* sorter) {
    if (sorter != _sortFunction) delete _sortFunction;
    _sortFunction = sorter;
}

tqSort* TQSequentialCollection::getSortFunction() const { return _sortFunction; }

// Without a sort function the first element decides: strings sort by their
// bytes, anything else needs a sorter.
void TQSequentialCollection::sort(int order) {
    if (cardinality() < 2) return;
    if (_sortFunction) {
        sort(_sortFunction, order);
        return;
    }
    std::unique_ptr<tqIterator> it(createIterator());
    TQAny* first = it->next();
    it.reset();
    if (first == nullptr || first->typeCode() != TQAny::tc_string)
        throwUsageError(416, "TQSequentialCollection::sort", __FILE__, __LINE__, "");
    TQSortString byText;
    sort(&byText, order);
}

// The element copies move between the nodes; the nodes keep their places,
// so an iterator sees whatever element the sort moved onto its node. A
// failing sorter leaves the old order.
void TQSequentialCollection::sort(tqSort* sorter, int order) {
    if (cardinality() < 2) return;
    tqSort* used = sorter ? sorter : _sortFunction;
    if (used == nullptr) throwUsageError(416, "TQSequentialCollection::sort", __FILE__, __LINE__, "");
    auto elements = std::make_unique<TQAny*[]>(_cardinality);
    unsigned long k = 0;
    for (PNode* node = _head; node; node = node->next) elements[k++] = node->value;
    try {
        used->sort(elements.get(), static_cast<int>(_cardinality), order);
    } catch (TQException& e) {
        vloPrepareThrow(e, PThrowSite{__FILE__, "TQSequentialCollection::sort", __LINE__});
        throw static_cast<TQException&>(e);
    }
    k = 0;
    for (PNode* node = _head; node; node = node->next) node->value = elements[k++];
}
