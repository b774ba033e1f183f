#pragma once
// The writes that work nodes, work lists and processes share as definition
// items found by name: the update of the item that the object's pid names,
// and the deletion by name. Included by the manager's sources only.
#include <memory>

#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingListsKYT.h"
#include "PRoutingLookupKYT.h"
#include "TQDDO.h"
// The templates hand the manager's datastore to TQDDO as a tqDatastore:
// the conversion needs the whole class where the template is defined.
#include "PItemOptionsKYT.h"
#include "PSessionKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPid.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace routing {

// The object `make` builds from the first definition that `query` finds for
// `name`, or null when it finds none; the name is checked first as a
// definition name (1 to 32 characters) of `column`. The look-up is released
// on every way out.
template <class T, class Query, class Make>
T* namedMade(const char* name, const char* column, const PThrowSite& site, Query query, Make make) {
    checkText(name, column, 1, 32, false, site);
    tqCollection* found = nullptr;
    return guarded(
        site,
        [&]() -> T* {
            found = query();
            TQDDO* first = firstDDO(found);
            T* object = first != nullptr ? make(first) : nullptr;
            releaseLookup(found);
            found = nullptr;
            return object;
        },
        [&] { releaseLookup(found); });
}

// A new collection of the objects `make` builds from each definition that
// `query` finds; on a failure the look-up is released and what was made is
// deleted. With `emptyAsFound`, a look-up that finds an empty collection
// answers with that collection itself.
template <class T, class Query, class Make>
tqCollection* allMade(const PThrowSite& site, Query query, Make make, bool emptyAsFound = false) {
    tqCollection* found = nullptr;
    auto out = std::make_unique<TQSequentialCollection>();
    return guarded(
        site,
        [&]() -> tqCollection* {
            found = query();
            if (emptyAsFound && found != nullptr && found->cardinality() == 0) {
                tqCollection* empty = found;
                found = nullptr;
                return empty;
            }
            if (found != nullptr) {
                std::unique_ptr<tqIterator> it(found->createIterator());
                while (it->more()) {
                    std::unique_ptr<T> object(make(ddoOf(it->next())));
                    out->addElement(TQAny(static_cast<void*>(object.get())));
                    object.release();
                }
            }
            releaseLookup(found);
            found = nullptr;
            return out.release();
        },
        [&] {
            releaseLookup(found);
            deleteOwned<T>(out.release());
        });
}

}  // namespace routing

template <class Make, class BeforeCheckOut, class AfterUpdate>
void TQDocRoutingServiceMgmtKYT::_updateByName(const char* qualified, int queryCommand, int queryOption,
                                               const TQString& name, const TQString& pidString, int notFound,
                                               PTQDDOCache* cache, Make make, BeforeCheckOut beforeCheckOut,
                                               AfterUpdate afterUpdate) {
    tqCollection* found = nullptr;
    std::unique_ptr<TQDDO> ddo;
    bool checkedOut = false;
    routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            found = _cachedQuery(static_cast<int>(_record->cachePolicy), queryCommand, name, queryOption);
            TQDDO* stored = routing::firstDDO(found);
            // The children carried over are those of the item found by name;
            // written to another item they would corrupt both.
            if (stored == nullptr || routing::itemIdOf(stored) != routing::itemIdOfPid(pidString))
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(notFound) + " : " + name, notFound,
                                      routing::mgmtSite(qualified, __LINE__));
            ddo.reset(make(stored));
            routing::releaseLookup(found);
            found = nullptr;
            TQPidKYT pid(pidString);
            ddo->setPidObject(&pid);
            beforeCheckOut(ddo.get());
            routing::checkOutItem(_datastore, ddo.get());
            checkedOut = true;
            ddo->update(TQ_LU_CHECKIN);
            checkedOut = false;
            afterUpdate(ddo.get());
            if (_isCached()) cache->adjustCache(ddo.release(), 1);
        },
        [&] {
            routing::releaseLookup(found);
            if (checkedOut) routing::checkInAfterFailure(_datastore, ddo.get());
            ddo.reset();
        });
}

template <class AfterDelete>
void TQDocRoutingServiceMgmtKYT::_deleteByName(const char* qualified, int queryCommand, const char* name,
                                               int notFound, const char* separator, const char* itemType,
                                               PTQDDOCache* cache, AfterDelete afterDelete) {
    std::unique_ptr<TQPid> pid;
    routing::guarded(routing::mgmtSite(qualified, __LINE__), [&] {
        pid.reset(_retrievePid(1, queryCommand, name, 1));
        if (pid == nullptr)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(notFound) + separator + name, notFound,
                                  routing::mgmtSite(qualified, __LINE__));
        TQDDO ddo(baseOfKYT(_datastore), itemType, 10);
        ddo.setPidObject(pid.get());
        ddo.del();
        cache->adjustCache(&ddo, 2);
        afterDelete();
    });
}
