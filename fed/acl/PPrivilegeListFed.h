#pragma once
// The privileges a federated privilege set or group holds, kept as
// TQPrivilegeFed pointers in a collection the holder owns. Both holders
// share these steps, and with ACLs the way to the access-control facade;
// exceptions name the holder's own file and method. Copying, freeing and
// caching the lists are PCollectionOwnerFed's.
#include "PThrow.h"
#include "TQString.h"

class TQACLMgmtFed;
class TQPrivilegeFed;
class tqCollection;
class tqDatastore;
class tqPrivilege;

namespace pprivfed {

// The names of a listing, which it deletes; null and 0 when empty.
TQString* namesOf(tqCollection* listed, long& count);
// Holds `privilege`; one with the code (or, without a code, the name) of a
// held one is the holder's `duplicate` message.
void add(tqCollection* held, tqPrivilege* privilege, unsigned long duplicate, const PThrowSite& site);
// Deletes the held privilege of that name or code; none is 2567.
void remove(tqCollection* held, const char* name, const PThrowSite& site);
void remove(tqCollection* held, long code, const PThrowSite& site);

// The access-control facade of the holder's datastore, found once and kept
// in `facade`; a holder made without a datastore has no server to reach
// (303).
TQACLMgmtFed* facadeOf(TQACLMgmtFed*& facade, tqDatastore* datastore, const PThrowSite& site);

}  // namespace pprivfed
