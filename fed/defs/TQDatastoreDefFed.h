#pragma once
// The definition of the federated datastore: its entities and their
// attributes in the catalogue, and the switch of the catalogue cache that
// the definition owns. The cache may exist only
// while the datastore's catalogue-cache option (71) is 1 and a query runs;
// every use applies that rule, making the cache or dropping it, so a writer
// outside a query deletes a cache an earlier query left instead of trusting
// it.
#include "tqDatastoreDef.h"
#include "vloexport.h"

class PCacheFed;
class tqSearchTemplate;
class PDatastoreDefFed_Extra;

class VLO_EXPORT TQDatastoreDefFed : public tqDatastoreDef {
public:
    explicit TQDatastoreDefFed(tqDatastore* datastore);
    ~TQDatastoreDefFed() override;

    // Entities. Each writer runs as one catalogue transaction under the
    // locks of the tables it writes, and marks an active cache invalid
    // first. Names over 254 characters are refused with 303: the catalogue
    // reads them back into 255-byte buffers. Listings return new arrays
    // (null and count 0 for none) and collections the caller owns.
    using tqDatastoreDef::add;
    using tqDatastoreDef::del;
    using tqDatastoreDef::listEntities;
    using tqDatastoreDef::listEntityNames;
    tqEntityDef* createEntity() override;
    tqEntityDef* getEntity(const char* entityName) override;
    tqCollection* listEntities() override;
    TQString* listEntityNames(long& count) override;
    TQString* listTextEntityNames(long& count);
    TQString* listParmEntityNames(long& count);
    TQString* listEntityNames(const char* serverName, long& count);
    TQString* listNativeEntityNames(const char* entityName, const char* serverName, long& count);
    // "entity;server;native entity" per mapping of the server, with the
    // federated entity's type.
    void listSchemaMappingInfoByServer(TQString serverName, TQString** names, short** kinds, long& count);
    tqCollection* listEntityAttrs(const char* entityName) override;
    TQString* listEntityAttrNames(const char* entityName, long& count) override;
    void add(tqEntityDef* entityDef) override;
    void del(tqEntityDef* entityDef) override;
    void update(tqEntityDef* entityDef);
    // Reads id, type, flag and description of the entity of that name;
    // a name the catalogue lacks leaves the definition as it was.
    void retrieve(tqEntityDef* entityDef);
    // Search templates the datastore's user may see; a template neither
    // visible nor stored is 303 with its name in brackets.
    tqSearchTemplate* createSearchTemplate();
    tqSearchTemplate* getSearchTemplate(const char* name);
    tqCollection* listSearchTemplates() override;
    TQString* listSearchTemplateNames(long& count) override;
    // The TQDatastoreAdminFed of this definition, made on first use.
    tqDatastoreAdmin* datastoreAdmin() override;

    // The cache (a PCacheFed) after applying the switch; null when caching
    // is not active.
    void* _getFedCache();
    // Applies the switch; 1 when a cache exists afterwards.
    int _checkCacheFlag();
    // Deletes the cache before its catalogue connection closes.
    void _dropCache();

private:
    TQDatastoreDefFed(const TQDatastoreDefFed&) = delete;
    TQDatastoreDefFed& operator=(const TQDatastoreDefFed&) = delete;

    void* _catalogueConnection();
    void _invalidateCache();
    long _entityIdByName(const TQString& name);

    PCacheFed* fedCache = nullptr;
    void* hdbc = nullptr;
    PDatastoreDefFed_Extra* extra;
};
