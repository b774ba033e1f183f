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

// Every collection names itself when it is made, and class names pass the
// inline bytes of a string: the bytes are set in place, without the copy of
// the new value that assignment hands back.
void tqCollection::setName(const char* name) {
    if (name == nullptr) name = "";
    _name.SetString(name, __builtin_strlen(name));
}
