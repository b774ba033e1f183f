#include "tqCollection.h"

#include <memory>

#include "TQAny.h"
#include "tqIterator.h"

tqCollection::tqCollection() = default;

tqCollection::tqCollection(const tqCollection& other) : _name(other._name) {}

tqCollection::~tqCollection() = default;

tqCollection& tqCollection::operator=(const tqCollection& other) {
    if (this != &other) _name = other._name;
    return *this;
}

void tqCollection::apply(void (*function)(TQAny&)) {
    if (function == nullptr) return;
    std::unique_ptr<tqIterator> it(createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        if (element != nullptr) function(*element);
    }
}

TQString tqCollection::getName() { return _name; }

void tqCollection::setName(const char* name) { _name = name; }
