#pragma once
#include "tqSort.h"
#include "vloexport.h"

// Orders data objects (protocol 5 or 1) by the primary id of their
// persistent identifier, compared as text.
class VLO_EXPORT TQSortDDOId : public tqSort {
public:
    TQSortDDOId();
    ~TQSortDDOId() override;

    TQAny getKey(const TQAny* element) const override;
    int compare(const TQAny* a, const TQAny* b) const override;
    int lessThan(const TQAny* a, const TQAny* b) const override;
    int greaterThan(const TQAny* a, const TQAny* b) const override;
    int equals(const TQAny* a, const TQAny* b) const override;
    // Extracts every key once, then sorts keys and elements together.
    void sort(TQAny** elements, int count, int order) override;
};
