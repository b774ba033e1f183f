#include "TQFederatedCollection.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQFederatedIterator.h"
#include "tqDataObjectBase.h"

namespace {
const int memberIteratorType = 1;
const int federatedIteratorType = 2;
}  // namespace

TQFederatedCollection::TQFederatedCollection() : _count(0), _memberCount(0) { setName("TQFederatedCollection"); }

TQFederatedCollection::~TQFederatedCollection() { _release(true); }

// Member collections go with their federation. Their elements are set to
// null first, so the member collection's own destructor finds nothing to
// delete: the data objects are deleted here when asked, or left to whoever
// took them out.
void TQFederatedCollection::_release(bool deleteObjects) {
    if (_getHead() != nullptr) {
        std::unique_ptr<tqIterator> members(createMemberIterator());
        while (members->more()) {
            TQAny* member = members->next();
            if (member == nullptr || member->typeCode() != TQAny::tc_collection) continue;
            tqCollection* collection = static_cast<tqCollection*>(member->value());
            if (collection == nullptr) continue;
            {
                std::unique_ptr<tqIterator> elements(collection->createIterator());
                while (elements->more()) {
                    TQAny* element = elements->next();
                    if (element == nullptr) continue;
                    if (deleteObjects && element->typeCode() == TQAny::tc_dobase)
                        delete static_cast<tqDataObjectBase*>(element->value());
                    element->setNull();
                }
            }
            delete collection;
            member->setNull();
        }
    }
    TQSequentialCollection::removeAllElements();
    _memberCount = 0;
    _count = 0;
}

void TQFederatedCollection::removeAllElements() { _release(false); }

tqIterator* TQFederatedCollection::createIterator() const { return new TQFederatedIterator(*this); }

tqIterator* TQFederatedCollection::createMemberIterator() const { return new TQSequentialIterator(*this); }

void TQFederatedCollection::addElement(const TQAny& member) {
    TQSequentialCollection::addElement(member);
    ++_memberCount;
}

unsigned long TQFederatedCollection::memberCardinality() {
    unsigned long members = 0;
    if (_getHead() != nullptr) {
        std::unique_ptr<tqIterator> it(createMemberIterator());
        while (it->more()) {
            it->next();
            ++members;
        }
    }
    _memberCount = members;
    return members;
}

// Counts what a walk yields, so an empty member collection anywhere (the
// last one included) adds nothing.
unsigned long TQFederatedCollection::cardinality() {
    unsigned long elements = 0;
    if (_getHead() != nullptr) {
        TQFederatedIterator it(*this);
        while (it.more())
            if (it.next() != nullptr) ++elements;
    }
    _count = elements;
    return elements;
}

TQFederatedIterator* TQFederatedCollection::_federated(tqIterator& where) const {
    TQFederatedIterator* it = dynamic_cast<TQFederatedIterator*>(&where);
    if (it == nullptr || &it->getCollection() != static_cast<const tqCollection*>(this)) return nullptr;
    return it;
}

// The level of a federated iterator that the positional operations act on,
// or null when `where` is a member iterator standing on a member. Anything
// else, or a federated iterator on no element, is refused.
TQSequentialIterator* TQFederatedCollection::_levelAt(tqIterator& where, const char* function,
                                                      TQFederatedIterator*& federated) const {
    federated = nullptr;
    if (where.getType() == memberIteratorType) {
        _nodeAt(where, function);
        return nullptr;
    }
    if (where.getType() == federatedIteratorType) federated = _federated(where);
    if (federated == nullptr || federated->_top()->at() == nullptr)
        throwUsageError(382, function, "");
    return federated->_top();
}

TQAny* TQFederatedCollection::retrieveElementAt(tqIterator& where) {
    TQFederatedIterator* federated;
    TQSequentialIterator* level = _levelAt(where, "TQFederatedCollection::retrieveElementAt", federated);
    if (level != nullptr) return level->at();
    return TQSequentialCollection::retrieveElementAt(where);
}

// Inside a member the member's own operation does the work, so a member
// collection keeps its count, its ends and any bookkeeping of its own.
tqIterator* TQFederatedCollection::_ownPlace(const TQAny& element, tqIterator& where, const char* function,
                                             void (tqCollection::*change)(const TQAny&, tqIterator&)) {
    TQFederatedIterator* federated;
    TQSequentialIterator* level = _levelAt(where, function, federated);
    if (level == nullptr) return &where;
    if (level == federated->_memberIterator) return level;
    (level->getCollection().*change)(element, *level);
    return nullptr;
}

void TQFederatedCollection::insertElementAt(const TQAny& element, tqIterator& where) {
    tqIterator* own =
        _ownPlace(element, where, "TQFederatedCollection::insertElementAt", &tqCollection::insertElementAt);
    if (own == nullptr) return;
    TQSequentialCollection::insertElementAt(element, *own);
    ++_memberCount;
}

void TQFederatedCollection::replaceElementAt(const TQAny& element, tqIterator& where) {
    tqIterator* own =
        _ownPlace(element, where, "TQFederatedCollection::replaceElementAt", &tqCollection::replaceElementAt);
    if (own != nullptr) TQSequentialCollection::replaceElementAt(element, *own);
}

// Through a federated iterator only leaves are removed: standing on an
// element that holds a collection, the iterator first moves on to the next
// leaf. Afterwards it stands on the element that followed the removed one.
void TQFederatedCollection::removeElementAt(tqIterator& where) {
    TQFederatedIterator* federated;
    TQSequentialIterator* level = _levelAt(where, "TQFederatedCollection::removeElementAt", federated);
    if (level == nullptr) {
        TQSequentialCollection::removeElementAt(where);
        --_memberCount;
        return;
    }
    if (TQFederatedIterator::_isCollection(level->at())) {
        if (!federated->more()) throwUsageError(382, "TQFederatedCollection::removeElementAt", "");
        federated->setToNext();
        level = federated->_top();
    }
    if (level == federated->_memberIterator) {
        TQSequentialCollection::removeElementAt(*level);
        --_memberCount;
    } else {
        level->getCollection().removeElementAt(*level);
    }
    // The level now stands on the element that followed, which may itself
    // be a collection to enter or skip; with none left on this level the
    // walk goes on after the collection that held it.
    if (level->at() != nullptr) {
        federated->_settle(true);
    } else if (level != federated->_memberIterator) {
        federated->_pop();
        federated->setToNext();
    }
}

void TQFederatedCollection::sort(tqSort*, int) {
    throwUsageError(482, "TQFederatedCollection::sort", "");
}

void TQFederatedCollection::sort(int) { throwUsageError(482, "TQFederatedCollection::sort", ""); }

void TQFederatedCollection::setSortFunction(tqSort*) {
    throwUsageError(482, "TQFederatedCollection::setSortFunction", "");
}

tqSort* TQFederatedCollection::getSortFunction() const {
    throwUsageError(482, "TQFederatedCollection::getSortFunction", "");
}
