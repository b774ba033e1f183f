#pragma once
// A schema mapping of the federated datastore, kept in its catalogue: how
// one federated entity corresponds to one entity of one member server,
// attribute by attribute, with optional conversion exits. A mapped entity
// of type 2 makes it a text mapping (a federated text entity on a text
// index of a member server), stored in the text tables.
//
// Each add, update and delete runs as one catalogue transaction: it commits
// at its end and rolls back as a whole on any failure, so a mapping is never
// left half written, and an update never leaves it deleted.
#include <cstddef>
#include <functional>
#include <memory>

#include "tqSchemaMapping.h"
#include "vloexport.h"

class PSchemaMappingCopyFed;
class PSchemaMappingFed;
class tqDatastore;

class VLO_EXPORT TQSchemaMappingFed : public tqSchemaMapping {
public:
    TQSchemaMappingFed();
    explicit TQSchemaMappingFed(tqDatastore* datastore);
    ~TQSchemaMappingFed() override;

    // A mapping is made for every object an operation routes: the rooms a
    // thread freed are kept for the next ones.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes) noexcept;

    void setDatastore(tqDatastore* datastore);
    tqDatastore* getDatastore();

    // As the base class answers; a copy answers the names and the server
    // type it was made with from the values it shares with the other
    // copies, until one of them is set (see copy).
    TQString getName() override;
    void setName(const char* name) override;
    TQString getServerName() override;
    void setServerName(const char* name) override;
    TQString getServerType() override;
    void setServerType(const char* type) override;
    TQString getEntityName() override;
    void setEntityName(const char* name) override;
    TQString getMappedEntityName() override;
    void setMappedEntityName(const char* name) override;

    void retrieve() override;
    void update() override;
    void add() override;
    void del() override;
    int isAssocEntityTextSearchable() override;
    void setAssocEntityTextSearchable(int flag) override;
    // As the base class answers; a copy first builds the attribute mappings
    // it was made with (see copy).
    void addAttrMapping(tqAttrMapping* mapping) override;
    void removeAttrMapping(const char* name) override;
    tqAttrMapping* getAttrMapping(const char* name) override;
    tqCollection* listAttrMappings() override;
    TQString* listAttrMappingNames(long& count) override;
    tqAttrMapping* getAttrMappingByMappedName(const char* name) override;
    tqAttrMapping* getAttrMappingByMapToName(const char* name) override;

    // A new mapping on the same datastore with the same names, type,
    // description and attribute mappings (new definitions of its own),
    // read from this one and not from the catalogue. The copy's attribute
    // mappings are built when it is first asked for one of them or for
    // their list, and its names and server type are taken into texts of
    // its own only when one of them is set: a member that only keeps a
    // mapping by its name, and frees it when the next object's mapping
    // replaces it, pays for neither.
    TQSchemaMappingFed* copy();

    // Takes the catalogue datastore from the federated datastore's
    // connection; without a datastore, 2410.
    void getConnection();

private:
    friend class TQAttrMappingFed;
    friend class PCacheFed;  // joins the attribute mappings it builds
    friend class PSchemaMappingCopyFed;  // reads and sets the entity description, shares its values

    TQSchemaMappingFed(const TQSchemaMappingFed&) = delete;
    TQSchemaMappingFed& operator=(const TQSchemaMappingFed&) = delete;

    // Builds the attribute mappings of a copy that were not built yet.
    void _takeAttrMappings() {
        if (_attrMappingsShared) _buildSharedAttrMappings();
    }
    void _buildSharedAttrMappings();
    // Before a copy's name, server name, server type, entity or mapped
    // entity name changes: the shared ones become its own, and a name it
    // has answered stays the name it answers, as a composed name does.
    void _takeNames() {
        if (_namesShared) _ownSharedNames();
    }
    void _ownSharedNames();

    void prepareImp();
    void _invalidateCache();
    // Runs `work` and commits; rolls back on any failure and rethrows.
    void _inTransaction(const std::function<void()>& work);
    // Prepares, drops the cache when the call `changes` the catalogue, and
    // runs the text or regular step by the mapped entity type in one transaction.
    void _runOnTables(bool changes, void (TQSchemaMappingFed::*onText)(), void (TQSchemaMappingFed::*onRegular)());

    void retrieveFromRegularTable();
    void addToRegularTable();
    void delFromRegularTable();
    void updateFromRegularTable();
    void deleteRegularParts();
    void addForUpdate();
    void retrieveFromTextTable();
    void addToTextTable();
    void delFromTextTable();
    void updateFromTextTable();
    void deleteTextParts();
    void addTextParts();
    // True when the attribute mappings cannot be stored side by side.
    bool checkAttrMappings();
    void mergeAttrMappings();

    tqDatastore* datastore;
    tqDatastore* catalogDatastore;
    PSchemaMappingFed* imp;
    int assocEntityTextSearchable;
    // What a copy was made from: values read once from the original and
    // shared by every copy of them; null for a mapping that is no copy.
    std::shared_ptr<const PSchemaMappingCopyFed> _shared;
    // The copy answers its names and server type from _shared.
    bool _namesShared = false;
    // ... and has answered the composed name from there.
    bool _nameAnswered = false;
    // Its attribute mappings are still to be built from _shared.
    bool _attrMappingsShared = false;
};
