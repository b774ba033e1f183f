#include "TQEventTypeDefKYT.h"

TQEventTypeDefKYT::TQEventTypeDefKYT() : _code(0) {}
TQEventTypeDefKYT::~TQEventTypeDefKYT() = default;
long TQEventTypeDefKYT::getCode() const { return _code; }
void TQEventTypeDefKYT::setCode(long code) { _code = code; }
TQString TQEventTypeDefKYT::getName() const { return _name; }
void TQEventTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
