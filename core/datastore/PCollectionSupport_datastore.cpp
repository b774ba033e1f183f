// The datastore's side of what the data objects and the collections below
// it ask of it (data/PDatastoreCalls.h), installed as the library loads: a
// data object's add, retrieve, update and delete go to the datastore's
// operations of that kind, and a collection reaches the server through the
// extension of its items' datastore (tqDatastoreExt, which data/ owns and
// connectors implement).
#include "PDatastoreCalls.h"
#include "PThrow.h"
#include "TQException.h"
#include "tqDatastore.h"
#include "tqDatastoreExt.h"

namespace {

void run(tqDatastore& ds, pstore::Operation operation, tqDataObject* object, const pstore::Options& o) {
    using Form = pstore::Options::Form;
    switch (operation) {
    case pstore::Operation::add:
        if (o.form == Form::list) ds.addObject(object, o.parms, o.count);
        else if (o.form == Form::word) ds.addObject(object, o.option);
        else ds.addObject(object);
        return;
    case pstore::Operation::retrieve:
        if (o.form == Form::list) ds.retrieveObject(object, o.parms, o.count);
        else if (o.form == Form::word) ds.retrieveObject(object, o.option);
        else ds.retrieveObject(object);
        return;
    case pstore::Operation::update:
        if (o.form == Form::list) ds.updateObject(object, o.parms, o.count);
        else if (o.form == Form::word) ds.updateObject(object, o.option);
        else ds.updateObject(object);
        return;
    case pstore::Operation::del:
        if (o.form == Form::list) ds.deleteObject(object, o.parms, o.count);
        else if (o.form == Form::word) ds.deleteObject(object, o.option);
        else ds.deleteObject(object);
        return;
    }
}

tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const PThrowSite& site) {
    tqDatastoreExt* extension = dynamic_cast<tqDatastoreExt*>(datastore->getExtension("DATASTORE_EXTENSION"));
    if (extension == nullptr || extension->isSupported(function) == 0)
        vloRaiseCore<TQUsageError>(459, site, "");
    return extension;
}

[[maybe_unused]] const bool installed = (pstore::install({&run, &extensionFor}), true);

}  // namespace
