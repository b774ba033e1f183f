#include "TQSMSCollectionDefKYT.h"

#include <memory>

#include "PRaiseKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "tqIterator.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
TQRMSMSPairDefKYT* pairAt(TQAny* element) { return static_cast<TQRMSMSPairDefKYT*>(element->value()); }
}  // namespace

TQRMSMSPairDefKYT::TQRMSMSPairDefKYT() : _smsCode(0), _rmCode(0) {}
TQRMSMSPairDefKYT::TQRMSMSPairDefKYT(const char* rmName, const char* smsName)
    : _smsName(orEmpty(smsName)), _rmName(orEmpty(rmName)), _smsCode(0), _rmCode(0) {}
TQRMSMSPairDefKYT::TQRMSMSPairDefKYT(short rmCode, short smsCode) : _smsCode(smsCode), _rmCode(rmCode) {}
TQRMSMSPairDefKYT::TQRMSMSPairDefKYT(const TQRMSMSPairDefKYT& other) = default;
TQRMSMSPairDefKYT::~TQRMSMSPairDefKYT() = default;
TQString TQRMSMSPairDefKYT::getSMSName() { return _smsName; }
void TQRMSMSPairDefKYT::setSMSName(const char* name) { _smsName = orEmpty(name); }
TQString TQRMSMSPairDefKYT::getRMName() { return _rmName; }
void TQRMSMSPairDefKYT::setRMName(const char* name) { _rmName = orEmpty(name); }
short TQRMSMSPairDefKYT::getSMSCode() { return _smsCode; }
void TQRMSMSPairDefKYT::setSMSCode(short code) { _smsCode = code; }
short TQRMSMSPairDefKYT::getRMCode() { return _rmCode; }
void TQRMSMSPairDefKYT::setRMCode(short code) { _rmCode = code; }

TQReplicaRuleDefKYT::TQReplicaRuleDefKYT() : _rmCode(-1), _smsCollCode(-1), _pair(nullptr) {}
TQReplicaRuleDefKYT::TQReplicaRuleDefKYT(short rmCode, short smsCollCode, TQRMSMSPairDefKYT* pair)
    : _rmCode(rmCode), _smsCollCode(smsCollCode), _pair(pair) {}
TQReplicaRuleDefKYT::~TQReplicaRuleDefKYT() = default;
short TQReplicaRuleDefKYT::getRMCode() { return _rmCode; }
void TQReplicaRuleDefKYT::setRMCode(short code) { _rmCode = code; }
short TQReplicaRuleDefKYT::getSMSCollCode() { return _smsCollCode; }
void TQReplicaRuleDefKYT::setSMSCollCode(short code) { _smsCollCode = code; }
TQRMSMSPairDefKYT* TQReplicaRuleDefKYT::getRMSMSPair() { return _pair; }
void TQReplicaRuleDefKYT::setRMSMSPair(TQRMSMSPairDefKYT* pair) { _pair = pair; }

TQSMSCollectionDefKYT::TQSMSCollectionDefKYT()
    : _rmCode(0), _prefetch(0), _code(0), _adminDomain(nullptr) {}

TQSMSCollectionDefKYT::TQSMSCollectionDefKYT(const char* name) : TQSMSCollectionDefKYT() { setName(name); }

TQSMSCollectionDefKYT::TQSMSCollectionDefKYT(const char* name, short smsCode, short rmCode, short prefetch,
                                             const char* userid, const char* createdTime)
    : TQSMSCollectionDefKYT() {
    setName(name);
    _code = smsCode;
    _rmCode = rmCode;
    _prefetch = prefetch;
    setUserid(userid);
    setCreatedTime(createdTime);
}

TQSMSCollectionDefKYT::TQSMSCollectionDefKYT(const TQSMSCollectionDefKYT& other)
    : _name(other._name),
      _rmCode(other._rmCode),
      _prefetch(other._prefetch),
      _userid(other._userid),
      _createdTime(other._createdTime),
      _code(other._code),
      _adminDomain(other._adminDomain != nullptr ? new TQAdminDomainDefKYT(*other._adminDomain) : nullptr) {
    auto& source = const_cast<TQSMSCollectionDefKYT&>(other);
    _copy(_replicas, source._replicas);
    _copy(_deletedReplicas, source._deletedReplicas);
}

TQSMSCollectionDefKYT::~TQSMSCollectionDefKYT() {
    _free(_replicas);
    _free(_deletedReplicas);
    delete _adminDomain;
}

void TQSMSCollectionDefKYT::_free(TQSequentialCollection& list) {
    std::unique_ptr<tqIterator> it(list.createIterator());
    while (it->more()) delete pairAt(it->next());
    list.removeAllElements();
}

void TQSMSCollectionDefKYT::_copy(TQSequentialCollection& to, TQSequentialCollection& from) {
    std::unique_ptr<tqIterator> it(from.createIterator());
    while (it->more()) {
        TQAny element(static_cast<void*>(new TQRMSMSPairDefKYT(*pairAt(it->next()))));
        to.addElement(element);
    }
}

TQString TQSMSCollectionDefKYT::getName() { return _name; }
void TQSMSCollectionDefKYT::setName(const char* name) { _name = orEmpty(name); }
short TQSMSCollectionDefKYT::getRMCode() { return _rmCode; }
void TQSMSCollectionDefKYT::setRMCode(short code) { _rmCode = code; }
short TQSMSCollectionDefKYT::getPrefetchInd() { return _prefetch; }
void TQSMSCollectionDefKYT::setPrefetchInd(short prefetch) { _prefetch = prefetch; }
TQString TQSMSCollectionDefKYT::getUserid() { return _userid; }
void TQSMSCollectionDefKYT::setUserid(const char* userid) { _userid = orEmpty(userid); }
TQString TQSMSCollectionDefKYT::getCreatedTime() { return _createdTime; }
void TQSMSCollectionDefKYT::setCreatedTime(const char* time) { _createdTime = orEmpty(time); }
short TQSMSCollectionDefKYT::getSMSCollectionCode() { return _code; }
void TQSMSCollectionDefKYT::setSMSCollectionCode(short code) { _code = code; }
TQAdminDomainDefKYT* TQSMSCollectionDefKYT::getAdminDomain() { return _adminDomain; }
void TQSMSCollectionDefKYT::setAdminDomain(TQAdminDomainDefKYT* domain) {
    if (domain == _adminDomain) return;
    delete _adminDomain;
    _adminDomain = domain;
}

void TQSMSCollectionDefKYT::addReplica(TQRMSMSPairDefKYT* pair) {
    if (pair == nullptr) return;
    std::unique_ptr<tqIterator> it(_replicas.createIterator());
    while (it->more()) {
        TQRMSMSPairDefKYT* held = pairAt(it->next());
        if (held->getSMSCode() == pair->getSMSCode() && held->getRMCode() == pair->getRMCode())
            vloRaiseKYT<TQUsageError>(5210, "TQSMSCollectionDefKYT::addReplica");
    }
    TQAny element(static_cast<void*>(pair));
    _replicas.addElement(element);
}

void TQSMSCollectionDefKYT::addReplica(short rmCode, short smsCode) {
    auto pair = std::make_unique<TQRMSMSPairDefKYT>(rmCode, smsCode);
    addReplica(pair.get());
    pair.release();
}

void TQSMSCollectionDefKYT::delReplica(short rmCode, short smsCode) {
    std::unique_ptr<tqIterator> it(_replicas.createIterator());
    while (it->more()) {
        TQRMSMSPairDefKYT* held = pairAt(it->next());
        if (held->getRMCode() == rmCode && held->getSMSCode() == smsCode) {
            _replicas.removeElementAt(*it);
            delete held;
            return;
        }
    }
}

void TQSMSCollectionDefKYT::delReplica(TQRMSMSPairDefKYT* pair) {
    if (pair != nullptr) delReplica(pair->getRMCode(), pair->getSMSCode());
}

tqCollection* TQSMSCollectionDefKYT::listReplica() {
    auto* list = new TQSequentialCollection();
    _copy(*list, _replicas);
    return list;
}

tqCollection* TQSMSCollectionDefKYT::getReplica() { return &_replicas; }
tqCollection* TQSMSCollectionDefKYT::getAddedReplica() { return &_replicas; }
tqCollection* TQSMSCollectionDefKYT::getDeletedReplica() { return &_deletedReplicas; }
void TQSMSCollectionDefKYT::clearReplica() { _free(_replicas); }
