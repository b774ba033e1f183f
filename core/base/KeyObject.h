#pragma once
#include "TQString.h"
#include "vloexport.h"

// A key paired with an untyped object: the entry records of the positional
// collection's cursor table and of small keyed lists. None of them owns its
// object; whoever stored it frees it.
class VLO_EXPORT KeyObjectLong {
public:
    KeyObjectLong(long key, void* object);
    ~KeyObjectLong();

    long getKey() const;
    void* getObj() const;
    void setObj(void* object);

private:
    long _key;
    void* _object;
};

class VLO_EXPORT KeyObjectShort {
public:
    KeyObjectShort(short key, void* object);
    ~KeyObjectShort();

    short getKey() const;
    void* getObj() const;
    void setObj(void* object);

private:
    short _key;
    void* _object;
};

// Keeps its own copy of the key.
class VLO_EXPORT KeyObjectString {
public:
    KeyObjectString(const TQString& key, void* object);
    ~KeyObjectString();

    TQString getKey() const;
    void* getObj() const;
    void setObj(void* object);

private:
    TQString _key;
    void* _object;
};
