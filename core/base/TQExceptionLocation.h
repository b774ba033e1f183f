#pragma once
#include <string>

#include "vloexport.h"

// One place an exception passed: source file, qualified method name
// ("Class::method") and line. Null names are kept as empty texts.
class VLO_EXPORT TQExceptionLocation {
public:
    TQExceptionLocation();
    TQExceptionLocation(const char* fileName, const char* functionName, unsigned long lineNumber);
    TQExceptionLocation(const TQExceptionLocation& other);
    TQExceptionLocation& operator=(const TQExceptionLocation& other);
    virtual ~TQExceptionLocation();

    const char* fileName() const;
    const char* functionName() const;
    unsigned long lineNumber() const;

private:
    std::string _fileName;
    std::string _functionName;
    unsigned long _lineNumber;
};
