#pragma once
// Items of the member servers' inventory as objects: an attribute of an
// entity of an ordinary server, and a text index of a text-search server.
// With a datastore each owns an inventory management of its own (made for
// administrators only) through which `add` and `del` reach the catalogue.
#include "TQAttrDefFed.h"
#include "PInventoryItemFed.h"
#include "TQEntityDefFed.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "vloexport.h"

#include <vector>

class TQDatastoreAdminFed;
class TQServerInventoryMgmtFed;
class tqDatastore;

class VLO_EXPORT TQAttrInventoryDefFed : public TQAttrDefFed, public PInventoryItemFed {
public:
    TQAttrInventoryDefFed();
    // 458 without a datastore; 2402 for a user who is not an administrator.
    explicit TQAttrInventoryDefFed(tqDatastore* datastore);
    ~TQAttrInventoryDefFed() override;

    // A new entity definition of this item's server and entity (kind 1),
    // the caller's; null without a datastore. 2402 as for the constructor.
    tqEntityDef* getEntity() override;
    // Takes the entity's name as this item's entity name.
    void setEntity(tqEntityDef* entity) override;
    // The member server's name, not the federated datastore's.
    TQString datastoreName() const override { return _serverName; }
    int isNullable() override { return _nullable; }
    void setNullable(int flag) override;
    int isUpdatable() override { return _updatable; }
    void setUpdatable(int flag) override;
    int isQueryable() override { return _queryable; }
    void setQueryable(int flag) override;
    // 458 without a datastore.
    void add() override;
    void del() override;

    // Bit 0 nullable, bit 1 updatable, bit 2 queryable.
    virtual short getControl() { return _control; }
    virtual void setControl(short control);
    virtual short getStatus() { return _status; }
    virtual void setStatus(short status) { _status = status; }
    // Doubles the quotes of the entity, attribute and server names in place.
    virtual void convertSQL();
    // 1 when server, entity and attribute names are all set.
    virtual int checkRequiredFields();

private:
    TQServerInventoryMgmtFed* management(const char* function);

    short _control = 0;
    int _nullable = 0;
    int _queryable = 0;
    int _updatable = 0;
    short _status = 0;
    TQServerInventoryMgmtFed* _inventory = nullptr;
};

class VLO_EXPORT TQTextInventoryDefFed : public PInventoryItemFed {
public:
    TQTextInventoryDefFed();
    // 458 without a datastore; 2402 for a user who is not an administrator.
    explicit TQTextInventoryDefFed(tqDatastore* datastore);
    virtual ~TQTextInventoryDefFed();

    virtual void setDatastore(tqDatastore* datastore) { _datastore = datastore; }
    virtual tqDatastore* getDatastore() { return _datastore; }
    // 458 without a datastore.
    virtual void add();
    // Removes this index of its server.
    virtual void del();
    virtual short getStatus() { return _status; }
    virtual void setStatus(short status) { _status = status; }
    virtual TQString getIndexName() { return _indexName; }
    virtual void setIndexName(const char* name) { _indexName = name; }
    // Doubles the quotes of the index and server names in place.
    virtual void convertSQL();

private:
    TQTextInventoryDefFed(const TQTextInventoryDefFed&) = delete;
    TQTextInventoryDefFed& operator=(const TQTextInventoryDefFed&) = delete;
    TQServerInventoryMgmtFed* management(const char* function);

    tqDatastore* _datastore = nullptr;
    TQDatastoreAdminFed* _admin = nullptr;
    TQServerInventoryMgmtFed* _inventory = nullptr;
    short _status = 0;
    TQString _indexName;
};

// An entity of an ordinary member server (kind 1) with its attribute items,
// or a text index of a text-search server (kind 2), in the inventory.
class VLO_EXPORT TQEntityInventoryDefFed : public TQEntityDefFed, public PInventoryItemFed {
public:
    // 458 without a datastore; 2402 for a user who is not an administrator.
    explicit TQEntityInventoryDefFed(tqDatastore* datastore);
    ~TQEntityInventoryDefFed() override;

    // The attribute's server and entity names become this entity's; kind 1
    // stores it. The attribute stays the caller's.
    void add(tqAttrDef* attrDef) override;
    // Kind 1: every collected attribute; kind 2: the text index.
    void add() override;
    // Sub-entities are refused: 341.
    void add(tqEntityDef* subEntityDef) override;
    void del(tqAttrDef* attrDef) override;
    void del() override;
    void del(tqEntityDef* subEntityDef) override;
    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;
    // Collects the attribute (a TQAttrInventoryDefFed), which the entity
    // then owns.
    void addAttr(tqAttrDef* attrDef) override;

    // The member server's name, not the federated datastore's.
    virtual TQString datastoreName() const { return _serverName; }
    // Nothing to do: the names of an entity reach statements through its
    // attribute items, which convert their own.
    virtual void convertSQL() {}
    // 1 when server name and name are both set.
    virtual int checkRequiredFields();

private:
    TQServerInventoryMgmtFed* management(const char* function);

    TQServerInventoryMgmtFed* _inventory = nullptr;
    TQSequentialCollection _attrs;
    std::vector<TQAttrInventoryDefFed*> _owned;
};
