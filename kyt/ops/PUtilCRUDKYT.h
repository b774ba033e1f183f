#pragma once
// Shared questions of the item operations about an item: its object type
// and entity name, whether it belongs to a federated entity, its view, ids
// and ACL code, its child collections, and the library server's version.
// Static operations only; no state.
#include "TQString.h"
#include "vloexport.h"

class PLinkCRUDKYT;
class PSpParmKYT;
class PVector;
class TQComponentTypeDefKYT;
class TQDDO;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class TQItemTypeViewDefKYT;
class TQPidKYT;
class tqCollection;
class tqDataObject;
class tqDatastore;
class tqEntityDef;
struct PThrowSite;

class VLO_EXPORT PUtilCRUDKYT {
public:
    // The PID's object type (item-type name), checked against the
    // datastore's definitions: none defines it is TQDatastoreError 5372.
    static TQString getObjectType(tqDatastore* ds, const TQPidKYT* pid, int);

    // The entity name the pid names: the object type itself, or for a
    // federated object type ("a;b;name;...") its third part. Null pid, or
    // mode 1 with an incomplete pid: TQException 3974; an empty part:
    // TQUsageError 303.
    static TQString getObjectType(TQPidKYT* pid, int mode);
    // The entity name an object type names, as getObjectType gives it for
    // a pid of that object type.
    static TQString entityNameOf(TQString objectType);
    // 1 when item id, component id, version and object type are all set.
    static int isPidComplete(TQPidKYT* pid);
    // getObjectType of the DDO's pid; none: TQDatastoreError 389.
    static TQString getEntityNameFromDDO(TQDDO* ddo);
    // The text after the last ';'.
    static TQString getEntityNameFromObjectType(TQString objectType);
    static int isFedEntityName(TQString name);
    static int isFedDDO(tqDataObject* ddo);
    // The first element decides; 0 for a null or empty collection.
    static int isFedDDO(tqCollection* ddos);
    // The caller deletes the view when mustDelete is 1.
    static TQItemTypeViewDefKYT* getItemTypeViewDefFromDDO(TQDDO* ddo, TQDatastoreDefKYT* def, int& mustDelete);
    static long getEntityIdFromObjectType(TQString objectType, TQDatastoreDefKYT* def);
    static tqEntityDef* getRootEntity(TQString name, TQDatastoreDefKYT* def);
    static int isResourceDDO(tqDataObject* ddo);
    static long getCompViewId(TQDDO* ddo, TQDatastoreDefKYT* def);
    // The ACL code a create or update request carries: -1 for no change
    // (or the default ACL), else the changed ACL name's code.
    static long getACLCode(TQDDO* ddo, TQDatastoreDefKYT* def);
    static int areDDOPropertiesChanged(TQDDO* ddo);
    // Strictly above w.x.y.z; 0 for a version text without three dots.
    static int isLSVersionAbove(tqDataObject* ddo, int w, int x, int y, int z);
    static int isLSVersionAbove(const TQString& version, int w, int x, int y, int z);
    static int ddoHasLinks(TQDDO* ddo);
    // The "CHILD" collection of that name; null when the value is not a
    // collection; no such data item: TQUsageError 3847.
    static tqCollection* getChildCollectionFromDDO(TQString childName, TQDDO* ddo);
    static void checkForCardinality(tqCollection* coll, TQString childName, tqEntityDef* parent);
    // The child collections of the definition's child types that have
    // members or removed members, in the definition's order; null when
    // none. The caller owns the list, not the collections.
    static PVector* getSubEntityCollectionFromDDO(TQDDO* ddo, TQComponentTypeDefKYT* def);
    // The parent's child type named by the collection's first DDO (a new
    // definition); none, or an empty collection: TQException 3844.
    static tqEntityDef* getComponentTypeFromCollection(tqCollection* coll, tqEntityDef* parent);
    // Its component type id; an empty collection: TQUsageError 303.
    static long getComponentTypeIdFromCollection(tqCollection* coll, tqEntityDef* parent);
    // The collection whose component type id the reply names (element 37,
    // read after element 96); none: TQUsageError 303.
    static tqCollection* getChildCollection(PVector* collections, PSpParmKYT* reply, tqEntityDef* parent);
    // 1 when the view keeps versions on request (version control 2) and
    // the options ask for a new one (bit 2).
    static short isNewVersionRequested(TQItemTypeViewDefKYT* view, long options);
    // A DDO with links has its added links written by the worker; one
    // without links needs nothing. No worker for a linked DDO is
    // TQUsageError 303.
    static void createAddedLinksIfLinked(PLinkCRUDKYT* links, TQDDO* ddo);
    static void checkParseRC(long rc, short elementId);
    // The stored-procedure call through the datastore; an exception that
    // leaves it carries `site`, the caller's place, as well.
    static long callSP(TQDatastoreKYT* ds, PSpParmKYT* parms, const PThrowSite& site);
    // The data object's pid as the main connector's pid; null for no object
    // or a pid of another kind.
    static TQPidKYT* pidOf(tqDataObject* ddo);
    static void setPidInDDO(TQString itemId, TQString compId, int version, TQString objectType, int compTypeId,
                            TQDDO* ddo, tqDatastore* ds);
    static short countTokens(TQString text, const char* delimiters);
    static TQString emptyText();
};
