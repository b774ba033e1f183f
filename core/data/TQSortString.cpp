#include "TQSortString.h"

#include <cstring>

#include "PQuickSort.h"
#include "PThrow.h"
#include "TQAny.h"

TQSortString::TQSortString() = default;

TQSortString::~TQSortString() = default;

TQAny TQSortString::getKey(const TQAny* element) const {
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

int TQSortString::compare(const TQAny* a, const TQAny* b) const {
    TQAny left = getKey(a);
    TQAny right = getKey(b);
    return compareTo(&left, &right);
}

int TQSortString::lessThan(const TQAny* a, const TQAny* b) const { return compare(a, b) < 0 ? 1 : 0; }

int TQSortString::greaterThan(const TQAny* a, const TQAny* b) const { return compare(a, b) > 0 ? 1 : 0; }

int TQSortString::equals(const TQAny* a, const TQAny* b) const { return compare(a, b) == 0 ? 1 : 0; }

void TQSortString::sort(TQAny** elements, int count, int order) { quickSort(elements, 0, count - 1, order); }

void TQSortString::quickSort(TQAny** elements, int first, int last, int order) {
    pquicksort::sort(elements, nullptr, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compare(a, b); });
}

void TQSortString::quickSort(TQAny** keys, TQAny** elements, int first, int last, int order) {
    pquicksort::sort(keys, elements, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compareTo(a, b); });
}
