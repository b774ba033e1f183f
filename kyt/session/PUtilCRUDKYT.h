#pragma once
// Shared questions about an item that the datastore, the content objects,
// the links and the item operations ask: its pid and object type, its
// entity name, whether it belongs to a federated entity or has links, the
// library server's version, and a reply's parse check. They need nothing
// but the pid, the data object and the connect handle, so they sit with the
// session, below every area that asks them. What only an item request asks
// (its view, ids and ACL code, its child collections) is in
// items/PItemRequestKYT.h; the object type checked against the
// definitions is the content objects' (PLobUtilKYT::checkedObjectType).
// Static operations only; no state.
#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class TQPidKYT;
class tqCollection;
class tqDataObject;

class VLO_EXPORT PUtilCRUDKYT {
public:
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
    // Strictly above w.x.y.z; 0 for a version text without three dots.
    static int isLSVersionAbove(tqDataObject* ddo, int w, int x, int y, int z);
    static int isLSVersionAbove(const TQString& version, int w, int x, int y, int z);
    static int ddoHasLinks(TQDDO* ddo);
    static void checkParseRC(long rc, short elementId);
    // The data object's pid as the main connector's pid; null for no object
    // or a pid of another kind.
    static TQPidKYT* pidOf(tqDataObject* ddo);
    static short countTokens(TQString text, const char* delimiters);
    static TQString emptyText();
};
