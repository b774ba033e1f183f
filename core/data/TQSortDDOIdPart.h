#pragma once
#include "PKeyedSort.h"
#include "vloexport.h"

// Orders data objects by the text of their "TQPXItemId" data item followed
// directly by their "TQPartNo" (a long in decimal, or a string), compared
// as text: part 10 of an item sorts before part 9.
class VLO_EXPORT TQSortDDOIdPart : public PKeyedSort {
public:
    TQSortDDOIdPart();
    ~TQSortDDOIdPart() override;

    TQAny getKey(const TQAny* element) const override;
    void sort(TQAny** elements, int count, int order) override;

protected:
    int compareKeys(const TQAny* a, const TQAny* b) const override;
};
