#include "TQXDOClassificationDefKYT.h"

TQXDOClassificationDefKYT::TQXDOClassificationDefKYT() : _id(-1) {}
TQXDOClassificationDefKYT::~TQXDOClassificationDefKYT() = default;
long TQXDOClassificationDefKYT::getId() const { return _id; }
void TQXDOClassificationDefKYT::setId(long id) { _id = id; }
TQString TQXDOClassificationDefKYT::getName() const { return _name; }
void TQXDOClassificationDefKYT::setName(const char* n) { _name = n ? n : ""; }
TQString TQXDOClassificationDefKYT::getAttrGroupName() const { return _attrGroupName; }
void TQXDOClassificationDefKYT::setAttrGroupName(const char* n) { _attrGroupName = n ? n : ""; }
