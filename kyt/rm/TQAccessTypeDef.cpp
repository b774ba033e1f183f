#include "TQAccessTypeDef.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

TQAccessTypeDef::TQAccessTypeDef() : _accessType(0), _portNumber(0) {}

TQAccessTypeDef::TQAccessTypeDef(const TQAccessTypeDef& other)
    : _accessType(other._accessType), _name(other._name), _description(other._description),
      _accessData(other._accessData), _portNumber(other._portNumber) {}

TQAccessTypeDef::TQAccessTypeDef(long accessType, const char* name, const char* description, const char* accessData)
    : _accessType(accessType), _name(orEmpty(name)), _description(orEmpty(description)),
      _accessData(orEmpty(accessData)), _portNumber(0) {}

TQAccessTypeDef& TQAccessTypeDef::operator=(const TQAccessTypeDef& other) {
    _accessType = other._accessType;
    _name = other._name;
    _description = other._description;
    _accessData = other._accessData;
    _portNumber = other._portNumber;
    return *this;
}

TQAccessTypeDef::~TQAccessTypeDef() = default;

void TQAccessTypeDef::setAccessType(long type) { _accessType = type; }
long TQAccessTypeDef::getAccessType() { return _accessType; }
void TQAccessTypeDef::setName(const char* name) { _name = orEmpty(name); }
TQString TQAccessTypeDef::getName() { return _name; }
void TQAccessTypeDef::setDescription(const char* description) { _description = orEmpty(description); }
TQString TQAccessTypeDef::getDescription() { return _description; }
void TQAccessTypeDef::setPortNumber(long port) { _portNumber = port; }
long TQAccessTypeDef::getPortNumber() { return _portNumber; }
void TQAccessTypeDef::setAccessData(const char* data) { _accessData = orEmpty(data); }
TQString TQAccessTypeDef::getAccessData() { return _accessData; }
