#pragma once
// A downcast for the hot paths where nearly every object is exactly the
// class asked for: its type's identity shows that in two loads, where
// dynamic_cast walks the class tree; any other object is cast as
// dynamic_cast casts it.
#include <typeinfo>

template <class To, class From>
inline To* vloExactCast(From* object) {
    if (object != nullptr && typeid(*object) == typeid(To)) return static_cast<To*>(object);
    return dynamic_cast<To*>(object);
}
