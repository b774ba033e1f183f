#pragma once
// The stored-procedure side that the definition manager's readers, define
// operations and expression check share: the text buffers that carry a
// value of bounded length, and the exceptions the library server's answers
// become.
#include "PThrow.h"
#include "TQString.h"

class PConnectHandleKYT;
class PSpParmKYT;
class PTxManagerKYT;
class TQDatastoreKYT;
namespace KYT {
class Statement;
}

namespace routing {

// A zero-filled buffer of `size` bytes holding `value`: a value that does
// not fit (size - 1 bytes) is refused with TQUsageError 3668 for `label`.
void fillField(char* buffer, unsigned size, const char* value, const char* label, const PThrowSite& site);

// The code the server looked up for a name (an action's or a list's):
// -1, none, is refused, severity 1, with connector message
// `missing`, naming it.
long knownCode(long code, unsigned long missing, const char* name, const PThrowSite& site);

// Runs the stored procedure that `parms` holds; a call that fails as a call
// (not by the procedure's own return code) raises message 394 with the
// call's state.
void callProcedure(TQDatastoreKYT* datastore, PSpParmKYT& parms, const PThrowSite& site);

// Starts the implicit transaction, then makes the statement that calls
// `procedure` on the session's connection.
KYT::Statement startCall(PTxManagerKYT* tx, PConnectHandleKYT* handle, const char* procedure);

// Rolls the implicit transaction back; the failure that led here is the
// one to report.
void rollbackQuietly(PTxManagerKYT* tx);

}  // namespace routing
