#pragma once
#include "TQString.h"
#include "vloexport.h"

// An opaque native handle (a connection, a logon context, a manager object)
// together with the name of its type, so that the receiver can check the
// name before it casts the pointer. The handle is never owned: freeing a
// TQHandle leaves the native object alone.
class VLO_EXPORT TQHandle {
public:
    // A null name gives the empty name.
    TQHandle(void* handle, const char* typeName);
    TQHandle(const TQHandle& other);
    TQHandle& operator=(const TQHandle& other);
    virtual ~TQHandle();

    virtual void* handle();
    virtual TQString type();

private:
    void* _handle;
    TQString _type;
};
