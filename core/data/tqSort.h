#pragma once
#include "vloexport.h"

class TQAny;

// Orders the elements of a collection: the collection hands over an array
// of pointers to its element values and writes the permuted array back. A
// sorter extracts a key from each element and compares keys; order
// non-zero means ascending.
class VLO_EXPORT tqSort {
public:
    virtual ~tqSort();

    virtual TQAny getKey(const TQAny* element) const = 0;
    virtual int compare(const TQAny* a, const TQAny* b) const = 0;
    virtual int lessThan(const TQAny* a, const TQAny* b) const = 0;
    virtual int greaterThan(const TQAny* a, const TQAny* b) const = 0;
    virtual int equals(const TQAny* a, const TQAny* b) const = 0;
    virtual void sort(TQAny** elements, int count, int order) = 0;

protected:
    tqSort() = default;
    tqSort(const tqSort&) = default;
    tqSort& operator=(const tqSort&) = default;
};
