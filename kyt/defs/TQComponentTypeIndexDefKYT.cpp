/*
 * Holds an index definition in memory and hands itself to the datastore definition to be created
 * or dropped. The setters and addAttr() need no connection. Creating, dropping, looking up the
 * component type's name and copying a bound index go through _definition(), which raises 310
 * unless the datastore is connected. The component type and the attribute collection are owned
 * through raw pointers, so the copy constructor clones both and the destructor deletes both. The
 * datastore is borrowed, and a copy shares it.
 */
#include "TQComponentTypeIndexDefKYT.h"

#include "PDefCollectionKYT.h"
#include "PThrow.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

TQComponentTypeIndexDefKYT::TQComponentTypeIndexDefKYT() : TQComponentTypeIndexDefKYT(nullptr) {}

TQComponentTypeIndexDefKYT::TQComponentTypeIndexDefKYT(tqDatastore* datastore)
    : _componentType(nullptr),
      _componentTypeId(-1),
      _componentTypeName(new TQString()),
      _attrs(nullptr),
      _unique(0),
      _datastore(datastore) {}

TQComponentTypeIndexDefKYT::TQComponentTypeIndexDefKYT(const TQComponentTypeIndexDefKYT& other)
    : _name(other._name),
      _schema(other._schema),
      _componentType(nullptr),
      _componentTypeId(other._componentTypeId),
      _componentTypeName(new TQString(*other._componentTypeName)),
      _attrs(nullptr),
      _unique(other._unique),
      _datastore(other._datastore) {
    try {
        // Called for its connection check, ahead of any cloning; the result is not used. A source
        // without a datastore skips it.
        if (_datastore != nullptr) _definition();
        if (auto* type = dynamic_cast<TQComponentTypeDefKYT*>(other._componentType)) _componentType = type->clone();
        // An empty collection is not carried over: the copy's getAttrs() is null until addAttr()
        // makes a collection.
        if (other._attrs != nullptr && other._attrs->cardinality() > 0) {
            _attrs = new TQSequentialCollection();
            PDefCollectionKYT::forEach<tqAttrDef>(other._attrs, [&](tqAttrDef* a) {
                PDefCollectionKYT::add<tqAttrDef>(_attrs, static_cast<TQAttrDefKYT*>(a)->clone());
            });
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so whatever was
        // cloned so far is freed here. Both pointers start as null, which keeps this right
        // wherever the failure came.
        delete _componentType;
        if (_attrs != nullptr) PDefCollectionKYT::deleteAll<tqAttrDef>(_attrs);
        delete _componentTypeName;
        throw;
    }
}

TQComponentTypeIndexDefKYT::~TQComponentTypeIndexDefKYT() {
    delete _componentType;
    if (_attrs != nullptr) PDefCollectionKYT::deleteAll<tqAttrDef>(_attrs);
    delete _componentTypeName;
}

TQString TQComponentTypeIndexDefKYT::getName() const { return _name; }
void TQComponentTypeIndexDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQComponentTypeIndexDefKYT::getIndexSchema() const { return _schema; }
void TQComponentTypeIndexDefKYT::setIndexSchema(const char* schema) { _schema = schema ? schema : ""; }
tqEntityDef* TQComponentTypeIndexDefKYT::getComponentType() const { return _componentType; }
void TQComponentTypeIndexDefKYT::setComponentType(tqEntityDef* componentType) { _componentType = componentType; }
long TQComponentTypeIndexDefKYT::getComponentTypeId() const { return _componentTypeId; }
void TQComponentTypeIndexDefKYT::setComponentTypeId(long id) { _componentTypeId = id; }
void TQComponentTypeIndexDefKYT::setComponentTypeName(const char* name) { *_componentTypeName = name ? name : ""; }
tqCollection* TQComponentTypeIndexDefKYT::getAttrs() const { return _attrs; }
void TQComponentTypeIndexDefKYT::setAttrs(tqCollection* attrs) { _attrs = attrs; }
int TQComponentTypeIndexDefKYT::isUnique() const { return _unique == 1 ? 1 : 0; }
void TQComponentTypeIndexDefKYT::setUnique(int unique) { _unique = unique != 0 ? 1 : 0; }

TQString TQComponentTypeIndexDefKYT::getComponentTypeName() {
    // An id that is not positive, or no datastore, gives the empty name; a datastore that is not
    // connected raises 310. A name once stored is returned without asking again.
    if (_componentTypeName->length() == 0 && _componentTypeId > 0 && _datastore != nullptr)
        *_componentTypeName = _definition()->retrieveName(5, _componentTypeId);
    return *_componentTypeName;
}

void TQComponentTypeIndexDefKYT::addAttr(tqAttrDef* attrDef) {
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    // An attribute of another class is ignored and stays with the caller, as a duplicate does.
    if (attr == nullptr) return;
    if (_attrs == nullptr) _attrs = new TQSequentialCollection();
    const long memberId = attr->getGroupMemberId();
    const TQString name = attr->getName();
    bool held = false;
    PDefCollectionKYT::forEach<tqAttrDef>(_attrs, [&](tqAttrDef* a) {
        auto* h = static_cast<TQAttrDefKYT*>(a);
        // A member id of -1 and an empty name count as unknown and match nothing. With member 1005
        // named "A" held, both 1005 named "B" and 1006 named "A" are refused.
        if (memberId != -1 && h->getGroupMemberId() == memberId) held = true;
        if (name.length() != 0 && h->getName() == name) held = true;
    });
    if (!held) PDefCollectionKYT::add<tqAttrDef>(_attrs, attr);
}

void TQComponentTypeIndexDefKYT::checkConnected() {
    if (_datastore == nullptr || !_datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeIndexDefKYT::checkConnected", "");
}

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQComponentTypeIndexDefKYT::_definition() {
    checkConnected();
    auto* definition = dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
    if (definition == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeIndexDefKYT::checkConnected", "");
    return definition;
}

void TQComponentTypeIndexDefKYT::add() { _definition()->add(this); }
void TQComponentTypeIndexDefKYT::del() { _definition()->del(this); }
