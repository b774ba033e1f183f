#include "PItemRequestKYT.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PExactCast.h"
#include "PHeldDefKYT.h"
#include "PLinkCRUDKYT.h"
#include "PParmElementsKYT.h"
#include "PPidTextsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQImageKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLogAccessor.h"
#include "TQPidKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "tqCollection.h"
#include "tqDataObject.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"
#include "tqIterator.h"
#include "tqLog.h"

using namespace parmelement;

TQItemTypeViewDefKYT* PItemRequestKYT::getItemTypeViewDefFromDDO(TQDDO* ddo, TQDatastoreDefKYT* def, int& mustDelete) {
    mustDelete = 0;
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, "PUtilCRUDKYT::getItemTypeViewDefFromDDO", "");
    // The plain name is read where the identifier holds it: the view is
    // looked up for every document and part sent.
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    const TQString* held = pid != nullptr ? plainObjectTypeKYT(*pid) : nullptr;
    const TQString made = held != nullptr ? TQString() : PUtilCRUDKYT::getObjectType(pid, 0);
    TQItemTypeViewDefKYT* view = def->retrieveItemTypeView_RO(held != nullptr ? *held : made, mustDelete);
    if (view == nullptr) vloRaiseKYT<TQException>(400, "PUtilCRUDKYT::getItemTypeViewDefFromDDO");
    return view;
}

long PItemRequestKYT::getEntityIdFromObjectType(TQString objectType, TQDatastoreDefKYT* def) {
    {
        PHeldDefKYT<tqEntityDef> entity;
        entity.def = def->retrieveEntity_RO(objectType, entity.mustDelete);
        if (auto* component = dynamic_cast<TQComponentTypeDefKYT*>(entity.def)) return component->getItemTypeId();
    }
    PHeldDefKYT<TQComponentTypeDefKYT> component;
    component.def = def->getComponentType_RO(objectType, component.mustDelete);
    if (component.def != nullptr) return component.def->getItemTypeId();
    TQString insert = TQString("\nEntity: ") + objectType;
    vloRaiseKYT<TQException>(5234, "PUtilCRUDKYT::getEntityIdFromObjectType", insert);
}

tqEntityDef* PItemRequestKYT::getRootEntity(TQString name, TQDatastoreDefKYT* def) {
    tqEntityDef* entity = def->retrieveEntity(name);
    if (entity == nullptr) vloRaiseKYT<TQDatastoreError>(5234, "PUtilCRUDKYT::getRootEntity", name);
    return entity;
}

// Asked of every part an add writes and every token a find reads: the
// classes a document and its parts are made of are known by their
// identity, before any walk of the class tree.
int PItemRequestKYT::isResourceDDO(tqDataObject* ddo) {
    auto* held = vloCastLikely<TQDDO, TQDDO, TQTextKYT, TQLobKYT, TQImageKYT>(ddo);
    if (held == nullptr || held->getDatastore() == nullptr) return 0;
    auto* def = static_cast<TQDatastoreDefKYT*>(held->getDatastore()->datastoreDef());
    // A plain name is read where the identifier holds it; any other, and a
    // missing one, the long way, which refuses an empty name.
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(held);
    const TQString* plain = pid != nullptr ? plainObjectTypeKYT(*pid) : nullptr;
    if (plain != nullptr && plain->length() == 0) plain = nullptr;
    const TQString made = plain != nullptr ? TQString() : PUtilCRUDKYT::getEntityNameFromDDO(held);
    PHeldDefKYT<tqEntityDef> entity;
    entity.def = def->retrieveEntity_RO(plain != nullptr ? *plain : made, entity.mustDelete);
    short classification = -1;
    // Neither class derives from the other: the first whose identity
    // matches is the only one that can.
    const std::type_info* type = entity.def != nullptr ? &typeid(*entity.def) : nullptr;
    if (type != nullptr && *type == typeid(TQItemTypeDefKYT))
        classification = static_cast<TQItemTypeDefKYT*>(entity.def)->getClassification();
    else if (type != nullptr && *type == typeid(TQItemTypeViewDefKYT))
        classification = static_cast<TQItemTypeViewDefKYT*>(entity.def)->getClassification();
    else if (auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity.def)) classification = view->getClassification();
    else if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity.def)) classification = itemType->getClassification();
    return classification == TQ_KYT_CLASS_RESOURCE_ITEM || classification == TQ_KYT_CLASS_DOCUMENT_PART ? 1 : 0;
}

TQLobKYT* PItemRequestKYT::contentOf(tqDataObjectBase* object) {
    return vloCastLikelyWhole<TQLobKYT, TQTextKYT, TQLobKYT, TQImageKYT, TQStreamKYT>(object);
}

long PItemRequestKYT::getCompViewId(TQDDO* ddo, TQDatastoreDefKYT* def) {
    long result = -1;
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    if (pid != nullptr && pid->getIdStringCount() > 3 && pid->getComponentTypeId().length() != 0)
        result = std::atol(pid->getComponentTypeId());
    if (result == -1) {
        TQString name = pid != nullptr ? PUtilCRUDKYT::getObjectType(pid, 0) : ddo->getObjectType();
        if (name.length() == 0) vloRaiseCore<TQDatastoreError>(389, "PUtilCRUDKYT::getCompViewId", "");
        PHeldDefKYT<tqEntityDef> entity;
        entity.def = def->retrieveEntity_RO(name, entity.mustDelete);
        if (auto* component = dynamic_cast<TQComponentTypeDefKYT*>(entity.def)) result = component->getComponentTypeId();
    }
    if (result == -1) vloRaiseKYT<TQDatastoreError>(3854, "PUtilCRUDKYT::getCompViewId");
    return result;
}

// An ACL name that names no ACL is refused: answering -1 would file the
// item under its type's default ACL and report success.
long PItemRequestKYT::getACLCode(TQDDO* ddo, TQDatastoreDefKYT* def) {
    // Most items keep their ACL: nothing is logged for them.
    unsigned short id = ddo->propertyId("SYSROOTATTRS.ACLCODE");
    if (id == 0 || ddo->isPropertyChanged(id) == 0) return -1;
    tqLog* log = TQLogAccessor::getInstance("PUtilCRUDKYT");
    TQString name;
    try {
        name = static_cast<TQString>(ddo->getProperty(id));
    } catch (const TQUsageError&) {
        return -1;  // not a text: no ACL name was set
    }
    if (log->isEnabled_trace()) log->trace(TQString(" PUtilCRUDKYT::getACLCode(), ACL name = <") + name + ">");
    TQString upper = name;
    upper.upperCase();
    long code = -1;
    if (!(upper == TQString("DEFAULTACL"))) {
        code = def->retrieveID(13, name);
        int keepAsItCame = 0;
        if (code == 0) {
            auto* ds = datastoreKYTOf(ddo->getDatastore());
            TQHandle* handle = ds != nullptr ? baseOfKYT(ds)->handle("DSKYT") : nullptr;
            auto* connection = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
            keepAsItCame = connection != nullptr ? connection->systemFlagBit12() : 0;
        }
        if (code < 1 && keepAsItCame == 0)
            vloRaiseKYT<TQDatastoreError>(3670, "PUtilCRUDKYT::getACLCode", nullptr, insertsKYT({name}));
    }
    if (log->isEnabled_trace()) log->trace(TQString(" PUtilCRUDKYT::getACLCode(), ACL code to be returned = ") + TQString(code));
    return code;
}

int PItemRequestKYT::areDDOPropertiesChanged(TQDDO* ddo) {
    if (ddo == nullptr) return 0;
    for (const char* name : {"SYSROOTATTRS.ACLCODE", "semantic-type"}) {
        unsigned short id = ddo->propertyId(name);
        if (id > 0 && ddo->isPropertyChanged(id)) return 1;
    }
    return 0;
}

tqCollection* PItemRequestKYT::getChildCollectionFromDDO(TQString childName, TQDDO* ddo) {
    unsigned short id = 0;
    TQAny value;
    try {
        id = ddo->dataId("CHILD", childName);
        if (id > 0) value = ddo->getData(id);
    } catch (const TQException&) {
        return nullptr;
    }
    if (id == 0 || value.typeCode() == 0)
        vloRaiseKYT<TQUsageError>(3847, "PUtilCRUDKYT::getChildCollectionFromDDO");
    return value.typeCode() == TQAny::tc_collection ? static_cast<tqCollection*>(value) : nullptr;
}

// getSubEntity answers from the children a caching definition holds; with
// caching off it holds none, so the child is read (and freed) instead of
// refusing every request with a second child collection.
void PItemRequestKYT::checkForCardinality(tqCollection* coll, TQString childName, tqEntityDef* parent) {
    std::unique_ptr<tqEntityDef> read;
    tqEntityDef* held = parent->getSubEntity(childName);
    if (held == nullptr) {
        read.reset(parent->retrieveSubEntity(childName));
        held = read.get();
    }
    auto* child = dynamic_cast<TQComponentTypeDefKYT*>(held);
    if (child == nullptr) {
        TQString insert = TQString("\nSubEntity: ") + childName;
        vloRaiseKYT<TQException>(3844, "PUtilCRUDKYT::checkForCardinality", insert);
    }
    long min = child->getCardinalityMin();
    long max = child->getCardinalityMax();
    if (min == 0 && max == 0) return;
    long count = static_cast<long>(coll->cardinality());
    if (count < min || count > max)
        vloRaiseKYT<TQException>(5230, "PUtilCRUDKYT::checkForCardinality");
}

PVector* PItemRequestKYT::getSubEntityCollectionFromDDO(TQDDO* ddo, TQComponentTypeDefKYT* def) {
    // The listing answers for the children: a view the cache holds tells
    // hasSubEntities only once they were listed.
    long count = 0;
    std::unique_ptr<TQString[]> names(def->listSubEntityNames(112, count));
    if (count < 1) return nullptr;
    // Made for the first collection that holds or lost a child: most
    // documents have none.
    std::unique_ptr<PVector> result;
    for (long i = 0; i < count; ++i) {
        tqCollection* coll = getChildCollectionFromDDO(names[i], ddo);
        if (coll == nullptr) continue;
        if (result != nullptr && result->size() > 0) checkForCardinality(coll, names[i], def);
        long removed = 0;
        if (auto* children = vloExactCast<TQChildCollection>(coll)) delete[] children->listRemovedTracks(removed);
        if (coll->cardinality() == 0 && removed == 0) continue;
        if (result == nullptr) result = std::make_unique<PVector>(10, 0);
        result->addLast(coll);
    }
    return result.release();
}

tqEntityDef* PItemRequestKYT::getComponentTypeFromCollection(tqCollection* coll, tqEntityDef* parent) {
    TQString name;
    tqEntityDef* found = nullptr;
    if (coll != nullptr && coll->cardinality() != 0) {
        std::unique_ptr<tqIterator> it(coll->createIterator());
        TQAny* first = it != nullptr ? it->next() : nullptr;
        auto* ddo = first != nullptr ? dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(first->value())) : nullptr;
        if (ddo != nullptr) {
            name = PUtilCRUDKYT::getEntityNameFromDDO(ddo);
            found = parent->retrieveSubEntity(name);
        }
    }
    if (found == nullptr) {
        TQString insert = TQString("\nSubEntity: ") + name;
        vloRaiseKYT<TQException>(3844, "PUtilCRUDKYT::getComponentTypeFromCollection", insert);
    }
    return found;
}

long PItemRequestKYT::getComponentTypeIdFromCollection(tqCollection* coll, tqEntityDef* parent) {
    if (coll == nullptr || coll->cardinality() == 0)
        vloRaise<TQUsageError>("Collection is empty ", 303,
                               PThrowSite{"PUtilCRUDKYT::getComponentTypeIdFromCollection"});
    std::unique_ptr<tqEntityDef> child(getComponentTypeFromCollection(coll, parent));
    auto* component = dynamic_cast<TQComponentTypeDefKYT*>(child.get());
    if (component == nullptr) {
        TQString insert = TQString("\nSubEntity: ") + child->getName();
        vloRaiseKYT<TQException>(3844, "PUtilCRUDKYT::getComponentTypeIdFromCollection", insert);
    }
    return component->getComponentTypeId();
}

tqCollection* PItemRequestKYT::getChildCollection(PVector* collections, PSpParmKYT* reply, tqEntityDef* parent) {
    long ignored = 0;
    PUtilCRUDKYT::checkParseRC(reply->extractLong(kRequestStructure, ignored), kRequestStructure);
    long compTypeId = 0;
    PUtilCRUDKYT::checkParseRC(reply->extractLong(kComponentTypeId, compTypeId), kComponentTypeId);
    for (unsigned long i = 0; collections != nullptr && i < collections->size(); ++i) {
        auto* coll = static_cast<tqCollection*>((*collections)[i]);
        if (getComponentTypeIdFromCollection(coll, parent) == compTypeId) return coll;
    }
    vloRaise<TQUsageError>("No Child Collection found", 303, PThrowSite{"PUtilCRUDKYT::getChildCollection"});
}

short PItemRequestKYT::isNewVersionRequested(TQItemTypeViewDefKYT* view, long options) {
    return view->getVersionControl() == 2 && (options & 2) != 0 ? 1 : 0;
}

// A linked DDO without a worker to write its links would lose its added
// links while the item is reported written.
void PItemRequestKYT::createAddedLinksIfLinked(PLinkCRUDKYT* links, TQDDO* ddo) {
    if (PUtilCRUDKYT::ddoHasLinks(ddo) == 0) return;
    if (links == nullptr) throwUsageError(303, "PUtilCRUDKYT::createAddedLinksIfLinked", " [link worker]");
    links->createAddedLinks(ddo);
}

void PItemRequestKYT::setPidInDDO(TQString itemId, TQString compId, int version, TQString objectType, int compTypeId,
                               TQDDO* ddo, tqDatastore* ds) {
    TQPidKYT pid;
    pid.setDatastoreName(ds != nullptr ? static_cast<const char*>(ds->datastoreName()) : "");
    pid.setObjectType(objectType);
    pid.setItemId(itemId);
    pid.setComponentId(compId);
    pid.setVersionNumber(TQString(static_cast<long>(version)));
    pid.setComponentTypeId(TQString(static_cast<long>(compTypeId)));
    ddo->setPidObject(&pid);
}
