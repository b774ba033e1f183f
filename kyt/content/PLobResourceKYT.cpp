#include "PLobResourceKYT.h"

#include "PKeptRooms.h"
#include "TQByteArray.h"

PLobResourceKYT::PLobResourceKYT()
    : _content(nullptr), _contentSet(0), _contentChanged(0), _contentLoaded(0), _synchronous(1), _openState(0),
      _contentKind(0), _openCounter(0), _transferState(0) {}

PLobResourceKYT::PLobResourceKYT(TQString data) : PLobResourceKYT() {
    setData(static_cast<char*>(data), static_cast<long>(data.length()), 0);
}

PLobResourceKYT::PLobResourceKYT(const PLobResourceKYT& other)
    : PResourceMetaKYT(&other), _content(nullptr), _contentSet(0), _contentChanged(0), _contentLoaded(0),
      _synchronous(1), _openState(0), _contentKind(0), _openCounter(0), _transferState(0) {
    setData(other._content);
    _contentSet = other._contentSet;
    _contentKind = other._contentKind;
    _contentLoaded = other._contentLoaded;
    _transferState = other._transferState;
    _contentChanged = 1;
}

namespace {
// As many as the parts' own rooms (TQLobKYT.cpp).
using KeptResources = PKeptRooms<sizeof(PLobResourceKYT), 64>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(PLobResourceKYT, KeptResources)

PLobResourceKYT::~PLobResourceKYT() { delete _content; }

void PLobResourceKYT::copyState(const PLobResourceKYT* other) {
    if (other == nullptr || other == this) return;
    _contentSet = other->_contentSet;
    _contentKind = other->_contentKind;
    _contentLoaded = other->_contentLoaded;
    _openState = other->_openState;
    _transferState = other->_transferState;
    _contentChanged = 1;
    _openFileName = "";
}

void PLobResourceKYT::copyFrom(const PLobResourceKYT* other) {
    copyState(other);
    if (other != nullptr && other != this) copyData(other->_content);
}

void PLobResourceKYT::setContent(const PLobResourceKYT* other) {
    setData(other->_content);
    _contentSet = 1;
    _contentChanged = 1;
    _openHandler = other->_openHandler;
    _synchronous = other->_synchronous;
}

void PLobResourceKYT::_replaceContent(TQByteArray* bytes) {
    delete _content;
    _content = bytes;
    _contentSet = bytes != nullptr ? 1 : 0;
    setContentLength(bytes != nullptr ? static_cast<double>(bytes->length()) : 0.0);
}

void PLobResourceKYT::setData(TQByteArray* bytes) {
    _replaceContent(bytes != nullptr ? new TQByteArray(*bytes) : nullptr);
}

void PLobResourceKYT::setData(char* data, long length, short mode) {
    if (data == nullptr || length == 0) {
        _replaceContent(nullptr);
        return;
    }
    _replaceContent(new TQByteArray(data, length, mode));
}

void PLobResourceKYT::copyData(TQByteArray* bytes) {
    if (bytes == nullptr) return;
    _replaceContent(new TQByteArray(bytes->getData(), bytes->length(), 0));
    _contentSet = 1;
}

void PLobResourceKYT::appendData(TQString text) {
    TQByteArray added(static_cast<char*>(text), static_cast<long>(text.length()), 0);
    if (_content == nullptr) _content = new TQByteArray();
    *_content += added;
    setContentLength(static_cast<double>(_content->length()));
}

void PLobResourceKYT::setNull() {
    _contentLoaded = 0;
    _contentSet = 1;
    _contentChanged = 0;
}

void PLobResourceKYT::markContentSet() {
    _contentSet = 1;
    _contentChanged = 0;
}

void PLobResourceKYT::setInstanceOpenHandler(TQString handler, bool synchronous) {
    _openHandler.SetString(handler.GetString(), handler.GetLength());
    _synchronous = synchronous ? 1 : 0;
}

bool PLobResourceKYT::isSameContent(const PLobResourceKYT* other) const {
    if (other == this) return true;
    return other->getContentLength() == getContentLength() && sharesContent(other);
}

bool PLobResourceKYT::isEqual(const PLobResourceKYT* other) const {
    return other->_contentKind == _contentKind && isSameContent(other);
}
