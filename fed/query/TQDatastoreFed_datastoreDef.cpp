// The federated datastore's definition object lives with the definitions;
// the datastore only makes it here, keeps it by its base and deletes it.
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"

tqDatastoreDef* TQDatastoreFed::datastoreDef() {
    if (_datastoreDef == nullptr) _datastoreDef = new TQDatastoreDefFed(this);
    return _datastoreDef;
}

void TQDatastoreFed::_dropCatalogueCache() {
    if (_datastoreDef != nullptr) static_cast<TQDatastoreDefFed*>(_datastoreDef)->_dropCache();
}
