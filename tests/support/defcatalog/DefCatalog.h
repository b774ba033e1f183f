#pragma once
// Scripted catalogue workers for the definition cache: the datastore
// definition's worker and the link-type, semantic-type and XDO workers,
// serving a DefStore's records as the library server would (names matched
// with blanks stripped, case exact), calling back into the cache where the
// real workers do. Every call counts under its operation's name in the
// store ("listAttrsByCaller", "addAttrGroup", ...), changes are recorded in
// store.defines, and store.failOnce(name) makes the next call fail.
// The item-type worker builds each item type with its component-type tree
// (attributes, groups with their members, children; a record with parent 0
// below the root) and its views from the store's records, and its defines
// change them; the view worker builds views the same way and its defines
// change the view records.
#include <functional>
#include <memory>

#include "DefStore.h"
#include "PDefWorkerFactoryKYT.h"

namespace defcatalog {

class Factory : public PDefWorkerFactoryKYT {
public:
    explicit Factory(defstore::DefStore& store) : _store(store) {}

    PLinkTypeDefImpKYT* makeLinkTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) override;
    PItemTypeDefImpKYT* makeItemTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) override;
    PItemTypeViewDefImpKYT* makeViews(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                      PItemTypeDefImpKYT* itemTypes) override;
    PSemanticTypeDefImpKYT* makeSemanticTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) override;
    PDatastoreDefImpKYT* makeDatastoreDefs(tqDatastore* datastore, PDatastoreDefCacheKYT* cache) override;
    PXDOClassDefImpKYT* makeXDOClasses(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                       PDatastoreDefImpKYT* datastoreDefs) override;

    // Runs inside the datastore worker's next call of that name, on its
    // thread, while the cache's lock is held; then it is dropped.
    std::function<void(PDatastoreDefCacheKYT*)> during;
    std::string duringCall;

    // When set, the item-type worker's reads of the server
    // (retrieveCompTypeColls, retrieveAllViews, getItemType by name and by
    // id) run the production worker's code after calling it, counted and
    // failing as scripted; a test mirrors the store into the library-server
    // double there. Set it before the cache makes its workers.
    std::function<void()> readThrough;
    // With readThrough set, the view worker's reads of one view
    // (getItemTypeView, getCompTypeView, by id and by name) go through the
    // production worker too, which reads the view's item type: the reads a
    // datastore makes with its definition cache off.
    bool viewsReadThrough = false;

private:
    defstore::DefStore& _store;
};

// The factory of a store, for PDefWorkerFactoryKYT::Scope.
std::shared_ptr<Factory> factoryOf(defstore::DefStore& store);

}  // namespace defcatalog
