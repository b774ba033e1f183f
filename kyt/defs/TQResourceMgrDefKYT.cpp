#include "TQResourceMgrDefKYT.h"

#include "TQAny.h"
#include "TQSequentialCollection.h"

TQResourceMgrDefKYT::TQResourceMgrDefKYT() : _code(0) {}
TQResourceMgrDefKYT::TQResourceMgrDefKYT(const TQResourceMgrDefKYT& other) = default;
TQResourceMgrDefKYT& TQResourceMgrDefKYT::operator=(const TQResourceMgrDefKYT& other) = default;
TQResourceMgrDefKYT::~TQResourceMgrDefKYT() = default;

short TQResourceMgrDefKYT::getCode() { return _code; }
void TQResourceMgrDefKYT::setCode(short code) { _code = code; }
TQString TQResourceMgrDefKYT::getName() { return _name; }
void TQResourceMgrDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQResourceMgrDefKYT::getINETAddress() { return _inetAddress; }
void TQResourceMgrDefKYT::setINETAddress(const char* address) { _inetAddress = address ? address : ""; }

tqCollection* TQResourceMgrDefKYT::getAccessType() {
    auto* list = new TQSequentialCollection();
    for (const TQAccessTypeDef& a : _accessTypes) list->addElement(TQAny(static_cast<void*>(new TQAccessTypeDef(a))));
    return list;
}

void TQResourceMgrDefKYT::addAccessType(const TQAccessTypeDef& accessType) { _accessTypes.push_back(accessType); }
