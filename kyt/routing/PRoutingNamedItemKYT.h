#pragma once
// The writes that work nodes, work lists and processes share as definition
// items found by name: the update of the item that the object's pid names,
// and the deletion by name. Included by the manager's sources only.
#include <memory>

#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "TQDDO.h"
// The templates hand the manager's datastore to TQDDO as a tqDatastore:
// the conversion needs the whole class where the template is defined.
#include "TQDatastoreKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPid.h"
#include "TQPidKYT.h"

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
            ddo->update(8192);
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
        TQDDO ddo(_datastore, itemType, 10);
        ddo.setPidObject(pid.get());
        ddo.del();
        cache->adjustCache(&ddo, 2);
        afterDelete();
    });
}
