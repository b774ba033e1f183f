#include "TQClobTabra.h"

#include "PThrow.h"

const char* const TQClobTabra::_sourceFile = PSourceLocation::current().file_name();

// The class-wide open program and mode, as the library is loaded.
TQString TQClobTabra::_classOpenHandler("NOTEPAD");
int TQClobTabra::_classSynchronous = 1;

TQClobTabra::TQClobTabra() {}

TQClobTabra::TQClobTabra(TQDatastoreTabra* datastore) : PLobValueTabra(datastore) {}

TQClobTabra::TQClobTabra(TQDatastoreTabra* datastore, const TQString& content) : PLobValueTabra(datastore, content) {}

TQClobTabra::TQClobTabra(const TQClobTabra& other) : PLobValueTabra(other) {}

TQClobTabra::~TQClobTabra() {}

tqDataObjectBase& TQClobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQClobTabra&>(other));
}

TQClobTabra& TQClobTabra::operator=(const TQClobTabra& other) { return _assign(other); }
