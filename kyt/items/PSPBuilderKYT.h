#pragma once
// One call of one of the library server's item stored procedures (create,
// update, the preparing calls for content transfer, part data, storage
// token): binds the parameters they share from 10 on, passes the current
// transaction and, for the preparing calls, hands the transaction id and
// resource-manager token the server returns to the transaction manager.
// The caller writes the request into the element stream before execute and
// reads the reply from it afterwards, then closes the statement.
#include <optional>

#include "KYTStatement.h"
#include "PFieldKYT.h"
#include "PFirstUseLogKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class PSpParmKYT;
class TQDDO;
class TQDatastoreKYT;
class TQItemTypeDefKYT;
class tqDatastore;


// The item operations, each sent as one stored procedure (procedureName):
// creating and updating items, preparing a resource item or a document part
// for its content (the prepare calls answer the tokens the content is then
// sent with), writing document parts, a content object's own data, and a
// storage-management token.
enum PItemOpKYT : int {
    kOpCreateItems = 1,
    kOpUpdateItems = 2,
    kOpPrepareCreateResourceItem = 3,
    kOpPrepareUpdateResourceItem = 4,
    kOpCreateDocPart = 5,
    kOpUpdateDocPart = 6,
    kOpPrepareCreateDocPart = 7,
    kOpPrepareUpdateDocPart = 8,
    kOpUpdateObjectData = 9,
    kOpPrepareSMSToken = 11,
};

class VLO_EXPORT PSPBuilderKYT {
public:
    // Parameter 16 holds 26 characters in a field of 28, parameter 17 up to
    // 259; both buffers keep room for the terminator.
    static constexpr int TRAN_ID_LENGTH = 26;
    static constexpr int TRAN_ID_FIELD = 28;
    static constexpr int TX_TOKEN_LENGTH = 259;

    PSPBuilderKYT(TQDDO* ddo, int operation);
    ~PSPBuilderKYT();

    // A new element stream on this builder's statement, parameter block on,
    // parameters 1 to 9 bound; the caller deletes it after the call.
    PSpParmKYT* createSpParm();
    // The same in the caller's room, for a call whose parameters live on
    // its stack.
    PSpParmKYT& createSpParm(std::optional<PSpParmKYT>& room);
    void setSpParm(PSpParmKYT* parm) { _spParm = parm; }
    PSpParmKYT* getSpParm() const { return _spParm; }
    // Takes ownership.
    void setItemTypeDef(TQItemTypeDefKYT* def);

    // The item type's classification; kept, nothing of it is sent.
    VLO_KYT_FIELD(short, setClassification, getClassification, _classification)
    VLO_KYT_FIELD(short, setNumOfItems, getNumOfItems, _sNumOfItems)
    VLO_KYT_FIELD(long, setLibraryID, getLibraryID, _lLibraryID)
    VLO_KYT_FIELD(short, setItemReqNum, getItemReqNum, _sItemReqNum)
    VLO_KYT_FIELD(short, setTranFlag, getTranFlag, _sTranFlag)
    void setTranID(const char* id);
    TQString getTranID() const;
    void setTxToken(const char* token);
    TQString getTxToken() const;

    void execute();
    void closeStatement();

    // The procedure an operation code calls; null for a code no procedure has.
    static const char* procedureName(int operation);
    static bool isPreparing(int operation);

private:
    PSPBuilderKYT(const PSPBuilderKYT&) = delete;
    PSPBuilderKYT& operator=(const PSPBuilderKYT&) = delete;

    void _initHandles(TQDDO* ddo);
    void _traceValues(const char* tokenLabel, const char* managerLabel);
    // The log is made at the first level a line could be written at, for
    // the datastore the builder was made for: nearly every call writes none.
    PLogManagerKYT* _log() { return _logger.get(); }
    bool _writes(int level) { return _logger.writesAt(level); }

    int _iType;
    long _lLibraryID = 0;
    short _classification = 0;
    short _sItemReqNum = 0;
    short _sNumOfItems = 1;
    short _sTranFlag = 0;
    char _szTranID[TRAN_ID_FIELD + 1] = {};
    char _szTxToken[TX_TOKEN_LENGTH + 1] = {};
    PFirstUseLogKYT _logger{"PSPBuilderKYT"};
    PSpParmKYT* _spParm = nullptr;
    TQItemTypeDefKYT* _itemType = nullptr;
    PConnectHandleKYT* _handle = nullptr;
    TQDatastoreKYT* _ds = nullptr;
    // The call's statement lives with its builder: two of each are made for
    // every document added. `_statement` points at it once it is made.
    std::optional<KYT::Statement> _statementRoom;
    KYT::Statement* _statement = nullptr;
    // The statement was made for the operation's procedure.
    bool _sqlBound = false;
    KYT::Connection* _connection = nullptr;
};
