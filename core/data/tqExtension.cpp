/*
 * Implements the extension's name, which copy construction and assignment carry over and getName
 * hands out by value.
 */
#include "tqExtension.h"

tqExtension::tqExtension() = default;

tqExtension::tqExtension(const tqExtension& other) : _name(other._name) {}

tqExtension& tqExtension::operator=(const tqExtension& other) {
    if (this != &other) _name = other._name;
    return *this;
}

tqExtension::~tqExtension() = default;

void tqExtension::setName(const char* name) { _name = name; }

TQString tqExtension::getName() const { return _name; }
