#pragma once
// The process-wide constants of the main connector, built in one fixed order
// when the library is loaded (KYTGlobals.cpp) and destroyed in reverse order
// when it is unloaded. Internal to the library: read directly by name.
#include "TQString.h"

class PMutex;
class PThreadLocalStorage;
class TQLogMessageInserts;
class TQNVPair;

// Module constants, one for the whole library.
extern const TQLogMessageInserts fileNoInserts;
extern const TQString defaultLanguageCode;      // "ENU"
extern const TQString sysReferenceAttrsName;    // "SYSREFERENCEATTRS"

extern const TQString publicDomainName;
extern const TQString superDomainName;
extern const TQString defaultDomainName;
extern const TQString superDomainAdminName;
extern const TQString replicaKeySeparator;
extern const TQString replicaTupleListSeparator;
extern const TQString replicaTupleFieldSeparator;
extern const TQString startNodeName;
extern const TQString endNodeName;
extern const TQString unauthorizedNodeName;
extern const TQString unauthorizedNodeNameUpper;

// Keys of the optimizer's union rewrite.
extern const TQString optimizerStateKey;           // "STATE"
extern const TQString optimizerStmtKey;            // "STMT"
extern const TQString optimizerUnionStatusKey;     // "UNIONSTATUS"
extern const TQString optimizerCompAliasKey;       // "KEY_COMPALIAS"
extern const TQString optimizerNotOneCompAliasKey; // "NOT_ONE_COMPALIAS"
extern const TQString optimizerReplMapKey;         // "KEY_REPLMAP"

// Indexed by query-expression operator code (0 to 17).
constexpr int OPERATOR_TEXT_COUNT = 18;
extern const TQString operatorText[OPERATOR_TEXT_COUNT];

// Filled on first use and cleared again by the work-node cache only.
extern TQNVPair workNodeRetrieveOptions[4];
extern TQString workNodeAllAttrs;
extern TQString workNodeAttrPath;
extern TQNVPair workNodeProjection;

extern PThreadLocalStorage* callbackTxSlot;   // transaction manager of a callback thread
extern PThreadLocalStorage* lexerSlot;        // the query lexer of the current thread
extern PThreadLocalStorage* queryTreeSlot;    // the thread's query-tree objects

// An owning holder of a lazily made text-index manager: whoever makes the
// manager stores it with the function that disposes of it.
struct PManagerHolder {
    void* manager = nullptr;
    void (*dispose)(void* manager) = nullptr;
    ~PManagerHolder() {
        if (manager != nullptr && dispose != nullptr) dispose(manager);
    }
};

extern PMutex genericOptionsManagerMutex;
extern PManagerHolder genericOptionsManagerHolder;
extern PMutex oracleIndexManagerMutex;
extern PManagerHolder oracleIndexManagerHolder;
extern PMutex tabraIndexManagerMutex;
extern PManagerHolder tabraIndexManagerHolder;
