/*
 * Answers comparisons and sorts elements by the keys getKey yields, either fetching two keys
 * afresh at each comparison or, in sortByKeys, building every key before the quicksort starts.
 */
#include "PKeyedSort.h"

#include "PQuickSort.h"
#include "PSortKeys.h"
#include "TQAny.h"

PKeyedSort::PKeyedSort() = default;

PKeyedSort::~PKeyedSort() = default;

int PKeyedSort::compare(const TQAny* a, const TQAny* b) const {
    TQAny left = getKey(a);
    TQAny right = getKey(b);
    return compareKeys(&left, &right);
}

int PKeyedSort::lessThan(const TQAny* a, const TQAny* b) const { return compare(a, b) < 0 ? 1 : 0; }

int PKeyedSort::greaterThan(const TQAny* a, const TQAny* b) const { return compare(a, b) > 0 ? 1 : 0; }

int PKeyedSort::equals(const TQAny* a, const TQAny* b) const { return compare(a, b) == 0 ? 1 : 0; }

// Both bounds are inclusive; a nonzero order sorts ascending, zero descending.
void PKeyedSort::sortElements(TQAny** elements, int first, int last, int order) {
    pquicksort::sort(elements, nullptr, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compare(a, b); });
}

void PKeyedSort::sortKeys(TQAny** keys, TQAny** elements, int first, int last, int order) {
    pquicksort::sort(keys, elements, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compareKeys(a, b); });
}

void PKeyedSort::sortByKeys(TQAny** elements, int count, int order) {
    auto keys = psortkeys::build(elements, count, [this](const TQAny* e) { return getKey(e); });
    std::vector<TQAny*> keyArray = psortkeys::pointers(keys);
    // Swaps move the pointers in keyArray, while keys goes on owning the copies until the sort
    // ends. With count 0 the last index is -1, and the sort returns at once.
    sortKeys(keyArray.data(), elements, 0, count - 1, order);
}
