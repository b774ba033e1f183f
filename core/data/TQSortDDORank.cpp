#include "TQSortDDORank.h"

#include "PQuickSort.h"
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
    return rank;
}

int TQSortDDORank::compareTo(const TQAny* a, const TQAny* b) const {
    long left = *a;
    long right = *b;
    return left < right ? -1 : (left > right ? 1 : 0);
}

int TQSortDDORank::compare(const TQAny* a, const TQAny* b) const {
    TQAny left = getKey(a);
    TQAny right = getKey(b);
    return compareTo(&left, &right);
}

int TQSortDDORank::lessThan(const TQAny* a, const TQAny* b) const { return compare(a, b) < 0 ? 1 : 0; }

int TQSortDDORank::greaterThan(const TQAny* a, const TQAny* b) const { return compare(a, b) > 0 ? 1 : 0; }

int TQSortDDORank::equals(const TQAny* a, const TQAny* b) const { return compare(a, b) == 0 ? 1 : 0; }

void TQSortDDORank::sort(TQAny** elements, int count, int order) {
    auto keys = psortkeys::build(elements, count, [this](const TQAny* e) { return getKey(e); });
    std::vector<TQAny*> keyArray = psortkeys::pointers(keys);
    quickSort(keyArray.data(), elements, 0, count - 1, order);
}

void TQSortDDORank::quickSort(TQAny** elements, int first, int last, int order) {
    pquicksort::sort(elements, nullptr, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compare(a, b); });
}

void TQSortDDORank::quickSort(TQAny** keys, TQAny** elements, int first, int last, int order) {
    pquicksort::sort(keys, elements, first, last, order,
                     [this](const TQAny* a, const TQAny* b) { return compareTo(a, b); });
}
