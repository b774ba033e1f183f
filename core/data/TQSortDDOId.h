#pragma once
#include "PKeyedSort.h"
#include "vloexport.h"

// Orders data objects (protocol 5 or 1) by the primary id of their
// persistent identifier, compared as text.
class VLO_EXPORT TQSortDDOId : public PKeyedSort {
public:
    TQSortDDOId();
    ~TQSortDDOId() override;

    TQAny getKey(const TQAny* element) const override;
    // Extracts every key once, then sorts keys and elements together.
    void sort(TQAny** elements, int count, int order) override;

protected:
    int compareKeys(const TQAny* a, const TQAny* b) const override;
};
