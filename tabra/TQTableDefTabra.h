#pragma once
#include "TQString.h"
#include "tqEntityDef.h"
#include "vloexport.h"

class PVector;

// A table or view of the database the relational connector is connected
// to, named schema + "." + table. Its columns are read from the catalogue;
// it creates itself from column clauses collected with add(column) and
// drops itself, through the datastore.
class VLO_EXPORT TQTableDefTabra : public tqEntityDef {
public:
    // TQUsageError 303 for a null datastore.
    explicit TQTableDefTabra(tqDatastore* datastore);
    ~TQTableDefTabra() override;

    using tqEntityDef::add;
    using tqEntityDef::del;
    // Keeps the clause of the column for add(); nothing reaches the
    // database yet. TQUsageError 303 for a null or unnamed column.
    void add(tqAttrDef* column) override;
    // CREATE TABLE from the clauses kept so far (they are dropped first,
    // whatever the statement's outcome), then commit.
    void add() override;
    // Not supported: TQUsageError 341.
    void del(tqAttrDef* column) override;
    // DROP TABLE, then commit; TQUsageError 303 without a name.
    void del() override;
    tqAttrDef* createAttr() override;
    // The column of exactly that name, or null.
    tqAttrDef* getAttr(const char* name) override;
    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;

    virtual void setSchemaName(const char* schema);
    virtual TQString getSchemaName();
    virtual TQString* listPrimaryKeyNames(long& count);
    virtual TQString* listForeignKeyNames(long& count);

private:
    TQTableDefTabra(const TQTableDefTabra&) = delete;
    TQTableDefTabra& operator=(const TQTableDefTabra&) = delete;

    TQString _columnClause(tqAttrDef* column);
    void _clearClauses();

    PVector* _columnClauses;
    TQString _schemaName;
};
