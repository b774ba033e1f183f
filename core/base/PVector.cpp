#include "PVector.h"

#include <cstring>

#include "PIndexBounds.h"
#include "PKeptRooms.h"
#include "PThrow.h"
#include "TQString.h"

namespace {

// The arrays of small vectors are made and freed in great numbers (every
// document stored fills several of ten or sixteen): up to kSmall elements
// they take a room of that many that the thread kept, chosen by the
// capacity, which the array keeps until it is freed.
constexpr unsigned long kSmall = 16;
using KeptArrays = PKeptRooms<kSmall * sizeof(void*), 128>;
using KeptVectors = PKeptRooms<sizeof(PVector), 64>;

void** newElements(unsigned long capacity) {
    if (capacity <= kSmall) return static_cast<void**>(KeptArrays::take(kSmall * sizeof(void*)));
    return new void*[capacity];
}

void freeElements(void** elements, unsigned long capacity) {
    if (capacity <= kSmall) KeptArrays::give(elements, kSmall * sizeof(void*));
    else delete[] elements;
}

// What follows the 392 text for a position out of range: " : <position> >
// <size>", or " < 1 " in place of the size part when it is below 1.
TQString boundsText(const TQString& position, bool belowOne, unsigned long size) {
    TQString text = " : ";
    text += position;
    if (belowOne) {
        text += " < 1 ";
    } else {
        text += " > ";
        text += TQString(size);
    }
    return text;
}

}  // namespace

VLO_KEPT_ROOMS_DEFINE(PVector, KeptVectors)

PVector::PVector(unsigned long capacity, unsigned long increment)
    : _size(0),
      _capacity(capacity),
      _increment(increment != 0 ? increment : (capacity != 0 ? capacity : 10)),
      _elements(nullptr) {}

PVector::~PVector() {
    freeElements(_elements, _capacity);
}

void PVector::_grow() {
    if (_elements == nullptr && _size < _capacity) {
        _elements = newElements(_capacity);
        return;
    }
    resize(_capacity + _increment);
}

void PVector::resize(unsigned long capacity) {
    if (capacity <= _capacity) return;
    void** elements = newElements(capacity);
    if (_size != 0) std::memcpy(elements, _elements, _size * sizeof(void*));
    freeElements(_elements, _capacity);
    _elements = elements;
    _capacity = capacity;
}

void PVector::remove(unsigned long index) {
    if (index >= _size) return;
    std::memmove(_elements + index, _elements + index + 1, (_size - index - 1) * sizeof(void*));
    --_size;
}

void PVector::replace(void* element, long index) {
    if (index < 0 || static_cast<unsigned long>(index) >= _size)
        throwUsageError(392, "PVector::replace", boundsText(TQString(index + 1), index < 0, _size));
    _elements[index] = element;
}

TQString pIndexBoundsText(unsigned long index, unsigned long size) {
    return boundsText(TQString(index + 1), index + 1 == 0, size);
}

TQString PVector::_outOfBounds(unsigned long index, unsigned long size) {
    return pIndexBoundsText(index, size);
}

void PVector::_raiseOutOfBounds(unsigned long index, unsigned long size, unsigned long line) {
    throwUsageError(392, PThrowSite("common/PVector", "PVector::operator`[]'", line), _outOfBounds(index, size));
}
