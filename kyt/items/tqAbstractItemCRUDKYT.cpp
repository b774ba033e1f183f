#include "tqAbstractItemCRUDKYT.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include "PClsEnvKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQChildCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQImageKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLogMessageInserts.h"
#include "TQLogPriority_default.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

tqAbstractItemCRUDKYT::tqAbstractItemCRUDKYT(PLogManagerKYT* log)
    : _ds(nullptr),
      _dsDef(nullptr),
      _connHandle(nullptr),
      _nativeConnection(nullptr),
      _linkWorker(nullptr),
      _childCollections(nullptr),
      _baseLog("tqAbstractItemCRUDKYT") {
    if (log != nullptr) _baseLog.hold(log);
}

tqAbstractItemCRUDKYT::tqAbstractItemCRUDKYT()
    : tqAbstractItemCRUDKYT(PLogManagerKYT::makeLogManager("tqAbstractItemCRUDKYT")) {}

tqAbstractItemCRUDKYT::tqAbstractItemCRUDKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(static_cast<PLogManagerKYT*>(nullptr)) {
    _baseLog.reset(ds);
    auto* kyt = datastoreKYTOf(ds);
    if (kyt == nullptr || tx == nullptr)
        vloRaiseCore<TQDatastoreError>(385, "tqAbstractItemCRUDKYT::tqAbstractItemCRUDKYT", "");
    if (baseOfKYT(kyt)->isConnected() != 1) vloRaiseCore<TQUsageError>(310, "tqAbstractItemCRUDKYT::tqAbstractItemCRUDKYT", "");
    _bind(kyt, sessionOfKYT(*kyt).txManager());
}

bool tqAbstractItemCRUDKYT::_baseLogsErrors() {
    return !PLogManagerKYT::silentAt(TQLogPriority_default::ERROR_INT) && _baseLogger()->isEnabled_error();
}

tqAbstractItemCRUDKYT::~tqAbstractItemCRUDKYT() {
    delete _linkWorker;
    delete _childCollections;
}

void tqAbstractItemCRUDKYT::_bind(TQDatastoreKYT* ds, PTxManagerKYT* linkTx) {
    _ds = ds;
    _dsDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(ds)->datastoreDef());
    _connHandle = baseOfKYT(ds)->connection();
    _nativeConnection = _connHandle != nullptr ? _connHandle->handle() : nullptr;
    // The link worker is made at its first use: a worker is made for every
    // document added, and most have no links. Where its making would be
    // traced it is made here, as it always was; so that a failure leaves
    // the worker with its former one, before that goes.
    std::unique_ptr<PLinkCRUDKYT> links;
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT))
        links.reset(new PLinkCRUDKYT(ds, 0, linkTx));
    delete _linkWorker;
    _linkWorker = links.release();
    _linkTx = linkTx;
    // The child collections' list, made at the first one a read adds.
    delete _childCollections;
    _childCollections = nullptr;
}

PLinkCRUDKYT* tqAbstractItemCRUDKYT::_links() {
    if (_linkWorker == nullptr) _linkWorker = new PLinkCRUDKYT(_ds, 0, _linkTx);
    return _linkWorker;
}

void tqAbstractItemCRUDKYT::_addChildCollection(TQChildCollection* collection) {
    if (_childCollections == nullptr) _childCollections = new PVector(10, 0);
    _childCollections->addLast(collection);
}

void tqAbstractItemCRUDKYT::setDatastore(TQDatastoreKYT* ds) {
    _baseLog.reset(baseOfKYT(ds));
    _ds = ds;
    if (ds == nullptr || baseOfKYT(ds)->isConnected() != 1)
        vloRaiseCore<TQUsageError>(310, "tqAbstractItemCRUDKYT::setDatastore", "");
    _bind(ds, nullptr);
}

// ---------------------------------------------------------------- transactions

void tqAbstractItemCRUDKYT::startImplicitTransaction() { sessionOfKYT(*_ds).txManager()->startImplicitTx(); }

void tqAbstractItemCRUDKYT::commitImplicitTransaction() { sessionOfKYT(*_ds).txManager()->commitImplicitTx(); }

void tqAbstractItemCRUDKYT::rollbackImplicitTransaction() { sessionOfKYT(*_ds).txManager()->rollbackImplicitTx(); }

// ---------------------------------------------------------------- error translation

int tqAbstractItemCRUDKYT::getErrorMessageIdKYT(int rc) {
    if (rc >= 7001 && rc <= 7022) return rc - 3399;
    switch (rc) {
    case 7000: return 3743;
    case 7023: return 3609;
    case 7024: return 3631;
    case 7025: return 3614;
    case 7100: case 7101: case 7102: case 7103: case 7104: case 7108: case 7109:
    case 7112: case 7117: case 7120: case 7121: case 7123: case 7124:
        return rc - 3466;
    case 7162: return 5260;
    case 7200: case 7205: case 7207: case 7208: case 7209: case 7215:
        return rc - 3527;
    case 7250: case 7251: case 7252: case 7253:
        return rc - 3554;
    case 7400: case 7402: case 7403: case 7405:
        return rc - 3776;
    case 7419: return 5060;
    case 7978: return 3621;
    default: return 3601;
    }
}

TQString tqAbstractItemCRUDKYT::getErrorMessageKYT(int rc) {
    const int id = getErrorMessageIdKYT(rc);
    if (id == 3601) return PClsEnvLS::gantryMsg(rc);
    return PClsEnvKYT::gantryMsg(id, rc);
}

void tqAbstractItemCRUDKYT::throwSQLError(long lsRC, long sqlCode, TQString sqlState, const PThrowSite& site) {
    throwSQLError(static_cast<short>(_ds == nullptr ? 0 : sessionOfKYT(*_ds).dbType()), lsRC, sqlCode, sqlState, site);
}

void tqAbstractItemCRUDKYT::throwSQLError(short dbType, long lsRC, long sqlCode, TQString sqlState, const PThrowSite& site) {
    const TQString text = getErrorMessageKYT(static_cast<int>(lsRC));
    const unsigned long id = static_cast<unsigned long>(getErrorMessageIdKYT(static_cast<int>(lsRC)));
    const char* state = static_cast<const char*>(sqlState);
    const bool tabra = dbType == 0;
    const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
    if ((tabra && sqlCode == -803) || (!tabra && sqlCode == -1))
        vloRaise<TQDataObjectAlreadyExists>(text, id, site, none, lsRC, state);
    if ((tabra && sqlCode == 100) || (!tabra && sqlCode == 1403))
        vloRaise<TQDataObjectNotFound>(text, id, site, none, lsRC, state);
    if ((tabra && sqlCode == -433) || (!tabra && sqlCode == 9999)) vloRaise<TQException>(text, id, site, none, lsRC, state);
    vloRaise<TQDatastoreAccessError>(text, id, site, none, lsRC, state);
}

TQString tqAbstractItemCRUDKYT::errorRtn(unsigned long, unsigned long, unsigned long, const char*, const char*) {
    return TQString("");
}

// ---------------------------------------------------------------- DDO properties

namespace {

// The calls below compile only while the class named searches, sets and
// adds its properties as TQDDOBase does: one that declares its own would
// make the pointer one to its member.
constexpr bool searchedByBase(unsigned short (TQDDOBase::*)(const char*) const) { return true; }
constexpr bool setByBase(void (TQDDOBase::*)(unsigned short, const TQAny&)) { return true; }
constexpr bool addedByBase(unsigned short (TQDDOBase::*)(const char*, const TQAny&)) { return true; }
constexpr bool readByBase(TQAny (TQDDOBase::*)(const char*) const) { return true; }

template <class T>
constexpr bool propertiesOfBase() {
    return searchedByBase(&T::propertyId) && setByBase(&T::setProperty) && addedByBase(&T::addProperty) &&
           readByBase(&T::getPropertyByName);
}

static_assert(propertiesOfBase<TQDDO>() && propertiesOfBase<TQLobKYT>() && propertiesOfBase<TQTextKYT>() &&
              propertiesOfBase<TQImageKYT>() && propertiesOfBase<TQStreamKYT>() &&
              propertiesOfBase<TQVideoStreamKYT>());

}  // namespace

// Every object a retrieve reads has several properties set or added by
// name. For an object of exactly one of the connector's own classes, whose
// search and add are TQDDOBase's, the name is searched once; an object of
// any other class (an application's subclass may search its own way) is
// asked through its virtual members as before.
namespace {

// Two C texts equal once their ASCII lower-case letters are upper-cased:
// what comparing two upper-cased copies finds, without the copies.
bool sameTextBlindToCase(const char* left, const char* right) {
    for (;; ++left, ++right) {
        char a = *left, b = *right;
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
        if (a == '\0') return true;
    }
}

}  // namespace

struct PPropertyPutKYT {
    static bool plain(const TQDDO& ddo) {
        const std::type_info& type = typeid(ddo);
        return type == typeid(TQDDO) || type == typeid(TQTextKYT) || type == typeid(TQLobKYT) ||
               type == typeid(TQImageKYT) || type == typeid(TQStreamKYT) || type == typeid(TQVideoStreamKYT);
    }
    static void put(TQDDO& ddo, const char* name, const TQAny& value) { ddo._properties._put(name, value); }
    static unsigned short putNear(TQDDO& ddo, unsigned short hint, const char* name, unsigned long length,
                                  const TQAny* copied, TQAny* taken) {
        return ddo._properties._putNear(hint, name, length, copied, taken);
    }
    static PProperty* find(TQDDO& ddo, const char* name) { return ddo._properties.find(name); }
};

void tqAbstractItemCRUDKYT::putProperty(TQDDO* ddo, const char* name, const TQAny& value) {
    if (PPropertyPutKYT::plain(*ddo)) {
        PPropertyPutKYT::put(*ddo, name, value);
        return;
    }
    const unsigned short id = ddo->propertyId(name);
    if (id > 0) ddo->setProperty(id, value);
    else ddo->addProperty(name, value);
}

void tqAbstractItemCRUDKYT::putProperty(TQDDO* ddo, PutSlot& slot, const TQAny& value) {
    if (PPropertyPutKYT::plain(*ddo))
        slot.hint = PPropertyPutKYT::putNear(*ddo, slot.hint, slot.name, slot.length, &value, nullptr);
    else
        putProperty(ddo, slot.name, value);
}

void tqAbstractItemCRUDKYT::putPropertyTaking(TQDDO* ddo, PutSlot& slot, TQAny& value) {
    if (PPropertyPutKYT::plain(*ddo))
        slot.hint = PPropertyPutKYT::putNear(*ddo, slot.hint, slot.name, slot.length, nullptr, &value);
    else
        putProperty(ddo, slot.name, value);
}

const TQAny* tqAbstractItemCRUDKYT::heldProperty(TQDDO* ddo, const char* name) {
    if (ddo == nullptr || !PPropertyPutKYT::plain(*ddo)) return nullptr;
    const PProperty* held = PPropertyPutKYT::find(*ddo, name);
    return held != nullptr ? &held->value : nullptr;
}

void tqAbstractItemCRUDKYT::setLastOperation(TQDDO* ddo, TQString operation, TQString result) {
    TQNVPair pair(static_cast<const char*>(operation), TQAny(result));
    putProperty(ddo, "last_operation", TQAny(pair));
}

TQAny tqAbstractItemCRUDKYT::lastOperationMark(const char* operation, const char* result) {
    return TQAny(TQNVPair(operation, TQAny(TQString(result))));
}

void tqAbstractItemCRUDKYT::setLastOperation(TQDDO* ddo, const TQAny& mark) { putProperty(ddo, "last_operation", mark); }

void tqAbstractItemCRUDKYT::setCheckOutStatus(TQDDO* ddo, TQString userId, TQAny timestamp) {
    putProperty(ddo, "Checked_Out_UserID", TQAny(userId));
    putProperty(ddo, "Checked_Out_TS", timestamp);
}

void tqAbstractItemCRUDKYT::_putSystemProperty(TQDDO* ddo, const char* name, const TQAny& value, PThrowSite site) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, site, "");
    putProperty(ddo, name, value);
}

void tqAbstractItemCRUDKYT::setCreateTSPropertyInDDO(TQDDO* ddo, TQTimestamp ts) {
    _putSystemProperty(ddo, "SYSROOTATTRS.CREATETS", TQAny(ts), "tqAbstractItemCRUDKYT::setCreateTSPropertyInDDO");
}

void tqAbstractItemCRUDKYT::setLastChangedTSPropertyInDDO(TQDDO* ddo, TQTimestamp ts) {
    _putSystemProperty(ddo, "SYSROOTATTRS.LASTCHANGEDTS", TQAny(ts),
                       "tqAbstractItemCRUDKYT::setLastChangedTSPropertyInDDO");
}

void tqAbstractItemCRUDKYT::setUserIdPropertyInDDO(TQDDO* ddo, TQString user) {
    _putSystemProperty(ddo, "SYSROOTATTRS.CREATEUSERID", TQAny(user), "tqAbstractItemCRUDKYT::setUserIdPropertyInDDO");
}

void tqAbstractItemCRUDKYT::setLastChangedUserIdPropertyInDDO(TQDDO* ddo, TQString user) {
    _putSystemProperty(ddo, "SYSROOTATTRS.LASTCHANGEDUSERID", TQAny(user),
                       "tqAbstractItemCRUDKYT::setLastChangedUserIdPropertyInDDO");
}

TQString tqAbstractItemCRUDKYT::getACLName(int aclCode) {
    if (aclCode == -1 || _dsDef == nullptr) return TQString("");
    try {
        return _dsDef->retrieveName(13, aclCode);
    } catch (TQUsageError&) {
        return TQString("");
    }
}

void tqAbstractItemCRUDKYT::setACLNameInDDO(TQDDO* ddo, int aclCode) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {"tqAbstractItemCRUDKYT::setACLNameInDDO", __LINE__}, "");
    putACLName(ddo, getACLName(aclCode));
}

void tqAbstractItemCRUDKYT::putACLName(TQDDO* ddo, const TQString& name) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {"tqAbstractItemCRUDKYT::setACLNameInDDO", __LINE__}, "");
    if (PPropertyPutKYT::plain(*ddo)) {
        // Every row a retrieve reads names its ACL: the held name is read
        // where the object holds it, not copied out to be compared.
        PProperty* held = PPropertyPutKYT::find(*ddo, "SYSROOTATTRS.ACLCODE");
        if (held == nullptr) {
            PPropertyPutKYT::put(*ddo, "SYSROOTATTRS.ACLCODE", TQAny(name));
            return;
        }
        const TQAny& value = held->value;
        const bool same = value.typeCode() == TQAny::tc_string && value.value() != nullptr
                              ? sameTextBlindToCase(static_cast<const TQString*>(value.value())->GetString(),
                                                    name.GetString())
                              : sameTextBlindToCase(value.toString().GetString(), name.GetString());
        if (!same) held->store(TQAny(name));
        return;
    }
    const unsigned short id = ddo->propertyId("SYSROOTATTRS.ACLCODE");
    if (id == 0) {
        ddo->addProperty("SYSROOTATTRS.ACLCODE", TQAny(name));
        return;
    }
    const TQString current = ddo->getProperty(id).toString();
    if (!sameTextBlindToCase(current.GetString(), name.GetString())) ddo->setProperty(id, TQAny(name));
}

int tqAbstractItemCRUDKYT::ddoHasLinks(TQDDO* ddo) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {"tqAbstractItemCRUDKYT::ddoHasLinks", __LINE__}, "");
    try {
        const unsigned short id = ddo->propertyId("islinked");
        if (id == 0) return 0;
        return static_cast<int>(static_cast<long>(ddo->getProperty(id)));
    } catch (TQException&) {
        return 0;
    }
}

long tqAbstractItemCRUDKYT::getSemanticType(TQDDO* ddo) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {"tqAbstractItemCRUDKYT::getSemanticType", __LINE__}, "");
    try {
        const unsigned short id = ddo->propertyId("semantic-type");
        if (id == 0) return 4;
        return static_cast<long>(ddo->getProperty(id));
    } catch (TQUsageError&) {
        return 4;
    }
}

void tqAbstractItemCRUDKYT::setPidInDDO(TQString itemId, TQString compId, int version, TQString objectType,
                                        int compTypeId, TQDDO* ddo) {
    if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, {"tqAbstractItemCRUDKYT::setPidInDDO", __LINE__}, "");
    auto fill = [&](TQPidKYT& pid) {
        pid.setItemId(itemId);
        pid.setComponentId(compId);
        pid.setVersionNumber(static_cast<const char*>(TQString(static_cast<long>(version))));
        pid.setObjectType(objectType);
        pid.setComponentTypeId(static_cast<const char*>(TQString(static_cast<long>(compTypeId))));
        pid.setDatastoreName(_ds != nullptr ? static_cast<const char*>(baseOfKYT(_ds)->datastoreName()) : "");
    };
    auto* own = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()));
    if (own != nullptr) {
        fill(*own);
        return;
    }
    TQPidKYT made;
    fill(made);
    ddo->setPidObject(&made);
}

// ---------------------------------------------------------------- definition checks

int tqAbstractItemCRUDKYT::isResource(TQItemTypeDefKYT* def) {
    if (def == nullptr) vloRaiseKYT<TQUsageError>(3657, "tqAbstractItemCRUDKYT::isResource");
    const short c = def->getClassification();
    return c == 1 || c == 3 ? 1 : 0;
}

int tqAbstractItemCRUDKYT::isResource(TQItemTypeViewDefKYT* def) {
    if (def == nullptr) vloRaiseKYT<TQUsageError>(3657, "tqAbstractItemCRUDKYT::isResource");
    const short c = def->getClassification();
    return c == 1 || c == 3 ? 1 : 0;
}

int tqAbstractItemCRUDKYT::isSystemAttribute(TQString name) {
    return name == "SysRootAttrs" || name == "SysChildAttrs" ? 1 : 0;
}

void tqAbstractItemCRUDKYT::checkEntityTypeDef(TQComponentTypeDefKYT* def, TQString name) {
    const char* fn = "tqAbstractItemCRUDKYT::checkEntityTypeDef";
    if (def == nullptr) vloRaiseCore<TQUsageError>(400, fn, static_cast<const char*>(name));
    if (def->getIntId() == -1) vloRaiseKYT<TQUsageError>(3654, fn, name);
    if (def->getComponentTypeId() == -1) vloRaiseKYT<TQUsageError>(3642, fn, name);
}

TQItemTypeDefKYT* tqAbstractItemCRUDKYT::getRootEntity(TQString name) {
    const char* fn = "tqAbstractItemCRUDKYT::getRootEntity";
    TQLogMessageInserts inserts;
    inserts.insert(name);
    try {
        tqEntityDef* entity = _dsDef->retrieveEntity(name);
        if (entity != nullptr) {
            if (entity->getType() == 1) return static_cast<TQItemTypeDefKYT*>(entity);
            const TQString itemType = static_cast<TQComponentTypeDefKYT*>(entity)->getItemTypeName();
            delete entity;
            tqEntityDef* root = _dsDef->retrieveEntity(itemType);
            if (root == nullptr) {
                TQUsageError e(PClsEnvKYT::gantryMsg(5234), 5234, static_cast<TQExceptionBase::TQSeverity>(1), 0, "",
                               inserts);
                vloPrepareThrow(e, PThrowSite{fn});
                throw e;
            }
            return static_cast<TQItemTypeDefKYT*>(root);
        }
        if (_baseLogsErrors()) _baseLogger()->error(PClsEnvKYT::gantryMsg(5234, static_cast<const char*>(name)));
    } catch (TQUsageError& e) {
        if (e.errorId() == 5234) throw;
    } catch (TQException&) {
        // The read-only look-up below is the fallback.
    }
    try {
        int mustDelete = 0;
        TQComponentTypeDefKYT* comp = _dsDef->getComponentType_RO(name, mustDelete);
        if (comp != nullptr && comp->isRoot()) {
            // The caller frees what it gets: hand out a copy of the cache's own.
            if (mustDelete) return static_cast<TQItemTypeDefKYT*>(comp);
            tqEntityDef* copy = _dsDef->retrieveEntity(comp->getItemTypeName());
            if (copy != nullptr) return static_cast<TQItemTypeDefKYT*>(copy);
        }
        if (mustDelete) delete comp;
        if (_baseLogsErrors()) _baseLogger()->error(PClsEnvKYT::gantryMsg(5233));
    } catch (TQException&) {
    }
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5234), 5234, PThrowSite{fn}, inserts);
}

// ---------------------------------------------------------------- child collections

void tqAbstractItemCRUDKYT::clearAndSetChildCollectionTracking(int on) {
    if (_childCollections == nullptr) return;
    for (unsigned long i = 0; i < _childCollections->size(); ++i) {
        auto* coll = static_cast<TQChildCollection*>((*_childCollections)[i]);
        coll->_deleteItemList();
        coll->setTracking(on);
    }
}

void tqAbstractItemCRUDKYT::clearChildCollVector(PVector* list) {
    if (list == nullptr) return;
    for (unsigned long i = list->size(); i > 0; --i) {
        auto* coll = static_cast<TQChildCollection*>((*list)[i - 1]);
        delete coll;
        list->remove(i - 1);
    }
}
