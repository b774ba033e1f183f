// Content URLs by which a client fetches an object's content straight from
// its resource manager (or the LAN cache), and the move of a stored object
// to another storage collection of its resource manager.
//
// A URL for a resource manager of platform 3 ends with that manager's Basic
// credentials: such a manager refuses a URL without them. Those URLs are
// handed to the caller only; nothing here writes a URL into a log, trace or
// exception text, and the request writer masks the credentials in its own
// trace of the URL. A URL longer than the 4,096 bytes a URL may have is
// refused, never cut.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PBase64.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PItemOptionsKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PStorageInfoKYT.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQLogMessageInserts.h"
#include "TQRMInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQStorageManageInfoKYT.h"
#include "pHTTPStreamKYT.h"
#include "tqDatastore.h"

using namespace parmelement;

using lobkyt::traced;

namespace {

// The length is counted without the terminating null and compared strictly, so a URL of exactly
// 4096 bytes passes and one of 4097 is refused.
constexpr size_t kMaxURL = 4096;

}  // namespace

// Both the primary URL and each replica's URL come through here before they reach a caller. The
// null test stands first because strlen must not be given a null pointer. Either failure raises
// 303 under the name getContentURL, even when the call began in getContentURLs.
TQString TQLobKYT::_checkedURL(const char* url) {
    if (url == nullptr || std::strlen(url) > kMaxURL)
        vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::getContentURL", __LINE__},
"TQLobKYT::getContentURL(int, int, int, int)");
    return TQString(url);
}

// Passes operation 1, so this form goes straight to the retrieve branch of the four-argument
// overload.
TQString TQLobKYT::getContentURL(int option, int offset, int len) {
    return traced(_logManager, "TQLobKYT::getContentURL(int option,int offset,int len)",
                  [&] { return getContentURL(1, option, offset, len); });
}

// The bits of operation are tested in a fixed order: bit 1 wins, then 2 or 4, and anything else is
// a usage error. An operation of 3 therefore yields a retrieve URL, and 8 ends in error 303. Only
// the retrieve branch returns a value; the other paths end in an exception.
TQString TQLobKYT::getContentURL(int operation, int option, int offset, int len) {
    return traced(
        _logManager, "TQLobKYT::getContentURL(int operation, int option,int offset,int len)",
        [&]() -> TQString {
            const char* const fn = "TQLobKYT::getContentURL";
            if ((operation & 1) != 0) {
                bool partial = true;
                // With the default option of -1 an object that is not a part is also checked out
                // by this call. A part gets plain option 1, since getContentURLs refuses a
                // checkout for parts.
                if (option == -1) option = _isPart() ? 1 : 1 | kRetrieveCheckOut;
                _validateRetrieveOption(option);
                // The mask narrows what _validateRetrieveOption let through to the three bits a
                // URL request accepts. For example, 257 is 256 plus 1, leaves 0 after masking and
                // passes, while any further positive bit leaves a remainder and raises 303.
                if ((option & ~(1 | 256 | kRetrieveCheckOut)) > 0)
                    vloRaiseCore<TQUsageError>(303, {"TQLobKYT", fn, __LINE__}, "TQLobKYT::getContentURL(int, int, int, int)");
                // Only the pair -1, -1 means the whole object. An offset of 0 with a length of -1
                // still counts as a partial request.
                if (offset == -1 && len == -1) partial = false;
                _trace("TQLobKYT::getContentURL():call retrieve(option, offset, len)..");
                _debug(TQString("TQLobKYT::getContentURL(option,offset,len):values(") + TQString(option) + "," +
                       TQString(offset) + "," + TQString(len) + ")");
                // The metadata and, unless bit 1 asks for the metadata alone,
                // the content, with every check and mark of a retrieve.
                retrieve(option, static_cast<long>(offset), static_cast<long>(len));
                _buildContentRange(partial, offset, len);
                const int lanCache = isLanCacheEnabled("TRUE");
                _debug(TQString("  bLanCacheEnabled is set to ") + TQString(lanCache) + " in getContentURL()");
                _initRMConfig();
                int mainframe = 0;
                // The code decides whose platform is looked up: with the LAN cache on it is the
                // resource manager code of the connection handle, otherwise that of the manager
                // owning the object.
                const int code = lanCache == 1 ? _getConnectHandle()->getRMCode() : _getRMCode();
                // With the cache on, a code of 0 or less skips the lookup and mainframe stays 0.
                // Without the cache the lookup is made whatever the code is, and a missing
                // definition stops the call with 3901.
                if (lanCache != 1 || code > 0) {
                    // The unique_ptr owns the definition from _rmDef, so it is freed on the normal
                    // path and also when a later statement in this block throws.
                    std::unique_ptr<TQResourceMgrDefKYT> def(_rmDef(code));
                    if (!def) vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", fn, __LINE__});
                    // This flag tells buildURL that the manager is of platform 3, the kind whose
                    // URL needs credentials.
                    if (def->getPlatform() == 3) mainframe = 1;
                    _debug(TQString(lanCache == 1 ? "   Default user RM code = " : "   Owning RM code = ") +
                           TQString(code) + ", mainframe = " + TQString(mainframe));
                }
                // Built last, because the retrieve and the configuration step above prepare the
                // state of this object and its stream first.
                return _checkedURL(_httpStream->buildURL("retrieve", mainframe));
            }
            // Store and update requests are checked and then refused. The order of the checks
            // settles which error a caller sees: a bad option gives 303, a transaction manager in
            // state 2 gives 5048, and a request that passes both gives 341.
            if ((operation & 2) != 0 || (operation & 4) != 0) {
                if (option == -1) option = TQ_LU_CHECKIN;
                if ((option & ~(TQ_LU_CHECKIN | kItemCheckInOnCreate)) > 0)
                    vloRaiseCore<TQUsageError>(303, {"TQLobKYT", fn, __LINE__}, "TQLobKYT::getContentURL(int, int, int, int)");
                if (_txManager != nullptr && _txManager->getState() == 2)
                    vloRaiseKYT<TQUsageError>(5048, {"TQLobKYT", fn, __LINE__});
                // When bits 2 and 4 are both set, as in operation 6, the message names the store
                // operation, because bit 2 is tested first.
                vloRaiseCore<TQUsageError>(341,
                                                {"TQLobKYT", fn, __LINE__},
                                                (operation & 2) != 0
                                                    ? "TQLobKYT::getContentURL() with TQ_LU_STORE operation"
                                                    : "TQLobKYT::getContentURL() with TQ_LU_UPDATE operation");
            }
            // Reached only when none of the bits 1, 2 and 4 is set.
            vloRaiseCore<TQUsageError>(303, {"TQLobKYT", fn, __LINE__}, "TQLobKYT::getContentURL() ");
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// ---- storage-collection moves -----------------------------------------------

void TQLobKYT::_moveOnManager(TQString collection, int oldCode, TQString oldName) {
    // Shared by changeSMSInfo and _changeStorage. It asks the resource manager to move the object
    // and only then updates the collection held in memory. It neither validates the collection nor
    // touches the replica records; both callers do that themselves.
    pHTTPStreamKYT& http = *_httpStream;
    // The base parameters and the target collection are set before BuildChangeSMS puts the request
    // together, and the request is complete before the connection is opened.
    _setBaseParms();
    http.setTargetCollection(static_cast<char*>(collection));
    http.BuildChangeSMS();
    http.Connect();
    try {
        http.SendHeader();
        http.GetObjectInfo(false);
    } catch (...) {
        // An exception while sending or reading must not leave the connection open. The collection
        // name and code have not been changed at this point, so there is nothing to put back here.
        http.disconnect();
        throw;
    }
    http.disconnect();
    // The old name and code are set before _checkRMReturn looks at the reply, so that an exception
    // from it leaves the object naming its old collection. _changeStorage depends on this, as it
    // has no handler of its own.
    if (!http.isStatusOK()) {
        _smsCollName = oldName;
        _setCollCode(oldCode);
    }
    _checkRMReturn(true);
    _setResourceMeta();
    _updateObjectData();
    setContentChanged(false);
    // The new collection is recorded only after the reply has passed its check. The name is turned
    // into a code together with the resource manager's code, because a collection is looked up
    // within its manager.
    _smsCollName = collection;
    _setCollCode(_lobUtil->getCollIdByName(collection, static_cast<short>(_getRMCode())));
}

// The target of a move: the object's resource manager must be the one its
// best replica is on, and the collection one of that manager's.
void TQLobKYT::_checkSMSTarget(const TQString& collection, int rmCode) {
    const char* const fn = "TQLobKYT::changeSMSInfo";
    // The name for a message; a code nobody defines is named by
    // its number.
    auto nameOf = [&](int code) {
        // The lookup serves only the wording of an error, so its own failure must not replace the
        // error being reported. If code 12 has no name, the message shows 12.
        try {
            return _lobUtil->getRMNameById(static_cast<short>(code));
        } catch (const TQException&) {
            return TQString(static_cast<long>(code));
        }
    };
    // The best replica is asked for only when the list has an entry; an empty list gives null and
    // is treated below like a mismatch.
    TQRMInfoKYT* best = _replicaInfo->getCount() > 0 ? _replicaInfo->getRMInfo() : nullptr;
    // A missing best replica and a best replica on another manager end in the same error. With the
    // object on manager 4 and the best replica on manager 6, for example, the move is refused
    // before any request is sent.
    if (best == nullptr || rmCode != best->getRMCode()) {
        const TQString rmName = nameOf(rmCode);
        if (_logManager->isEnabled_error()) {
            TQString line = TQString("Failed to change SMS for the object from one collection to other ") +
                            "because the Resource Manager: [" + rmName + "] is either not available or not online";
            _logManager->error(static_cast<char*>(line));
        }
        // The name goes as the message's insert, never into the text
        // the inserts are put into.
        TQLogMessageInserts inserts;
        inserts.insert(rmName);
        // The error is built by hand because it carries message inserts, then passed to
        // vloPrepareThrow with its location before it is thrown.
        TQUsageError error(static_cast<char*>(PClsEnvKYT::gantryMsg(7186)), 7186,
                           static_cast<TQExceptionBase::TQSeverity>(1), 0, "", inserts);
        vloPrepareThrow(error, PThrowSite{"TQLobKYT", fn, __LINE__});
        throw error;
    }
    // The collection is tested only once the manager is known to be the right one, so 3914 means
    // that the manager was accepted but the collection is not one of its own.
    if (!_lobUtil->validateSMSCollection(collection, static_cast<short>(rmCode))) {
        const TQString rmName = nameOf(rmCode);
        if (_logManager->isEnabled_error()) {
            TQString line = TQString("The collection: [") + collection + "] is not part of Resource Manager: [" +
                            rmName + "], so it is invalid.";
            _logManager->error(static_cast<char*>(line));
        }
        vloRaiseKYT<TQException>(3914, {"TQLobKYT", fn, __LINE__}, TQString(" [") + collection + "]");
    }
}

// The item's update that records the move (a create-update call of kind 9),
// sent by the item operations.
void TQLobKYT::_sendSMSChange() {
    const char* const fn = "TQLobKYT::changeSMSInfo";
    TQPidKYT pid(*getPidObject());
    // The version sent comes from the update state in the resource metadata, not from the version
    // number in the item's PID.
    const short version = _resourceMeta->getUpdateState();
    PLobItemWriterKYT::Reply reply;
    // The lambda fills in the parameters of the call that updateObjectData makes. It captures
    // local variables by reference, so it must not be kept and run after this method has returned.
    const bool sent = _lobUtil->updateObjectData(this, [&](PSpParmKYT* parms) {
        parms->store(kRelease, kClientRelease);
        parms->store(kReplicationFlag, static_cast<short>(0));
        parms->store(kItemId, static_cast<char*>(pid.getItemId()));
        parms->store(kVersion, version);
        parms->store(kVersion, version);
        parms->store(kCheckIn, static_cast<short>(1));
        parms->store(kNumOfAttrs, static_cast<short>(2));
        _resourceMeta->storeRMSystemAttrs(parms);
        // Only an object of class id 2 that is marked text searchable sends a text search
        // reference. The flag is stored in both cases, as 1 ahead of the reference or as 0 without
        // one.
        if (getXDOClassId() == 2 && _resourceMeta->getTextSearchable() != 0) {
            parms->store(kNUVRefFlag, static_cast<short>(1));
            _lobUtil->storeTextSearchReference(parms, this);
        } else {
            parms->store(kNUVRefFlag, static_cast<short>(0));
        }
    }, reply);
    // Two failures are told apart: a call that was not sent raises 5372, while one that was
    // answered with a nonzero return code raises the reply's own message, id and state.
    if (!sent) vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", fn, __LINE__});
    if (reply.returnCode != 0)
        vloRaise<TQException>(static_cast<char*>(reply.messageText), static_cast<unsigned long>(reply.messageId),
                              PThrowSite{"TQLobKYT", fn, __LINE__}, PCoreStatics::emptyInserts(), reply.returnCode,
                              static_cast<char*>(reply.state));
}

// The move runs in a fixed order: check the target, start the implicit transaction, move the
// object on its manager, send the item's update, commit, then correct the replica record. Parts
// are refused first with 7181, before any metadata is read.
void TQLobKYT::changeSMSInfo(TQString collection) {
    traced(
        _logManager, "TQLobKYT::changeSMSInfo(TQString)",
        [&] {
            const char* const fn = "TQLobKYT::changeSMSInfo";
            if (_isPart()) vloRaiseKYT<TQException>(7181, {"TQLobKYT", fn, __LINE__});
            // The metadata must be read first, since the manager's code on the next line comes
            // from it.
            _retrieveMeta(1);
            const int rmCode = _resourceMeta->getRMCode();
            _checkSMSTarget(collection, rmCode);
            // The old code and name are saved before the try block because _moveOnManager
            // overwrites both. The handler needs them to restore the object, and the replica
            // record can be found only by the old code.
            const int oldCode = _getCollCode();
            const TQString oldName = _lobUtil->getCollNameById(static_cast<short>(_getRMCode()), oldCode);
            _startImplicit();
            try {
                // The token is prepared before the request to the manager is built.
                _lobUtil->prepSMSToken(this);
                _moveOnManager(collection, oldCode, oldName);

                _sendSMSChange();
                // The replica record of the old collection takes the new one
                // after the commit; one that is missing stops the move before.
                if (_replicaInfo->getRMInfo(_getRMCode(), oldCode) == nullptr)
                    vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", fn, __LINE__});
                _commitImplicit();
            } catch (...) {
                // The failure may come after _moveOnManager has already switched to the new
                // collection, for instance when the item's update is refused. Name and code are
                // therefore put back here whatever step failed, before the rollback and the
                // rethrow.
                _smsCollName = oldName;
                _setCollCode(oldCode);
                _rollBackImplicit();
                throw;
            }
            // The record still carries the old collection while _getCollCode already gives the new
            // one. In a move from collection 3 to 7, the search uses 3 and the record is then set
            // to 7.
            if (TQRMInfoKYT* record = _replicaInfo->getRMInfo(_getRMCode(), oldCode)) {
                record->setCollectionId(_getCollCode());
                record->setCollection(static_cast<char*>(collection));
            }
            _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// A move without the surrounding steps of changeSMSInfo: it starts no transaction, sends no item
// update and does not compare the manager with the best replica. The target collection comes from
// the storage management information, and it must belong to the object's manager.
void TQLobKYT::_changeStorage() {
    traced(_logManager, "TQLobKYT::_changeStorage()", [&] {
        const TQString collection = PStorageInfoKYT::collection(_storageManageInfo);
        const int rmCode = _resourceMeta->getRMCode();
        if (!_lobUtil->validateSMSCollection(collection, static_cast<short>(rmCode)))
            vloRaiseKYT<TQException>(3914, {"TQLobKYT", "TQLobKYT::_changeStorage", __LINE__}, TQString(" [") + collection + "]");
        // Saved before the move for the same reason as in changeSMSInfo: the replica record is
        // looked up afterwards by the old code.
        const int oldCode = _getCollCode();
        const TQString oldName = _lobUtil->getCollNameById(static_cast<short>(_getRMCode()), oldCode);
        _moveOnManager(collection, oldCode, oldName);
        TQRMInfoKYT* record = _replicaInfo->getRMInfo(_getRMCode(), oldCode);
        if (record == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::_changeStorage", __LINE__});
        record->setCollectionId(_getCollCode());
        record->setCollection(static_cast<char*>(const_cast<TQString&>(collection)));
        _clearChangedFlags();
    });
}

// Takes the target from the storage management information and leaves the whole move, with its
// transaction, to changeSMSInfo. An empty collection name raises 3911 before anything else is
// tried.
void TQLobKYT::changeStorage() {
    traced(_logManager, "TQLobKYT::changeStorage()", [&] {
        const TQString collection = PStorageInfoKYT::collection(_storageManageInfo);
        if (collection.length() == 0)
            vloRaiseKYT<TQDatastoreError>(3911, {"TQLobKYT", "TQLobKYT::changeStorage", __LINE__});
        changeSMSInfo(collection);
    });
}

// ---- the primary URL and one per replica --------------------------------------

namespace {

// A timestamp column in the library server's form; NULL gives "" (a NULL
// never shows the previous row's stamp).
TQString stampText(KYT::ResultSet& rows, unsigned column, KYT::Timestamp& stamp) {
    if (rows.isNull(column)) return TQString("");
    // The format gives 26 characters for an ordinary stamp, such as 2024-03-05-14.07.09.000123, so
    // the 40 bytes leave room for the end of the string.
    char text[40] = {};
    stamp.getTimestampString(text, sizeof text, "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d");
    return TQString(text);
}

}  // namespace

// The replicas the library server knows for the object (KYTGETREPLICAS):
// the first record held stays first, the server's rows follow.
void TQLobKYT::_fetchReplicas(const TQString& itemId, short version, long viewId, long compTypeId) {
    const char* const fn = "TQLobKYT::getContentURLs";
    TQDatastoreKYT* ds = _kytDatastore();
    PConnectHandleKYT* handle = _getConnectHandle();
    PTxManagerKYT* tx = _getTxManager();
    // The implicit transaction is started before a connection is chosen, because the transaction
    // manager's own connection is preferred when it has one. The handle's connection is used only
    // when it has none.
    tx->startImplicitTx();
    try {
        KYT::Connection* conn = tx->getConnection() != nullptr ? tx->getConnection() : handle->getConnection();
        KYT::Statement statement(*conn, "KYTGETREPLICAS", PDBCallSpecKYT::getInstance());
        short one = 1, alsoOne = 1;
        statement.bind(10, one, KYT::PARAM_IN, nullptr);
        statement.bind(11, alsoOne, KYT::PARAM_IN, nullptr);
        PSpParmKYT parms(&statement, 1, handle, 1, 0);
        parms.store(kItemId, static_cast<char*>(const_cast<TQString&>(itemId)));
        parms.store(kVersion, version);
        parms.store(kItemTypeViewId, viewId);
        parms.store(kTargetCompType, compTypeId);
        parms.bind(12, KYT::PARAM_INOUT);
        // The nine columns correspond to the nine variables that _readReplicaRows binds; a change
        // to one side needs the same change to the other.
        KYT::ResultSet rows(9);
        statement.bind(14, rows);
        sessionOfKYT(*ds).callSP(&parms);
        // All four codes go to the log here because the exception carries only 7170. It is raised
        // inside the try block, so the handler below rolls the transaction back.
        if (parms.returnCode() != 0) {
            if (_logManager->isEnabled_error()) {
                TQString line = TQString(" Return Code     = ") +
                                TQString(static_cast<unsigned long>(parms.returnCode())) +
                                " Reason Code     = " + TQString(static_cast<unsigned long>(parms.reasonCode())) +
                                " Ext Return Code = " +
                                TQString(static_cast<unsigned long>(parms.extReturnCode())) +
                                " Ext Reason Code = " + TQString(static_cast<unsigned long>(parms.extReasonCode()));
                _logManager->error(static_cast<char*>(line));
            }
            vloRaiseKYT<TQException>(7170, {"TQLobKYT", fn, __LINE__});
        }
        parms.extractLobParameters();
        // Element 53 fits 26 characters and its end; the token its
        // 256-byte field: nothing is read past either buffer.
        char idBuffer[27] = {};
        short replyVersion = 0;
        char token[257] = {};
        PUtilCRUDKYT::checkParseRC(parms.extractString(kItemId, sizeof idBuffer, idBuffer), kItemId);
        PUtilCRUDKYT::checkParseRC(parms.extractShort(kVersion, replyVersion), kVersion);
        PUtilCRUDKYT::checkParseRC(parms.extractString(kSecurityToken, sizeof token - 1, token), kSecurityToken);
        // At most 256 characters are asked for in a buffer of 257, and the last byte is set so
        // that even a token of full length ends properly.
        token[sizeof token - 1] = '\0';

        // The first record is copied before the list is cleared and added back before the rows are
        // read, which keeps it in front. If the list held A and B and the server returns C and D,
        // the result is A, C, D.
        TQRMInfoKYT* first = _replicaInfo->getSpecificRMInfo(0);
        auto* kept = first != nullptr ? new TQRMInfoKYT(first) : nullptr;
        _replicaInfo->clearAll();
        if (kept != nullptr) _replicaInfo->addRMInfo(kept);

        // The rows are read while the statement and its transaction are still open; the commit
        // comes only after the result set is closed.
        _readReplicaRows(rows, *conn, token);
        rows.close();
        tx->commitImplicitTx();
        statement.close();
    } catch (TQException& e) {
        // The rollback comes before the logging and the rethrow. The bare throw passes on the same
        // exception object, including the location added here.
        tx->rollbackImplicitTx();
        e.addLocation(vloLocation({"TQLobKYT", fn, __LINE__}));
        if (_logManager->isEnabled_error()) _logManager->error(e);
        throw;
    }
}

void TQLobKYT::_readReplicaRows(KYT::ResultSet& rows, KYT::Connection& conn, char* token) {
    // The variables are bound once and refilled by each fetch, so the values must be handed to a
    // new replica record before the next row is read. The single token from the call's reply is
    // given to every record.
    char rowItem[27] = {};
    short rowVersion = 0, rmCode = 0, collCode = 0, flag = 0, priority = 0;
    double length = 0.0;
    KYT::Timestamp created(conn);
    KYT::Timestamp updated(conn);
    // One byte less than the buffer is bound, so the zero in the last position stays as the end of
    // the string.
    rows.bind(1, rowItem, sizeof rowItem - 1);
    rows.bind(2, rowVersion);
    rows.bind(3, rmCode);
    rows.bind(4, collCode);
    rows.bind(5, flag);
    rows.bind(6, length);
    rows.bind(7, created);
    rows.bind(8, updated);
    rows.bind(9, priority);
    while (rows.next()) {
        auto* replica = new TQRMInfoKYT();
        replica->setRMCode(rmCode);
        replica->setCollectionId(collCode);
        replica->setResourceFlag(flag);
        replica->setResourceLength(length);
        // The column number goes along with the bound stamp because stampText has to ask the
        // result set whether this row's value is NULL.
        replica->setCreatedTimestamp(static_cast<char*>(stampText(rows, 7, created)));
        replica->setUpdatedTimestamp(static_cast<char*>(stampText(rows, 8, updated)));
        replica->setPriority(priority);
        replica->setToken(token);
        _replicaInfo->addRMInfo(replica);
        // Cleared after each row so that a shorter id cannot keep the tail of a longer one before
        // it.
        std::memset(rowItem, 0, sizeof rowItem);
    }
}

// The URL of one replica's copy, from the record the priority order gave.
TQString TQLobKYT::_replicaURL(pHTTPStreamKYT& request, TQRMInfoKYT* next, const TQString& itemId, short version) {
    const char* const fn = "TQLobKYT::getContentURLs";
    // Two records are combined. The rows of the replica call bring no host, port or servlet, so
    // these come from the record found or created for the same manager and collection, while
    // token, length and dates come from the record just chosen.
    TQRMInfoKYT* replica = getORCreateRMInfo(next->getRMCode(), next->getCollectionId());
    request.setServlet(replica->getServlet());
    request.setHost(replica->getHost());
    request.setPort(replica->getPort());
    request.setRMName("");
    request.setUser(static_cast<char*>(_userName));
    request.setContentType(static_cast<char*>(getMimeType()));
    request.setLibName(static_cast<char*>(_getLSTuple()));
    request.setItemId(static_cast<char*>(const_cast<TQString&>(itemId)));
    request.setCollection(replica->getCollection());
    request.setTxId(replica->getTxId());
    request.setToken(next->getToken());
    request.setFileName(static_cast<char*>(_inputFilename));
    request.setContentLength(next->getResourceLength());
    request.setCreateDate(static_cast<char*>(_convertToRMDate(next->getCreatedTimestamp())));
    request.setUpdateDate(static_cast<char*>(_convertToRMDate(next->getUpdatedTimestamp())));
    request.setFilePath(static_cast<char*>(_inputFilepath));
    request.setContentRange(static_cast<char*>(_contentRange));
    request.setVersion(version);
    request.setObjName(static_cast<char*>(_resourceMeta->getResourceName()));
    std::unique_ptr<TQResourceMgrDefKYT> rmDef(_rmDef(next->getRMCode()));
    // A replica whose manager has no definition is not skipped: the exception ends the whole
    // getContentURLs call.
    if (!rmDef) vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", fn, __LINE__});
    const int platform3 = rmDef->getPlatform() == 3 ? 1 : 0;
    if (platform3) {
        // Basic authentication takes the user id and password joined by a colon and encoded in
        // base64.
        const std::string pair = std::string(static_cast<char*>(rmDef->getRMUserid())) + ":" +
                                 static_cast<char*>(rmDef->getRMPasswd());
        TQString encoded = _base64->encode(pair.c_str());
        request.setAuthorization(static_cast<char*>(encoded));
        _debug("TQLobKYT::getContentURLs(): credentials built for a platform-3 resource manager");
    }
    return _checkedURL(request.buildURL("retrieve", platform3));
}

// Passes operation 1, a retrieve. The caller owns the returned array and must free it with
// delete[].
TQString* TQLobKYT::getContentURLs(int option, int offset, int len, long& arraySize, long lReplicaOtion) {
    return traced(_logManager, "TQLobKYT::getContentURLs(int option,int offset,int len,long & arraySize,long lReplicaOtion)",
                  [&] { return getContentURLs(1, option, offset, len, arraySize, lReplicaOtion); });
}

TQString* TQLobKYT::getContentURLs(int operation, int option, int offset, int len, long& arraySize,
                                   long lReplicaOption) {
    return traced(
        _logManager,
        "TQLobKYT::getContentURLs(int operation, int option, int offset, int len, long & arraySize, long "
        "lReplicaOption)",
        [&]() -> TQString* {
            const char* const fn = "TQLobKYT::getContentURLs";
            TQPidKYT pid(*getPidObject());
            const TQString objectType = getObjectType();
            const TQString itemId = pid.getItemId();
            const TQString versionText = pid.getVersionNumber();
            // atoi gives 0 for a version text that is empty or does not start with a number.
            const short version = static_cast<short>(std::atoi(static_cast<char*>(const_cast<TQString&>(versionText))));
            // Only 2 asks for the replicas as well. Any other value, such as 0 or 7, is treated as
            // 1 and yields the primary URL alone.
            if (lReplicaOption != 2) lReplicaOption = 1;
            _debug(TQString("TQLobKYT::getContentURLs(operation,option,offset,len, repopt): replicaOption = ") +
                   TQString(lReplicaOption));
            if (_isPart() && (option & kRetrieveCheckOut) != 0) {
                if (_logManager->isEnabled_error())
                    _logManager->error("TQLobKYT::getContentURLs()--> checkout exclusively of a part is not allowed.");
                vloRaiseCore<TQUsageError>(303, {"TQLobKYT", fn, __LINE__}, "");
            }
            // The primary URL comes first because its retrieve fills the metadata that _replicaURL
            // reads later. Its exceptions, including those for store and update operations, leave
            // from here before an array has been allocated.
            const TQString primary = getContentURL(operation, option, offset, len);
            if (lReplicaOption == 1) {
                auto* out = new TQString[1];
                out[0] = primary;
                arraySize = 1;
                return out;
            }
            TQDatastoreKYT* ds = _kytDatastore();
            if (ds == nullptr || !baseOfKYT(ds)->isConnected()) vloRaiseCore<TQDatastoreError>(310, {"TQLobKYT", fn, __LINE__}, "");
            const TQString compTypeText = pid.getComponentTypeId();
            // An empty component type is sent as -1.
            const long compTypeId =
                compTypeText.length() > 0 ? std::atol(static_cast<char*>(const_cast<TQString&>(compTypeText))) : -1;
            auto* def = static_cast<TQDatastoreDefKYT*>(getDatastore()->datastoreDef());
            int mustDelete = 0;
            TQComponentTypeViewDefKYT* view =
                def->getComponentTypeView_RO(static_cast<char*>(const_cast<TQString&>(objectType)), mustDelete);
            if (view == nullptr)
                vloRaiseKYT<TQException>(3962, {"TQLobKYT", fn, __LINE__}, TQString("\nObject Type: ") + objectType);
            // The view id is read before the view may be deleted. mustDelete, set by the lookup,
            // says whether this method has to free the view.
            const long viewId = view->getItemTypeViewId();
            if (mustDelete) delete view;

            _fetchReplicas(itemId, version, viewId, compTypeId);

            // At least one slot is allocated even when the replica list is empty, because slot 0
            // holds the primary URL.
            const int n = _replicaInfo->getCount() > 0 ? _replicaInfo->getCount() : 1;
            // The array is held by a unique_ptr so that an exception from _replicaURL frees it;
            // release hands it to the caller only once it is filled.
            std::unique_ptr<TQString[]> out(new TQString[n]);
            out[0] = primary;
            // The priority walk is reset after the list has been rebuilt, so that it starts again
            // from the best record.
            _replicaInfo->resetPriorityRMTracker();
            // The replicas share a request object separate from _httpStream, so setting their
            // hosts and tokens does not disturb the object's own stream.
            pHTTPStreamKYT request(getDatastore());
            // The primary URL takes one of the n slots, which leaves n - 1 for the walk. With
            // three records in the list, slot 0 is the primary and slots 1 and 2 take the first
            // two records in priority order.
            for (int i = 0; i < n - 1; ++i) {
                TQRMInfoKYT* next = _replicaInfo->getNextBestRMInfo();
                if (next == nullptr) break;
                out[i + 1] = _replicaURL(request, next, itemId, version);
            }
            arraySize = n;
            return out.release();
        },
        PTraceScopeKYT::PERF_SCOPE);
}
