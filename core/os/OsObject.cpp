/*
 * Gives two root classes default bodies that do nothing beyond returning a fixed name or zero, or
 * emptying a buffer.
 */
#include "os/OsObject.h"

namespace os {

const char* ObjectRoot::GetRuntimeClass() const { return "ObjectRoot"; }
ObjectRoot::~ObjectRoot() = default;
void ObjectRoot::Serialize(void*) {}
void ObjectRoot::AssertValid() const {}
void ObjectRoot::Dump(void*) const {}

ExceptionRoot::~ExceptionRoot() = default;

int ExceptionRoot::GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int*) const {
    // A zero maxLength leaves no room even for the NUL.
    if (buffer && maxLength > 0) buffer[0] = '\0';
    return 0;
}

int ExceptionRoot::ReportError(unsigned int, unsigned int) { return 0; }

}  // namespace os
