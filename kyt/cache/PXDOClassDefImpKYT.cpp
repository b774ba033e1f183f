// XDO classifications through the datastore-definition worker's read and
// define calls.
#include <memory>

#include "PClsEnvKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefManagementImpKYT.h"
#include "PPlainCollectionKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqIterator.h"

PXDOClassDefImpKYT::PXDOClassDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                       PDatastoreDefImpKYT* datastoreDefs)
    : _datastore(datastore), _cache(cache), _datastoreDefs(datastoreDefs) {}
PXDOClassDefImpKYT::~PXDOClassDefImpKYT() = default;

tqCollection* PXDOClassDefImpKYT::listXDOClasses() {
    TQAny read;
    _datastoreDefs->listOrRetrieveXDOs(read, "", 1, -1);
    return static_cast<tqCollection*>(read.value());
}

TQString* PXDOClassDefImpKYT::listXDOClassNames(long& count) {
    count = 0;
    TQAny read;
    _datastoreDefs->listOrRetrieveXDOs(read, "", 4, -1);
    return PPlainCollectionKYT::takeNames<TQString>(static_cast<tqCollection*>(read.value()), count,
                                                    [](TQString* name) { return *name; });
}

TQXDOClassificationDefKYT* PXDOClassDefImpKYT::getXDOClass(const char* name) {
    TQAny read;
    _datastoreDefs->listOrRetrieveXDOs(read, name, 2, -1);
    return static_cast<TQXDOClassificationDefKYT*>(read.value());
}

TQXDOClassificationDefKYT* PXDOClassDefImpKYT::getXDOClass(long id) {
    TQAny read;
    _datastoreDefs->listOrRetrieveXDOs(read, "", 3, id);
    return static_cast<TQXDOClassificationDefKYT*>(read.value());
}

long PXDOClassDefImpKYT::addXDOClass(TQXDOClassificationDefKYT* xdoClass) { return _datastoreDefs->defineXDO(xdoClass, 1); }

void PXDOClassDefImpKYT::delXDOClass(TQXDOClassificationDefKYT* xdoClass) { _datastoreDefs->defineXDO(xdoClass, 3); }

void PXDOClassDefImpKYT::updateXDOClass(TQXDOClassificationDefKYT* xdoClass) {
    const char* const method = "PXDOClassDefImpKYT::updateXDOClass";
    long id = xdoClass->getId();
    if (id == -1) {
        TQAny found;
        _datastoreDefs->listOrRetrieveXDOs(found, xdoClass->getName(), 11, -1);
        id = static_cast<long>(found);
        xdoClass->setId(id);
    }
    if (id < 0)
        vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3930, static_cast<const char*>(xdoClass->getName())), 3930,
                                      PThrowSite{method});
    if (id < 1000) {
        _datastoreDefs->defineXDO(xdoClass, 2);
        return;
    }
    // A user classification is deleted and added again. Should the add
    // fail, the classification as stored goes back, so that it is not lost.
    TQAny read;
    _datastoreDefs->listOrRetrieveXDOs(read, "", 3, id);
    std::unique_ptr<TQXDOClassificationDefKYT> stored(static_cast<TQXDOClassificationDefKYT*>(read.value()));
    _datastoreDefs->defineXDO(xdoClass, 3);
    try {
        _datastoreDefs->defineXDO(xdoClass, 1);
    } catch (TQException& e) {
        if (stored != nullptr) {
            try {
                xdoClass->setId(_datastoreDefs->defineXDO(stored.get(), 1));
            } catch (TQException&) {
                // The add's failure is the one to report.
            }
        }
        e.addLocation(vloLocation(method));
        throw;
    }
}
