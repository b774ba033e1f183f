#include "TQHandle.h"

TQHandle::TQHandle(void* handle, const char* typeName) : _handle(handle), _type(typeName) {}

TQHandle::TQHandle(const TQHandle& other) : _handle(other._handle), _type(other._type) {}

TQHandle& TQHandle::operator=(const TQHandle& other) {
    _handle = other._handle;
    _type = other._type;
    return *this;
}

TQHandle::~TQHandle() {}

void* TQHandle::handle() { return _handle; }

TQString TQHandle::type() { return _type; }
