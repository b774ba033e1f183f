/*
 * Sorts data objects by a numeric key: getKey fetches it, compareTo orders two of them, and the
 * sort methods pass the work to the base class, which comes back through compareKeys.
 */
#include "TQSortDDORank.h"

#include "PSortKeys.h"
#include "TQAny.h"
#include "TQDDOBase.h"

TQSortDDORank::TQSortDDORank() = default;

TQSortDDORank::~TQSortDDORank() = default;

TQAny TQSortDDORank::getKey(const TQAny* element) const {
    TQDDOBase* object = psortkeys::dataObjectOf(element);
    unsigned short id = object ? object->dataId("TQRank") : 0;
    if (id == 0) return TQAny(0L);
    TQAny rank = object->getData(id);
    if (rank.isNull()) return TQAny(0L);
    // The value keeps its stored type here; compareTo does the conversion to long.
    return rank;
}

int TQSortDDORank::compareTo(const TQAny* a, const TQAny* b) const {
    long left = *a;
    long right = *b;
    // Comparing instead of subtracting keeps the sign right where left - right would overflow, as
    // with the largest long and -1.
    return left < right ? -1 : (left > right ? 1 : 0);
}

void TQSortDDORank::sort(TQAny** elements, int count, int order) { sortByKeys(elements, count, order); }

void TQSortDDORank::quickSort(TQAny** elements, int first, int last, int order) {
    sortElements(elements, first, last, order);
}

void TQSortDDORank::quickSort(TQAny** keys, TQAny** elements, int first, int last, int order) {
    sortKeys(keys, elements, first, last, order);
}

int TQSortDDORank::compareKeys(const TQAny* a, const TQAny* b) const { return compareTo(a, b); }
