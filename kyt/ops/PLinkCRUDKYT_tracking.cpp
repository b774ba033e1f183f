// Links in a DDO's link collections: putting them in and taking them out,
// with or without a pending change, and reading the pending changes back as
// PLink records by kind and direction.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "PItemTrack.h"
#include "PLinkSupportKYT.h"
#include "PMutexWrapper.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQSequentialIterator.h"


namespace {

constexpr const char* kNoCollection = "\nTQLinkCollection Object for ddo does not exist.";
constexpr const char* kSourcePid = "\nTQPidKYT object for source ddo does not exist.";
constexpr const char* kTargetPid = "\nTQPidKYT object for target ddo does not exist.";

TQLink* linkOf(TQAny* element) {
    if (element == nullptr) return nullptr;
    return static_cast<TQLink*>(static_cast<void*>(*element));
}

// A DDO's items in name space "LINK" by name, read in one walk over its
// items: looking each link type up with dataId searched every item for
// every type, a cost that grew with the square of the number of link
// collections. With no type to look up, the DDO is not read at all.
class LinkItems {
public:
    LinkItems(TQDDO* ddo, long types) {
        if (types <= 0) return;
        long count = 0;
        std::unique_ptr<unsigned short[]> ids(ddo->dataIdsByNameSpace("LINK", count));
        _items.reserve(static_cast<std::size_t>(count));
        for (long k = 0; k < count; ++k) _items.push_back({ddo->getDataName(ids[k]), ids[k]});
        // The ids come in ascending order and a stable sort keeps it among
        // equal names: the first of them is the one dataId finds.
        std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return before(a.name, b.name); });
    }

    // What dataId("LINK", name) gives.
    unsigned short id(const char* name) const {
        auto at = std::lower_bound(_items.begin(), _items.end(), name,
                                   [](const Item& item, const char* wanted) { return before(item.name, wanted); });
        return at != _items.end() && std::strcmp(at->name, name) == 0 ? at->id : 0;
    }

private:
    struct Item {
        TQString name;
        unsigned short id;
    };
    // Names compare as the C texts dataId compares.
    static bool before(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

    std::vector<Item> _items;
};

}  // namespace

PVector* PLinkCRUDKYT::getLinkChanges(TQDDO* ddo, int direction, int change) {
    auto args = [&] { return obj2String(ddo) + ",direction=" + constantName(direction) + ",change=" + constantName(change); };
    _enter("getLinkChanges", "TQDDO* ddo, int direction, int change", args);
    if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getLinkChanges", "\nDDO object is null.");
    if (debugMode != 0) debugPrint(TQString("Getting Link Changes of type = ") + TQString(static_cast<long>(change)) + " and direction = " +
               TQString(static_cast<long>(direction)) + "...");
    plinks::Owned result;
    long count = 0;
    std::unique_ptr<TQString[]> names(_def()->listLinkTypeNames(count));
    const LinkItems items(ddo, count);
    for (long n = 0; n < count; ++n) {
        const TQString& name = names[n];
        if (debugMode != 0) debugPrint(TQString("Checking for DDO collection for LinkTypeName = ") + name);
        _logDebug(TQString("   Checking DDO for the link collection of type '") + name + "'...");
        unsigned short id = items.id(name);
        if (id == 0) {
            if (debugMode != 0) debugPrint(TQString("No links of link type ") + name + " in this DDO.");
            _logDebug(TQString("   No links of type '") + name + "' found in this DDO...");
            continue;
        }
        auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
        if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getLinkChanges", kNoCollection);
        // Every record of the kind becomes a PLink; those of the other
        // direction are deleted here, not left behind.
        plinks::Owned all(getPLinksFromCollection(collection, change));
        plinks::Borrowed wanted(getOnlyPLinksOfDirection(ddo, all.get(), direction));
        // The kept records are a subsequence of all of them, in order: move
        // them over, and the list `all` deletes the rest.
        PVector* from = all.get();
        unsigned long next = 0;
        for (unsigned long i = 0; i < wanted->size(); ++i) {
            auto* record = static_cast<PLink*>((*wanted)[i]);
            if (record == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getLinkChanges");
            while (next < from->size() && (*from)[next] != record) ++next;
            if (next == from->size()) break;
            result.add(record);
            from->replace(nullptr, static_cast<long>(next++));
        }
    }
    if (debugMode != 0) debugPrint(TQString("Got Link Changes of type = ") + TQString(static_cast<long>(change)) + " and direction = " +
               TQString(static_cast<long>(direction)) + linksToString(result.get()));
    if (log->isEnabled_debug()) {
        log->debug(TQString("Link Changes Found of change type '") + constantName(change) + "' and direction '" +
                   constantName(direction) + "'");
        log->debug(linksToString(result.get()));
    }
    PVector* out = result.release();
    _exit("getLinkChanges", "TQDDO* ddo, int direction, int change", args, obj2String(out), "PVector* pPLinks");
    return out;
}

PVector* PLinkCRUDKYT::getPLinksFromCollection(TQLinkCollection* collection, int change) {
    auto args = [&] { return obj2String(collection) + ",change=" + constantName(change); };
    _enter("getPLinksFromCollection", "TQLinkCollection* collection, int change", args);
    if (collection == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getPLinksFromCollection");
    tqCollection* tracking = collection->listTracking();
    if (tracking == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getPLinksFromCollection");
    std::unique_ptr<tqIterator> it(tracking->createIterator());
    if (!it)
        vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getPLinksFromCollection", "\nIterator for tqCollection is not created.");
    // One walk over the list, in three steps a few records apart: a
    // record is asked for as soon as its list cell gives it, its link when
    // the record has had time to arrive, and its PLink is made when the
    // link has too. The waits on the records and on links strewn across
    // the application's heap overlap with the work on the records between,
    // and every record is read while it is still near.
    constexpr std::size_t kRecordAhead = 4;
    constexpr std::size_t kLinkAhead = 8;
    constexpr std::size_t kRing = 16;
    static_assert(kRecordAhead + kLinkAhead < kRing && (kRing & (kRing - 1)) == 0);
    PItemTrack* ring[kRing];
    plinks::Owned result;
    auto make = [&](PItemTrack* track) {
        const char kind = track->getAction();
        auto* link = static_cast<TQLink*>(track->getObject());
        if (kind == 'a' && (change == CHANGE_ADDED || change == CHANGE_ALL)) result.add(new PLink(link, 1));
        else if (kind == 'r' && (change == CHANGE_REMOVED || change == CHANGE_ALL)) result.add(new PLink(link, 2));
    };
    auto askLink = [](PItemTrack* track) {
        if (auto* link = static_cast<const char*>(track->getObject())) {
            __builtin_prefetch(link);
            __builtin_prefetch(link + 64);
        }
    };
    std::size_t taken = 0;
    while (it->more()) {
        TQAny* element = it->next();
        auto* track = element != nullptr ? static_cast<PItemTrack*>(static_cast<void*>(*element)) : nullptr;
        if (track == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getPLinksFromCollection",
                                    "\nPCollItemNode does not exist intqCollection.");
        if (change != CHANGE_ADDED && change != CHANGE_REMOVED && change != CHANGE_ALL)
            vloRaiseKYT<TQUsageError>(3854, "PLinkCRUDKYT::getPLinksFromCollection");
        __builtin_prefetch(track);
        ring[taken % kRing] = track;
        ++taken;
        if (taken > kRecordAhead) askLink(ring[(taken - 1 - kRecordAhead) % kRing]);
        if (taken > kRecordAhead + kLinkAhead) make(ring[(taken - 1 - kRecordAhead - kLinkAhead) % kRing]);
    }
    // The last records of the walk.
    for (std::size_t i = taken > kRecordAhead ? taken - kRecordAhead : 0; i < taken; ++i) askLink(ring[i % kRing]);
    for (std::size_t i = taken > kRecordAhead + kLinkAhead ? taken - kRecordAhead - kLinkAhead : 0; i < taken; ++i)
        make(ring[i % kRing]);
    if (debugMode != 0) debugPrint(TQString("Found Changed (") + TQString(static_cast<long>(change)) + ") Link: " + linksToString(result.get()));
    PVector* out = result.release();
    _exit("getPLinksFromCollection", "TQLinkCollection* collection, int change", args, obj2String(out), "PVector* pPLinks");
    return out;
}

PVector* PLinkCRUDKYT::getOnlyPLinksOfDirection(TQDDO* ddo, PVector* unfilteredPLinks, int direction) {
    auto args = [&] { return obj2String(ddo) + "," + obj2String(unfilteredPLinks) + ",direction=" + constantName(direction); };
    _enter("getOnlyPLinksOfDirection", "TQDDO* ddo, PVector* unfilteredPLinks, int direction", args);
    if (debugMode != 0) debugPrint(TQString("Getting only PLinks of direction ") + TQString(static_cast<long>(direction)) + " from list: " +
               linksToString(unfilteredPLinks));
    plinks::Borrowed result(new PVector(10, 10));
    for (unsigned long i = 0; unfilteredPLinks != nullptr && i < unfilteredPLinks->size(); ++i) {
        auto* record = static_cast<PLink*>((*unfilteredPLinks)[i]);
        if (record == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::getOnlyPLinksOfDirection");
        bool take = direction == DIRECTION_ALL || (direction == DIRECTION_INBOUND && isInbound(record->getSource(), ddo)) ||
                    (direction == DIRECTION_OUTBOUND && isOutbound(record->getSource(), ddo));
        if (take) plinks::append(result.get(), record);
    }
    if (debugMode != 0) debugPrint(TQString("Got only PLinks of direction ") + TQString(static_cast<long>(direction)) + " from list: " +
               linksToString(result.get()));
    _exit("getOnlyPLinksOfDirection", "TQDDO* ddo, PVector* unfilteredPLinks, int direction", args,
          obj2String(result.get()), "PVector* pPLinks");
    return result.release();
}

int PLinkCRUDKYT::isOutbound(TQDDO* linkSourceDDO, TQDDO* ddoToCheck) {
    TQPidKYT* source = plinks::pidOf(linkSourceDDO);
    if (source == nullptr) vloRaiseKYT<TQUsageError>(3856, "PLinkCRUDKYT::isOutbound");
    TQPidKYT* other = plinks::pidOf(ddoToCheck);
    if (other == nullptr) vloRaiseKYT<TQUsageError>(3856, "PLinkCRUDKYT::isOutbound");
    return source->getItemId() == other->getItemId() ? 1 : 0;
}

int PLinkCRUDKYT::isInbound(TQDDO* linkSourceDDO, TQDDO* ddoToCheck) {
    return isOutbound(linkSourceDDO, ddoToCheck) ? 0 : 1;
}

TQString PLinkCRUDKYT::getDDOid(TQDDO* ddo) {
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (pid == nullptr) vloRaiseKYT<TQUsageError>(3856, "PLinkCRUDKYT::getDDOid");
    return pid->getItemId();
}

void PLinkCRUDKYT::clearLinkChanges(TQDDO* ddo, int change) {
    auto args = [&] { return obj2String(ddo) + ",change=" + constantName(change); };
    _enter("clearLinkChanges", "TQDDO* ddo, int change", args);
    if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::clearLinkChanges", "\nDDO object is null.");
    if (debugMode != 0) debugPrint(TQString("Clearing Link Changes for change ") + TQString(static_cast<long>(change)) + "...");
    long count = 0;
    std::unique_ptr<TQString[]> names(_def()->listLinkTypeNames(count));
    // Every type's collection is found, and asked for, before the first is
    // cleared: the collections lie apart on the heap, and clearing them one
    // after the other waited for each in turn.
    const LinkItems items(ddo, count);
    // Only asked for: a value that is no collection raises below, in its
    // turn, after the collections before it are cleared.
    std::vector<unsigned short> ids(static_cast<std::size_t>(count));
    const unsigned short values = ddo->dataCount();
    for (long n = 0; n < count; ++n) {
        ids[n] = items.id(names[n]);
        if (ids[n] == 0 || ids[n] > values) continue;
        const TQAny& value = ddo->dataValue(ids[n]);
        if (value.typeCode() != TQAny::tc_collection || value.value() == nullptr) continue;
        for (std::size_t at = 0; at < sizeof(TQLinkCollection); at += 64)
            __builtin_prefetch(static_cast<const char*>(value.value()) + at);
    }
    for (long n = 0; n < count; ++n) {
        const TQString& name = names[n];
        if (ids[n] == 0) {
            if (debugMode != 0) debugPrint(TQString("No changes to be cleared for links of link type.") + name + " in this DDO.");
            _logDebug("   No changes to be cleared for links of this type..");
            continue;
        }
        auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, ids[n]));
        if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::clearLinkChanges", kNoCollection);
        if (debugMode != 0) debugPrint(TQString("Clearing changes in collection for LinkTypeName = ") + name);
        if (log != nullptr && log->isEnabled_debug())
            _logDebug(TQString("   Clearning changes in collection for LinkTypeName = '") + name + "'...");
        clearChangesInCollection(collection, change);
    }
    if (debugMode != 0) debugPrint(TQString("Cleared Link Changes for change ") + TQString(static_cast<long>(change)) + ".");
    _exit("clearLinkChanges", "TQDDO* ddo, int change", args);
}

short PLinkCRUDKYT::createNewLinkCollection(TQDDO* ownerDDO, TQString linkTypeName) {
    auto args = [&] { return obj2String(ownerDDO) + "," + linkTypeName; };
    _enter("createNewLinkCollection", "TQDDO* ownerDDO, TQString linkTypeName", args);
    if (debugMode != 0) debugPrint(TQString("Creating new link collection of link type ") + linkTypeName + ".");
    if (ownerDDO->propertyId("islinked") == 0) ownerDDO->addProperty("islinked", TQAny(1));
    unsigned short id = ownerDDO->dataId("LINK", linkTypeName);
    if (id == 0) id = ownerDDO->addData("LINK", static_cast<const char*>(linkTypeName));
    unsigned short typeId = ownerDDO->dataPropertyId(id, "type");
    if (typeId != 0) ownerDDO->setDataProperty(id, typeId, TQAny(static_cast<unsigned short>(1071)));
    else ownerDDO->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1071)));
    auto collection = std::make_unique<TQLinkCollection>();
    ownerDDO->setData(id, TQAny(static_cast<tqCollection*>(collection.get())));
    collection.release();
    if (debugMode != 0) debugPrint(TQString("Created new link collection of link type ") + linkTypeName + ". Dataid = " +
               TQString(static_cast<long>(id)) + ".");
    _logDebug(TQString("   Created new link collection of for link type '") + linkTypeName + "'.  Dataid = '" +
              TQString(static_cast<long>(id)) + "'");
    _exit("createNewLinkCollection", "TQDDO* ownerDDO, TQString linkTypeName", args, TQString(static_cast<long>(id)),
          "short dataId");
    return static_cast<short>(id);
}

namespace {

TQLinkCollection* collectionFor(PLinkCRUDKYT& worker, TQDDO* owner, const TQString& name, const char* function) {
    unsigned short id = owner->dataId("LINK", name);
    if (id == 0) id = static_cast<unsigned short>(worker.createNewLinkCollection(owner, name));
    auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(owner, id));
    if (collection == nullptr) {
        worker.createNewLinkCollection(owner, name);
        collection = static_cast<TQLinkCollection*>(plinks::collectionAt(owner, id));
        if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, function, kNoCollection);
    }
    return collection;
}

}  // namespace

void PLinkCRUDKYT::addLinkToDDO(TQDDO* ownerDDO, TQLink* linkToAdd) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ownerDDO) + "," + obj2String(linkToAdd); };
    _enter("addLinkToDDO", "TQDDO* ownerDDO, TQLink* linkToAdd", args);
    plinks::requireArgs(ownerDDO, linkToAdd, "PLinkCRUDKYT::addLinkToDDO");
    TQLinkCollection* collection = collectionFor(*this, ownerDDO, linkToAdd->getTypeName(), "PLinkCRUDKYT::addLinkToDDO");
    collection->addElement(TQAny(static_cast<void*>(linkToAdd)));
    _exit("addLinkToDDO", "TQDDO* ownerDDO, TQLink* linkToAdd", args);
}

void PLinkCRUDKYT::addLinkToDDOWithoutTracking(TQDDO* ownerDDO, TQLink* linkToAdd) {
    auto args = [&] { return obj2String(ownerDDO) + "," + obj2String(linkToAdd); };
    _enter("addLinkToDDOWithoutTracking", "TQDDO* ownerDDO, TQLink* linkToAdd", args);
    TQLinkCollection* collection =
        collectionFor(*this, ownerDDO, linkToAdd->getTypeName(), "PLinkCRUDKYT::addLinkToDDOWithoutTracking");
    collection->setTracking(0);
    try {
        collection->addElement(TQAny(static_cast<void*>(linkToAdd)));
    } catch (...) {
        collection->setTracking(1);
        throw;
    }
    collection->setTracking(1);
    _exit("addLinkToDDOWithoutTracking", "TQDDO* ownerDDO, TQLink* linkToAdd", args);
}

void PLinkCRUDKYT::removeLinkFromDDO(TQDDO* ddo, TQLink* tqlinkToRemove) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo) + "," + obj2String(tqlinkToRemove); };
    _enter("removeLinkFromDDO", "TQDDO* ddo, TQLink* tqlinkToRemove", args);
    plinks::requireArgs(ddo, tqlinkToRemove, "PLinkCRUDKYT::removeLinkFromDDO");
    const char* fn = "PLinkCRUDKYT::removeLinkFromDDO";
    TQString type = tqlinkToRemove->getTypeName();
    unsigned short id = ddo->dataId("LINK", type);
    if (id == 0) {
        _logDebug(TQString(" - PLinkCRUDKYT::removeLinkFromDDO: No links of type '") + type +
                  "' found in the DDO.  No TQLinkCollection exists for that type.");
        _exit("removeLinkFromDDO", "TQDDO* ddo, TQLink* tqlinkToRemove", args);
        return;
    }
    if (debugMode != 0) debugPrint(TQString("Removing link ") + PLink::toString(tqlinkToRemove) + " from DDO...");
    TQString source = plinks::endId(tqlinkToRemove->getSource(), 5141, kSourcePid, fn);
    TQString target = plinks::endId(tqlinkToRemove->getTarget(), 5142, kTargetPid, fn);
    auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
    if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, kNoCollection);
    if (collection->cardinality() > 0) {
        std::unique_ptr<tqIterator> it(collection->createIterator());
        if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator for TQLinkCollection is not created.");
        while (it->more()) {
            TQLink* link = linkOf(it->next());
            if (link == nullptr)
                vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLink object for TQLinkCollection is not created.");
            TQString s = plinks::endId(link->getSource(), 5141, kSourcePid, fn);
            TQString t = plinks::endId(link->getTarget(), 5142, kTargetPid, fn);
            if (s == source && t == target) {
                // The collection owned the element: a link matched by its
                // ends alone goes; the caller's own link goes back to it.
                collection->removeElementAt(*it);
                if (link != tqlinkToRemove) delete link;
                break;
            }
        }
    }
    _exit("removeLinkFromDDO", "TQDDO* ddo, TQLink* tqlinkToRemove", args);
}

void PLinkCRUDKYT::removeLinkFromDDOWithoutTracking(TQDDO* ddo, TQString sourceItemId, TQString targetItemId,
                                                    TQString linkName) {
    _removeUntracked(ddo, sourceItemId, targetItemId, linkName);
}

// The link deleted here takes any pending record of its own with it (an
// untracked removal drops the records of the object), so no record is left
// pointing at freed memory.
TQLink* PLinkCRUDKYT::_removeUntracked(TQDDO* ddo, const TQString& sourceItemId, const TQString& targetItemId,
                                       const TQString& linkName) {
    auto args = [&] { return obj2String(ddo) + "," + sourceItemId + "," + targetItemId + "," + linkName; };
    const char* sig = "TQDDO* ddo, TQString sourceItemId, TQString targetItemId, TQString linkName";
    const char* fn = "PLinkCRUDKYT::removeLinkFromDDOWithoutTracking";
    _enter("removeLinkFromDDOWithoutTracking", sig, args);
    if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nDDO object is null.");
    unsigned short id = ddo->dataId("LINK", linkName);
    if (id == 0) {
        _logDebug(" - PLinkCRUDKYT::removeLinkFromDDOWithoutTracking: Link collection for this link type not found in "
                  "the DDO.  Since it does not exist in the DDO, nothing needs to be removed.  Returning.");
        _exit("removeLinkFromDDOWithoutTracking", sig, args);
        return nullptr;
    }
    auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
    if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLinkCollection for ddo does not exist.");
    TQLink* removed = nullptr;
    if (collection->cardinality() > 0) {
        std::unique_ptr<tqIterator> it(collection->createIterator());
        if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator for TQLinkCollection is not created.");
        while (it->more()) {
            TQLink* link = linkOf(it->next());
            if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLink in TQLinkCollection does not exist.");
            TQString s = plinks::endId(link->getSource(), 5141, kSourcePid, fn);
            TQString t = plinks::endId(link->getTarget(), 5142, kTargetPid, fn);
            if (s == sourceItemId && t == targetItemId) {
                collection->setTracking(0);
                collection->removeElementAt(*it);
                collection->setTracking(1);
                delete link;
                removed = link;
                break;
            }
        }
    }
    _exit("removeLinkFromDDOWithoutTracking", sig, args);
    return removed;
}

void PLinkCRUDKYT::removeLinksFromOtherDDOsWithoutTracking(TQDDO* ddo) {
    auto args = [&] { return obj2String(ddo); };
    const char* fn = "PLinkCRUDKYT::removeLinksFromOtherDDOsWithoutTracking";
    _enter("removeLinksFromOtherDDOsWithoutTracking", "TQDDO* ddo", args);
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQPidKYT object does not exist in ddo.");
    const TQString myId = pid->getItemId();
    plinks::Borrowed links(getLinkObjects(ddo, DIRECTION_ALL));
    // A self-link removed from this DDO's own collection is deleted there;
    // its entry further down the list must not be read again.
    std::unordered_set<TQLink*> deleted;
    for (unsigned long i = 0; links && i < links->size(); ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (link == nullptr) vloRaiseKYT<TQDatastoreError>(5372, fn);
        if (deleted.count(link) != 0) continue;
        TQString srcId = plinks::endId(link->getSource(), 5141, kSourcePid, fn);
        TQString tgtId = plinks::endId(link->getTarget(), 5142, kTargetPid, fn);
        TQDDO* other = plinks::ddoOf(srcId == myId ? link->getTarget() : link->getSource());
        if (other == nullptr) vloRaiseKYT<TQDatastoreError>(srcId == myId ? 5142 : 5141, fn);
        TQLink* gone = _removeUntracked(other, srcId, tgtId, link->getTypeName());
        if (gone != nullptr) deleted.insert(gone);
    }
    _exit("removeLinksFromOtherDDOsWithoutTracking", "TQDDO* ddo", args);
}

int PLinkCRUDKYT::linkExistsInDDO(TQDDO* ddo, PLink* pPLink) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo) + "," + obj2String(pPLink); };
    _enter("linkExistsInDDO", "TQDDO* ddo, PLink* pPLink", args);
    const char* fn = "PLinkCRUDKYT::linkExistsInDDO";
    plinks::requireArgs(ddo, pPLink, fn);
    if (debugMode != 0) debugPrint("Determining if a link exists in the specified DDO...");
    TQString source = plinks::endId(pPLink->getSource(), 5141, kSourcePid, fn);
    TQString target = plinks::endId(pPLink->getTarget(), 5142, kTargetPid, fn);
    int found = 0;
    unsigned short id = ddo->dataId("LINK", pPLink->getLinkTypeName());
    if (id != 0) {
        auto* collection = static_cast<TQLinkCollection*>(plinks::collectionAt(ddo, id));
        if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLinkCollection for ddo does not exist.");
        if (collection->cardinality() > 0) {
            std::unique_ptr<tqIterator> it(collection->createIterator());
            if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator for TQLinkCollection is not created.");
            while (found == 0 && it->more()) {
                TQLink* link = linkOf(it->next());
                if (link == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLink in TQLinkCollection does not exist.");
                TQString s = plinks::endId(link->getSource(), 5141, kSourcePid, fn);
                TQString t = plinks::endId(link->getTarget(), 5142, kTargetPid, fn);
                if (s == source && t == target) found = 1;
            }
        }
    }
    _exit("linkExistsInDDO", "TQDDO* ddo, PLink* pPLink", args, obj2String(found), "TQBoolean linkExists");
    return found;
}
