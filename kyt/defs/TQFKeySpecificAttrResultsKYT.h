#pragma once
// The values found for one attribute by a foreign-key look-up, in an array
// whose capacity is fixed when the object is made.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQFKeySpecificAttrResultsKYT {
public:
    explicit TQFKeySpecificAttrResultsKYT(long capacity);
    ~TQFKeySpecificAttrResultsKYT();

    // Past the capacity a result is dropped rather than written beyond the
    // array.
    void addResult(const char* text);
    // The array itself, valid while this object lives.
    TQString* getResultArray();
    long getNumOfResults() const;

private:
    TQFKeySpecificAttrResultsKYT(const TQFKeySpecificAttrResultsKYT&) = delete;
    TQFKeySpecificAttrResultsKYT& operator=(const TQFKeySpecificAttrResultsKYT&) = delete;

    TQString* _results;
    long _capacity;
    long _count;
};
