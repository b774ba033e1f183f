/*
 * Gives data objects two plain links, parent and root object, both null at first, and neutral
 * answers for kind and type that subclasses override.
 */
#include "tqDataObjectBase.h"

[[gnu::hot]] tqDataObjectBase::tqDataObjectBase() : _parent(nullptr), _rootObject(nullptr) {}

[[gnu::hot]] tqDataObjectBase::~tqDataObjectBase() = default;

short tqDataObjectBase::protocol() const { return 0; }

TQString tqDataObjectBase::getObjectType() const { return TQString(); }

tqDataObjectBase* tqDataObjectBase::getParent() { return _parent; }

// Stores this link alone; the root object is not adjusted to match.
void tqDataObjectBase::setParent(tqDataObjectBase* parent) { _parent = parent; }

tqDataObjectBase* tqDataObjectBase::getRootObject() { return _rootObject; }

void tqDataObjectBase::setRootObject(tqDataObjectBase* rootObject) { _rootObject = rootObject; }
