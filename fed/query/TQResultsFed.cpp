#include "TQResultsFed.h"

#include "PThrow.h"
#include "TQAny.h"
#include "TQFederatedCollection.h"
#include "tqIterator.h"

TQResultsFed::TQResultsFed(const tqDatastore& datastore) : TQResults(datastore) { setName("TQResultsFed"); }

TQResultsFed::~TQResultsFed() { delete _fedColl; }

void TQResultsFed::setFedColl(TQFederatedCollection* collection) {
    if (collection == _fedColl) return;
    delete _fedColl;
    _fedColl = collection;
}

unsigned long TQResultsFed::cardinality() { return _fedColl != nullptr ? _fedColl->cardinality() : 0; }

unsigned long TQResultsFed::memberCardinality() { return _fedColl != nullptr ? _fedColl->memberCardinality() : 0; }

TQAny* TQResultsFed::retrieveElementAt(tqIterator& where) {
    return _fedColl != nullptr ? _fedColl->retrieveElementAt(where) : nullptr;
}

tqIterator* TQResultsFed::createIterator() const { return _fedColl != nullptr ? _fedColl->createIterator() : nullptr; }

tqIterator* TQResultsFed::createMemberIterator() {
    return _fedColl != nullptr ? _fedColl->createMemberIterator() : nullptr;
}

void TQResultsFed::addElement(const TQAny& element) {
    if (_fedColl != nullptr) _fedColl->addElement(element);
}

void TQResultsFed::insertElementAt(const TQAny& element, tqIterator& where) {
    if (_fedColl != nullptr) _fedColl->insertElementAt(element, where);
}

void TQResultsFed::replaceElementAt(const TQAny& element, tqIterator& where) {
    if (_fedColl != nullptr) _fedColl->replaceElementAt(element, where);
}

void TQResultsFed::removeElementAt(tqIterator& where) {
    if (_fedColl != nullptr) _fedColl->removeElementAt(where);
}

void TQResultsFed::removeAllElements() {
    if (_fedColl != nullptr) _fedColl->removeAllElements();
}

void TQResultsFed::sort(tqSort* sorter, int order) {
    if (_fedColl != nullptr) _fedColl->sort(sorter, order);
}

void TQResultsFed::sort(int order) {
    if (_fedColl != nullptr) _fedColl->sort(order);
}

void TQResultsFed::setSortFunction(tqSort* sorter) {
    if (_fedColl != nullptr) _fedColl->setSortFunction(sorter);
}

tqSort* TQResultsFed::getSortFunction() const { return _fedColl != nullptr ? _fedColl->getSortFunction() : nullptr; }

TQAny TQResultsFed::evaluate(const char*, short, const TQNVPair*) {
    throwUsageError(341, "TQResultsFed::evaluate");
}
