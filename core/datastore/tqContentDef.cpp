#include "tqContentDef.h"

tqContentDef::tqContentDef() : _id(0) {}

tqContentDef::~tqContentDef() = default;

long tqContentDef::getId() { return _id; }

void tqContentDef::setId(long id) { _id = id; }

TQString tqContentDef::getType() { return _type; }

void tqContentDef::setType(const char* type) { _type = type; }

TQString tqContentDef::getDescription() { return _description; }

void tqContentDef::setDescription(const char* description) { _description = description; }

TQString tqContentDef::getMimeType() { return _mimeType; }

void tqContentDef::setMimeType(const char* mimeType) { _mimeType = mimeType; }

TQString tqContentDef::getFileExtension() { return _fileExtension; }

void tqContentDef::setFileExtension(const char* extension) { _fileExtension = extension; }

// The copy is filled through its own setters, so the values arrive exactly
// as a caller setting them would store them.
tqContentDef* tqContentDef::clone() {
    tqContentDef* copy = new tqContentDef();
    copy->setId(_id);
    copy->setType(_type);
    copy->setDescription(_description);
    copy->setMimeType(_mimeType);
    copy->setFileExtension(_fileExtension);
    return copy;
}
