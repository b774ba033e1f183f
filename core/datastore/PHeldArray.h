#pragma once
// Arrays that a query object holds as a pointer and a count and copies in
// and out whole: a term's values and options, a sub-expression's entity and
// display names. Internal to the core library.
namespace pheld {

// A new array of the `count` entries of `from`; null for none.
template <class T>
T* copiesOf(const T* from, long count) {
    if (from == nullptr || count <= 0) return nullptr;
    T* copies = new T[count];
    for (long i = 0; i < count; ++i) copies[i] = from[i];
    return copies;
}

// `held` and `heldCount` become a copy of the `count` entries of `given`
// (none for null or a count below 1); the old array is freed.
template <class T>
void assign(T*& held, long& heldCount, const T* given, long count) {
    T* copies = copiesOf(given, count);
    delete[] held;
    held = copies;
    heldCount = copies != nullptr ? count : 0;
}

}  // namespace pheld
