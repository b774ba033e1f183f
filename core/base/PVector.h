#pragma once
#include <utility>

#include "PKeptRoomsOperators.h"
#include "PThrow.h"
#include "TQString.h"
#include "vloexport.h"

// A bare growable array of untyped pointers, indexed from 0: the plain list
// of definition objects, property lists, query expressions and pools. It
// never deletes what its elements point to, and it never shrinks.
class VLO_EXPORT PVector {
public:
    // The increment is `increment` when non-zero, else `capacity` when
    // non-zero, else 10.
    PVector(unsigned long capacity = 10, unsigned long increment = 0);
    ~PVector();

    PVector(const PVector&) = delete;
    PVector& operator=(const PVector&) = delete;

    // The working lists of every document stored are vectors made and
    // freed a few at a time: a thread reuses the memory of those it freed
    // (see PKeptRooms.h).
    VLO_KEPT_ROOMS_OPERATORS

    unsigned long size() const { return _size; }
    unsigned long maxSize() const { return _capacity; }
    // Grows to exactly `capacity` when that is larger; never shrinks.
    void resize(unsigned long capacity);
    // Returns the new size.
    unsigned long addLast(void* element) {
        if (_size >= _capacity || _elements == nullptr) _grow();
        _elements[_size] = element;
        return ++_size;
    }
    void* operator[](unsigned long index) const {
        // The failure is raised out of line, so that the check is all that
        // callers inline; it is located at this line of this header.
        if (__builtin_expect(index >= _size, 0))
            _raiseOutOfBounds(index, _size, __LINE__);
        return _elements[index];
    }
    // An index at or past the size leaves the vector as it is.
    void remove(unsigned long index);
    void replace(void* element, long index);
    // Trades contents, capacities and increments with `other`.
    void swap(PVector& other) noexcept {
        std::swap(_size, other._size);
        std::swap(_capacity, other._capacity);
        std::swap(_increment, other._increment);
        std::swap(_elements, other._elements);
    }

private:
    void _grow();
    // What follows the 392 text for an index out of range; the largest
    // index wraps to position 0.
    static TQString _outOfBounds(unsigned long index, unsigned long size);
    // The 392 failure of operator[] at `line` of this header, named as the
    // library's own file: an application's copy of this header would
    // otherwise give the failure its own location.
    [[noreturn, gnu::noinline, gnu::cold]] static void _raiseOutOfBounds(unsigned long index, unsigned long size,
                                                                        unsigned long line);

    unsigned long _size;
    unsigned long _capacity;
    unsigned long _increment;
    // Made at the first element: many vectors (the items of a data object
    // without data items, for one) never get any.
    void** _elements;
};
