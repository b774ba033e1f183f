#include "TQLink.h"

#include "tqDataObject.h"

TQLink::TQLink()
    : _source(nullptr),
      _target(nullptr),
      _linkItem(nullptr),
      _sourceShared(0),
      _targetShared(0),
      _linkItemShared(0) {}

TQLink::TQLink(const char* typeName, tqDataObject* source, tqDataObject* target, int sourceShared,
               int targetShared)
    : _typeName(typeName),
      _source(source),
      _target(target),
      _linkItem(nullptr),
      _sourceShared(sourceShared),
      _targetShared(targetShared),
      _linkItemShared(0) {}

TQLink::TQLink(const char* typeName, tqDataObject* source, tqDataObject* target, tqDataObject* linkItem,
               int sourceShared, int targetShared, int linkItemShared)
    : _typeName(typeName),
      _source(source),
      _target(target),
      _linkItem(linkItem),
      _sourceShared(sourceShared),
      _targetShared(targetShared),
      _linkItemShared(linkItemShared) {}

TQLink::~TQLink() {
    _release(_source, _sourceShared);
    _release(_target, _targetShared);
    _release(_linkItem, _linkItemShared);
}

void TQLink::_release(tqDataObject* held, int heldShared) {
    if (held != nullptr && heldShared == 0) delete held;
}

// Giving a role the very object it already holds only updates the flag:
// deleting it first would leave the link holding a destroyed object.
void TQLink::_replace(tqDataObject*& held, int& heldShared, tqDataObject* object, int shared) {
    if (object != held) _release(held, heldShared);
    held = object;
    heldShared = shared;
}

TQString TQLink::getTypeName() { return _typeName; }

void TQLink::setTypeName(const char* typeName) { _typeName = typeName; }

tqDataObject* TQLink::getSource() { return _source; }

void TQLink::setSource(tqDataObject* object, int shared) { _replace(_source, _sourceShared, object, shared); }

tqDataObject* TQLink::getTarget() { return _target; }

void TQLink::setTarget(tqDataObject* object, int shared) { _replace(_target, _targetShared, object, shared); }

tqDataObject* TQLink::getLinkItem() { return _linkItem; }

void TQLink::setLinkItem(tqDataObject* object, int shared) {
    _replace(_linkItem, _linkItemShared, object, shared);
}

int TQLink::isSourceShared() { return _sourceShared; }

int TQLink::isTargetShared() { return _targetShared; }

int TQLink::isLinkItemShared() { return _linkItemShared; }

void TQLink::setSourceShared(int shared) { _sourceShared = shared; }

void TQLink::setTargetShared(int shared) { _targetShared = shared; }

void TQLink::setLinkItemShared(int shared) { _linkItemShared = shared; }
