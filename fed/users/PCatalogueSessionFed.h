#pragma once
// What the federated management classes (users, access control,
// administration domains, workflow) take from their session: the catalogue
// connection, the "DSFED" handle, and units of work on that connection.
#include <type_traits>

#include "PThrow.h"
#include "TQException.h"
#include "tqDatastore.h"

class TQHandle;

// The catalogue connection and the "DSFED" handle belong to the session: a
// disconnect frees them and a new connect makes others, so they are taken
// from the datastore at each use. Not connected, TQDatastoreError 310
// located at the caller's `site`.
tqDatastore* fedCatalogueOf(tqDatastore* datastore, const PThrowSite& site);
TQHandle* fedSessionHandleOf(tqDatastore* datastore, const PThrowSite& site);

// One unit of work on the catalogue connection, as the add, delete and
// update operations run: committed at its end, rolled back on any failure,
// which leaves with the operation's location (anything that is not the
// system's exception becomes 562).

template <class F>
auto fedUnitOfWork(tqDatastore* catalogue, const PThrowSite& site, F&& work) -> decltype(work()) {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            catalogue->commit();
        } else {
            auto result = work();
            catalogue->commit();
            return result;
        }
    } catch (TQException& e) {
        catalogue->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(site));
        throw;
    } catch (...) {
        catalogue->rollback();
        vloRaiseCore<TQException>(562, site, "");
    }
}
