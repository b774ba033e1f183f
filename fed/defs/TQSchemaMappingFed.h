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
#include <functional>

#include "tqSchemaMapping.h"
#include "vloexport.h"

class PSchemaMappingFed;
class tqDatastore;

class VLO_EXPORT TQSchemaMappingFed : public tqSchemaMapping {
public:
    TQSchemaMappingFed();
    explicit TQSchemaMappingFed(tqDatastore* datastore);
    ~TQSchemaMappingFed() override;

    void setDatastore(tqDatastore* datastore);
    tqDatastore* getDatastore();

    void retrieve() override;
    void update() override;
    void add() override;
    void del() override;
    int isAssocEntityTextSearchable() override;
    void setAssocEntityTextSearchable(int flag) override;

    // A new mapping on the same datastore with the same names, type,
    // description and attribute mappings (new definitions of its own),
    // read from this one and not from the catalogue.
    TQSchemaMappingFed* copy();

    // Takes the catalogue datastore from the federated datastore's
    // connection; without a datastore, 2410.
    void getConnection();

private:
    friend class TQAttrMappingFed;
    friend class PCacheFed;  // joins the attribute mappings it builds
    friend class PSchemaMappingCopyFed;  // reads and sets the entity description

    TQSchemaMappingFed(const TQSchemaMappingFed&) = delete;
    TQSchemaMappingFed& operator=(const TQSchemaMappingFed&) = delete;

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
};
