/*
 * Carries one item operation from its operation code to a stored procedure call and back. The
 * constructor takes the connection from the data object's datastore and makes the statement on it.
 * The caller then gets an element stream from createSpParm, writes the request and passes the
 * stream to setSpParm, since execute raises an error without one. execute binds the builder's own
 * fields as parameters, so the server's answers land in those fields and are trimmed there.
 * Transaction state comes from the session's transaction manager before the call, and the
 * preparing operations write the returned id and token back to it.
 */
#include "PSPBuilderKYT.h"

#include <cstring>
#include <string>

#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TQLogPriority_default.h"
#include "tqDatastore.h"

namespace {

// Serves both ways: sent as the id when the manager has none, and recognised in the reply as no
// valid id. It has exactly TRAN_ID_LENGTH characters.
const char* const kNoTransaction = "0000-00-00-00.00.00.000000";

constexpr int kEntryExit = TQLogPriority_default::TRACE_ENTRY_EXIT_INT;
constexpr int kTrace = TQLogPriority_default::TRACE_INT;
constexpr int kError = TQLogPriority_default::ERROR_INT;

// Tokens open the resource managers' content: a trace shows only whether
// there is one.
const char* masked(const char* token) { return token != nullptr && *token != '\0' ? "********" : ""; }

// The field must have length + 1 bytes. All of them are zeroed first and at most length are
// copied, so the last byte stays zero and longer text is cut. Null gives an empty field.
void copyInto(char* field, int length, const char* text) {
    std::memset(field, 0, static_cast<size_t>(length) + 1);
    if (text != nullptr) std::strncpy(field, text, static_cast<size_t>(length));
}

}  // namespace

// The logger gets its datastore first because _initHandles already writes trace lines. A null ddo
// is accepted here and leaves the builder without a statement.
PSPBuilderKYT::PSPBuilderKYT(TQDDO* ddo, int operation) : _iType(operation) {
    _logger.reset(ddo != nullptr ? ddo->getDatastore() : nullptr);
    _initHandles(ddo);
}

// The item type definition is owned and goes with the builder; the element stream in _spParm is
// not, and stays with the caller.
PSPBuilderKYT::~PSPBuilderKYT() {
    delete _itemType;
    _statement = nullptr;
    _statementRoom.reset();
}

// Each step depends on the one before: datastore, connected session, connect handle, statement.
// Where one is lacking, the rest stay null and nothing is raised until createSpParm or execute
// needs the statement.
void PSPBuilderKYT::_initHandles(TQDDO* ddo) {
    if (_writes(kEntryExit)) _log()->trace_entry_exit(" + PSPBuilderKYT::_initHandles(TQDDO*)");
    _ds = ddo != nullptr ? datastoreKYTOf(ddo->getDatastore()) : nullptr;
    TQHandle* session = _ds != nullptr && baseOfKYT(_ds)->isConnected() != 0 ? baseOfKYT(_ds)->connection() : nullptr;
    if (session != nullptr) {
        _handle = static_cast<PConnectHandleKYT*>(session->handle());
        if (_handle != nullptr) {
            _connection = _handle->getConnection();
            // Made for its procedure, a statement takes the handle that the
            // connection kept from that procedure's last call, whose bindings
            // are this call's wherever its buffers lie where they lay.
            const char* procedure = procedureName(_iType);
            if (procedure != nullptr && _handle->getDBType() == KYT::DB_TABRA) {
                _statement = &_statementRoom.emplace(*_connection, procedure, PDBCallSpecKYT::getInstance());
                _sqlBound = true;
            } else {
                // Made without a procedure, so _sqlBound stays false and execute binds the SQL
                // itself. An operation code with no procedure also ends here and is refused in
                // execute.
                _statement = &_statementRoom.emplace(*_connection, nullptr, nullptr);
            }
        }
    }
    if (_writes(kEntryExit)) _log()->trace_entry_exit(" - PSPBuilderKYT::_initHandles(TQDDO*)");
}

// Code 10 is not assigned, so it yields null like any other unknown code.
const char* PSPBuilderKYT::procedureName(int operation) {
    switch (operation) {
        case kOpCreateItems: return "KYTCREATEITEMS";
        case kOpUpdateItems: return "KYTUPDATEITEMS";
        case kOpPrepareCreateResourceItem: return "KYTPREPCRTRSITEM";
        case kOpPrepareUpdateResourceItem: return "KYTPREPUPDRSITEM";
        case kOpCreateDocPart: return "KYTCREATEDOCPART";
        case kOpUpdateDocPart: return "KYTUPDATEDOCPART";
        case kOpPrepareCreateDocPart: return "KYTPREPCRTDOCPART";
        case kOpPrepareUpdateDocPart: return "KYTPREPUPDDOCPART";
        case kOpUpdateObjectData: return "KYTUPDATEOBJDATA";
        case kOpPrepareSMSToken: return "KYTPREPSMSTOKEN";
        default: return nullptr;
    }
}

// Decides whether execute hands the returned id and token to the transaction manager and whether
// the trace shows the token lines.
bool PSPBuilderKYT::isPreparing(int operation) {
    return operation == kOpPrepareCreateResourceItem || operation == kOpPrepareUpdateResourceItem ||
           operation == kOpPrepareCreateDocPart || operation == kOpPrepareUpdateDocPart || operation == kOpPrepareSMSToken;
}

PSpParmKYT* PSPBuilderKYT::createSpParm() {
    if (_statement == nullptr) vloRaiseCore<TQUsageError>(310, "PSPBuilderKYT::createSpParm", "");
    return new PSpParmKYT(_statement, 1, _handle, 1, 0);
}

// Emplacing destroys a stream already in the room, so a reference from an earlier call with the
// same room is no longer valid.
PSpParmKYT& PSPBuilderKYT::createSpParm(std::optional<PSpParmKYT>& room) {
    if (_statement == nullptr) vloRaiseCore<TQUsageError>(310, "PSPBuilderKYT::createSpParm", "");
    return room.emplace(_statement, 1, _handle, 1, 0);
}

// Passing the definition already held must do nothing, or it would be deleted while still kept.
// Null drops the held one.
void PSPBuilderKYT::setItemTypeDef(TQItemTypeDefKYT* def) {
    if (def == _itemType) return;
    delete _itemType;
    _itemType = def;
}

// Cut at 26 characters. execute overwrites this value with the transaction manager's id before
// binding.
void PSPBuilderKYT::setTranID(const char* id) { copyInto(_szTranID, TRAN_ID_LENGTH, id); }
TQString PSPBuilderKYT::getTranID() const { return TQString(_szTranID); }
void PSPBuilderKYT::setTxToken(const char* token) { copyInto(_szTxToken, TX_TOKEN_LENGTH, token); }
TQString PSPBuilderKYT::getTxToken() const { return TQString(_szTxToken); }

void PSPBuilderKYT::closeStatement() {
    if (_statement != nullptr) _statement->close();
}

// Reads the session through _ds without a check, so execute calls it only after its own null test.
void PSPBuilderKYT::_traceValues(const char* tokenLabel, const char* managerLabel) {
    if (!_writes(kTrace)) return;
    std::string text = "\n_lLibraryID : " + std::to_string(_lLibraryID) +
                       "\n_sNumOfItems : " + std::to_string(_sNumOfItems) +
                       "\n_sItemReqNum : " + std::to_string(_sItemReqNum) +
                       "\n_sTranFlag   : " + std::to_string(_sTranFlag) + "\n_szTranID    : " + _szTranID;
    if (isPreparing(_iType)) {
        const TQString managerToken = sessionOfKYT(*_ds).txManager()->getTxToken();
        text += std::string(tokenLabel) + masked(_szTxToken) + ">" + managerLabel +
                masked(static_cast<const char*>(managerToken)) + ">\n";
    }
    _log()->trace(text.c_str());
}

// The statement, procedure and stream are checked before any state changes. The transaction flag
// is then read afresh from the manager, replacing whatever setTranFlag stored.
void PSPBuilderKYT::execute() {
    const char* const fn = "PSPBuilderKYT::execute";
    if (_writes(kEntryExit)) _log()->trace_entry_exit(" + PSPBuilderKYT::execute()");
    if (_writes(kTrace)) _log()->trace(("_iType : " + std::to_string(_iType)).c_str());
    // Made for a datastore that was not connected: there is nothing to call on.
    if (_statement == nullptr || _ds == nullptr) vloRaiseCore<TQUsageError>(310, fn, "");
    const char* procedure = procedureName(_iType);
    if (procedure == nullptr) vloRaiseCore<TQUsageError>(303, fn);
    if (_spParm == nullptr) vloRaiseCore<TQUsageError>(303, fn);

    PTxManagerKYT* tx = sessionOfKYT(*_ds).txManager();
    _sTranFlag = tx->getTxState();
    // Skipped when the constructor already made the statement for this procedure.
    if (!_sqlBound) _statement->bindSql(procedure, PDBCallSpecKYT::getInstance());
    const TQString& managerId = tx->txID();
    // Copying with the field length of 28 clears all 29 bytes, so nothing of an earlier id
    // remains; the next line then limits the id to 26 characters.
    copyInto(_szTranID, TRAN_ID_FIELD, managerId.length() != 0 ? static_cast<const char*>(managerId) : kNoTransaction);
    _szTranID[TRAN_ID_LENGTH] = '\0';

    if (_writes(kEntryExit)) _log()->trace_entry_exit((std::string(" + Stored Procedure call : ") + procedure).c_str());
    if (_writes(kTrace)) _traceValues("\n_szTxToken initially: <", "\ntxToken in txMgr:     <");

    // Parameters 1 to 9 were bound when the stream was created. The values bound here are members,
    // not locals, so the addresses outlive this function.
    _statement->bind(10, _lLibraryID, KYT::PARAM_IN, nullptr);
    _statement->bind(11, _sNumOfItems, KYT::PARAM_IN, nullptr);
    _spParm->bind(12, KYT::PARAM_INOUT);
    _statement->bind(14, _sItemReqNum, KYT::PARAM_INOUT, nullptr);
    _statement->bind(15, _sTranFlag, KYT::PARAM_IN, nullptr);
    // The driver counts the terminator in a buffer's length: a full-length
    // id or token needs its declared length plus one.
    _statement->bindChar(16, _szTranID, sizeof _szTranID, KYT::PARAM_INOUT, nullptr);
    _statement->bindVarchar(17, _szTxToken, sizeof _szTxToken, KYT::PARAM_OUT, nullptr);
    // From here on the INOUT and OUT fields hold the server's answers, and getTranID, getTxToken
    // and getItemReqNum return those.
    sessionOfKYT(*_ds).callSP(_spParm, {"PSPBuilderKYT", fn, __LINE__});
    // The buffers may be filled to their full length: keep them terminated.
    _szTranID[TRAN_ID_FIELD] = '\0';
    _szTxToken[TX_TOKEN_LENGTH] = '\0';
    // A fixed-length field comes back padded: the id is its 26 characters.
    _szTranID[TRAN_ID_LENGTH] = '\0';
    // Works back from the last character and stops at the first non-blank: "ABC" followed by 23
    // blanks is cleared from index 25 down to 3, leaving "ABC". An all-blank id becomes empty,
    // which the test below counts as invalid.
    for (int i = TRAN_ID_LENGTH - 1; i >= 0 && _szTranID[i] == ' '; --i) _szTranID[i] = '\0';
    // The server may append a comment after "; ": the token ends at the semicolon.
    if (char* cut = std::strstr(_szTxToken, "; ")) cut[1] = '\0';

    // Must follow the trimming above, so that the manager receives the bare id and a token without
    // the server's comment: "T1; note" arrives as "T1;". For other operations the manager is left
    // unchanged.
    if (isPreparing(_iType)) {
        tx->setTxID(_szTranID);
        tx->setTxToken(_szTxToken);
        // An empty or all-zero id is only logged, not raised; by then the manager already holds it
        // and the call ends normally.
        if ((_szTranID[0] == '\0' || std::strcmp(_szTranID, kNoTransaction) == 0) && _writes(kError)) {
            const std::string line = std::string("PSPBuilderKYT::execute, txID is invalid - ") +
                                     static_cast<const char*>(tx->getTxID()) + ", txState - " +
                                     std::to_string(tx->getTxState()) + ", Input txID - " + _szTranID;
            _log()->error(line.c_str());
        }
    }
    if (_writes(kTrace)) _traceValues("\n_szTxToken from LS:   <", "\ntxToken now in txMgr: <");
    if (_writes(kEntryExit)) {
        _log()->trace_entry_exit((std::string(" - Stored Procedure call : ") + procedure).c_str());
        _log()->trace_entry_exit(" - PSPBuilderKYT::execute()");
    }
}
