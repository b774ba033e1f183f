#include "PExtractRSStructKYT.h"

#include <charconv>
#include <memory>
#include <string>

#include "PFreshRecordsKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PSPBuilderKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQLobKYT.h"
#include "TQLogPriority_default.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"

namespace {

using namespace parmelement;

constexpr long kItemIdLength = 26;
constexpr long kCompIdLength = 18;
constexpr long kTokenLength = 257;
constexpr long kTimestampLength = 27;
constexpr long kReplicaUpdatedLength = 28;

// Most reads succeed: only a failed one goes out to be reported.
inline void parsed(long rc, short id) {
    if (rc != 0) PUtilCRUDKYT::checkParseRC(rc, id);
}
void read(PSpParmKYT* parm, short id, short& value) { parsed(parm->extractShort(id, value), id); }
void read(PSpParmKYT* parm, short id, long length, char* text) { parsed(parm->extractString(id, length, text), id); }

// An object token opens the object's content: a trace shows only whether
// one came.
const char* masked(const char* token) { return token != nullptr && *token != '\0' ? "********" : ""; }

}  // namespace

// ---------------------------------------------------------------- token group

PExtractRSTokenStructKYT::PExtractRSTokenStructKYT() : _logger(PLogManagerKYT::getDefaultLogManager()) {}

PExtractRSTokenStructKYT::~PExtractRSTokenStructKYT() = default;

void PExtractRSTokenStructKYT::extractRSToken(PSpParmKYT* parm, TQLobKYT* object, long operation, short action) {
    const char* const fn = "PExtractRSTokenStructKYT::extractRSToken";
    // Its log only writes debug lines: it is made when one may be written.
    bool logMade = false;
    auto debugOn = [&] {
        if (PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_INT)) return false;
        if (!logMade) _logger.reset(PLogManagerKYT::makeLogManager("PExtractRSTokenStructKYT", object));
        logMade = true;
        return _logger->isEnabled_debug();
    };
    TQReplicaInfoKYT* replicas = object->getReplicaInfo();
    PResourceMetaKYT* meta = object->_getResourceMeta();
    char token[kTokenLength + 1] = {};
    short groups = 0;
    using Run = PSpParmRunKYT;
    short failed = 0;
    parsed(Run::read(*parm, failed, Run::into(kSecurityToken, kTokenLength, token), Run::into(kNumOfURLs, groups)),
           failed);
    auto* ds = datastoreKYTOf(object->getDatastore());
    PTxManagerKYT* tx = ds != nullptr ? sessionOfKYT(*ds).txManager() : nullptr;
    if (tx == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTransaction Manager for TQLobKYT object does not exist.");
    if (debugOn())
        _logger->debug(TQString("szObjToken : ") + masked(token) + "\nsNumOfURLs : " + TQString(static_cast<long>(groups)));
    for (short g = 0; g < groups; ++g) {
        // Several groups: the last one decides what the object keeps.
        replicas->clearAll();
        short rmCode = -1, collCode = -1, resourceFlag = -1, rmFlags = -1;
        char created[kTimestampLength + 1] = {};
        char updated[kTimestampLength + 1] = {};
        parsed(Run::read(*parm, failed, Run::into(kRMCode, rmCode), Run::into(kCollCode, collCode),
                         Run::into(kResourceFlag, resourceFlag), Run::into(kRMFlags, rmFlags),
                         Run::into(kCreated, kTimestampLength, created), Run::into(kUpdated, kTimestampLength, updated)),
               failed);
        // The set was just emptied: the group's record is always a new one.
        std::unique_ptr<TQRMInfoKYT> record(new TQRMInfoKYT());
        // The manager's texts: the records copy them. The id is read where
        // the manager holds it.
        char* txId = const_cast<char*>(tx->txID().GetString());
        TQString txToken = tx->getTxToken();
        record->setRMCode(rmCode);
        record->setCollectionId(collCode);
        record->setResourceFlag(resourceFlag);
        record->setRMFlag(rmFlags);
        record->setTxId(txId);
        record->setTxToken(static_cast<char*>(txToken));
        record->setToken(token);
        record->setCreatedTimestamp(created);
        record->setUpdatedTimestamp(updated);
        if (debugOn())
            _logger->debug(TQString("sRMCode       : ") + TQString(static_cast<long>(rmCode)) + "\nsCollCode     : " +
                           TQString(static_cast<long>(collCode)) + "\nsResourceFlag : " +
                           TQString(static_cast<long>(resourceFlag)) + "\nsRMFlags      : " +
                           TQString(static_cast<long>(rmFlags)));
        TQRMInfoKYT* filed = record.get();
        // With a datastore the set completes the record from the
        // configuration as it files it: the content's store, which looks
        // the same record up next, need not fill it again.
        const bool completing = replicas->getDatastore() != nullptr;
        replicas->addRMInfo(record.release());
        if (completing) PFreshRecordsKYT::completed(filed);
        object->_setRMCode(rmCode);
        object->_setCollCode(collCode);
        if (operation == -1 || action == -1) continue;
        short count = 0;
        read(parm, kNumOfReplicas, count);
        if (count > 0 && meta != nullptr) meta->setResourceFlag(meta->getResourceFlag() & 0x7f);
        for (short r = 0; r < count; ++r) {
            TQRMInfoKYT* replica = extractReplicas(parm, object, operation, action);
            replica->setTxId(txId);
            replica->setTxToken(static_cast<char*>(txToken));
            replica->setToken(token);
            if (replicas->getRMInfo(replica->getRMCode(), replica->getCollectionId()) != replica)
                replicas->addRMInfo(replica);
        }
    }
}

TQRMInfoKYT* PExtractRSTokenStructKYT::extractReplicas(PSpParmKYT* parm, TQLobKYT* object, long operation,
                                                       short action) {
    short rmCode = -1, collCode = -1, rmFlags = -1, priority = -1;
    read(parm, kReplRM, rmCode);
    read(parm, kReplColl, collCode);
    read(parm, kRMFlags, rmFlags);
    read(parm, kPriority, priority);
    TQRMInfoKYT* record = object->getReplicaInfo()->getRMInfo(rmCode, collCode);
    std::unique_ptr<TQRMInfoKYT> made;
    if (record == nullptr) {
        made.reset(new TQRMInfoKYT());
        record = made.get();
    }
    record->setRMCode(rmCode);
    record->setCollectionId(collCode);
    record->setRMFlag(rmFlags);
    record->setPriority(priority);
    if ((operation == kOpUpdateItems || operation == kOpPrepareUpdateResourceItem || operation == kOpUpdateDocPart ||
         operation == kOpPrepareUpdateDocPart) &&
        action == 2) {
        short resourceFlag = -1;
        char created[kTimestampLength + 1] = {};
        char updated[kReplicaUpdatedLength + 1] = {};
        read(parm, kResourceFlag, resourceFlag);
        read(parm, kCreated, kTimestampLength, created);
        read(parm, kUpdated, kReplicaUpdatedLength, updated);
        record->setCreatedTimestamp(created);
        record->setResourceFlag(resourceFlag);
        record->setUpdatedTimestamp(updated);
    }
    made.release();
    return record;
}

// ---------------------------------------------------------------- resource item

PExtractRSStructKYT::PExtractRSStructKYT() : _logger(PLogManagerKYT::makeLogManager("PExtractRSStructKYT")) {}

PExtractRSStructKYT::~PExtractRSStructKYT() = default;

void PExtractRSStructKYT::extract(PSpParmKYT* parm, TQDDO* ddo, long operation) {
    const char* const fn = "PExtractRSStructKYT::extract";
    _logger.reset(PLogManagerKYT::makeLogManager("PExtractRSStructKYT", ddo));
    auto* pid = ddo != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3974, fn);
    char itemId[kItemIdLength + 1] = {};
    char componentId[kCompIdLength + 1] = {};
    short version = 0;
    long viewId = -1;
    read(parm, kItemId, kItemIdLength, itemId);
    read(parm, kCompId, kCompIdLength, componentId);
    read(parm, kVersion, version);
    parsed(parm->extractLong(kItemTypeViewId, viewId), kItemTypeViewId);
    char versionText[16] = {};
    std::to_chars(versionText, versionText + sizeof versionText - 1, version);
    pid->setItemId(itemId);
    pid->setComponentId(componentId);
    pid->setVersionNumber(versionText);
    if (_logger->isEnabled_debug())
        _logger->debug(TQString("szItemID : ") + itemId + "\nszCompID : " + componentId + "\nszVersion : " + versionText);
    auto* lob = dynamic_cast<TQLobKYT*>(ddo);
    if (lob == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, fn, "\nResource item without content object.");
    PExtractRSTokenStructKYT tokens;
    tokens.extractRSToken(parm, lob, operation, static_cast<short>(operation == kOpPrepareUpdateResourceItem ? 2 : 1));
}
