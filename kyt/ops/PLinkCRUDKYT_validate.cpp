// Judging links before they are written, and writing a DDO's pending link
// changes: its additions, its removals, and the removal of every link that
// uses it.
#include <cstdio>
#include <unordered_set>

#include "PLinkSupportKYT.h"
#include "PMutexWrapper.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAny.h"
#include "TQLink.h"
#include "TQLinkCollection.h"


namespace {

constexpr const char* kSourcePid = "\nTQPidKYT object for source ddo does not exist.";
constexpr const char* kTargetPid = "\nTQPidKYT object for target ddo does not exist.";

}  // namespace

// The records that fail are kept as copies: the caller owns (and frees)
// its own records whatever the outcome.
PVector* PLinkCRUDKYT::validatePLinks(PVector* proposedPLinks) {
    auto args = [&] { return obj2String(proposedPLinks); };
    _enter("validatePLinks", "PVector* proposedPLinks", args);
    const char* fn = "PLinkCRUDKYT::validatePLinks";
    plinks::Borrowed result(new PVector(10, 10));
    if (debugMode != 0) debugPrint(TQString("Validating PLinks: ") + linksToString(proposedPLinks));
    // The previous failures go, copies and all.
    for (unsigned long i = 0; invalidPLinks != nullptr && i < invalidPLinks->size(); ++i)
        delete static_cast<PLink*>((*invalidPLinks)[i]);
    delete invalidPLinks;
    invalidPLinks = nullptr;
    invalidPLinks = new PVector(10, 10);
    validationFailed = 0;
    for (unsigned long i = 0; proposedPLinks != nullptr && i < proposedPLinks->size(); ++i) {
        auto* record = static_cast<PLink*>((*proposedPLinks)[i]);
        if (record == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nPLink object in PVector does not exist.");
        if (record->getSource() == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, fn, "\nSource ddo of PLink does not exist.");
        if (record->getTarget() == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTarget ddo of PLink does not exist.");
        enforceLinkedDDOsMustAlreadyBeAdded(record);
        if (debugMode != 0) debugPrint(TQString("Validating Link: ") + record->toString());
        if (validateLink(record->getSource(), record->getTarget(), record->getLinkTypeName())) {
            plinks::append(result.get(), record);
            if (debugMode != 0) debugPrint("Link Validated.");
        } else {
            plinks::append(invalidPLinks, new PLink(record->getSource(), record->getTarget(), record->getLinkDDO(),
                                             record->getLinkTypeName(), record->getAction()));
            validationFailed = 1;
            if (debugMode != 0) debugPrint("Link Failed Validation.");
            _logDebug("   Link Failed Validatation.");
        }
    }
    if (validationFailed == 1) {
        TQString text = PClsEnvKYT::gantryMsg(3975) + linksToString(invalidPLinks);
        vloRaise<TQUsageError>(text, 3975, PThrowSite{fn});
    }
    if (debugMode != 0) debugPrint(TQString("Validated PLinks: ") + linksToString(result.get()));
    _exit("validatePLinks", "PVector* proposedPLinks", args, obj2String(result.get()), "PVector* validatedPLinks");
    return result.release();
}

void PLinkCRUDKYT::enforceLinkedDDOsMustAlreadyBeAdded(PLink* pPLink) {
    auto args = [&] { return obj2String(pPLink); };
    _enter("enforceLinkedDDOsMustAlreadyBeAdded", "PLink* pPLink", args);
    const char* fn = "PLinkCRUDKYT::enforceLinkedDDOsMustAlreadyBeAdded";
    if (hasBeenAddedOrRetrieved(pPLink->getSource()) == 0) vloRaiseKYT<TQUsageError>(3982, fn);
    if (hasBeenAddedOrRetrieved(pPLink->getTarget()) == 0) vloRaiseKYT<TQUsageError>(3982, fn);
    if (pPLink->getLinkDDO() != nullptr && hasBeenAddedOrRetrieved(pPLink->getLinkDDO()) == 0)
        vloRaiseKYT<TQUsageError>(3984, fn);
    _exit("enforceLinkedDDOsMustAlreadyBeAdded", "PLink* pPLink", args);
}

int PLinkCRUDKYT::hasBeenAddedOrRetrieved(TQDDO* ddo) {
    auto args = [&] { return obj2String(ddo); };
    _enter("hasBeenAddedOrRetrieved", "TQDDO* ddo", args);
    const TQPid* pid = ddo != nullptr ? ddo->getPidObject() : nullptr;
    int answer = pid != nullptr && const_cast<TQPid*>(pid)->getPrimaryId().length() > 0 ? 1 : 0;
    _exit("hasBeenAddedOrRetrieved", "TQDDO* ddo", args, obj2String(answer), "TQBoolean hasBeenAddedOrRetrieved");
    return answer;
}

int PLinkCRUDKYT::validateLink(TQDDO* sourceDDO, TQDDO* targetDDO, TQString linkTypeName) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(sourceDDO) + "," + obj2String(targetDDO) + "," + linkTypeName; };
    const char* sig = "TQDDO* sourceDDO, TQDDO* targetDDO, TQString linkTypeName";
    const char* fn = "PLinkCRUDKYT::validateLink";
    _enter("validateLink", sig, args);
    if (sourceDDO == nullptr) vloRaiseKYT<TQDatastoreError>(5141, fn);
    if (targetDDO == nullptr) vloRaiseKYT<TQDatastoreError>(5142, fn);
    if (linkTypeName.length() == 0) vloRaiseKYT<TQDatastoreError>(5144, fn);
    if (isRoot(sourceDDO) == 0) vloRaiseKYT<TQDatastoreError>(5139, fn);
    if (isRoot(targetDDO) == 0) vloRaiseKYT<TQDatastoreError>(5140, fn);
    if (plinks::pidOf(sourceDDO)->getItemId() == plinks::pidOf(targetDDO)->getItemId())
        vloRaiseKYT<TQDatastoreError>(5143, fn);
    if (linkTypeName == TQString("TQFolder") && static_cast<long>(sourceDDO->getPropertyByName("semantic-type")) != 2)
        vloRaiseKYT<TQDatastoreError>(5145, fn);
    _exit("validateLink", sig, args, TQString("TRUE"), "TQBoolean isValid");
    return 1;
}

void PLinkCRUDKYT::createAddedLinks(TQDDO* ddo) {
    _forDDO("createAddedLinks", ddo, [&] { createAddedLinks(ddo, DIRECTION_ALL); });
}

// Only the records sent are cleared: additions of the other direction stay
// pending for their own write.
void PLinkCRUDKYT::createAddedLinks(TQDDO* ddo, int direction) {
    if (debugMode != 0) debugPrint("Creating Added Links...");
    plinks::Owned added(getLinkChanges(ddo, direction, CHANGE_ADDED));
    plinks::Borrowed toSend(validatePLinks(added.get()));
    performLinkingOrUnlinking(toSend.get());
    _clearSent(ddo, toSend.get());
    if (debugMode != 0) debugPrint("Created Added Links.");
}

void PLinkCRUDKYT::deleteRemovedLinks(TQDDO* ddo) {
    _forDDO("deleteRemovedLinks", ddo, [&] { deleteRemovedLinks(ddo, DIRECTION_ALL); });
}

void PLinkCRUDKYT::deleteRemovedLinks(TQDDO* ddo, int direction) {
    if (debugMode != 0) debugPrint("Deleting Removed Links...");
    plinks::Owned removed(getLinkChanges(ddo, direction, CHANGE_REMOVED));
    performLinkingOrUnlinking(removed.get());
    _clearSent(ddo, removed.get());
    if (debugMode != 0) debugPrint("Deleted Removed Links.");
}

void PLinkCRUDKYT::deleteAllLinksThatUseDDO(TQDDO* ddo) {
    _forDDO("deleteAllLinksThatUseDDO", ddo, [&] { deleteAllLinksThatUseDDO(ddo, DIRECTION_ALL); });
}

void PLinkCRUDKYT::deleteOnlyInboundLinksThatUseDDO(TQDDO* ddo) {
    _forDDO("deleteOnlyInboundLinksThatUseDDO", ddo, [&] { deleteAllLinksThatUseDDO(ddo, DIRECTION_INBOUND); });
}

void PLinkCRUDKYT::deleteOnlyOutboundLinksThatUseDDO(TQDDO* ddo) {
    _forDDO("deleteOnlyOutboundLinksThatUseDDO", ddo, [&] { deleteAllLinksThatUseDDO(ddo, DIRECTION_OUTBOUND); });
}

void PLinkCRUDKYT::deleteAllLinksThatUseDDO(TQDDO* ddo, int direction) {
    const char* fn = "PLinkCRUDKYT::deleteAllLinksThatUseDDO";
    if (debugMode != 0) debugPrint("Deleting All Links That Use DDO...");
    _logDebug("   Deleting all links that use the specified DDO...");
    if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nDDO object is null.");
    plinks::Borrowed links(getLinkObjects(ddo, direction));
    for (unsigned long i = 0; links && i < links->size(); ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
        unsigned short id = ddo->dataId("LINK", link->getTypeName());
        if (id == 0) continue;
        TQString source = plinks::endId(link->getSource(), 5141, "\nTQPidKYT object for source ddo does not exist.", fn);
        TQString target = plinks::endId(link->getTarget(), 5142, "\nTQPidKYT object for target ddo does not exist.", fn);
        if (debugMode != 0) debugPrint(TQString("Removing link ") + PLink::toString(link) + " from DDO...");
        _logDebug(TQString("   Removing Link '") + PLink::toString(link) + "'...)");
        auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
        if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLinkCollection for ddo does not exist.");
        std::unique_ptr<tqIterator> it(collection->createIterator());
        if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator of TQLinkCollection is not created.");
        while (it->more()) {
            TQAny* element = it->next();
            TQLink* held = element != nullptr ? static_cast<TQLink*>(static_cast<void*>(*element)) : nullptr;
            if (held == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\n Link in TQLinkCollection does not exist.");
            TQString s = plinks::endId(held->getSource(), 5141, kSourcePid, fn);
            TQString t = plinks::endId(held->getTarget(), 5142, kTargetPid, fn);
            if (s == source && t == target) {
                // The removal record keeps a copy; the element was the
                // collection's and goes with it.
                collection->removeElementAt(*it);
                delete held;
                break;
            }
        }
    }
    deleteRemovedLinks(ddo);
    if (debugMode != 0) debugPrint("Deleted All Links That Use DDO.");
}

void PLinkCRUDKYT::removeLinkObjectsFromDDO(TQDDO* ddo, int direction) {
    const char* fn = "PLinkCRUDKYT::removeLinkObjectsFromDDO";
    plinks::Borrowed links(getLinkObjects(ddo, direction));
    // Read every entry first: removing one may delete another that the
    // list still names (a link from the item to itself).
    struct Key {
        TQString source, target, type;
    };
    std::vector<Key> keys;
    for (unsigned long i = 0; links && i < links->size(); ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\n Link in PVector does not exist.");
        keys.push_back({plinks::endId(link->getSource(), 5141, kSourcePid, fn),
                        plinks::endId(link->getTarget(), 5142, kTargetPid, fn), link->getTypeName()});
    }
    for (const Key& k : keys) removeLinkFromDDOWithoutTracking(ddo, k.source, k.target, k.type);
}

void PLinkCRUDKYT::printAllLinks(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo); };
    _enter("printAllLinks", "TQDDO* ddo", args);
    plinks::Owned records;
    plinks::Borrowed links(getLinkObjects(ddo));
    for (unsigned long i = 0; links && i < links->size(); ++i)
        records.add(new PLink(static_cast<TQLink*>((*links)[i]), 0));
    _exit("printAllLinks", "TQDDO* ddo", args);
}

void PLinkCRUDKYT::printLink(TQLink* link) {
    TQString text = getLinkDescription(link);
    std::fputs(static_cast<const char*>(text), stdout);
    std::fflush(stdout);
}

TQString PLinkCRUDKYT::getLinkDescription(TQLink* link) { return PLink::toString(link); }
