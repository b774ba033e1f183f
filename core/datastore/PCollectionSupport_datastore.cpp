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

// Calls `operation` (a datastore's call of one kind, its overloads taken
// generically) in the form the options were given in.
template <class Operation>
void inForm(const pstore::Options& o, Operation operation) {
    using Form = pstore::Options::Form;
    if (o.form == Form::list) operation(o.parms, o.count);
    else if (o.form == Form::word) operation(o.option);
    else operation();
}

void run(tqDatastore& ds, pstore::Operation operation, tqDataObject* object, const pstore::Options& o) {
    switch (operation) {
    case pstore::Operation::add:
        return inForm(o, [&](auto... given) { ds.addObject(object, given...); });
    case pstore::Operation::retrieve:
        return inForm(o, [&](auto... given) { ds.retrieveObject(object, given...); });
    case pstore::Operation::update:
        return inForm(o, [&](auto... given) { ds.updateObject(object, given...); });
    case pstore::Operation::del:
        return inForm(o, [&](auto... given) { ds.deleteObject(object, given...); });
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
