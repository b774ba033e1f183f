#pragma once
// The optional parts of a resource-manager request: the replica list, the
// resource manager a replica is read from, and a content range whose length
// replaces the content length in the request line.
#include <string>

#include "vloexport.h"

class VLO_EXPORT pHTTPOptionsKYT {
public:
    pHTTPOptionsKYT();
    pHTTPOptionsKYT(const pHTTPOptionsKYT& other);
    pHTTPOptionsKYT& operator=(const pHTTPOptionsKYT& other);
    ~pHTTPOptionsKYT();

    std::string rcList;
    std::string rmName;
    double rangeLength;
    bool useRangeLength;
};
