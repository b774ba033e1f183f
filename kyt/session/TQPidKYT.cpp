#include "TQPidKYT.h"

#include <new>
#include <typeinfo>

// Four empty id strings from the base; only the version needs a value.
TQPidKYT::TQPidKYT() : TQPid(4L) {
    setVersionNumber("0");
    setDatastoreType("KYT");
}

TQPidKYT::TQPidKYT(const char* pidString) : TQPid(pidString) {}

TQPidKYT::TQPidKYT(const TQPidKYT& other) = default;

TQPidKYT::~TQPidKYT() = default;

TQPidKYT& TQPidKYT::operator=(const TQPidKYT& other) {
    if (this != &other) TQPid::operator=(other);
    return *this;
}

TQString TQPidKYT::getPrimaryId() { return getItemId(); }

void TQPidKYT::setPrimaryId(const char* id) { setItemId(id); }

TQPid* TQPidKYT::clone() { return new TQPidKYT(*this); }

TQString TQPidKYT::pidType() const { return TQString("TQPidKYT"); }

// Neither the id strings nor the type, name and object-type getters are
// overridden here: the base class may read its fields directly.
bool TQPidKYT::_plainIdStrings() const { return typeid(*this) == typeid(TQPidKYT); }

TQPid* TQPidKYT::_cloneInto(void* room, unsigned long bytes) {
    if (typeid(*this) != typeid(TQPidKYT) || bytes < sizeof(TQPidKYT)) return nullptr;
    return new (room) TQPidKYT(*this);
}

TQString TQPidKYT::getItemId() { return getIdString(0); }
void TQPidKYT::setItemId(const char* id) { setIdString(0, id != nullptr ? id : ""); }
TQString TQPidKYT::getComponentId() { return getIdString(1); }
void TQPidKYT::setComponentId(const char* id) { setIdString(1, id != nullptr ? id : ""); }
TQString TQPidKYT::getVersionNumber() { return getIdString(2); }
void TQPidKYT::setVersionNumber(const char* version) { setIdString(2, version != nullptr ? version : ""); }
TQString TQPidKYT::getComponentTypeId() { return getIdString(3); }
void TQPidKYT::setComponentTypeId(const char* id) { setIdString(3, id != nullptr ? id : ""); }
