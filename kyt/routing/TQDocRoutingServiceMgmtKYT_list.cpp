// Work lists as WORKLIST items with one WORKLISTNODES child per work node,
// which names the node by its item's id; and the operations that write,
// delete, read and list work lists.
#include <memory>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "PRoutingNamedItemKYT.h"
#include "PSessionKYT.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPid.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkListKYT.h"
#include "tqIterator.h"

namespace {

// Converts work lists to and from their stored items and offers the operations on them. Writing
// resolves each work node name to an item id and stores it in a numbered child; reading turns the
// ids back into names. Both directions look the nodes up in bulk or in the node cache, not by a
// query for each name. Add builds a new item and hands it to the work list cache, while update,
// delete and the reads pass small callbacks to shared helpers that do the fetching.
PThrowSite here(const char* method, unsigned long line) { return routing::mgmtSite(method, line); }

}  // namespace

// Builds the item for an add when stored is null, or for an update when it is the item read from
// the server. The caller owns the result. An error on the way frees the half-built item through
// its unique_ptr and releases the node look-up in the second lambda.
TQDDO* TQDocRoutingServiceMgmtKYT::_createDDOForWorkList(TQWorkListKYT* list, TQDDO* stored) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_createDDOForWorkList";
    long count = 0;
    TQString* names = list->getWorkNodeNames(count);
    // Positions are stored as 16-bit numbers: a longer list cannot be
    // numbered, and is refused before anything is made.
    routing::checkValue(count, "WORKNODEORDER", 0, 32767, here(qualified, __LINE__));
    std::unique_ptr<TQDDO> ddo;
    tqCollection* nodes = nullptr;
    return routing::guarded(
        here(qualified, __LINE__),
        [&]() -> TQDDO* {
            ddo.reset(sessionOfKYT(*_datastore).ops().createDDO("WORKLIST", 4));
            // Taking over the stored item's PID makes the new DDO stand for that same item.
            if (stored != nullptr) ddo->setPidObject(stored->getPidObject());
            // Asks for the nodes of every type at once, so that the loop below can search in
            // memory. When this gives null, the names are looked up in the node cache instead.
            nodes = _cachedQuery(static_cast<int>(_record->cachePolicy), 4, "-1", 7);
            const TQString acl = list->getACLName();
            // The ACL is a property and not a data item, so it has to be added when the DDO does
            // not have it yet. An empty ACL name leaves the property alone.
            if (acl.length() != 0) {
                unsigned short id = ddo->propertyId("SYSROOTATTRS.ACLCODE");
                if (id == 0) id = ddo->addProperty("SYSROOTATTRS.ACLCODE");
                ddo->setProperty(id, TQAny(acl));
            }
            routing::setValue(ddo.get(), "WORKLISTNAME", TQAny(list->getName()));
            // With database type 1 an empty description is replaced by the list's name. The
            // replacement is made in the list itself, so the caller sees it too.
            if (sessionOfKYT(*_datastore).dbType() == 1 && list->getDescription().length() == 0)
                list->setDescription(list->getName());
            routing::setValue(ddo.get(), "WORKLISTDESC", TQAny(list->getDescription()));
            // The casts choose the type held by the TQAny: long for this item and short for the
            // four after it, the same types _createWorkListFromDDO reads back.
            routing::setValue(ddo.get(), "RETURNSIZE", TQAny(static_cast<long>(list->getMaxResult())));
            routing::setValue(ddo.get(), "SELECTIONORDER", TQAny(static_cast<short>(list->getSelectionOrder())));
            routing::setValue(ddo.get(), "SUSPENDEDFILTER",
                              TQAny(static_cast<short>(list->getSelectionFilterOnSuspend())));
            routing::setValue(ddo.get(), "NOTIFIEDFILTER", TQAny(static_cast<short>(list->getSelectionFilterOnNotify())));
            routing::setValue(ddo.get(), "ASSIGNEDFILTER", TQAny(static_cast<short>(list->getSelectionFilterOnOwner())));
            // A stored item without the collection has no children to carry
            // over (and none to remove).
            tqCollection* children = _renewChildren(ddo.get(), stored, "WORKLIST", "WORKLISTNODES");
            for (long i = 0; i < count; ++i) {
                const TQString& name = names[i];
                TQDDO* node = nodes != nullptr ? _findDDOByValue(nodes, "WORKNODENAME", name)
                                               : _record->workNodeCache->getByName(name);
                // An unknown name stops the whole write with 4102, so no list is stored with some
                // of its nodes left out.
                if (node == nullptr)
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4102) + ": " + name, 4102, here(qualified, __LINE__));
                const TQString itemId = routing::itemIdOf(node);
                std::unique_ptr<TQDDO> child(
                    sessionOfKYT(*_datastore).ops().createChildDDO(TQString("WORKLIST"), TQString("WORKLISTNODES")));
                // A name without its child would be lost without a word.
                if (child == nullptr) {
                    const PThrowSite at = here(qualified, __LINE__);
                    vloRaise<TQException>(routing::internalText(at), 562, at);
                }
                routing::setValue(child.get(), "WORKNODEITEMID", TQAny(itemId));
                // Order numbers start at 1: three names get 1, 2 and 3. The limit checked at the
                // top keeps the last one, at most 32767, within a short.
                routing::setValue(child.get(), "WORKNODEORDER", TQAny(static_cast<short>(i + 1)));
                // The child is released after it has been added. Should addElement throw, the
                // unique_ptr still frees it.
                children->addElement(TQAny(static_cast<tqDataObjectBase*>(child.get())));
                child.release();
            }
            // Released and then set to null, so the cleanup lambda cannot release the same result
            // again.
            routing::releaseLookup(nodes);
            nodes = nullptr;
            return ddo.release();
        },
        [&] { routing::releaseLookup(nodes); });
}

// The reverse of _createDDOForWorkList. The caller owns the returned list.
TQWorkListKYT* TQDocRoutingServiceMgmtKYT::_createWorkListFromDDO(TQDDO* ddo) {
    auto list = std::make_unique<TQWorkListKYT>();
    tqCollection* nodes = nullptr;
    TQString* names = nullptr;
    routing::guarded(
        here("TQDocRoutingServiceMgmtKYT::_createWorkListFromDDO", __LINE__),
        [&] {
            list->setPidString(getPidString(ddo));
            list->setACLName(getPropertyAsString(ddo, "SYSROOTATTRS.ACLCODE"));
            list->setName(getDataAsString(ddo, "WORKLISTNAME"));
            list->setDescription(getDataAsString(ddo, "WORKLISTDESC"));
            list->setSelectionOrder(getDataAsShort(ddo, "SELECTIONORDER"));
            list->setSelectionFilterOnSuspend(getDataAsShort(ddo, "SUSPENDEDFILTER"));
            list->setSelectionFilterOnNotify(getDataAsShort(ddo, "NOTIFIEDFILTER"));
            list->setSelectionFilterOnOwner(getDataAsShort(ddo, "ASSIGNEDFILTER"));
            list->setMaxResult(static_cast<int>(getDataAsLong(ddo, "RETURNSIZE")));
            // A DDO without the collection reads as a list of no names.
            tqCollection* children = routing::childrenOf(ddo, "WORKLISTNODES");
            const unsigned long total = children != nullptr ? children->cardinality() : 0;
            // An empty list still gets an array of one element, with filled left at 0, so the list
            // is handed a real array in every case.
            names = new TQString[total > 0 ? total : 1];
            long filled = 0;
            if (total > 0) {
                PTQDDOCache* cache = _record->workNodeCache;
                const bool fromCache = _isCached() && cache->isCached();
                // Without a usable cache all work nodes are fetched once, before the loop. This
                // result is freed with delete, whereas those of _cachedQuery go through
                // releaseLookup.
                if (!fromCache) nodes = _query(TQString("/WORKNODE"), 4);
                std::unique_ptr<tqIterator> it(children->createIterator());
                while (it->more()) {
                    TQDDO* child = routing::ddoOf(it->next());
                    const TQString itemId = child != nullptr ? getDataAsString(child, "WORKNODEITEMID") : TQString("");
                    TQDDO* node = nullptr;
                    if (_isCached() && cache->isCached())
                        node = cache->getByItemId(itemId);
                    else
                        node = _findDDOByValue(nodes, "ITEMID", itemId);
                    // An id that matches no node yields the masked name instead of being skipped.
                    // With three children and the second one not found, the result is still three
                    // names, the masked one in the middle.
                    names[filled++] = node != nullptr ? getDataAsString(node, "WORKNODENAME") : routing::maskedName();
                }
            }
            delete nodes;
            nodes = nullptr;
            // The array passes to the list. Clearing names first keeps the cleanup lambda from
            // deleting an array that has been given away.
            TQString* given = names;
            names = nullptr;
            list->setWorkNodeNames(given, filled, nullptr);
        },
        [&] {
            delete nodes;
            delete[] names;
        });
    return list.release();
}

// The PID must be read before the cache takes the DDO over, since ddo is empty after release.
// Without caching, the unique_ptr frees the DDO at the end.
void TQDocRoutingServiceMgmtKYT::add(TQWorkListKYT* list) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::add";
    _validateWorkListParameters(list);
    std::unique_ptr<TQDDO> ddo;
    routing::guarded(here(qualified, __LINE__), [&] {
        ddo.reset(_createDDOForWorkList(list, nullptr));
        ddo->add();
        list->setPidString(getPidString(ddo.get()));
        if (_isCached()) _record->workListCache->adjustCache(ddo.release(), 1);
    });
}

// The helper fetches the stored item and the first callback builds its replacement from the list.
// The two empty callbacks mean that work lists need no further steps there.
void TQDocRoutingServiceMgmtKYT::update(TQWorkListKYT* list) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::update";
    _validateWorkListParameters(list);
    _updateByName(
        qualified, 5, 8, list->getName(), list->getPidString(), 4111, _record->workListCache,
        [&](TQDDO* stored) { return _createDDOForWorkList(list, stored); }, [](TQDDO*) {}, [](TQDDO*) {});
}

// The name must have 1 to 32 characters and is checked before the delete is started.
void TQDocRoutingServiceMgmtKYT::delWorkList(const char* name) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::delWorkList";
    routing::checkText(name, "WORKLISTNAME", 1, 32, false, here(qualified, __LINE__));
    _deleteByName(qualified, 9, name, 4111, " ", "WORKLIST", _record->workListCache, [] {});
}

// The first lambda does the query and the second converts the item found, so the cache policy
// affects just the query.
TQWorkListKYT* TQDocRoutingServiceMgmtKYT::retrieveWorkList(const char* name, int cachePolicy) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::retrieveWorkList";
    return routing::namedMade<TQWorkListKYT>(
        name, "WORKLISTNAME", here(qualified, __LINE__), [&] { return _cachedQuery(cachePolicy, 5, name, 2); },
        [&](TQDDO* first) { return _createWorkListFromDDO(first); });
}

tqCollection* TQDocRoutingServiceMgmtKYT::listWorkLists(int cachePolicy) {
    return routing::allMade<TQWorkListKYT>(
        here("TQDocRoutingServiceMgmtKYT::listWorkLists", __LINE__), [&] { return _cachedQuery(cachePolicy, 6, "-1", 2); },
        [&](TQDDO* stored) { return _createWorkListFromDDO(stored); });
}

// Cleared first, so the caller finds 0 in count if the query throws.
TQString* TQDocRoutingServiceMgmtKYT::listWorkListNames(long& count) {
    count = 0;
    return _queryNames(1, 12, "-1", 5, count);
}
