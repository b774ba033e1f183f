#pragma once
#include "tqSort.h"
#include "vloexport.h"

// The base of the sorters that order elements by a key: two elements are
// compared by their keys (getKey, then compareKeys), and the three answers
// and both sorts are built on those two comparisons. A subclass that
// changes the key or the comparison changes every one of them.
class VLO_EXPORT PKeyedSort : public tqSort {
public:
    ~PKeyedSort() override;

    int compare(const TQAny* a, const TQAny* b) const override;
    int lessThan(const TQAny* a, const TQAny* b) const override;
    int greaterThan(const TQAny* a, const TQAny* b) const override;
    int equals(const TQAny* a, const TQAny* b) const override;

protected:
    PKeyedSort();

    // Two keys compared: below 0, 0 or above 0.
    virtual int compareKeys(const TQAny* a, const TQAny* b) const = 0;

    // Sorts `elements` in place through the virtual compare.
    void sortElements(TQAny** elements, int first, int last, int order);
    // Sorts `keys` by compareKeys and moves `elements` along with them.
    void sortKeys(TQAny** keys, TQAny** elements, int first, int last, int order);
    // Extracts every key once, then sorts keys and elements together.
    void sortByKeys(TQAny** elements, int count, int order);
};
