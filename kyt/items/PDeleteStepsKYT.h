#pragma once
// The steps the document deleter and the item deleter share around their
// one stored-procedure call: the reading of the delete options, the first
// pass that marks every DDO as not deleted, the session's connect handle,
// and the marking of the deleted DDOs with their links taken out of the
// other DDOs in memory. Exceptions name the caller's `function` and `file`.
#include <functional>
#include <initializer_list>
#include <vector>

#include "PThrow.h"

class PConnectHandleKYT;
class PLinkCRUDKYT;
class PLogManagerKYT;
class PSpParmKYT;
class PTxManagerKYT;
class TQString;
class TQDDO;
class TQDatastoreKYT;
class TQPidKYT;
class tqAbstractItemCRUDKYT;
class tqCollection;
class tqDatastore;
namespace KYT {
class Statement;
}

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

// The connected datastore of `datastore`; none, or one without a session:
// TQDatastoreError 310.
TQDatastoreKYT* connected(tqDatastore* datastore, const PThrowSite& site);

// The session's connect handle; none: TQDatastoreError 310.
PConnectHandleKYT* connectHandleOf(TQDatastoreKYT* datastore, const PThrowSite& site);

// Runs `call` inside an implicit transaction of `tx` and commits. A failure
// rolls back; a TQException gets the caller's location and goes on, anything
// else goes on as it is or, with `otherAs3854`, as TQException 3854.
void inImplicitTx(PTxManagerKYT* tx, const std::function<void()>& call, bool otherAs3854, const PThrowSite& site);

// An input parameter of the call that is a short: its position and value.
struct ShortInput {
    unsigned int position;
    short* value;
};

// In an implicit transaction as inImplicitTx runs it: the stored procedure
// `procedure` over the session of `datastore`, whose connect handle is kept
// in `connectHandle` (null while there is none); `shorts` are bound, then
// `fill` binds the rest, then it is called and `read` reads its reply.
// What is bound lives beyond the call.
void callInImplicitTx(PTxManagerKYT* tx, tqDatastore* datastore, PConnectHandleKYT*& connectHandle,
                      const char* procedure, std::initializer_list<ShortInput> shorts,
                      const std::function<void(KYT::Statement&, PSpParmKYT&)>& fill,
                      const std::function<void(PSpParmKYT&)>& read, bool otherAs3854, const PThrowSite& site);

// One deletion's elements in the request: the release (from a server that
// can destroy), the request structure, the item id, the version (-1: every
// version), what `more` stores, and the destroy flag (from a server that
// can destroy). A server that cannot refuses the destroy options:
// TQSystemError 7191, logged with `errorHead` before the reason; a server
// that can is traced with `traceHead` before the choice.
void storeDeletion(PSpParmKYT& parms, TQDDO* ddo, long option, PLogManagerKYT* log, const char* errorHead,
                   const char* traceHead, const std::function<void(const TQString& itemId, short version)>& more,
                   const PThrowSite& site);

// Once the server has the deletion and it is committed: each DDO marked as
// a successful DELETE and its links taken out of the other DDOs. Links that
// cannot be taken out do not undo the deletion: they are logged.
void markDeleted(const std::vector<TQDDO*>& ddos, tqAbstractItemCRUDKYT& base, PLinkCRUDKYT* linkWorker,
                 PLogManagerKYT* log, const PThrowSite& site);

}  // namespace deletesteps
