#pragma once
#include "PKeyedSort.h"
#include "vloexport.h"

// Orders string elements by their bytes, unsigned, case-sensitive; the
// empty text is smallest. The collection uses it on its own when no
// sorter is set and the first element is a string.
class VLO_EXPORT TQSortString : public PKeyedSort {
public:
    TQSortString();
    ~TQSortString() override;

    // A copy of the element; anything but a string raises TQUsageError 400.
    TQAny getKey(const TQAny* element) const override;
    void sort(TQAny** elements, int count, int order) override;

    // Compares through the virtual compare, so a subclass that changes
    // the key or the comparison changes the order.
    void quickSort(TQAny** elements, int first, int last, int order);
    // Sorts `keys` by compareTo and moves `elements` along with them.
    void quickSort(TQAny** keys, TQAny** elements, int first, int last, int order);
    // Two keys (strings) compared directly.
    int compareTo(const TQAny* a, const TQAny* b) const;

protected:
    int compareKeys(const TQAny* a, const TQAny* b) const override;
};
