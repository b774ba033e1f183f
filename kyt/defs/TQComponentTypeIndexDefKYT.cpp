#include "TQComponentTypeIndexDefKYT.h"

TQComponentTypeIndexDefKYT::TQComponentTypeIndexDefKYT() = default;
TQComponentTypeIndexDefKYT::~TQComponentTypeIndexDefKYT() = default;
TQString TQComponentTypeIndexDefKYT::getName() const { return _name; }
void TQComponentTypeIndexDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQComponentTypeIndexDefKYT::getCompTypeName() const { return _compTypeName; }
void TQComponentTypeIndexDefKYT::setCompTypeName(const char* name) { _compTypeName = name ? name : ""; }
