// A data object adds, retrieves, updates and deletes itself through the
// datastore it belongs to. The datastore sits above the data objects, so
// these calls are made here, with it; the refusal of an object without a
// datastore stays with the object (TQDDO::_bound).
#include "TQDDO.h"
#include "tqDatastore.h"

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
