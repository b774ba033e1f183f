// The load-time constants of the main connector. They live in this one file
// so that they are built in the order written here and destroyed in reverse
// order when the library is unloaded.
#include "KYTGlobals.h"

#include "PMutex.h"
#include "PThreadLocalStorage.h"
#include "TQLogMessageInserts.h"
#include "TQNVPair.h"

namespace {

TQString upperCased(const char* text) {
    TQString s(text);
    s.upperCase();
    return s;
}

// A thread-local slot that is given back when the library is unloaded.
struct SlotOwner {
    PThreadLocalStorage* slot = PThreadLocalStorage::createInstance();
    ~SlotOwner() { PThreadLocalStorage::destroyInstance(slot); }
};

}  // namespace

const TQLogMessageInserts fileNoInserts;
const TQString defaultLanguageCode("ENU");
const TQString sysReferenceAttrsName("SYSREFERENCEATTRS");

const TQString publicDomainName("PublicDomain");
const TQString superDomainName("SuperDomain");
const TQString defaultDomainName("DefaultDomain");
const TQString superDomainAdminName("SystemSuperDomainAdmin");
const TQString replicaKeySeparator(";");
const TQString replicaTupleListSeparator(",");
const TQString replicaTupleFieldSeparator(":");
const TQString startNodeName(upperCased("START"));
const TQString endNodeName(upperCased("END"));
const TQString unauthorizedNodeName("********");
const TQString unauthorizedNodeNameUpper(upperCased("********"));

const TQString optimizerStateKey("STATE");
const TQString optimizerStmtKey("STMT");
const TQString optimizerUnionStatusKey("UNIONSTATUS");
const TQString optimizerCompAliasKey("KEY_COMPALIAS");
const TQString optimizerNotOneCompAliasKey("NOT_ONE_COMPALIAS");
const TQString optimizerReplMapKey("KEY_REPLMAP");

const TQString operatorText[OPERATOR_TEXT_COUNT] = {
    "  ",       " = ",      " != ",          " > ",       " < ",          " LIKE ",
    " AND ",    " OR ",     " NOT ",         " NOT LIKE ", " BETWEEN ",   " IN ",
    " NOT IN ", " >= ",     " <= ",          " NOT BETWEEN ", " contains-text-basic ", " contains-text-basic ",
};

TQNVPair workNodeRetrieveOptions[4] = {
    TQNVPair("RETRIEVE_OPTION", TQAny(32L)),
    TQNVPair("PROJECTION_LIST_SIZE", TQAny(1L)),
    TQNVPair("PROJECTION_LIST", TQAny(static_cast<void*>(nullptr))),
    TQNVPair("End", TQAny(0L)),
};
TQString workNodeAllAttrs;
TQString workNodeAttrPath;
TQNVPair workNodeProjection;

namespace {
SlotOwner lexerSlotOwner;
SlotOwner queryTreeSlotOwner;
}  // namespace

// Never freed: a callback thread clears its slot as it leaves, after the
// final call that tells the application the results have ended, so while
// the application may already be exiting and freeing what it owns.
PThreadLocalStorage* callbackTxSlot = PThreadLocalStorage::createInstance();
PThreadLocalStorage* lexerSlot = lexerSlotOwner.slot;
PThreadLocalStorage* queryTreeSlot = queryTreeSlotOwner.slot;

PMutex genericOptionsManagerMutex;
PManagerHolder genericOptionsManagerHolder;
PMutex oracleIndexManagerMutex;
PManagerHolder oracleIndexManagerHolder;
PMutex tabraIndexManagerMutex;
PManagerHolder tabraIndexManagerHolder;
