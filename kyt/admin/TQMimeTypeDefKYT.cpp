#include "TQMimeTypeDefKYT.h"

TQMimeTypeDefKYT::TQMimeTypeDefKYT() : _id(0) {}
TQMimeTypeDefKYT::TQMimeTypeDefKYT(long id, const char* mimeType) : _id(id), _mimeType(mimeType ? mimeType : "") {}
TQMimeTypeDefKYT::TQMimeTypeDefKYT(const TQMimeTypeDefKYT& other) = default;
TQMimeTypeDefKYT& TQMimeTypeDefKYT::operator=(const TQMimeTypeDefKYT& other) = default;
TQMimeTypeDefKYT::~TQMimeTypeDefKYT() = default;

long TQMimeTypeDefKYT::getId() { return _id; }
void TQMimeTypeDefKYT::setId(long id) { _id = id; }
TQString TQMimeTypeDefKYT::getMimeType() { return _mimeType; }
void TQMimeTypeDefKYT::setMimeType(const char* mimeType) { _mimeType = mimeType ? mimeType : ""; }
