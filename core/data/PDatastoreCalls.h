#pragma once
// What the data objects and the collections ask of their datastore, whose
// class sits above them (datastore/): a data object's add, retrieve, update
// and delete, and the look-up of the datastore's extension. The datastore
// area installs these as the library loads, so that data/ neither includes
// it nor calls it.
struct PThrowSite;
class TQNVPair;
class tqDataObject;
class tqDatastore;
class tqDatastoreExt;

namespace pstore {

enum class Operation { add, retrieve, update, del };

// The options as the caller gave them: none, one option word, or a list.
struct Options {
    enum Form { none, word, list } form = none;
    long option = 0;
    const TQNVPair* parms = nullptr;
    long count = 0;
};

struct Calls {
    // The datastore's operation of that kind on `object`, with the options.
    void (*run)(tqDatastore& datastore, Operation operation, tqDataObject* object, const Options& options);
    // As pcoll::extensionFor.
    tqDatastoreExt* (*extensionFor)(tqDatastore* datastore, const char* function, const PThrowSite& site);
};

void install(const Calls& calls);
const Calls& installed();

}  // namespace pstore
