/*
 * Holds inventory definitions for a server's attributes, text indexes and entities, and passes
 * their add and del calls to a server inventory manager. Each definition gets that manager from
 * the datastore's administration, at construction or on first use, and deletes it in its
 * destructor. An entity chooses the route by its type: type 1 is stored as one inventory entry per
 * attribute, type 2 as a single text index entry bearing the entity's name. Before an attribute is
 * stored through its entity, it takes over the entity's server name and name.
 */
#include "TQInventoryDefFed.h"

#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "doubleSingleQuotes.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

TQDatastoreAdminFed* adminOf(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
}

}  // namespace

TQAttrInventoryDefFed::TQAttrInventoryDefFed() = default;

TQAttrInventoryDefFed::TQAttrInventoryDefFed(tqDatastore* datastore) : TQAttrDefFed(datastore) {
    if (datastore == nullptr)
        throwUsageError(458, "TQAttrInventoryDefFed::TQAttrInventoryDefFed", "");
    _inventory = adminOf(datastore)->inventoryManagement();
}

TQAttrInventoryDefFed::~TQAttrInventoryDefFed() { delete _inventory; }

void TQAttrInventoryDefFed::setNullable(int flag) {
    _nullable = flag;
    if (flag != 0) _control = static_cast<short>(_control | 1);
}

void TQAttrInventoryDefFed::setUpdatable(int flag) {
    _updatable = flag;
    if (flag != 0) _control = static_cast<short>(_control | 2);
}

void TQAttrInventoryDefFed::setQueryable(int flag) {
    _queryable = flag;
    if (flag != 0) _control = static_cast<short>(_control | 4);
}

// The setters only add bits that are already in control, so _control keeps the value given. For 5,
// queryable and nullable become 1, updatable becomes 0, and _control stays 5.
void TQAttrInventoryDefFed::setControl(short control) {
    _control = control;
    setQueryable((control & 4) != 0 ? 1 : 0);
    setUpdatable((control & 2) != 0 ? 1 : 0);
    setNullable((control & 1) != 0 ? 1 : 0);
}

TQServerInventoryMgmtFed* TQAttrInventoryDefFed::management(const char* function) {
    if (getDatastore() == nullptr) throwUsageError(458, function, "");
    // Covers definitions made without a datastore and given one later; the manager is then kept
    // for further calls.
    if (_inventory == nullptr) _inventory = adminOf(getDatastore())->inventoryManagement();
    return _inventory;
}

void TQAttrInventoryDefFed::add() { management("TQAttrInventoryDefFed::add")->addInventory(this); }

void TQAttrInventoryDefFed::del() {
    management("TQAttrInventoryDefFed::del")->removeInventory(_serverName, getEntityName(), getName());
}

// Changes the stored names themselves, so a second call doubles the quotes again: O'Neil becomes
// O''Neil, then O''''Neil.
void TQAttrInventoryDefFed::convertSQL() {
    TQString entity = getEntityName();
    TQString name = getName();
    doubleSingleQuotes(entity);
    doubleSingleQuotes(name);
    doubleSingleQuotes(_serverName);
    setEntityName(entity);
    setName(name);
}

// Makes a new entity on each call and keeps no pointer to it, so the caller has to delete it.
// Without a datastore the result is null.
tqEntityDef* TQAttrInventoryDefFed::getEntity() {
    if (getDatastore() == nullptr) return nullptr;
    auto* entity = new TQEntityInventoryDefFed(getDatastore());
    entity->setServerName(_serverName);
    entity->setName(getEntityName());
    return entity;
}

void TQAttrInventoryDefFed::setEntity(tqEntityDef* entity) {
    // A null entity leaves the present entity name as it was.
    if (entity != nullptr) setEntityName(entity->getName());
}

int TQAttrInventoryDefFed::checkRequiredFields() {
    return _serverName.length() != 0 && getEntityName().length() != 0 && getName().length() != 0 ? 1 : 0;
}

TQTextInventoryDefFed::TQTextInventoryDefFed() = default;

TQTextInventoryDefFed::TQTextInventoryDefFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore == nullptr)
        throwUsageError(458, "TQTextInventoryDefFed::TQTextInventoryDefFed", "");
    _admin = adminOf(datastore);
    _inventory = _admin->inventoryManagement();
}

TQTextInventoryDefFed::~TQTextInventoryDefFed() { delete _inventory; }

TQServerInventoryMgmtFed* TQTextInventoryDefFed::management(const char* function) {
    if (_datastore == nullptr) throwUsageError(458, function, "");
    if (_inventory == nullptr) {
        // The administration is looked up only when the constructor with a datastore has not
        // already stored it.
        if (_admin == nullptr) _admin = adminOf(_datastore);
        _inventory = _admin->inventoryManagement();
    }
    return _inventory;
}

void TQTextInventoryDefFed::add() { management("TQTextInventoryDefFed::add")->addTextInventory(this); }

void TQTextInventoryDefFed::del() {
    // This index only: the server's other indexes stay.
    management("TQTextInventoryDefFed::del")->removeTextInventory(_serverName, _indexName);
}

void TQTextInventoryDefFed::convertSQL() {
    doubleSingleQuotes(_indexName);
    doubleSingleQuotes(_serverName);
}

TQEntityInventoryDefFed::TQEntityInventoryDefFed(tqDatastore* datastore) : TQEntityDefFed(datastore) {
    if (datastore == nullptr)
        throwUsageError(458, "TQEntityInventoryDefFed::TQEntityInventoryDefFed", "");
    _inventory = adminOf(datastore)->inventoryManagement();
}

TQEntityInventoryDefFed::~TQEntityInventoryDefFed() {
    delete _inventory;
    for (TQAttrInventoryDefFed* a : _owned) delete a;
}

TQServerInventoryMgmtFed* TQEntityInventoryDefFed::management(const char* function) {
    if (getDatastore() == nullptr) throwUsageError(458, function, "");
    if (_inventory == nullptr) _inventory = adminOf(getDatastore())->inventoryManagement();
    return _inventory;
}

// Entities cannot be nested here: the call throws 341 whatever the argument.
void TQEntityInventoryDefFed::add(tqEntityDef*) {
    throwUsageError(341, "TQEntityInventoryDefFed::add");
}

void TQEntityInventoryDefFed::del(tqEntityDef*) {
    throwUsageError(341, "TQEntityInventoryDefFed::del");
}

// Takes ownership: the destructor deletes the attribute, so it must come from new, be a
// TQAttrInventoryDefFed and be passed in only once. Nothing is stored in the inventory until add()
// runs. Set the entity's server name and name beforehand, because add() does not pass them on
// again.
void TQEntityInventoryDefFed::addAttr(tqAttrDef* attrDef) {
    auto* attr = static_cast<TQAttrInventoryDefFed*>(attrDef);
    attr->setServerName(_serverName);
    attr->setEntityName(getName());
    _owned.push_back(attr);
    _attrs.addElement(TQAny(static_cast<void*>(attr)));
}

// Unlike addAttr, this stores the attribute at once and leaves ownership with the caller. For an
// entity of a type other than 1 the attribute still gets its names, but nothing is stored.
void TQEntityInventoryDefFed::add(tqAttrDef* attrDef) {
    TQServerInventoryMgmtFed* inventory = management("TQEntityInventoryDefFed::add");
    auto* attr = static_cast<TQAttrInventoryDefFed*>(attrDef);
    attr->setServerName(_serverName);
    attr->setEntityName(getName());
    if (getType() == 1) inventory->addInventory(attr);
}

void TQEntityInventoryDefFed::add() {
    TQServerInventoryMgmtFed* inventory = management("TQEntityInventoryDefFed::add");
    if (getType() == 2) {
        // A temporary without a datastore is enough, since it only carries the two names and this
        // entity's manager does the storing.
        TQTextInventoryDefFed text;
        text.setServerName(_serverName);
        text.setIndexName(getName());
        inventory->addTextInventory(&text);
    } else if (getType() == 1) {
        // Only attributes taken in through addAttr are stored; with none of them, a type 1 entity
        // adds nothing.
        for (TQAttrInventoryDefFed* a : _owned) inventory->addInventory(a);
    }
}

void TQEntityInventoryDefFed::del() {
    TQServerInventoryMgmtFed* inventory = management("TQEntityInventoryDefFed::del");
    // Type 1 removes by server and entity name, with no attribute named. Otherwise the entity's
    // name serves as the index name.
    if (getType() == 1)
        inventory->removeInventory(_serverName, getName());
    else
        inventory->removeTextInventory(_serverName, getName());
}

void TQEntityInventoryDefFed::del(tqAttrDef* attrDef) {
    TQServerInventoryMgmtFed* inventory = management("TQEntityInventoryDefFed::del");
    // For types other than 1 the call removes nothing.
    if (getType() == 1) inventory->removeInventory(_serverName, getName(), attrDef->getName());
}

tqCollection* TQEntityInventoryDefFed::listAttrs() {
    // Asks the manager by server and entity name, so attributes from addAttr that have not been
    // stored are not consulted.
    return management("TQEntityInventoryDefFed::listAttrs")->listServerEntityAttrs(_serverName, getName());
}

TQString* TQEntityInventoryDefFed::listAttrNames(long& count) {
    return management("TQEntityInventoryDefFed::listAttrNames")->listServerEntityAttrNames(_serverName, getName(), count);
}

int TQEntityInventoryDefFed::checkRequiredFields() {
    // Gives 1 only when both names are non-empty; a server name alone gives 0.
    return _serverName.length() != 0 && getName().length() != 0 ? 1 : 0;
}
