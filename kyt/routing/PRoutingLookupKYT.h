#pragma once
// What the definition operations share about stored definitions: the
// release rule of lookup collections (a cache's collection is emptied, never
// deleted with its DDOs), reading and writing one value of an item's DDO,
// its child collections, the item id its pid carries, and the check-out and
// check-in around an update.
#include "PThrow.h"
#include "TQAny.h"
#include "TQString.h"

class TQDDO;
class TQDatastoreKYT;
class tqCollection;
class tqDataObject;

namespace routing {

// The path query of a definition query command: names as string literals
// of the query language, numbers from the key's leading decimal digits; the
// type and state filters at level 2 only. An unknown command gives "".
TQString definitionQuery(int queryCommand, const char* key, bool level2);

// The name of the node no user may see, as routes and work lists carry it.
const TQString& maskedName();
// "START" or "END" in any case.
bool isRouteEnd(const char* name);

// Empties a collection named "PTQDDOCache" (its DDOs are a cache's), then
// deletes it. Null does nothing.
void releaseLookup(tqCollection* ddos);
// The data object an element holds, as a DDO.
TQDDO* ddoOf(const TQAny* element);
// The first DDO of a collection, or null when it is null or empty.
TQDDO* firstDDO(tqCollection* ddos);
bool isEmpty(tqCollection* ddos);

// A data item by name (in `nameSpace` when given); one the DDO lacks is
// added, so that a value is never set under id 0.
void setValue(TQDDO* ddo, const char* name, const TQAny& value, const char* nameSpace = nullptr);
// The raw value, null when the DDO lacks the item.
TQAny valueOf(TQDDO* ddo, const char* name);
// The raw value of an item id from dataId or dataIds: null for 0.
TQAny valueAt(TQDDO* ddo, unsigned short id);
// The child collection of that component ("CHILD" name space), or null.
tqCollection* childrenOf(TQDDO* ddo, const char* component);
// The same for an item id from dataId or dataIds: null for 0.
tqCollection* childrenAt(TQDDO* ddo, unsigned short id);
// Replaces the child collection; the DDO takes `children` over.
void setChildren(TQDDO* ddo, const char* component, tqCollection* children);
// The child collection of that component with every element removed; a
// DDO without one gets a new one.
tqCollection* emptiedChildren(TQDDO* ddo, const char* component);

// The item id of the DDO's pid ("" without one).
TQString itemIdOf(TQDDO* ddo);
// The item id that a pid string names; a text that is no pid is refused
// as the pid parser refuses it.
TQString itemIdOfPid(const char* pidString);

// The datastore's check-out and check-in of an item.
void checkOutItem(TQDatastoreKYT* datastore, tqDataObject* ddo);
void checkInItem(TQDatastoreKYT* datastore, tqDataObject* ddo);
// The check-in after a failed update; its own failure is logged at error
// level and goes no further.
void checkInAfterFailure(TQDatastoreKYT* datastore, tqDataObject* ddo);

// What an add makes of a failure: the server's code 7197 is raised as
// TQDataObjectAlreadyExists 7236 with `name` as insert; anything else
// returns, for the caller's handler to throw on.
void checkDuplicate(const TQException& caught, const char* name, const PThrowSite& site);

}  // namespace routing
