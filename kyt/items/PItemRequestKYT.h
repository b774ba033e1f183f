#pragma once
// What an item request (create, update, and the prepare calls) asks about
// the item it sends: its item-type view and ids, its ACL code and changed
// properties, its child collections checked against their cardinality, the
// pid a reply gives it, and its added links. Static operations only; no
// state. The texts and locations of their exceptions are those the item
// operations have always shown ("PUtilCRUDKYT::...", kyt/PUtilCRUDKYT).
#include "TQString.h"
#include "vloexport.h"

class PLinkCRUDKYT;
class PSpParmKYT;
class PVector;
class TQComponentTypeDefKYT;
class TQDDO;
class TQDatastoreDefKYT;
class TQItemTypeViewDefKYT;
class TQLobKYT;
class tqCollection;
class tqDataObject;
class tqDataObjectBase;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT PItemRequestKYT {
public:
    // The caller deletes the view when mustDelete is 1.
    static TQItemTypeViewDefKYT* getItemTypeViewDefFromDDO(TQDDO* ddo, TQDatastoreDefKYT* def, int& mustDelete);
    static long getEntityIdFromObjectType(TQString objectType, TQDatastoreDefKYT* def);
    static tqEntityDef* getRootEntity(TQString name, TQDatastoreDefKYT* def);
    static int isResourceDDO(tqDataObject* ddo);
    // `object` as a content object, null for any other: the content
    // classes themselves are known by their identity, from whichever of the
    // object's two data-object bases `object` points at.
    static TQLobKYT* contentOf(tqDataObjectBase* object);
    static long getCompViewId(TQDDO* ddo, TQDatastoreDefKYT* def);
    // The ACL code a create or update request carries: -1 for no change
    // (or the default ACL), else the changed ACL name's code.
    static long getACLCode(TQDDO* ddo, TQDatastoreDefKYT* def);
    static int areDDOPropertiesChanged(TQDDO* ddo);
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
    static void setPidInDDO(TQString itemId, TQString compId, int version, TQString objectType, int compTypeId,
                            TQDDO* ddo, tqDatastore* ds);
};
