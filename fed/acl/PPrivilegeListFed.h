#pragma once
// The privileges a federated privilege set or group holds, kept as
// TQPrivilegeFed pointers in a collection the holder owns. Both holders
// share these steps, and with ACLs the administration domains they are
// placed in and the caching switch; exceptions name the holder's own file
// and method.
#include <functional>

#include "PThrow.h"
#include "TQString.h"

class TQACLMgmtFed;
class TQPrivilegeFed;
class tqCollection;
class tqDatastore;
class tqPrivilege;

namespace pprivfed {

// Copies of every privilege of `from` added to `into`.
void copyInto(tqCollection* into, tqCollection* from);
// Deletes every privilege held and empties the collection.
void freeAll(tqCollection* held);
// The cached listing (option 71 = 1): the first call keeps what `fetch`
// reads and sets `retrieved`; every call answers copies, null when empty.
tqCollection* cachedList(tqCollection* held, int& retrieved, const std::function<tqCollection*()>& fetch);
// The names of a listing, which it deletes; null and 0 when empty.
TQString* namesOf(tqCollection* listed, long& count);
// Holds `privilege`; one with the code (or, without a code, the name) of a
// held one is the holder's `duplicate` message.
void add(tqCollection* held, tqPrivilege* privilege, unsigned long duplicate, const PThrowSite& site);
// Deletes the held privilege of that name or code; none is 2567.
void remove(tqCollection* held, const char* name, const PThrowSite& site);
void remove(tqCollection* held, long code, const PThrowSite& site);

// The caching switch of the holder's datastore (option 71), 0 or 1; with no
// datastore 303, with another value 313.
long cachingOption(tqDatastore* datastore, const PThrowSite& site);
// Copies of every administration domain (TQAdminDomainDefFed) of `from`
// added to `into`.
void copyDomainsInto(tqCollection* into, tqCollection* from);
// Deletes every administration domain held and empties the collection.
void freeDomains(tqCollection* held);
// The access-control facade of the holder's datastore, found once and kept
// in `facade`; a holder made without a datastore has no server to reach
// (303).
TQACLMgmtFed* facadeOf(TQACLMgmtFed*& facade, tqDatastore* datastore, const PThrowSite& site);

}  // namespace pprivfed
