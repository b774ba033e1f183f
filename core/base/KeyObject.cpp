#include "KeyObject.h"

KeyObjectLong::KeyObjectLong(long key, void* object) : _key(key), _object(object) {}
KeyObjectLong::~KeyObjectLong() {}
long KeyObjectLong::getKey() const { return _key; }
void* KeyObjectLong::getObj() const { return _object; }
void KeyObjectLong::setObj(void* object) { _object = object; }

KeyObjectShort::KeyObjectShort(short key, void* object) : _key(key), _object(object) {}
KeyObjectShort::~KeyObjectShort() {}
short KeyObjectShort::getKey() const { return _key; }
void* KeyObjectShort::getObj() const { return _object; }
void KeyObjectShort::setObj(void* object) { _object = object; }

KeyObjectString::KeyObjectString(const TQString& key, void* object) : _key(key), _object(object) {}
KeyObjectString::~KeyObjectString() {}
TQString KeyObjectString::getKey() const { return _key; }
void* KeyObjectString::getObj() const { return _object; }
void KeyObjectString::setObj(void* object) { _object = object; }
