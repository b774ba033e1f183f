#include "TQEventTypeDefKYT.h"

TQEventTypeDefKYT::TQEventTypeDefKYT() : _code(0) {}
TQEventTypeDefKYT::~TQEventTypeDefKYT() = default;
long TQEventTypeDefKYT::getCode() const { return _code; }
void TQEventTypeDefKYT::setCode(long code) { _code = code; }
TQString TQEventTypeDefKYT::getName() const { return _name; }
void TQEventTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQEventTypeDefKYT::getDescription() const { return _description; }
void TQEventTypeDefKYT::setDescription(const char* description) { _description = description ? description : ""; }
TQString TQEventTypeDefKYT::getLanguageCode() const { return _languageCode; }
void TQEventTypeDefKYT::setLanguageCode(const char* code) { _languageCode = code ? code : ""; }
