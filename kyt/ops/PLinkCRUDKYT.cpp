// The link worker itself: construction, the write path that every link and
// folder change ends in (KYTLINKITEMS in batches inside one implicit
// transaction), and the folder and document-model tests it forwards.
#include "PDefSpCallKYT.h"
#include "PLinkCRUDKYT.h"

#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PItemTrack.h"
#include "PLinkSupportKYT.h"
#include "PMutexWrapper.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTraceScopeKYT.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQAny.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "tqDatastore.h"

using namespace parmelement;

namespace plinks {

// The elements are untyped pointers, so the cast is what runs PLink's destructor. That destructor
// leaves links and DDOs alone. A record may belong to one Owned list at most, or it is deleted
// twice.
Owned::~Owned() {
    for (unsigned long i = 0; i < _list->size(); ++i) delete static_cast<PLink*>((*_list)[i]);
    delete _list;
}

// The caller chooses the message number for a null end through missing; an end without a pid
// raises 3854 with noPid as its extra text.
TQString endId(tqDataObject* end, unsigned long missing, const char* noPid, const PThrowSite& site) {
    if (end == nullptr) vloRaiseKYT<TQDatastoreError>(missing, site);
    TQPidKYT* pid = pidOf(end);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, site, noPid);
    return pid->getItemId();
}

tqCollection* collectionAt(TQDDO* ddo, unsigned short id) {
    // The cast does not check which kind of collection comes out, so id must name an attribute
    // that holds one; _clearSent narrows the result with a dynamic_cast.
    TQAny value = ddo->getData(id);
    return static_cast<tqCollection*>(value);
}

}  // namespace plinks


namespace {

// The text of a failed batch and its message number, chosen by the library
// server's return code.
PComposedTextKYT batchFailureText(long lsRC, long sqlRC) {
    // 3855 stays the number for a code not listed below, including 0 when the call failed without
    // a library server code.
    int message = 3855;
    TQString text;
    switch (lsRC) {
        case 7123: message = 5132; break;
        case 7209: message = 3682; break;
        case 7015:
            // This branch alone fills text itself, from two messages; the number reported with it
            // stays 3855 because message is left as it was.
            if (sqlRC == -803) text = PClsEnvKYT::gantryMsg(3682) + PClsEnvKYT::gantryMsg(5043);
            else message = 5133;
            break;
        case 7121: message = 5134; break;
        case 7102: message = 5135; break;
        default: break;
    }
    // An empty text means one message is enough: it is looked up by the number chosen above, with
    // the server's code passed along.
    if (text.length() == 0) text = PClsEnvKYT::gantryMsg(message, static_cast<int>(lsRC));
    return {text, static_cast<unsigned long>(message)};
}

// One entry of a batch, read before anything is sent.
struct Entry {
    // The values are read out of the record and its DDOs beforehand, so the sending loop need not
    // go back to them.
    short action;
    TQString target;
    TQString source;
    TQString linkItem;
    long code;
};

}  // namespace

PLinkCRUDKYT::PLinkCRUDKYT(TQDatastoreKYT* ds, int commitFlag, int debug, int noExec, PTxManagerKYT* tx) {
    _construct(ds, commitFlag, debug, noExec, tx);
}

// Both diagnostic switches are off: writes are sent and debugPrint stays silent.
PLinkCRUDKYT::PLinkCRUDKYT(TQDatastoreKYT* ds, int commitFlag, PTxManagerKYT* tx) {
    _construct(ds, commitFlag, 0, 0, tx);
}

void PLinkCRUDKYT::_construct(TQDatastoreKYT* ds, int commitFlag, int debug, int noExec, PTxManagerKYT* tx) {
    log.reset(PLogManagerKYT::makeLogManager("PLinkCRUDKYT", baseOfKYT(ds)));
    if (log == nullptr) vloRaiseCore<TQDatastoreError>(562, "PLinkCRUDKYT::PLinkCRUDKYT", "");
    auto args = [&] { return obj2String(baseOfKYT(ds)); };
    const char* signature = "TQDatastoreKYT* datastore, TQBoolean commit, PTxManagerKYT* txManager";
    _enter("PLinkCRUDKYT", signature, args);
    if (ds == nullptr) vloRaiseCore<TQDatastoreError>(310, "PLinkCRUDKYT::PLinkCRUDKYT", "");
    debugMode = debug;
    doNotExecute = noExec;
    commit = commitFlag;
    datastore = ds;
    // A connection now is no promise for later, so _refreshHandle tests it again at each write.
    if (baseOfKYT(ds)->isConnected() != 1)
        vloRaiseCore<TQDatastoreError>(310, "PLinkCRUDKYT::PLinkCRUDKYT", "");
    datastoreDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(ds)->datastoreDef());
    // Kept apart from txManager, which _tx overwrites: a null here is what tells _tx to ask for
    // the thread's manager again.
    _givenTx = tx;
    txManager = tx != nullptr ? tx : sessionOfKYT(*ds).txManager();
    // Allocated after the checks that raise: a constructor that throws does not run the
    // destructor, so an earlier allocation would leak.
    invalidPLinks = new PVector(10, 10);
    _exit("PLinkCRUDKYT", signature, args);
}

PLinkCRUDKYT::~PLinkCRUDKYT() {
    {
        PTraceScopeKYT scope(log, "PLinkCRUDKYT::~PLinkCRUDKYT() Destructor");
        if (invalidPLinks != nullptr) {
            // These records are the worker's own copies and go with the list; the datastore, its
            // definition and the transaction manager are left to their owners.
            for (unsigned long i = 0; i < invalidPLinks->size(); ++i) delete static_cast<PLink*>((*invalidPLinks)[i]);
            delete invalidPLinks;
        }
    }
}

TQDatastoreDefKYT* PLinkCRUDKYT::_def() {
    // Each call overwrites datastoreDef, so use the returned pointer within one operation and do
    // not carry it into the next.
    datastoreDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(datastore)->datastoreDef());
    return datastoreDef;
}

PTxManagerKYT* PLinkCRUDKYT::_tx() {
    txManager = _givenTx != nullptr ? _givenTx : sessionOfKYT(*datastore).txManager();
    return txManager;
}

PConnectHandleKYT* PLinkCRUDKYT::_refreshHandle() {
    // Both members are set anew on each call, so a datastore that was disconnected after
    // construction raises 310 here and no stale handle is used.
    connection = baseOfKYT(datastore)->connection();
    connectHandle = connection != nullptr ? static_cast<PConnectHandleKYT*>(connection->handle()) : nullptr;
    if (connectHandle == nullptr || connectHandle->getConnection() == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "PLinkCRUDKYT::performLinkingOrUnlinking", "");
    return connectHandle;
}

void PLinkCRUDKYT::_logDebug(const TQString& text) {
    if (log != nullptr && log->isEnabled_debug()) log->debug(text);
}

void PLinkCRUDKYT::debugPrint(TQString text) {
    if (debugMode != 0) {
        std::fputs(static_cast<const char*>(text), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, so that progress shows even if the process ends abruptly in the
        // next step.
        std::fflush(stdout);
    }
}

// ---------------------------------------------------------------- writes

void PLinkCRUDKYT::createLink(TQLink* link) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(link); };
    _enter("createLink", "TQLink* link", args);
    // PLink's constructor reads the link's ends, so the null test has to come first.
    if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::createLink", "\nTQLink object is null.");
    plinks::Owned proposed;
    proposed.add(new PLink(link, 1));
    // The validated list holds the same record that proposed deletes, so it must not delete it
    // too. If the record does not pass, the list is empty and the writer returns without starting
    // a transaction.
    plinks::Borrowed validated(validatePLinks(proposed.get()));
    performLinkingOrUnlinking(validated.get());
    _exit("createLink", "TQLink* link", args);
}

void PLinkCRUDKYT::deleteLink(TQLink* link) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(link); };
    _enter("deleteLink", "TQLink* link", args);
    if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::deleteLink", "\nTQLink object is null.");
    plinks::Owned list;
    // Removals go to the writer without validatePLinks, here as in deleteLinks and updateLinks.
    list.add(new PLink(link, 2));
    performLinkingOrUnlinking(list.get());
    _exit("deleteLink", "TQLink* link", args);
}

void PLinkCRUDKYT::deleteLinks(TQLinkCollection* links) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(links); };
    _enter("deleteLinks", "TQLinkCollection* links", args);
    if (links == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::deleteLinks", "\nTQLinkCollection object is null.");
    if (log->isEnabled_debug()) {
        log->debug("   Links to be deleted:  ");
        log->debug(linksToString(links));
    }
    plinks::Owned list;
    // All removals are gathered first and sent by one call, so they share one transaction: a
    // failure in a later batch rolls back the earlier ones too.
    plinks::forEachElement<TQLink>(links, "\nIterator of TQSequentialIterator is not created.",
                                   "PLinkCRUDKYT::deleteLinks", [&](TQLink* link) { list.add(new PLink(link, 2)); });
    performLinkingOrUnlinking(list.get());
    if (debugMode != 0) debugPrint("Deleted Links.");
    _exit("deleteLinks", "TQLinkCollection* links", args);
}

void PLinkCRUDKYT::updateLinks(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    TQString line = TQString("PLinkCRUDKYT::updateLinks(TQDDO* ddo)");
    if (log->isEnabled_debug()) log->debug(TQString(" + PLinkCRUDKYT::updateLinks(") + obj2String(ddo) + ")");
    else if (log->isEnabled_perf()) log->perf(TQString(" + ") + line);
    // The two-argument form takes no lock itself; here it runs under the one taken above.
    updateLinks(ddo, DIRECTION_ALL);
    if (log->isEnabled_debug()) log->debug(TQString(" - PLinkCRUDKYT::updateLinks(") + obj2String(ddo) + ")");
    else if (log->isEnabled_perf()) log->perf(TQString(" - ") + line);
}

// Additions (validated) and removals of one direction go in one write; only
// the records that were sent are cleared, so the other direction's changes
// stay pending.
void PLinkCRUDKYT::updateLinks(TQDDO* ddo, int direction) {
    auto args = [&] { return obj2String(ddo) + ",direction=" + constantName(direction); };
    _enter("updateLinks", "TQDDO* ddo, int direction", args);
    plinks::Owned added(getLinkChanges(ddo, direction, CHANGE_ADDED));
    // An addition that does not pass is absent from toSend, so it is neither written nor cleared
    // and stays pending in the DDO.
    plinks::Borrowed toSend(validatePLinks(added.get()));
    plinks::Owned removed(getLinkChanges(ddo, direction, CHANGE_REMOVED));
    for (unsigned long i = 0; i < removed.size(); ++i) {
        if (removed.at(i) == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::updateLinks");
        // Removals follow the additions, and the writer keeps that order. The records still belong
        // to removed, which must outlive both the write and _clearSent.
        plinks::append(toSend.get(), removed.at(i));
    }
    performLinkingOrUnlinking(toSend.get());
    // Has to follow the write: if that raises, the tracking records survive and the same changes
    // can be sent again.
    _clearSent(ddo, toSend.get());
    _exit("updateLinks", "TQDDO* ddo, int direction", args);
}

void PLinkCRUDKYT::_clearSent(TQDDO* ddo, PVector* sent) {
    // Sent changes are recognised by the address of their link, so an equal link in another object
    // does not match. A record made from separate ends has no link and is passed over.
    std::unordered_set<void*> links;
    for (unsigned long i = 0; i < sent->size(); ++i) {
        auto* record = static_cast<PLink*>((*sent)[i]);
        if (record != nullptr && record->madeFrom() != nullptr) links.insert(record->madeFrom());
    }
    if (links.empty()) return;
    long count = 0;
    std::unique_ptr<TQString[]> names(_def()->listLinkTypeNames(count));
    for (long n = 0; n < count; ++n) {
        // An id of 0 means the DDO has no attribute for this link type.
        unsigned short id = ddo->dataId("LINK", names[n]);
        if (id == 0) continue;
        auto* collection = dynamic_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
        if (collection == nullptr) continue;
        auto* records = dynamic_cast<TQSequentialCollection*>(collection->listTracking());
        if (records == nullptr) continue;
        TQSequentialIterator it(*records);
        // A new iterator stands before the first element, so it must be moved once before at() is
        // read.
        it.next();
        while (TQAny* element = it.at()) {
            auto* track = element->typeCode() == TQAny::tc_voidptr ? static_cast<PItemTrack*>(element->value()) : nullptr;
            if (track != nullptr && links.count(track->getObject()) != 0) {
                // The loop relies on the removal leaving the iterator at the following element;
                // calling next here too would skip a record. With a, b and c tracked and b sent,
                // it steps past a, removes b and goes on with c.
                records->removeElementAt(it);
                // An 'r' record takes its link with it; for other actions the link lives on. After
                // this delete the matching PLink in sent points to a freed link, so madeFrom must
                // not be followed any more.
                if (track->getAction() == 'r') delete static_cast<TQLink*>(track->getObject());
                delete track;
            } else {
                it.next();
            }
        }
    }
}

void PLinkCRUDKYT::performLinkingOrUnlinking(PVector* pPLinks) {
    auto args = [&] { return obj2String(pPLinks); };
    _enter("performLinkingOrUnlinking", "PVector* pPLinks", args);
    if (log->isEnabled_debug())
        log->debug(TQString("   Processing the following links for persistent linking or unlinking: ") +
                   linksToString(pPLinks) + ")");
    // Tested before the manager, the definition or the records are touched, so a bad record raises
    // nothing in this mode.
    if (doNotExecute != 0) {
        if (debugMode != 0) debugPrint("Debug Option: DO NOT EXECUTE in place. Operation Bypassed as Requested.");
        if (debugMode != 0) debugPrint(TQString("Processed Links: ") + linksToString(pPLinks));
        _logDebug("   PLinkCRUDKYT::performLinkingOrUnlinking: Debug Option: DO NOT EXECUTE in place. Operation "
                  "Bypassed as Requested.");
        _exit("performLinkingOrUnlinking", "PVector* pPLinks", args);
        return;
    }
    PTxManagerKYT* tx = _tx();
    // A null list counts as an empty one, and neither starts a transaction.
    const unsigned long n = pPLinks != nullptr ? pPLinks->size() : 0;
    if (n == 0) {
        _logDebug("   PLinkCRUDKYT::performLinkingOrUnlinking: There were no links to add or remove.");
        _exit("performLinkingOrUnlinking", "PVector* pPLinks", args);
        return;
    }
    // Every entry is read before anything is sent: a record without an end
    // or identifier must not leave half a list written.
    std::vector<Entry> entries;
    entries.reserve(n);
    TQDatastoreDefKYT* def = _def();
    std::map<std::string, long> codes;   // one look-up per link type
    for (unsigned long i = 0; i < n; ++i) {
        auto* record = static_cast<PLink*>((*pPLinks)[i]);
        if (record == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::performLinkingOrUnlinking");
        if (record->getSource() == nullptr)
            vloRaiseKYT<TQDatastoreError>(5141, "PLinkCRUDKYT::performLinkingOrUnlinking");
        if (record->getTarget() == nullptr)
            vloRaiseKYT<TQDatastoreError>(5142, "PLinkCRUDKYT::performLinkingOrUnlinking");
        Entry e;
        e.action = record->getAction();
        e.source = getDDOid(record->getSource());
        e.target = getDDOid(record->getTarget());
        // The link item is the one optional end: without it an empty id is sent, while a missing
        // source or target has already raised.
        e.linkItem = record->getLinkDDO() != nullptr ? getDDOid(record->getLinkDDO()) : TQString("");
        const TQString typeName = record->getLinkTypeName();
        const std::string key(static_cast<const char*>(typeName));
        auto known = codes.find(key);
        // retrieveID runs on the first sight of a name: 5,000 links of two types cost two
        // look-ups.
        if (known == codes.end()) known = codes.emplace(key, def->retrieveID(4, typeName)).first;
        e.code = known->second;
        entries.push_back(e);
    }
    // Stands outside the try, so a start that fails leaves directly and no rollback is attempted.
    tx->startImplicitTx();
    try {
        // The batches run on the connection of the manager's transaction.
        PConnectHandleKYT* handle = _refreshHandle();
        // The manager's own connection comes first, because a batch sent on another one would not
        // be covered by the commit or rollback below.
        KYT::Connection* conn = tx->getConnection() != nullptr ? tx->getConnection() : handle->getConnection();
        // Rounds up: 7,000 changes give (7,000 + 2,999) / 3,000 = 3 batches, entries 0 to 2,999,
        // 3,000 to 5,999 and 6,000 to 6,999. Since n is at least 1 here, no batch is empty.
        const unsigned long batches = (n + BATCH_SIZE - 1) / BATCH_SIZE;
        for (unsigned long b = 0; b < batches; ++b) {
            const unsigned long first = b * BATCH_SIZE;
            const unsigned long last = std::min(n, first + BATCH_SIZE);
            // Statement and parameters are made anew for each batch, so the values stored for the
            // previous one are not carried along.
            KYT::Statement statement(*conn, "KYTLINKITEMS", PDBCallSpecKYT::getInstance());
            PSpParmKYT parms(&statement, 1, handle, 1, 0);
            long count = static_cast<long>(last - first);
            // The last batch may be short (1,000 in the example above), so the real number is
            // sent. Both count and the strings in entries live until callSP has returned, which
            // keeps the addresses handed over here valid.
            statement.bind(12, count, KYT::PARAM_IN, nullptr);
            for (unsigned long i = first; i < last; ++i) {
                const Entry& e = entries[i];
                parms.store(kAction, static_cast<short>(e.action));
                parms.store(kLinkTarget, static_cast<const char*>(e.target));
                parms.store(kLinkSource, static_cast<const char*>(e.source));
                parms.store(kLinkItem, static_cast<const char*>(e.linkItem));
                parms.store(kLinkTypeCode, e.code);
            }
            // Bound after the loop, once the parameters hold the whole batch.
            parms.bind(10, KYT::PARAM_IN);
            const long rc = sessionOfKYT(*datastore).callSP(&parms, "PLinkCRUDKYT::performLinkingOrUnlinking");
            const long lsRC = parms.returnCode();
            // Either code alone means failure: rc is the result of the call, lsRC the library
            // server's own code, so a call that went through can still have had its batch refused.
            if (rc != 0 || lsRC != 0) {
                TQString state = parms.getState();
                if (rc != 0) state += TQString(" [ODBC/CLI RC = ") + TQString(rc) + "]";
                const PComposedTextKYT failure = batchFailureText(lsRC, parms.extReturnCode());
                // Raised inside the try, so the handlers below also roll back the batches that
                // succeeded before this one.
                vloRaise<TQUsageError>(failure.text, failure.id, PThrowSite{"PLinkCRUDKYT::performLinkingOrUnlinking"},
                                       PCoreStatics::emptyInserts(), lsRC, state);
            }
            statement.close();
        }
        // A commit that raises is caught below as well and leads to the rollback.
        tx->commitImplicitTx();
    } catch (TQException& e) {
        // The rollback comes before the rethrow, and the plain throw keeps the exception's own
        // class, so callers can still tell a TQUsageError from other errors.
        rollbackQuietlyKYT(tx);
        e.addLocation(vloLocation("PLinkCRUDKYT::performLinkingOrUnlinking"));
        throw;
    } catch (...) {
        rollbackQuietlyKYT(tx);
        // An exception of any other type leaves as a TQException with 3854; its own text is not
        // carried over.
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854,
                              PThrowSite{"PLinkCRUDKYT::performLinkingOrUnlinking"});
    }
    _exit("performLinkingOrUnlinking", "PVector* pPLinks", args);
}

// ---------------------------------------------------------------- document model

int PLinkCRUDKYT::isRoot(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo); };
    _enter("isRoot", "TQDDO* ddo", args);
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (pid == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::isRoot", "\nTQPidKYT object does not exist in ddo.");
    TQString objectType = pid->getObjectType();
    TQDatastoreDefKYT* def = _def();
    // The look-ups set this to say whether the view they return is the caller's to delete.
    int mustDelete = 0;
    // Root views come from the item-type view look-up, child views from the
    // component-type view look-up.
    TQComponentTypeDefKYT* view = def->getComponentTypeView_RO(objectType, mustDelete);
    if (view == nullptr) view = def->retrieveItemTypeView_RO(objectType, mustDelete);
    if (view == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::isRoot", "\nComponent type view def does not exist.");
    int root = view->isRoot() ? 1 : 0;
    // The answer was read into root first, because the view may be gone after this line.
    if (mustDelete) delete view;
    _exit("isRoot", "TQDDO* ddo", args, obj2String(root), "TQBoolean isRoot");
    return root;
}

// The session's operations object gives the answer; _answerForDDO puts the lock and the trace
// lines around it, here and in the three methods below.
int PLinkCRUDKYT::isSetupLikeKYTFolder(TQDDO* ddo) {
    return _answerForDDO("isSetupLikeKYTFolder", ddo, "TQBoolean isSetupLikeKYTFolder",
                         [&] { return sessionOfKYT(*datastore).ops().isSetupLikeKYTFolder(ddo); });
}

int PLinkCRUDKYT::isSetupLikeKYTDocumentModelDocument(TQDDO* ddo) {
    return _answerForDDO("isSetupLikeKYTDocumentModelDocument", ddo, "TQBoolean isSetupLikeKYTDocumentModelDocument",
                         [&] { return sessionOfKYT(*datastore).ops().isSetupLikeKYTDocumentModelDocument(ddo); });
}

// Its trace lines carry the name isSetupLikeKYTDocumentModel, so look for that name in a log.
int PLinkCRUDKYT::isDefinedAsKYTDocumentModel(TQDDO* ddo) {
    return _answerForDDO("isSetupLikeKYTDocumentModel", ddo, "TQBoolean isSetupLikeKYTDocumentModel",
                         [&] { return sessionOfKYT(*datastore).ops().isDefinedAsKYTDocumentModel(ddo); });
}

int PLinkCRUDKYT::isDefinedAsKYTDocumentModelDocument(TQDDO* ddo) {
    return _answerForDDO("isDefinedAsKYTDocumentModelDocument", ddo, "TQBoolean isDefinedAsKYTDocumentModelDocument",
                         [&] { return sessionOfKYT(*datastore).ops().isDefinedAsKYTDocumentModelDocument(ddo); });
}
