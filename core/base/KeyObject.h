#pragma once
#include "PKeyObject.h"
#include "TQString.h"
#include "vloexport.h"

// A key paired with an untyped object: the entry records of the positional
// collection's cursor table and of small keyed lists. None of them owns its
// object; whoever stored it frees it.
class VLO_EXPORT KeyObjectLong : public PKeyObject<long> {
public:
    KeyObjectLong(long key, void* object);
    ~KeyObjectLong();
};

class VLO_EXPORT KeyObjectShort : public PKeyObject<short> {
public:
    KeyObjectShort(short key, void* object);
    ~KeyObjectShort();
};

// Keeps its own copy of the key.
class VLO_EXPORT KeyObjectString : public PKeyObject<TQString> {
public:
    KeyObjectString(const TQString& key, void* object);
    ~KeyObjectString();
};
