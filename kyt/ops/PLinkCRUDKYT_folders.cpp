// Folder membership: memberships written straight to the server, members
// added and removed in memory and written when the folder item is created,
// updated or moved, the reads, and the dumps to standard output.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PItemTrack.h"
#include "PLinkSupportKYT.h"
#include "PMutexWrapper.h"
#include "PPrefetch.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAny.h"
#include "TQFolder.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"

using plinks::requireArgs;

namespace {

void print(int indent, const TQString& text) {
    std::string line(static_cast<size_t>(indent), ' ');
    line += static_cast<const char*>(text);
    std::puts(line.c_str());
}

// Null comes back for a null element and also for an object that is not a TQDDO, so callers need a
// single test, which they turn into 3854.
TQDDO* memberOf(TQAny* element) {
    if (element == nullptr) return nullptr;
    return dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*element));
}

// Adds to `list` the unlinking of every member of `folder` from `kytFolder`;
// `noIterator` is the detail of 3854 when the folder gives no iterator.
void addMemberUnlinks(plinks::Owned& list, TQDDO* kytFolder, tqCollection* folder, const char* noIterator,
                      const char* fn) {
    // The list is complete before the caller sends it: a folder with one unusable member raises
    // here, while none of its members has been unlinked yet. The unique_ptr frees the iterator on
    // that path too.
    std::unique_ptr<tqIterator> it(folder->createIterator());
    if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, noIterator);
    while (it->more()) {
        TQDDO* member = memberOf(it->next());
        if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
        // Action 2 unlinks and action 1 links, the same codes getKYTFolderChanges derives from the
        // tracking records.
        list.add(new PLink(kytFolder, member, nullptr, "TQFolder", 2));
    }
}

}  // namespace

// The folder's collection: a missing data item is 5047 (a usage error where
// the operation says so), a null value 3854.
tqCollection* PLinkCRUDKYT::_folderOf(TQDDO* folder, const char* function, bool usageError) {
    // dataId answers 0 for a name the DDO does not have, which tells a DDO that is no folder from
    // a folder item whose value is null. `usageError` picks the exception class for the first
    // case; the second is a TQDatastoreError either way. The returned collection stays with the
    // DDO.
    unsigned short id = folder->dataId("ATTR", "TQFolder");
    if (id == 0) {
        if (usageError) vloRaiseKYT<TQUsageError>(5047, function);
        vloRaiseKYT<TQDatastoreError>(5047, function);
    }
    tqCollection* collection = plinks::collectionAt(folder, id);
    if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, function, "\nTQFolder does not exist in ddo.");
    return collection;
}

// Sends a list of one link and leaves the holder's TQFolder in memory alone, so neither its
// members nor its tracking records show the new membership. addObjectToKYTFolder is the
// counterpart that works in memory and is written later.
void PLinkCRUDKYT::createKYTFolderRelationship(TQDDO* holder, TQDDO* object) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("holder=") + obj2String(holder) + ", object=" + obj2String(object); };
    _enter("createKYTFolderRelationship", "TQDDO* holder, TQDDO* object", args);
    requireArgs(holder, object, "PLinkCRUDKYT::createKYTFolderRelationship");
    plinks::Owned list;
    list.add(new PLink(holder, object, nullptr, "TQFolder", 1));
    // The validated vector points at links that `list` still owns. It is declared after `list` and
    // so destroyed before it, and it deletes the vector without the links; owning them twice would
    // delete them twice.
    plinks::Borrowed validated(validatePLinks(list.get()));
    performLinkingOrUnlinking(validated.get());
    _exit("createKYTFolderRelationship", "TQDDO* holder, TQDDO* object", args);
}

void PLinkCRUDKYT::deleteKYTFolderRelationship(TQDDO* holder, TQDDO* object) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("holder=") + obj2String(holder) + ", object=" + obj2String(object); };
    _enter("deleteKYTFolderRelationship", "TQDDO* holder, TQDDO* object", args);
    requireArgs(holder, object, "PLinkCRUDKYT::deleteKYTFolderRelationship");
    plinks::Owned list;
    list.add(new PLink(holder, object, nullptr, "TQFolder", 2));
    performLinkingOrUnlinking(list.get());
    _exit("deleteKYTFolderRelationship", "TQDDO* holder, TQDDO* object", args);
}

// Takes the members from `tqFolder`, which need not be the collection that `kytFolder` holds, and
// unlinks them from `kytFolder`. `tqFolder` is just read here and keeps its elements and records.
// Without members an empty list is still passed on.
void PLinkCRUDKYT::deleteKYTFolderRelationships(TQDDO* kytFolder, TQFolder* tqFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder) + ",object=" + obj2String(tqFolder); };
    const char* fn = "PLinkCRUDKYT::deleteKYTFolderRelationships";
    _enter("deleteKYTFolderRelationships", "TQDDO* kytFolder, TQFolder* tqFolder", args);
    requireArgs(kytFolder, tqFolder, fn);
    plinks::Owned list;
    addMemberUnlinks(list, kytFolder, tqFolder, "\nIterator of TQFolder is not created.", fn);
    performLinkingOrUnlinking(list.get());
    _exit("deleteKYTFolderRelationships", "TQDDO* kytFolder, TQFolder* tqFolder", args);
}

// Any pending addition of a member goes with the member: the folder forgets
// the records of what leaves it untracked.
void PLinkCRUDKYT::removeAllMembersFromKYTFolder(TQDDO* kytFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder); };
    const char* fn = "PLinkCRUDKYT::removeAllMembersFromKYTFolder";
    _enter("removeAllMembersFromKYTFolder", "TQDDO* kytFolder", args);
    if (kytFolder == nullptr) vloRaiseCore<TQUsageError>(303, fn, "");
    auto* folder = dynamic_cast<TQFolder*>(_folderOf(kytFolder, fn, true));
    if (folder == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQFolder does not exist in ddo.");
    plinks::Owned list;
    addMemberUnlinks(list, kytFolder, folder, "\nIterator for TQFolder is not created.", fn);
    performLinkingOrUnlinking(list.get());
    if (debugMode != 0) debugPrint("Deleted KYT Folder Relationships.");
    // The server is written first, so a failed unlinking raises before this point and memory keeps
    // its members. Tracking is off while the folder is emptied: with it on, the removals would be
    // recorded, and a later updateKYTFolderRelationships would unlink members that are already
    // gone.
    folder->setTracking(0);
    folder->removeAllElements();
    folder->setTracking(1);
    if (debugMode != 0) debugPrint("Removed All Members From KYT Folder.");
    _exit("removeAllMembersFromKYTFolder", "TQDDO* kytFolder", args);
}

// Changes memory alone. The folder's tracking records the addition, and
// createAddedKYTFolderRelationships or updateKYTFolderRelationships later turns that record into a
// link on the server. The "TQFolder" data item must exist already, else 5047; just its collection
// is made on demand.
void PLinkCRUDKYT::addObjectToKYTFolder(TQDDO* holder, TQDDO* object) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("holder=") + obj2String(holder) + ", object=" + obj2String(object); };
    const char* fn = "PLinkCRUDKYT::addObjectToKYTFolder";
    _enter("addObjectToKYTFolder", "TQDDO* holder, TQDDO* object", args);
    requireArgs(holder, object, fn);
    unsigned short id = holder->dataId("ATTR", "TQFolder");
    if (id < 1) vloRaiseKYT<TQDatastoreError>(5047, fn);
    tqCollection* folder = plinks::collectionAt(holder, id);
    if (folder == nullptr) {
        // The unique_ptr holds the new folder until setData has returned, so a raise there frees
        // it. After the release the holder's data item has it, and `folder` goes on as a plain
        // pointer.
        auto made = std::make_unique<TQFolder>();
        holder->setData(id, TQAny(static_cast<tqCollection*>(made.get())));
        folder = made.release();
    }
    folder->addElement(TQAny(static_cast<tqDataObjectBase*>(object)));
    _exit("addObjectToKYTFolder", "TQDDO* holder, TQDDO* object", args);
}

// Finds the member by item id, not by address, so a DDO built separately for the same item removes
// it as well. The first match ends the search, which means one call takes out at most one element.
// A miss is logged and raises nothing.
void PLinkCRUDKYT::removeObjectFromKYTFolder(TQDDO* holder, TQDDO* objectToRemove) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("holder=") + obj2String(holder) + ", objectToRemove=" + obj2String(objectToRemove); };
    const char* fn = "PLinkCRUDKYT::removeObjectFromKYTFolder";
    _enter("removeObjectFromKYTFolder", "TQDDO* holder, TQDDO* objectToRemove", args);
    requireArgs(holder, objectToRemove, fn);
    if (debugMode != 0) debugPrint("Removing Object from KYT Document Model Folder...");
    TQPidKYT* pid = plinks::pidOf(objectToRemove);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQPidKYT does not exist in ddo.");
    const TQString key = pid->getItemId();
    tqCollection* folder = _folderOf(holder, fn, false);
    if (folder->cardinality() != 0) {
        std::unique_ptr<tqIterator> it(folder->createIterator());
        if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator for TQFolder is not created.");
        while (it->more()) {
            TQDDO* member = memberOf(it->next());
            if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
            TQPidKYT* memberPid = plinks::pidOf(member);
            if (memberPid == nullptr)
                vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQPidKYT object does not exist in ddo.");
            if (memberPid->getItemId() == key) {
                folder->removeElementAt(*it);
                if (debugMode != 0) debugPrint("Found and removed object.");
                _logDebug(" - PLinkCRUDKYT::removeObjectFromKYTFolder: Found and removed object.");
                _exit("removeObjectFromKYTFolder", "TQDDO* holder, TQDDO* objectToRemove", args);
                return;
            }
        }
    }
    if (debugMode != 0) debugPrint("Did NOT find object in KYT Folder.  Could not remove it.");
    _logDebug(" - PLinkCRUDKYT::removeObjectFromKYTFolder: Did NOT find object in folder.  Coulde not remove it.");
    _exit("removeObjectFromKYTFolder", "TQDDO* holder, TQDDO* objectToRemove", args);
}

// Translates tracking records into PLinks and leaves the records in place, so they can be read
// again until clearKYTFolderChanges drops them. The caller owns the vector and its links. A DDO
// without a folder item gives an empty vector; a folder item with a null value raises 3854.
PVector* PLinkCRUDKYT::getKYTFolderChanges(TQDDO* kytFolder, int change) {
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder) + ",change=" + constantName(change); };
    const char* fn = "PLinkCRUDKYT::getKYTFolderChanges";
    _enter("getKYTFolderChanges", "TQDDO* kytFolder, int change", args);
    if (kytFolder == nullptr) vloRaiseCore<TQUsageError>(303, fn, "");
    plinks::Owned list;
    unsigned short id = kytFolder->dataId("ATTR", "TQFolder");
    if (id != 0) {
        auto* folder = dynamic_cast<TQFolder*>(plinks::collectionAt(kytFolder, id));
        if (folder == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
        tqCollection* records = folder->listTracking();
        if (records == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
        const char* noIterator = "\nIterator of tqCollection is not created.";
        plinks::forEachElement<PItemTrack>(records, noIterator, fn, [&](PItemTrack* track) {
            if (change != CHANGE_ADDED && change != CHANGE_REMOVED && change != CHANGE_ALL)
                vloRaiseKYT<TQUsageError>(3854, fn);
            // Zero means the record is not wanted. With CHANGE_ADDED, an 'r' record fails the
            // first test by its letter and the second by `change`, stays at 0 and is skipped. With
            // CHANGE_ALL, an 'a' gives 1 and an 'r' gives 2. Records with another letter are
            // passed over.
            short action = 0;
            if (track->getAction() == 'a' && change != CHANGE_REMOVED) action = 1;
            if (track->getAction() == 'r' && change != CHANGE_ADDED) action = 2;
            if (action == 0) return;
            auto* object = static_cast<tqDataObjectBase*>(track->getObject());
            TQDDO* member = dynamic_cast<TQDDO*>(object);
            if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
            list.add(new PLink(kytFolder, member, nullptr, "TQFolder", action));
        });
    }
    if (log->isEnabled_debug()) {
        log->debug(TQString("Found Folder Changes of change type '") + constantName(change) + "':");
        log->debug(linksToString(list.get()));
    }
    // Hands the links over from `list` to `out`. Each slot becomes null right after its link is
    // appended, so the end of `list` does not delete what the caller now owns. The slot itself
    // remains, which keeps the size and the index valid.
    PVector* out = new PVector(10, 10);
    for (unsigned long i = 0; i < list.size(); ++i) {
        plinks::append(out, list.at(i));
        list.get()->replace(nullptr, static_cast<long>(i));
    }
    _exit("getKYTFolderChanges", "TQDDO* kytFolder, int change", args, obj2String(out), "PVector* pPLinks");
    return out;
}

// Forgets recorded changes but leaves the members in the folder. The writers call it once the
// changes have been sent; called earlier, it would lose changes the server does not have yet.
void PLinkCRUDKYT::clearKYTFolderChanges(TQDDO* kytFolder, int change) {
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder) + ",change=" + constantName(change); };
    _enter("clearKYTFolderChanges", "TQDDO* kytFolder, int change", args);
    const TQString number(static_cast<long>(change));
    if (debugMode != 0) debugPrint(TQString("Clearing KYT Folder Changes for change ") + number + "...");
    if (kytFolder == nullptr) vloRaiseCore<TQUsageError>(303, "PLinkCRUDKYT::clearKYTFolderChanges", "");
    unsigned short id = kytFolder->dataId("ATTR", "TQFolder");
    if (id != 0) {
        auto* folder = dynamic_cast<TQFolder*>(plinks::collectionAt(kytFolder, id));
        if (folder == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::clearKYTFolderChanges");
        clearChangesInCollection(folder, change);
    } else {
        if (debugMode != 0) debugPrint("No changes to be cleared for changes in TQFolder in this DDO.");
        _logDebug("   No changes to be cleared for changes in TQFolder in this DDO.  No such data item exists.");
    }
    if (debugMode != 0) debugPrint(TQString("Cleared KYT Folder Changes for change ") + number + "...");
    _exit("clearKYTFolderChanges", "TQDDO* kytFolder, int change", args);
}

void PLinkCRUDKYT::clearChangesInCollection(TQLinkCollection* linkCollection, int change) {
    clearChangesInTracking(linkCollection, change);
}

void PLinkCRUDKYT::clearChangesInCollection(TQFolder* tqFolder, int change) { clearChangesInTracking(tqFolder, change); }

// CHANGE_ALL has the collection drop its item list as a whole. CHANGE_ADDED tries the tracker's
// bulk removal, then a fast walk, then the walk one element at a time. CHANGE_REMOVED goes
// straight to that last walk, because its records may hold objects to delete.
void PLinkCRUDKYT::clearChangesInTracking(tqCollection* collection, int change) {
    const char* fn = "PLinkCRUDKYT::clearChangesInTracking";
    if (collection == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
    // The collection's name decides which cast is tried, and after the check below exactly one of
    // `folder` and `links` is set. Later choices test `folder` alone and rely on that.
    const bool isFolder = collection->getName() == TQString("TQFolder");
    auto* folder = isFolder ? dynamic_cast<TQFolder*>(collection) : nullptr;
    auto* links = isFolder ? nullptr : dynamic_cast<TQLinkCollection*>(collection);
    if (folder == nullptr && links == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
    if (change == CHANGE_ALL) {
        if (folder != nullptr) folder->_deleteItemList();
        else links->_deleteItemList();
        return;
    }
    if (change != CHANGE_ADDED && change != CHANGE_REMOVED) vloRaiseKYT<TQUsageError>(3854, fn);
    auto* records = dynamic_cast<TQSequentialCollection*>(folder != nullptr ? folder->listTracking() : links->listTracking());
    if (records == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
    const char kind = change == CHANGE_ADDED ? 'a' : 'r';
    // The usual case, clearing additions when every element is an addition
    // record. An addition record holds nothing to free but its room (its
    // key's text lies in its tracker's block and goes with it), so the
    // records are freed in list order within the one walk that reads them:
    // a record is asked for as soon as its list cell gives it, and checked
    // and freed a few records later, when it has had time to arrive. Each
    // record is touched while it is near. The list is emptied at once
    // after, keeping its room for the records made next, instead of
    // unlinking element after element.
    //
    // The walk itself waits on each list cell before it knows the next.
    // A list filled in order holds its cells side by side in blocks of up
    // to a thousand, so the memory a little and a page past the current
    // cell is most likely where the walk goes next: asking for it early lets
    // the address translation and the first lines of each page arrive
    // while the walk is still on the page before. Where the guess is
    // wrong the request is only wasted; a short list makes none.
    //
    // The first element that is not an addition record ends the walk: the
    // records freed before it leave the list, and the walk one element at
    // a time below takes the rest, as it would have from the start.
    // Removals, which free copies whose deletion may run other code, leave
    // only that way.
    // Most often every record is an addition, and the tracker, which
    // knows, drops them all without reading one.
    if (kind == 'a' && (folder != nullptr ? folder->_deleteAddedItems() : links->_deleteAddedItems()) != 0) return;
    if (kind == 'a') {
        // At most kAhead records are read but not yet freed, and kAhead may not exceed kRing, so a
        // slot is free again before it is reused. When the record with index 16 arrives, `taken`
        // is 16 and `freed` 0: record 0 is freed from slot 0, and record 16 goes into that slot.
        constexpr std::size_t kAhead = 16;
        constexpr std::size_t kRing = 16;
        static_assert(kAhead <= kRing && (kRing & (kRing - 1)) == 0);
        PItemTrack* ring[kRing];
        std::size_t taken = 0;  // records read off the list
        std::size_t freed = 0;  // of these, the first ones, checked and freed
        bool whole = true;
        // Answers false and leaves the record alone when it is not an addition. `freed` grows only
        // after a deletion, so the first `freed` elements of the list are exactly those that point
        // at deleted records.
        auto freeOldest = [&]() {
            PItemTrack* track = ring[freed % kRing];
            if (track->getAction() != 'a') return false;
            delete track;
            ++freed;
            return true;
        };
        constexpr unsigned long kLongList = 256;
        const bool aheadInMemory = records->cardinality() >= kLongList;
        for (TQSequentialIterator walk(*records); TQAny* element = walk.next();) {
            if (aheadInMemory) {
                // These addresses may lie past the list's memory. A prefetch is a hint and does
                // not fault on them, and no value is read through them.
                __builtin_prefetch(reinterpret_cast<const char*>(element) + 640);
                __builtin_prefetch(reinterpret_cast<const char*>(element) + 4096);
            }
            // The fast walk reports nothing; the slow walk below meets this element again and
            // raises 3854. Records still in the ring stay undeleted: if the element with index 20
            // is the bad one, 20 were taken, 4 were freed, and 16 remain in the list for the slow
            // walk.
            if (element->typeCode() != TQAny::tc_voidptr || element->value() == nullptr) {
                whole = false;
                break;
            }
            auto* track = static_cast<PItemTrack*>(element->value());
            prefetchObject<sizeof(PItemTrack)>(track);
            if (taken - freed == kAhead && !freeOldest()) {
                whole = false;
                break;
            }
            ring[taken++ % kRing] = track;
        }
        while (whole && freed < taken) whole = freeOldest();
        // The loop above has freed what was left in the ring: of 40 records, 24 go during the walk
        // and 16 after it. If `whole` still holds, the list consists of pointers to deleted
        // records and is emptied before anything can read them.
        if (whole) {
            records->removeAllElementsKeepingRoom();
            return;
        }
        // Takes the deleted records off the front of the list; otherwise the slow walk would read
        // them. next() puts the iterator on the first element, and removeElementAt leaves it on
        // the one that followed, so the same call can simply be repeated `freed` times.
        TQSequentialIterator gone(*records);
        gone.next();
        for (std::size_t i = 0; i < freed; ++i) records->removeElementAt(gone);
    }
    // next() is called just for a record that stays, as a removal already puts the iterator on the
    // following element and a further step would skip one. For 'r', 'a', 'r' with CHANGE_REMOVED,
    // the first goes, the 'a' is stepped over, the last goes, and at() gives null.
    TQSequentialIterator it(*records);
    it.next();
    while (TQAny* element = it.at()) {
        auto* track = element->typeCode() == TQAny::tc_voidptr ? static_cast<PItemTrack*>(element->value()) : nullptr;
        if (track == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
        if (track->getAction() != kind) {
            it.next();
            continue;
        }
        // `track` was read out beforehand, because the element goes with its removal. The record
        // leaves the list before it is deleted, so the list does not lead to freed memory while
        // the object's deletion runs.
        records->removeElementAt(it);
        // The object of a removal record is deleted with the record, through the type the
        // collection stores: tqDataObjectBase for a folder, TQLink for links. The object of an
        // addition record belongs to the collection and is left alone.
        if (kind == 'r' && track->getObject() != nullptr) {
            if (folder != nullptr) delete static_cast<tqDataObjectBase*>(track->getObject());
            else delete static_cast<TQLink*>(track->getObject());
        }
        delete track;
    }
}

// Sends the recorded additions and then forgets them; removal records stay for
// updateKYTFolderRelationships. If the validation or the sending raises, the clear is not reached,
// and the additions are still recorded for another try.
void PLinkCRUDKYT::createAddedKYTFolderRelationships(TQDDO* kytFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder); };
    _enter("createAddedKYTFolderRelationships", "TQDDO* kytFolder", args);
    if (debugMode != 0) debugPrint("Creating Added KYT Folder Relationships...");
    plinks::Owned added(getKYTFolderChanges(kytFolder, CHANGE_ADDED));
    plinks::Borrowed validated(validatePLinks(added.get()));
    performLinkingOrUnlinking(validated.get());
    clearKYTFolderChanges(kytFolder, CHANGE_ADDED);
    if (debugMode != 0) debugPrint("Created Added KYT Folder Relationships.");
    _exit("createAddedKYTFolderRelationships", "TQDDO* kytFolder", args);
}

void PLinkCRUDKYT::updateKYTFolderRelationships(TQDDO* kytFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder); };
    _enter("updateKYTFolderRelationships", "TQDDO* kytFolder", args);
    plinks::Owned changes(getKYTFolderChanges(kytFolder, CHANGE_ALL));
    plinks::Borrowed validated(validatePLinks(changes.get()));
    performLinkingOrUnlinking(validated.get());
    // The links built from removal records point at objects those records hold, so the records are
    // dropped last, when the sending no longer needs the objects.
    clearKYTFolderChanges(kytFolder, CHANGE_ALL);
    _exit("updateKYTFolderRelationships", "TQDDO* kytFolder", args);
}

// The vector is new and the caller's to delete; the DDOs in it are the folder's own members, not
// copies, and must not be deleted through it. An empty folder gives an empty vector, while a DDO
// without the folder item is a usage error.
PVector* PLinkCRUDKYT::getKYTFolderContents(TQDDO* kytFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder); };
    const char* fn = "PLinkCRUDKYT::getKYTFolderContents";
    _enter("getKYTFolderContents", "TQDDO* kytFolder", args);
    if (debugMode != 0) debugPrint("Getting KYT Folder Contents...");
    if (kytFolder == nullptr) vloRaiseCore<TQUsageError>(303, fn, "");
    plinks::Borrowed result(new PVector(10, 10));
    tqCollection* folder = _folderOf(kytFolder, fn, true);
    if (folder->cardinality() > 0) {
        std::unique_ptr<tqIterator> it(folder->createIterator());
        if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator of TQFolder is not created.");
        while (it->more()) {
            TQDDO* member = memberOf(it->next());
            if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
            plinks::append(result.get(), member);
        }
    }
    if (debugMode != 0) debugPrint(TQString("Got ") + TQString(result->size()) + " KYT Document Model Folder Contents.");
    _exit("getKYTFolderContents", "TQDDO* kytFolder", args, obj2String(result.get()), "PVector* contents");
    return result.release();
}

// Counts by building the contents vector and so raises where getKYTFolderContents does: a DDO that
// is no folder gives 5047, not 0. The lock is taken here and again in that method, so `mutex` has
// to allow a second lock by the same thread.
unsigned long PLinkCRUDKYT::numItemsInKYTFolder(TQDDO* kytFolder) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder); };
    _enter("numItemsInKYTFolder", "TQDDO* kytFolder", args);
    plinks::Borrowed contents(getKYTFolderContents(kytFolder));
    unsigned long size = contents->size();
    _exit("numItemsInKYTFolder", "TQDDO* kytFolder", args, TQString(size), "unsigned long numItems");
    return size;
}

// Compares item ids alone, so a DDO for another version of the same item counts as contained. Just
// the folder in memory is searched. A DDO without the folder item is a plain 0, where
// getKYTFolderContents would raise.
int PLinkCRUDKYT::isObjectInKYTFolder(TQDDO* kytFolder, TQDDO* object) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return TQString("kytFolder=") + obj2String(kytFolder) + ",object=" + obj2String(object); };
    const char* fn = "PLinkCRUDKYT::isObjectInKYTFolder";
    _enter("isObjectInKYTFolder", "TQDDO* kytFolder, TQDDO* object", args);
    requireArgs(kytFolder, object, fn);
    if (debugMode != 0) debugPrint("Determining if an object is in an KYT Folder...");
    TQPidKYT* pid = plinks::pidOf(object);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQPid object does not exist in ddo.");
    const TQString key = pid->getItemId();
    unsigned short id = kytFolder->dataId("ATTR", "TQFolder");
    if (id == 0) {
        if (debugMode != 0) debugPrint("Object not setup like an KYT Folder and therefore does not contian this object.");
        _logDebug("   Object not setup like an KYT Folder and therefore does not contian this object.");
    } else {
        tqCollection* folder = plinks::collectionAt(kytFolder, id);
        if (folder == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQFolder does not exist in ddo.");
        if (folder->cardinality() > 0) {
            std::unique_ptr<tqIterator> it(folder->createIterator());
            if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nIterator for TQFolder is not created.");
            it->reset();
            while (it->more()) {
                TQDDO* member = memberOf(it->next());
                if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nddo does not exist in TQFolder.");
                TQPidKYT* memberPid = plinks::pidOf(member);
                if (memberPid == nullptr)
                    vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQPid object does not exist in ddo.");
                if (memberPid->getItemId() == key) {
                    _exit("isObjectInKYTFolder", "TQDDO* kytFolder, TQDDO* object", args, TQString("TRUE"), "TQBoolean isInFolder");
                    return 1;
                }
            }
        }
    }
    if (debugMode != 0) debugPrint("Object not found in KYT Folder.");
    _logDebug("   Object not found in Folder.");
    _exit("isObjectInKYTFolder", "TQDDO* kytFolder, TQDDO* object", args, TQString("FALSE"), "TQBoolean isInFolder");
    return 0;
}

// Searches through a retrieval on a temporary DDO: two properties ask for folder links and for the
// recording of their sources, and the folders are then picked up from "folder sources", which
// _retrievePass fills on an inbound read. The caller owns the returned collection and its DDOs.
// Without a result it is empty, not null.
TQSequentialCollection* PLinkCRUDKYT::GetFoldersContainingDDO(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo); };
    const char* fn = "PLinkCRUDKYT::GetFoldersContainingDDO";
    _enter("GetFoldersContainingDDO", "TQDDO* ddo", args);
    auto refuse = [&](const char* detail) {
        vloRaise<TQDatastoreError>(PCoreStatics::coreMessage(385, "") + detail, 385, PThrowSite{fn});
    };
    if (ddo == nullptr) refuse("\nDdo object is null.");
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (pid == nullptr) refuse("\nPid object for ddo does not exist.");
    auto* ds = datastoreKYTOf(ddo->getDatastore());
    if (ds == nullptr) refuse("\nDatastore connection doesn't exist.");
    // createDDO fills in a blank datastore name and version of the pid it
    // is handed: it gets a copy, so the caller's DDO stays as it is.
    TQPidKYT copy(*pid);
    std::unique_ptr<TQDDO> temp(sessionOfKYT(*ds).ops().createDDO(&copy));
    _logDebug(TQString(" + PLinkCRUDKYT::GetFoldersContainingDDO, Create a temp ddo, ddo item id = ") + pid->getItemId());
    auto put = [&](const char* name, const char* value) {
        unsigned short id = temp->propertyId(name);
        if (id != 0) temp->setProperty(id, TQAny(TQString(value)));
        else temp->addProperty(name, TQAny(TQString(value)));
    };
    // getLinkTypeSelection and getRecordFolderSourceChoice read these two names, and the second
    // accepts no text but "TRUE" and "FALSE".
    put("link type selection", "TQFolder");
    put("record folder sources", "TRUE");
    // The folders read go into a collection that the DDO's properties do
    // not own: whatever happens, it is taken out of the temporary DDO.
    auto takeSources = [&]() -> TQSequentialCollection* {
        unsigned short id = temp->propertyId("folder sources");
        if (id == 0) return nullptr;
        TQAny value = temp->getProperty(id);
        if (value.typeCode() != TQAny::tc_collection) return nullptr;
        return dynamic_cast<TQSequentialCollection*>(static_cast<tqCollection*>(value));
    };
    try {
        temp->retrieve(4100);
    } catch (...) {
        // A retrieval that fails halfway may have collected folders already, and nobody else would
        // delete them. Their DDOs go first, then the collection, and the same exception travels
        // on.
        if (TQSequentialCollection* partial = takeSources()) {
            _deleteDataObjects(partial);
            delete partial;
        }
        throw;
    }
    // Has to come before the reset, because the collection is found through the temporary DDO's
    // properties. The collection itself outlives that DDO.
    TQSequentialCollection* found = takeSources();
    temp.reset();
    if (found == nullptr) found = new TQSequentialCollection();
    _logDebug(TQString("   Found '") + TQString(found->cardinality()) + "' folders containing the DDO.");
    _exit("GetFoldersContainingDDO", "TQDDO* ddo", args, obj2String(found), "TQSequentialCollection* folders");
    return found;
}

// Reads the "islinked" property as it stands, without looking at the links themselves. 0 thus
// covers three cases: a null DDO, a missing property and a stored zero.
int PLinkCRUDKYT::ddoHasLinks(TQDDO* ddo) {
    if (ddo == nullptr) return 0;
    unsigned short id = ddo->propertyId("islinked");
    if (id == 0) return 0;
    return static_cast<int>(ddo->getProperty(id));
}

// ---------------------------------------------------------------- dumps

void PLinkCRUDKYT::printKYTFolder(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    // A DDO that is no folder prints nothing, not even the opening tag. Without this test
    // getKYTFolderContents would raise a usage error for a DDO lacking the folder item.
    if (!sessionOfKYT(*datastore).ops().isSetupLikeKYTFolder(ddo)) return;
    plinks::Borrowed contents(getKYTFolderContents(ddo));
    print(4, "<KYT Document Model Folder>");
    print(8, TQString("<Total Number> ") + TQString(contents->size()) + " </Total Number>");
    for (unsigned long i = 0; i < contents->size(); ++i) {
        auto* member = static_cast<TQDDO*>((*contents)[i]);
        if (member == nullptr) vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::printKYTFolder");
        print(12, "<DDO>");
        printDDOCoreInfoForLinkedDDOs(member);
        print(12, "</DDO>");
    }
    print(4, "</KYT Document Model Folder>");
}

// Works with two views of the identifier, the general one and the KYT one. When just the KYT view
// is missing, the general fields are still printed and the KYT fields come out empty, so the
// layout stays the same.
void PLinkCRUDKYT::printDDOCoreInfoForLinkedDDOs(TQDDO* ddo) {
    if (ddo == nullptr) {
        print(20, "<PID> NULL </PID>");
        return;
    }
    const TQPid* base = ddo->getPidObject();
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (base == nullptr) {
        print(20, "<PID> NULL </PID>");
    } else {
        auto tag = [](const char* name, const TQString& value) {
            print(24, TQString("<") + name + "> " + value + " </" + name + ">");
        };
        TQPid* any = const_cast<TQPid*>(base);
        print(20, "<PID>");
        tag("OBJECT TYPE", any->getObjectType());
        tag("ITEM ID", pid != nullptr ? pid->getItemId() : TQString(""));
        tag("COMPONENT ID", pid != nullptr ? pid->getComponentId() : TQString(""));
        tag("COMPONENT TYPE ID", pid != nullptr ? pid->getComponentTypeId() : TQString(""));
        tag("PRIMARY ID", any->getPrimaryId());
        tag("DATASTORE TYPE", any->getDatastoreType());
        tag("VERSION", pid != nullptr ? pid->getVersionNumber() : TQString(""));
        print(20, "</PID>");
    }
    const unsigned short count = ddo->dataCount();
    print(20, TQString("<NUMBER ATTRIBUTES> ") + TQString(static_cast<unsigned long>(count)) + " </NUMBER ATTRIBUTES>");
    for (unsigned short id = 1; id <= count; ++id) {
        TQString space = ddo->getDataNameSpace(id);
        TQAny value = ddo->getData(id);
        TQString text;
        auto* collection = value.typeCode() == TQAny::tc_collection ? static_cast<tqCollection*>(value) : nullptr;
        // Link and child collections are shown as a count, 0 if the value is not a collection.
        // Expanding links could run in circles, since one end of a link read for this DDO is the
        // DDO itself.
        if (space == TQString("LINK")) {
            text = TQString(" TQLinkCollection: ") + TQString(collection != nullptr ? collection->cardinality() : 0UL);
        } else if (space == TQString("CHILD")) {
            text = TQString(" TQChildCollection: ") + TQString(collection != nullptr ? collection->cardinality() : 0UL);
        } else {
            text = value.toString();
        }
        print(20, "<ATTRIBUTE>");
        print(24, TQString("<NAME> ") + ddo->getDataName(id) + " </NAME>");
        print(24, TQString("<VALUE> ") + text + " </VALUE>");
        print(20, "</ATTRIBUTE>");
    }
}

void PLinkCRUDKYT::printLinks(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    // The end of `links` deletes the vector and leaves the links with the DDO's collections. A
    // null DDO raises 3854 in getLinkObjects, before the first line is printed.
    plinks::Borrowed links(getLinkObjects(ddo));
    print(4, "<Links>");
    print(8, TQString("<Total Number> ") + TQString(links->size()) + " </Total Number>");
    for (unsigned long i = 0; i < links->size(); ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (link == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, "PLinkCRUDKYT::printLinks", "\nTQLink object does not exist in PVector.");
        printLinkExtended(link);
    }
    print(4, "</Links>");
}

void PLinkCRUDKYT::printLinkExtended(TQLink* link) {
    print(8, "<Link>");
    if (link == nullptr) {
        print(12, "Not Specified");
        print(8, "</Link>");
        return;
    }
    print(12, TQString("<LinkTypeName> ") + link->getTypeName() + " </LinkTypeName>");
    print(16, "<Source>");
    printDDOCoreInfoForLinkedDDOs(plinks::ddoOf(link->getSource()));
    print(16, "</Source>");
    print(16, "<Target>");
    printDDOCoreInfoForLinkedDDOs(plinks::ddoOf(link->getTarget()));
    print(16, "</Target>");
    print(16, "<Link Item>");
    // A missing link item is ordinary and shown as "Not Specified", whereas an end without a DDO
    // comes out as a NULL pid.
    if (link->getLinkItem() != nullptr) printDDOCoreInfoForLinkedDDOs(plinks::ddoOf(link->getLinkItem()));
    else print(20, "Not Specified");
    print(16, "</Link Item>");
    print(8, "</Link>");
}
