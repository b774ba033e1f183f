#include "TQPredefinedValues.h"

#include "PVector.h"
#include "TQAny.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"

TQPredefinedValues::TQPredefinedValues() : _serverId(0), _valuePairs(nullptr) {}

TQPredefinedValues::TQPredefinedValues(const char* entityName, const char* attrName)
    : _entityName(entityName), _attrName(attrName), _serverId(0), _valuePairs(nullptr) {}

TQPredefinedValues::~TQPredefinedValues() {
    if (_valuePairs == nullptr) return;
    for (unsigned long i = _valuePairs->size(); i > 0; --i)
        delete static_cast<TQNVPair*>((*_valuePairs)[i - 1]);
    delete _valuePairs;
}

TQString TQPredefinedValues::getEntityName() { return _entityName; }

void TQPredefinedValues::setEntityName(const char* name) { _entityName = name; }

TQString TQPredefinedValues::getAttrName() { return _attrName; }

void TQPredefinedValues::setAttrName(const char* name) { _attrName = name; }

TQString TQPredefinedValues::getServerName() { return _serverName; }

void TQPredefinedValues::setServerName(const char* name) { _serverName = name; }

int TQPredefinedValues::getServerId() { return _serverId; }

void TQPredefinedValues::setServerId(int id) { _serverId = id; }

void TQPredefinedValues::addValuePair(const char* a, const char* b) {
    if (_valuePairs == nullptr) _valuePairs = new PVector(5, 5);
    TQNVPair* pair = new TQNVPair(a, TQAny(TQString(b)));
    _valuePairs->addLast(pair);
}

void TQPredefinedValues::removeValuePair(const char* a, const char* b) {
    if (_valuePairs == nullptr) return;
    TQString name(a);
    TQString value(b);
    for (unsigned long i = _valuePairs->size(); i > 0; --i) {
        TQNVPair* pair = static_cast<TQNVPair*>((*_valuePairs)[i - 1]);
        if (pair->getName() == name && TQString(pair->getValue()) == value) {
            _valuePairs->remove(i - 1);
            return;
        }
    }
}

tqCollection* TQPredefinedValues::getValuePairs() {
    TQSequentialCollection* pairs = new TQSequentialCollection();
    if (_valuePairs != nullptr)
        for (unsigned long i = 0; i < _valuePairs->size(); ++i) pairs->addElement(TQAny((*_valuePairs)[i]));
    return pairs;
}
