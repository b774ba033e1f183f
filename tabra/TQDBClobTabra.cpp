#include "TQDBClobTabra.h"

#include "PThrow.h"

const char* const TQDBClobTabra::_sourceFile = PSourceLocation::current().file_name();

// The class-wide open program and mode, as the library is loaded.
TQString TQDBClobTabra::_classOpenHandler("NOTEPAD");
int TQDBClobTabra::_classSynchronous = 1;

TQDBClobTabra::TQDBClobTabra() {}

TQDBClobTabra::TQDBClobTabra(TQDatastoreTabra* datastore) : PLobValueTabra(datastore) {}

TQDBClobTabra::TQDBClobTabra(TQDatastoreTabra* datastore, const TQString& content) : PLobValueTabra(datastore, content) {}

TQDBClobTabra::TQDBClobTabra(const TQDBClobTabra& other) : PLobValueTabra(other) {}

TQDBClobTabra::~TQDBClobTabra() {}

tqDataObjectBase& TQDBClobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQDBClobTabra&>(other));
}

TQDBClobTabra& TQDBClobTabra::operator=(const TQDBClobTabra& other) { return _assign(other); }
