#pragma once
// Downcasts for the hot paths where nearly every object is exactly the
// class asked for, or one of a few classes derived from it: a type's
// identity shows that in two loads, where dynamic_cast walks the class
// tree. Any other object is cast as dynamic_cast casts it.
#include <typeinfo>

// `object` as a `To`, trying each of `Likely` (To or classes derived from
// it) in turn before the full cast.
template <class To, class... Likely, class From>
inline To* vloCastLikely(From* object) {
    if (object == nullptr) return nullptr;
    const std::type_info& type = typeid(*object);
    To* found = nullptr;
    (void)((type == typeid(Likely) ? (found = static_cast<Likely*>(object), true) : false) || ...);
    return found != nullptr ? found : dynamic_cast<To*>(object);
}

// The same where the object is nearly always exactly a `To`.
template <class To, class From>
inline To* vloExactCast(From* object) {
    return vloCastLikely<To, To>(object);
}
