#pragma once
// How a definition cache makes its six stored-procedure workers. The cache
// asks one factory for them, in a fixed order (link types, semantic types,
// item types, views, datastore definitions, XDO classifications), each with
// the datastore and the cache. The standard factory makes the production
// workers; a cache built with a factory of its own, or made while a
// PDefWorkerFactoryKYT::Scope is alive, gets that factory's workers, so
// tests script the library server's catalogue without a connection.
#include <memory>

#include "vloexport.h"

class PDatastoreDefCacheKYT;
class PDatastoreDefImpKYT;
class PItemTypeDefImpKYT;
class PItemTypeViewDefImpKYT;
class PLinkTypeDefImpKYT;
class PSemanticTypeDefImpKYT;
class PXDOClassDefImpKYT;
class tqDatastore;

class VLO_EXPORT PDefWorkerFactoryKYT {
public:
    virtual ~PDefWorkerFactoryKYT();

    // Each answers a new worker that the cache owns; a worker's constructor
    // may refuse a datastore that is not connected (TQDatastoreError 310).
    virtual PLinkTypeDefImpKYT* makeLinkTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual PSemanticTypeDefImpKYT* makeSemanticTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual PItemTypeDefImpKYT* makeItemTypes(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual PItemTypeViewDefImpKYT* makeViews(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                              PItemTypeDefImpKYT* itemTypes);
    virtual PDatastoreDefImpKYT* makeDatastoreDefs(tqDatastore* datastore, PDatastoreDefCacheKYT* cache);
    virtual PXDOClassDefImpKYT* makeXDOClasses(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                               PDatastoreDefImpKYT* datastoreDefs);

    // The production factory.
    static PDefWorkerFactoryKYT& standard();
    // The factory a cache made with the one-argument constructor uses: the
    // innermost live Scope's, else the standard one. The result is shared so
    // that a scope ending on another thread cannot pull it from under a
    // cache being built.
    static std::shared_ptr<PDefWorkerFactoryKYT> current();

    // Installs a factory for the caches made while it lives; scopes nest and
    // restore the previous factory when they end.
    class VLO_EXPORT Scope {
    public:
        explicit Scope(std::shared_ptr<PDefWorkerFactoryKYT> factory);
        ~Scope();

    private:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        std::shared_ptr<PDefWorkerFactoryKYT> _previous;
    };
};
