#pragma once
#include "TQString.h"
#include "vloexport.h"

// A key paired with an untyped object it does not own: what the key-object
// records keep alike, whatever the type of their key. The records name
// their own constructors; the accessors are built once for each key type.
template <class Key>
class PKeyObject {
public:
    Key getKey() const;
    void* getObj() const;
    void setObj(void* object);

protected:
    PKeyObject(const Key& key, void* object) : _key(key), _object(object) {}

private:
    Key _key;
    void* _object;
};

extern template class VLO_EXPORT PKeyObject<long>;
extern template class VLO_EXPORT PKeyObject<short>;
extern template class VLO_EXPORT PKeyObject<TQString>;
