#include "TQRMInfoKYT.h"

#include <cstring>
#include <new>

namespace {
// A record filled again from the definitions it was filled from (every
// part's content fetch fills its manager's record) mostly takes the texts
// it holds already: those are left as they are.
void assign(std::string& field, const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    if (field.size() == length && std::memcmp(field.data(), text, length) == 0) return;
    field.assign(text, length);
}
// Set in place: the copy a text's assignment hands back costs a block of
// its own for a stamp, and every replica record read takes two.
void setText(TQString& field, const char* text) {
    if (text == nullptr) text = "";
    field.SetString(text, std::strlen(text));
}
}  // namespace

TQRMInfoKYT::TQRMInfoKYT()
    : _rmCode(-1), _port(0), _collectionId(-1), _rmFlag(-1), _resourceFlag(2), _extension(nullptr) {}

TQRMInfoKYT::TQRMInfoKYT(TQRMInfoKYT* other) : TQRMInfoKYT() {
    if (other != nullptr) _copyFrom(*other);
}

void TQRMInfoKYT::_copyFrom(const TQRMInfoKYT& other) {
    if (&other == this) return;
    _rmCode = other._rmCode;
    _rmTuple = other._rmTuple;
    _txToken = other._txToken;
    _rmName = other._rmName;
    _host = other._host;
    _port = other._port;
    _protocol = other._protocol;
    _servlet = other._servlet;
    _token = other._token;
    _collection = other._collection;
    _prefetchCollection = other._prefetchCollection;
    _collectionId = other._collectionId;
    _txId = other._txId;
    _rmFlag = other._rmFlag;
    _resourceFlag = other._resourceFlag;
    // A record without the second part reads as its defaults; one kept
    // from an earlier copy keeps its room and takes them.
    if (other._extension != nullptr) {
        if (_extension != nullptr) *_extension = *other._extension;
        else _extension = new Extension(*other._extension);
    } else if (_extension != nullptr) {
        *_extension = Extension();
    }
}

TQRMInfoKYT::TQRMInfoKYT(int rmCode, int collectionId, long rmFlag, long resourceFlag, long priority,
                         const char* updatedTimestamp)
    : TQRMInfoKYT() {
    _rmCode = rmCode;
    _collectionId = collectionId;
    _rmFlag = rmFlag;
    _resourceFlag = resourceFlag;
    _extension = new Extension;
    _extension->priority = static_cast<int>(priority);
    _extension->updatedTimestamp = updatedTimestamp != nullptr ? updatedTimestamp : "";
}

TQRMInfoKYT::~TQRMInfoKYT() { delete _extension; }

void TQRMInfoKYT::getRMInfo() {}

TQRMInfoKYT::Extension* TQRMInfoKYT::_ext() {
    if (_extension == nullptr) _extension = new (std::nothrow) Extension;
    return _extension;
}

int TQRMInfoKYT::getRMCode() { return _rmCode; }
void TQRMInfoKYT::setRMCode(int code) { _rmCode = code; }
int TQRMInfoKYT::getPort() { return _port; }
void TQRMInfoKYT::setPort(int port) { _port = port; }
int TQRMInfoKYT::getCollectionId() { return _collectionId; }
void TQRMInfoKYT::setCollectionId(int id) { _collectionId = id; }
long TQRMInfoKYT::getRMFlag() { return _rmFlag; }
void TQRMInfoKYT::setRMFlag(long flag) { _rmFlag = flag; }
long TQRMInfoKYT::getResourceFlag() { return _resourceFlag; }
void TQRMInfoKYT::setResourceFlag(long flag) { _resourceFlag = flag; }

char* TQRMInfoKYT::getRMTuple() { return _rmTuple.data(); }
void TQRMInfoKYT::setRMTuple(char* tuple) { assign(_rmTuple, tuple); }
char* TQRMInfoKYT::getRMName() { return _rmName.data(); }
void TQRMInfoKYT::setRMName(char* name) { assign(_rmName, name); }
char* TQRMInfoKYT::getHost() { return _host.data(); }
void TQRMInfoKYT::setHost(char* host) { assign(_host, host); }
char* TQRMInfoKYT::getProtocol() { return _protocol.data(); }
void TQRMInfoKYT::setProtocol(char* protocol) { assign(_protocol, protocol); }
char* TQRMInfoKYT::getServlet() { return _servlet.data(); }
void TQRMInfoKYT::setServlet(char* servlet) { assign(_servlet, servlet); }
char* TQRMInfoKYT::getCollection() { return _collection.data(); }
void TQRMInfoKYT::setCollection(char* collection) { assign(_collection, collection); }
char* TQRMInfoKYT::getPrefetchCollection() { return _prefetchCollection.data(); }
void TQRMInfoKYT::setPrefetchCollection(char* collection) { assign(_prefetchCollection, collection); }
char* TQRMInfoKYT::getToken() { return _token.data(); }
void TQRMInfoKYT::setToken(char* token) { assign(_token, token); }
char* TQRMInfoKYT::getTxId() { return _txId.data(); }
void TQRMInfoKYT::setTxId(char* txId) { assign(_txId, txId); }
char* TQRMInfoKYT::getTxToken() { return _txToken.data(); }
void TQRMInfoKYT::setTxToken(char* token) { assign(_txToken, token); }

int TQRMInfoKYT::getPriority() { return _extension != nullptr ? _extension->priority : 0; }
void TQRMInfoKYT::setPriority(int priority) {
    if (Extension* e = _ext()) e->priority = priority;
}
TQString TQRMInfoKYT::getUpdatedTimestamp() {
    return _extension != nullptr ? _extension->updatedTimestamp : TQString("");
}
void TQRMInfoKYT::setUpdatedTimestamp(const char* timestamp) {
    if (Extension* e = _ext()) setText(e->updatedTimestamp, timestamp);
}
TQString TQRMInfoKYT::getCreatedTimestamp() {
    return _extension != nullptr ? _extension->createdTimestamp : TQString("");
}
void TQRMInfoKYT::setCreatedTimestamp(const char* timestamp) {
    if (Extension* e = _ext()) setText(e->createdTimestamp, timestamp);
}
double TQRMInfoKYT::getResourceLength() { return _extension != nullptr ? _extension->resourceLength : 0; }
void TQRMInfoKYT::setResourceLength(double length) {
    if (Extension* e = _ext()) e->resourceLength = length;
}

void TQRMInfoKYT::setRMInfo(char* txId, int rmCode, char* rmName, char* protocol, int port, char* servlet,
                            char* collection, int collectionId, char* token) {
    assign(_txId, txId);
    _rmCode = rmCode;
    assign(_rmName, rmName);
    assign(_protocol, protocol);
    _port = port;
    assign(_servlet, servlet);
    assign(_collection, collection);
    _collectionId = collectionId;
    assign(_token, token);
}

void TQRMInfoKYT::setRMInfo(char* txId, char* rmName, char* protocol, int port, char* servlet, char* collection,
                            char* token) {
    setRMInfo(txId, 0, rmName, protocol, port, servlet, collection, 0, token);
}

void TQRMInfoKYT::setRMInfo(char* txId, int rmCode, char* protocol, int port, char* servlet, char* collection,
                            char* token) {
    setRMInfo(txId, rmCode, nullptr, protocol, port, servlet, collection, 0, token);
}

void TQRMInfoKYT::setRMInfo(char* txId, int rmCode, char* protocol, int port, char* servlet, int collectionId,
                            char* token) {
    setRMInfo(txId, rmCode, nullptr, protocol, port, servlet, nullptr, collectionId, token);
}
