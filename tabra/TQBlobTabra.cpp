#include "TQBlobTabra.h"

#include "PThrow.h"

const char* const TQBlobTabra::_sourceFile = PSourceLocation::current().file_name();

// The class-wide open program and mode, as the library is loaded.
TQString TQBlobTabra::_classOpenHandler("IEXPLORE");
int TQBlobTabra::_classSynchronous = 1;

TQBlobTabra::TQBlobTabra() {}

TQBlobTabra::TQBlobTabra(TQDatastoreTabra* datastore) : PLobValueTabra(datastore) {}

TQBlobTabra::TQBlobTabra(TQDatastoreTabra* datastore, const TQString& content) : PLobValueTabra(datastore, content) {}

TQBlobTabra::TQBlobTabra(const TQBlobTabra& other) : PLobValueTabra(other) {}

TQBlobTabra::~TQBlobTabra() {}

tqDataObjectBase& TQBlobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQBlobTabra&>(other));
}

TQBlobTabra& TQBlobTabra::operator=(const TQBlobTabra& other) { return _assign(other); }
