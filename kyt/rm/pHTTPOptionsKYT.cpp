#include "pHTTPOptionsKYT.h"

pHTTPOptionsKYT::pHTTPOptionsKYT() : rangeLength(0), useRangeLength(false) {}

pHTTPOptionsKYT::pHTTPOptionsKYT(const pHTTPOptionsKYT& other) = default;

pHTTPOptionsKYT& pHTTPOptionsKYT::operator=(const pHTTPOptionsKYT& other) = default;

pHTTPOptionsKYT::~pHTTPOptionsKYT() = default;
