#pragma once
#include "PKeyedSort.h"
#include "vloexport.h"

// Orders data objects by the number in their "TQRank" data item, compared
// as long. Anything without a rank (not a data object, no such item, a
// null value) has rank 0, so no element is refused.
class VLO_EXPORT TQSortDDORank : public PKeyedSort {
public:
    TQSortDDORank();
    ~TQSortDDORank() override;

    TQAny getKey(const TQAny* element) const override;
    void sort(TQAny** elements, int count, int order) override;

    void quickSort(TQAny** elements, int first, int last, int order);
    void quickSort(TQAny** keys, TQAny** elements, int first, int last, int order);
    // Two keys converted to long: -1, 0 or 1.
    int compareTo(const TQAny* a, const TQAny* b) const;

protected:
    int compareKeys(const TQAny* a, const TQAny* b) const override;
};
