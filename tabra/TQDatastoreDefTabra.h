#pragma once
#include "TQString.h"
#include "tqDatastoreDef.h"
#include "vloexport.h"

class TQTableDefTabra;

// The definition object of a relational datastore: its tables and views
// (TQTableDefTabra), their columns (TQColumnDefTabra) and keys, read with
// the catalogue functions of the SQL/CLI client on the datastore's
// connection. Names are schema + "." + table; a bare table name is taken in
// the schema set by connect.
class VLO_EXPORT TQDatastoreDefTabra : public tqDatastoreDef {
public:
    explicit TQDatastoreDefTabra(tqDatastore* datastore);
    ~TQDatastoreDefTabra() override;

    using tqDatastoreDef::listEntities;
    using tqDatastoreDef::listEntityNames;
    tqEntityDef* createEntity() override;
    // A new definition of the table or view of that name; TQUsageError 303
    // ending " [" + name + "]" when there is none.
    tqEntityDef* getEntity(const char* name) override;
    tqCollection* listEntities() override;
    TQString* listEntityNames(long& count) override;
    tqCollection* listEntityAttrs(const char* table) override;
    TQString* listEntityAttrNames(const char* table, long& count) override;
    void add(tqEntityDef* entity) override;
    void del(tqEntityDef* entity) override;
    tqDatastoreAdmin* datastoreAdmin() override;

    virtual TQString getSchemaName();
    virtual void setSchemaName(const char* schema);
    // Null, with count 0, when the table has no such keys.
    virtual TQString* listPrimaryKeyNames(const char* table, long& count);
    // The same for a table named without schema, looked up in `schema`, or
    // in the schema name above when it is empty. The schema name is left
    // alone: threads that share the definition may look up keys at once.
    TQString* listPrimaryKeyNames(const char* schema, const char* table, long& count);
    virtual TQString* listForeignKeyNames(const char* table, long& count);

    // The attribute type of an SQL data type code of the catalogue; 0 for
    // a code without one.
    static unsigned short _mapSQLTypeToAttrType(short sqlType);

private:
    TQDatastoreDefTabra(const TQDatastoreDefTabra&) = delete;
    TQDatastoreDefTabra& operator=(const TQDatastoreDefTabra&) = delete;

    tqCollection* _listEntities(const char* tablePattern, const char* schemaPattern, const char* tableTypes);
    TQString* _listKeys(const char* schema, const char* table, long& count, int foreign, const char* function);
    TQString _sqlErrorText(void* environment, void* connection, void* statement, const char* tag);
    void _requireConnection(const char* function);
    // Schema and table of a name; a bare name takes `bareSchema`, or
    // _schemaName when that is null or empty.
    void _split(const char* name, TQString& schema, TQString& table, int& qualified,
                const char* bareSchema = nullptr);

    long _sqlCode;
    TQString _sqlState;
    TQString _schemaName;
};
