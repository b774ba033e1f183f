/*
 * Keeps its own copies of the file and method names, so a location stays valid after the caller's
 * buffers are gone.
 */
#include "TQExceptionLocation.h"

TQExceptionLocation::TQExceptionLocation() : _lineNumber(0) {}

// The null checks are needed because building a std::string from a null pointer is undefined.
TQExceptionLocation::TQExceptionLocation(const char* fileName, const char* functionName,
                                         unsigned long lineNumber)
    : _fileName(fileName ? fileName : ""),
      _functionName(functionName ? functionName : ""),
      _lineNumber(lineNumber) {}

TQExceptionLocation::TQExceptionLocation(const TQExceptionLocation& other) = default;

TQExceptionLocation& TQExceptionLocation::operator=(const TQExceptionLocation& other) = default;

TQExceptionLocation::~TQExceptionLocation() = default;

// The pointer holds until this location is assigned to or destroyed.
const char* TQExceptionLocation::fileName() const { return _fileName.c_str(); }

const char* TQExceptionLocation::functionName() const { return _functionName.c_str(); }

unsigned long TQExceptionLocation::lineNumber() const { return _lineNumber; }
