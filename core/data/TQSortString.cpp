/*
 * Sorts string elements in place: sort turns a count into index bounds for quickSort, which passes
 * them to the base class, and compareKeys leads back to compareTo.
 */
#include "TQSortString.h"

#include <cstring>

#include "PThrow.h"
#include "TQAny.h"

TQSortString::TQSortString() = default;

TQSortString::~TQSortString() = default;

TQAny TQSortString::getKey(const TQAny* element) const {
    // The null test comes first because the other two read the element; a string element whose
    // value is null is refused too.
    if (element == nullptr || element->typeCode() != TQAny::tc_string || element->value() == nullptr)
        throwUsageError(400, "TQSortString::getKey", ", TQSortString::getKey() ");
    return *element;
}

// strcmp compares as unsigned bytes and stops at the first NUL.
int TQSortString::compareTo(const TQAny* a, const TQAny* b) const {
    TQString left = *a;
    TQString right = *b;
    return std::strcmp(left, right);
}

// Both bounds are inclusive: 3 elements give 0 to 2, and none give 0 to -1, an empty range.
void TQSortString::sort(TQAny** elements, int count, int order) { quickSort(elements, 0, count - 1, order); }

void TQSortString::quickSort(TQAny** elements, int first, int last, int order) {
    sortElements(elements, first, last, order);
}

void TQSortString::quickSort(TQAny** keys, TQAny** elements, int first, int last, int order) {
    sortKeys(keys, elements, first, last, order);
}

int TQSortString::compareKeys(const TQAny* a, const TQAny* b) const { return compareTo(a, b); }
