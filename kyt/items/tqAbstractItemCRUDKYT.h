#pragma once
// The common base of the workers that carry out one item operation for a
// main-connector datastore: binding to a connected datastore, implicit
// transactions on the datastore's own transaction manager, translation of
// library-server return codes and SQL codes, and the system properties and
// identifier of a DDO.
#include "PFirstUseLogKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQString.h"
#include "TQTimestamp.h"
#include "vloexport.h"

class PLinkCRUDKYT;
class PLogManagerKYT;
class PTxManagerKYT;
class PVector;
class TQChildCollection;
class TQComponentTypeDefKYT;
class TQDDO;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQHandle;
class TQItemTypeDefKYT;
class TQItemTypeViewDefKYT;
class tqDatastore;

class VLO_EXPORT tqAbstractItemCRUDKYT {
public:
    // Unbound: only the return-code translation may be used.
    tqAbstractItemCRUDKYT();
    // A null datastore or manager is TQDatastoreError 385, a datastore that
    // is not connected TQUsageError 310. The manager is only checked: every
    // transaction goes to the datastore's own.
    tqAbstractItemCRUDKYT(tqDatastore* ds, PTxManagerKYT* tx);
    virtual ~tqAbstractItemCRUDKYT();
    virtual void setDatastore(TQDatastoreKYT* ds);

    // The connector message of a library-server return code (3601 when
    // the table has none) and its text.
    static int getErrorMessageIdKYT(int lsRC);
    static TQString getErrorMessageKYT(int lsRC);
    // Throws by SQL code and database type; the location is the caller's.
    [[noreturn]] void throwSQLError(long lsRC, long sqlCode, TQString sqlState, const PThrowSite& site);
    // The same for a database type (0 Tabra, any other Oracle).
    [[noreturn]] static void throwSQLError(short dbType, long lsRC, long sqlCode, TQString sqlState, const PThrowSite& site);
    TQString errorRtn(unsigned long, unsigned long, unsigned long, const char*, const char*);

    void setLastOperation(TQDDO* ddo, TQString operation, TQString result);
    // The "last_operation" value of an operation and its result, made once
    // by a caller that marks many objects alike, and its setting.
    static TQAny lastOperationMark(const char* operation, const char* result);
    void setLastOperation(TQDDO* ddo, const TQAny& mark);
    // The value of `ddo`'s property `name` where the object holds it, for an
    // object of exactly one of the connector's own classes that holds the
    // name; null for any other, which the caller asks getPropertyByName.
    // Every found object's mark is read once a retrieve is done.
    static const TQAny* heldProperty(TQDDO* ddo, const char* name);
    void setCheckOutStatus(TQDDO* ddo, TQString userId, TQAny timestamp);

protected:
    void startImplicitTransaction();
    void commitImplicitTransaction();
    void rollbackImplicitTransaction();

    void setCreateTSPropertyInDDO(TQDDO* ddo, TQTimestamp ts);
    void setLastChangedTSPropertyInDDO(TQDDO* ddo, TQTimestamp ts);
    void setUserIdPropertyInDDO(TQDDO* ddo, TQString user);
    void setLastChangedUserIdPropertyInDDO(TQDDO* ddo, TQString user);
    void setACLNameInDDO(TQDDO* ddo, int aclCode);
    TQString getACLName(int aclCode);
    // Puts an ACL's name, found by the caller, into the DDO as
    // setACLNameInDDO does.
    void putACLName(TQDDO* ddo, const TQString& name);
    int ddoHasLinks(TQDDO* ddo);
    long getSemanticType(TQDDO* ddo);
    void setPidInDDO(TQString itemId, TQString compId, int version, TQString objectType, int compTypeId, TQDDO* ddo);

    int isResource(TQItemTypeDefKYT* def);
    int isResource(TQItemTypeViewDefKYT* def);
    int isSystemAttribute(TQString name);
    void checkEntityTypeDef(TQComponentTypeDefKYT* def, TQString name);
    // A definition the caller deletes.
    TQItemTypeDefKYT* getRootEntity(TQString name);

    void clearAndSetChildCollectionTracking(int on);
    void clearChildCollVector(PVector* list);

    // Replaces the property's value, or adds it.
    static void putProperty(TQDDO* ddo, const char* name, const TQAny& value);
    // A property a worker puts on every object it reads or marks: its name
    // measured once, and the id it had on the last object, which the next
    // object of the same shape holds it at (only a place to look first).
    struct PutSlot {
        explicit PutSlot(const char* text) : name(text), length(__builtin_strlen(text)) {}
        const char* name;
        unsigned long length;
        unsigned short hint = 0;
    };
    // putProperty through a slot; the second swaps `value` in, leaving it
    // what the property held.
    static void putProperty(TQDDO* ddo, PutSlot& slot, const TQAny& value);
    static void putPropertyTaking(TQDDO* ddo, PutSlot& slot, TQAny& value);

    TQDatastoreKYT* _ds;
    TQDatastoreDefKYT* _dsDef;
    TQHandle* _connHandle;
    void* _nativeConnection;
    // The link worker, made at its first use after each binding, on the
    // transaction manager the binding named (none: the datastore's) and
    // committing nothing of its own; reached through _links() alone.
    PLinkCRUDKYT* _links();
    // A child collection a read made, noted for the tracking it is given.
    void _addChildCollection(TQChildCollection* collection);
    PLinkCRUDKYT* _linkWorker;   // owned; nullptr until made
    PTxManagerKYT* _linkTx = nullptr;
    PVector* _childCollections;   // the collections are not owned; nullptr until one is added
    // The log of a worker bound to a datastore is made at the first error
    // it could write: a worker is made for every document added, and
    // nearly none writes.
    PFirstUseLogKYT _baseLog{"tqAbstractItemCRUDKYT"};

private:
    // What both constructors start from: nothing bound yet, the log made.
    explicit tqAbstractItemCRUDKYT(PLogManagerKYT* log);
    PLogManagerKYT* _baseLogger() { return _baseLog.get(); }
    bool _baseLogsErrors();
    // Stamps a system attribute on `ddo`, which must be there.
    static void _putSystemProperty(TQDDO* ddo, const char* name, const TQAny& value, PThrowSite site);
    tqAbstractItemCRUDKYT(const tqAbstractItemCRUDKYT&) = delete;
    tqAbstractItemCRUDKYT& operator=(const tqAbstractItemCRUDKYT&) = delete;
    // A null manager makes the link worker use the datastore's own.
    void _bind(TQDatastoreKYT* ds, PTxManagerKYT* linkTx);
};
