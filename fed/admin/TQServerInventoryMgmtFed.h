#pragma once
// The inventory of the member servers in the federated catalogue: entities
// and attributes of ordinary servers (FAINVENTORY with its language rows),
// text indexes of text-search servers (FATEXTINVENTORY, its language rows
// holding the index names), and the check of the schema mappings against
// it. Caller texts reach statements only as quoted literals; the caller's
// definitions are left as they are.
#include "TQString.h"
#include "vloexport.h"

class TQAttrInventoryDefFed;
class TQDatastoreAdminFed;
class TQTextInventoryDefFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQServerInventoryMgmtFed {
public:
    // 458 without a datastore.
    TQServerInventoryMgmtFed(tqDatastore* datastore, int value);
    virtual ~TQServerInventoryMgmtFed() = default;

    // The catalogued servers, as the administration object lists them:
    // TQAny values holding new TQServerMapDefFed the caller owns.
    virtual tqCollection* listServers();
    virtual TQString* listServerNames(long& count);
    // 1 for an ordinary server, 2 for a text-search one (type "TS");
    // 2406 for an unknown server, 2414 for an unknown type.
    virtual short getEntityType(const char* server);
    // Entity names of an ordinary server, index names of a text-search one.
    virtual TQString* listServerEntityNames(const char* server, long& count);
    // TQAny values holding new TQEntityInventoryDefFed of the server's kind.
    virtual tqCollection* listServerEntities(const char* server);
    virtual TQString* listServerEntityAttrNames(const char* server, const char* entity, long& count);
    // Collections of TQAny values holding new TQAttrInventoryDefFed.
    virtual tqCollection* listServerEntityAttrs(const char* server, const char* entity);
    virtual tqCollection* listInventory(const char* server, const char* entity);
    virtual tqCollection* listInventory(const char* server);
    virtual tqCollection* listInventory();
    virtual void removeInventory(const char* server, const char* entity, const char* attribute);
    virtual void removeInventory(const char* server, const char* entity);
    virtual void removeInventory(const char* server);
    virtual void removeAllInventory();
    // Null when there is none.
    virtual TQAttrInventoryDefFed* getInventory(const char* server, const char* entity, const char* attribute);
    // The item and its language row in one unit of work; 2403 for an item
    // of the same server, entity and attribute.
    virtual void addInventory(TQAttrInventoryDefFed* def);
    virtual void updateInventory(TQAttrInventoryDefFed* def);

    // Collections of TQAny values holding new TQTextInventoryDefFed.
    virtual tqCollection* listTextInventory(const char* server);
    virtual tqCollection* listTextInventory();
    // 2406 for an unknown server, 2403 for an index the server has.
    virtual void addTextInventory(TQTextInventoryDefFed* def);
    virtual void removeAllTextInventory();
    virtual void removeTextInventory(const char* server, const char* index);
    virtual void removeTextInventory(const char* server);
    virtual TQTextInventoryDefFed* getTextInventory(const char* server, const char* index);
    virtual void updateTextInventory(TQTextInventoryDefFed* def);

    // Reports every mapped attribute and text index the inventory lacks in
    // FALOG and flags the attribute mappings (CONTROL bit 16); 1 when
    // anything was missing.
    virtual int checkServerInventory(const char* server);
    virtual int checkServerInventory();

private:
    TQServerInventoryMgmtFed(const TQServerInventoryMgmtFed&) = delete;
    TQServerInventoryMgmtFed& operator=(const TQServerInventoryMgmtFed&) = delete;

    int check(const TQString& serverCondition);
    void _addLog(const TQString& text);

    tqDatastore* _datastore;
    TQDatastoreAdminFed* _admin = nullptr;
    int _value;
    TQString _defLanguage;
};
