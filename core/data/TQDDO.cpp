#include "TQDDO.h"

#include "PThrow.h"
#include "TQDDODef.h"
#include "tqDatastore.h"

namespace {
unsigned short _roomFor(TQDDODef* definition) {
    unsigned short items = definition != nullptr ? definition->dataCount() : 0;
    return items != 0 ? items : 10;
}
}  // namespace

TQDDO::TQDDO(unsigned short size) : TQDDOBase(size), _datastore(nullptr) {}

TQDDO::TQDDO(const char* objectType, unsigned short size) : TQDDOBase(objectType, size), _datastore(nullptr) {}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, unsigned short size)
    : TQDDOBase(objectType, size), _datastore(datastore) {}

TQDDO::TQDDO(const TQPid& pid, unsigned short size) : TQDDOBase(pid, size), _datastore(nullptr) {}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, unsigned short size)
    : TQDDOBase(pid, size), _datastore(datastore) {}

TQDDO::TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDODef* definition)
    : TQDDOBase(pid, _roomFor(definition)), _datastore(datastore) {}

TQDDO::TQDDO(tqDatastore* datastore, const char* objectType, TQDDOBase& model)
    : TQDDOBase(objectType, model), _datastore(datastore) {}

TQDDO::~TQDDO() = default;

short TQDDO::protocol() const { return 5; }

void TQDDO::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* TQDDO::getDatastore() const { return _datastore; }

tqDatastore& TQDDO::_bound(const char* function, unsigned long line) const {
    if (_datastore == nullptr) throwUsageError(422, function, __FILE__, line, "");
    return *_datastore;
}

tqDataObjectBase& TQDDO::add(const TQNVPair* options, long count) {
    _bound("TQDDO::add", __LINE__).addObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::add(long option) {
    _bound("TQDDO::add", __LINE__).addObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::add() {
    _bound("TQDDO::add", __LINE__).addObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(const TQNVPair* options, long count) {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(long option) {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::retrieve() {
    _bound("TQDDO::retrieve", __LINE__).retrieveObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::update(const TQNVPair* options, long count) {
    _bound("TQDDO::update", __LINE__).updateObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::update(long option) {
    _bound("TQDDO::update", __LINE__).updateObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::update() {
    _bound("TQDDO::update", __LINE__).updateObject(this);
    return *this;
}

tqDataObjectBase& TQDDO::del(const TQNVPair* options, long count) {
    _bound("TQDDO::del", __LINE__).deleteObject(this, options, count);
    return *this;
}

tqDataObjectBase& TQDDO::del(long option) {
    _bound("TQDDO::del", __LINE__).deleteObject(this, option);
    return *this;
}

tqDataObjectBase& TQDDO::del() {
    _bound("TQDDO::del", __LINE__).deleteObject(this);
    return *this;
}
