#include "TQSMSCollectionDefKYT.h"

#include "TQAny.h"
#include "TQSequentialCollection.h"

TQRMSMSPairDefKYT::TQRMSMSPairDefKYT(short rmCode, short smsCode) : _rmCode(rmCode), _smsCode(smsCode) {}
TQRMSMSPairDefKYT::~TQRMSMSPairDefKYT() = default;
short TQRMSMSPairDefKYT::getRMCode() { return _rmCode; }
short TQRMSMSPairDefKYT::getSMSCode() { return _smsCode; }

TQSMSCollectionDefKYT::TQSMSCollectionDefKYT() : _code(0), _rmCode(0) {}
TQSMSCollectionDefKYT::TQSMSCollectionDefKYT(const TQSMSCollectionDefKYT& other) = default;
TQSMSCollectionDefKYT& TQSMSCollectionDefKYT::operator=(const TQSMSCollectionDefKYT& other) = default;
TQSMSCollectionDefKYT::~TQSMSCollectionDefKYT() = default;

TQString TQSMSCollectionDefKYT::getName() { return _name; }
void TQSMSCollectionDefKYT::setName(const char* name) { _name = name ? name : ""; }
short TQSMSCollectionDefKYT::getSMSCollectionCode() { return _code; }
void TQSMSCollectionDefKYT::setSMSCollectionCode(short code) { _code = code; }
short TQSMSCollectionDefKYT::getRMCode() { return _rmCode; }
void TQSMSCollectionDefKYT::setRMCode(short code) { _rmCode = code; }

tqCollection* TQSMSCollectionDefKYT::listReplica() {
    auto* list = new TQSequentialCollection();
    for (auto& [rm, sms] : _replicas) list->addElement(TQAny(static_cast<void*>(new TQRMSMSPairDefKYT(rm, sms))));
    return list;
}

void TQSMSCollectionDefKYT::addReplica(short rmCode, short smsCode) { _replicas.emplace_back(rmCode, smsCode); }
