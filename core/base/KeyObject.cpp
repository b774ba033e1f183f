/*
 * Defines the accessors for a key and its object once, as templates, for the three key types used
 * by the named classes.
 */
#include "KeyObject.h"

template <class Key>
Key PKeyObject<Key>::getKey() const {
    return _key;
}

template <class Key>
void* PKeyObject<Key>::getObj() const {
    return _object;
}

template <class Key>
void PKeyObject<Key>::setObj(void* object) {
    _object = object;
}

// A further key type needs its own line here, since the bodies above are not in a header.
template class PKeyObject<long>;
template class PKeyObject<short>;
template class PKeyObject<TQString>;

KeyObjectLong::KeyObjectLong(long key, void* object) : PKeyObject(key, object) {}
KeyObjectLong::~KeyObjectLong() {}

KeyObjectShort::KeyObjectShort(short key, void* object) : PKeyObject(key, object) {}
KeyObjectShort::~KeyObjectShort() {}

KeyObjectString::KeyObjectString(const TQString& key, void* object) : PKeyObject(key, object) {}
KeyObjectString::~KeyObjectString() {}
