// The federated datastore's search templates are its definition's.
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"

// The cast is unchecked here and in the two methods below: they rely on datastoreDef() being a
// TQDatastoreDefFed and pass its answer on as it is.
tqCollection* TQDatastoreFed::listSearchTemplates() {
    return static_cast<TQDatastoreDefFed*>(datastoreDef())->listSearchTemplates();
}

TQString* TQDatastoreFed::listSearchTemplateNames(long& count) {
    return static_cast<TQDatastoreDefFed*>(datastoreDef())->listSearchTemplateNames(count);
}

tqSearchTemplate* TQDatastoreFed::getSearchTemplate(const char* name) {
    return static_cast<TQDatastoreDefFed*>(datastoreDef())->getSearchTemplate(name);
}
