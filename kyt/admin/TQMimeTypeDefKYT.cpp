/*
 * Plain value object for one MIME type: the setters store what they are given, with a null text
 * stored as an empty one, and the getters return the fields by value. Nothing here is checked or
 * sent to the server.
 */
#include "TQMimeTypeDefKYT.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

// An id of -1 marks a definition that has none; TQMimeTypeMgmtKYT::add replaces it with the one
// the worker returns.
TQMimeTypeDefKYT::TQMimeTypeDefKYT() : _id(-1), _mimeTypeFlag(0) {}
TQMimeTypeDefKYT::TQMimeTypeDefKYT(long id, const char* mimeType)
    : _id(id), _mimeType(orEmpty(mimeType)), _mimeTypeFlag(0) {}
// Memberwise copying is enough, as the class holds only strings and numbers. TQMimeTypeMgmtKYT
// relies on it to give callers copies apart from its cache.
TQMimeTypeDefKYT::TQMimeTypeDefKYT(const TQMimeTypeDefKYT& other) = default;
TQMimeTypeDefKYT& TQMimeTypeDefKYT::operator=(const TQMimeTypeDefKYT& other) = default;
TQMimeTypeDefKYT::~TQMimeTypeDefKYT() = default;

TQString TQMimeTypeDefKYT::getApplicationName() { return _applicationName; }
void TQMimeTypeDefKYT::setApplicationName(const char* name) { _applicationName = orEmpty(name); }
TQString TQMimeTypeDefKYT::getName() { return _name; }
void TQMimeTypeDefKYT::setName(const char* name) { _name = orEmpty(name); }
long TQMimeTypeDefKYT::getId() { return _id; }
void TQMimeTypeDefKYT::setId(long id) { _id = id; }
TQString TQMimeTypeDefKYT::getSuffixes() { return _suffixes; }
void TQMimeTypeDefKYT::setSuffixes(const char* suffixes) { _suffixes = orEmpty(suffixes); }
TQString TQMimeTypeDefKYT::getDisplayName() { return _displayName; }
void TQMimeTypeDefKYT::setDisplayName(const char* name) { _displayName = orEmpty(name); }
TQString TQMimeTypeDefKYT::getMimeType() { return _mimeType; }
void TQMimeTypeDefKYT::setMimeType(const char* mimeType) { _mimeType = orEmpty(mimeType); }
long TQMimeTypeDefKYT::getMimeTypeFlag() { return _mimeTypeFlag; }
void TQMimeTypeDefKYT::setMimeTypeFlag(long flag) { _mimeTypeFlag = flag; }
TQString TQMimeTypeDefKYT::getApplicationFlags() { return _applicationFlags; }
void TQMimeTypeDefKYT::setApplicationFlags(const char* flags) { _applicationFlags = orEmpty(flags); }
