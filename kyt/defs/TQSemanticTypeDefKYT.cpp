#include "TQSemanticTypeDefKYT.h"

TQSemanticTypeDefKYT::TQSemanticTypeDefKYT() : _code(0) {}
TQSemanticTypeDefKYT::~TQSemanticTypeDefKYT() = default;
long TQSemanticTypeDefKYT::getCode() const { return _code; }
void TQSemanticTypeDefKYT::setCode(long code) { _code = code; }
TQString TQSemanticTypeDefKYT::getName() const { return _name; }
void TQSemanticTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
