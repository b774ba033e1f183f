#pragma once
// The steps the document deleter and the item deleter share around their
// one stored-procedure call: the reading of the delete options, the first
// pass that marks every DDO as not deleted, the session's connect handle,
// and the marking of the deleted DDOs with their links taken out of the
// other DDOs in memory. Exceptions name the caller's `function` and `file`.
#include <functional>
#include <vector>

#include "PThrow.h"

class PConnectHandleKYT;
class PLinkCRUDKYT;
class PLogManagerKYT;
class PTxManagerKYT;
class TQString;
class TQDDO;
class TQDatastoreKYT;
class TQPidKYT;
class tqAbstractItemCRUDKYT;
class tqCollection;

namespace deletesteps {

// TQ_LU_DESTROY_DELETE and TQ_KYT_DESTROY_ALL_VERSIONS destroy.
bool isDestroy(long option);
// TQ_KYT_DELETE_ALL_VERSIONS and TQ_KYT_DESTROY_ALL_VERSIONS take every version.
bool allVersions(long option);
TQPidKYT* pidOf(TQDDO* ddo);

// Before anything is sent: the DDOs of `objects` in order, each marked as a
// failed DELETE. An element that is no DDO: TQUsageError 385; a DDO without
// a TQPidKYT: 3854; no iterator: 3854 with `iteratorText`.
std::vector<TQDDO*> markNotDeleted(tqCollection* objects, tqAbstractItemCRUDKYT& base, const char* iteratorText,
                                   const PThrowSite& site);

// The session's connect handle; none: TQDatastoreError 310.
PConnectHandleKYT* connectHandleOf(TQDatastoreKYT* datastore, const PThrowSite& site);

// Runs `call` inside an implicit transaction of `tx` and commits. A failure
// rolls back; a TQException gets the caller's location and goes on, anything
// else goes on as it is or, with `otherAs3854`, as TQException 3854.
void inImplicitTx(PTxManagerKYT* tx, const std::function<void()>& call, bool otherAs3854, const PThrowSite& site);

// Once the server has the deletion and it is committed: each DDO marked as
// a successful DELETE and its links taken out of the other DDOs. Links that
// cannot be taken out do not undo the deletion: they are logged.
void markDeleted(const std::vector<TQDDO*>& ddos, tqAbstractItemCRUDKYT& base, PLinkCRUDKYT* linkWorker,
                 PLogManagerKYT* log, const PThrowSite& site);

}  // namespace deletesteps
