#pragma once
// Downcasts for the hot paths where nearly every object is exactly the
// class asked for, or one of a few classes derived from it: a type's
// identity shows that in two loads, where dynamic_cast walks the class
// tree. Any other object is cast as dynamic_cast casts it.
#include <typeinfo>

// Whether two type identities are the one object of a class: its table lives
// in one library, so nearly always they are, and this costs no call. A
// library holding a copy of the identity reads as another class; every user
// has a full path for that answer (a dynamic_cast, a virtual delete, a
// generic copy), so the answer only decides which path is taken.
inline bool vloSameType(const std::type_info& left, const std::type_info& right) { return &left == &right; }

// `object` as a `To`, trying each of `Likely` (To or classes derived from
// it) in turn before the full cast.
template <class To, class... Likely, class From>
inline To* vloCastLikely(From* object) {
    if (object == nullptr) return nullptr;
    const std::type_info& type = typeid(*object);
    To* found = nullptr;
    (void)((vloSameType(type, typeid(Likely)) ? (found = static_cast<Likely*>(object), true) : false) || ...);
    return found != nullptr ? found : dynamic_cast<To*>(object);
}

// The same where the object is nearly always exactly a `To`.
template <class To, class From>
inline To* vloExactCast(From* object) {
    return vloCastLikely<To, To>(object);
}

// The same for a pointer to a base that the object holds more than once (a
// content object is a data object twice over, once as an XDO): the whole
// object's address comes from its own table, so the class found by its
// identity is reached from whichever of those bases `object` points at.
template <class To, class... Likely, class From>
inline To* vloCastLikelyWhole(From* object) {
    if (object == nullptr) return nullptr;
    const std::type_info& type = typeid(*object);
    void* whole = dynamic_cast<void*>(object);
    To* found = nullptr;
    (void)((vloSameType(type, typeid(Likely)) ? (found = static_cast<Likely*>(whole), true) : false) || ...);
    return found != nullptr ? found : dynamic_cast<To*>(object);
}
