/*
 * Copies share the same native pointer, while each keeps the type name in its own TQString.
 */
#include "TQHandle.h"

TQHandle::TQHandle(void* handle, const char* typeName) : _handle(handle), _type(typeName) {}

TQHandle::TQHandle(const TQHandle& other) = default;

TQHandle& TQHandle::operator=(const TQHandle& other) = default;

TQHandle::~TQHandle() = default;

void* TQHandle::handle() { return _handle; }

TQString TQHandle::type() { return _type; }
