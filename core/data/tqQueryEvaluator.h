#pragma once
#include "TQAny.h"
#include "vloexport.h"

class TQNVPair;

// Anything that can run a query text of a given query language: datastores
// (through tqQueryManager) and queryable collections share it.
class VLO_EXPORT tqQueryEvaluator {
public:
    tqQueryEvaluator();
    tqQueryEvaluator(const tqQueryEvaluator& other);
    virtual ~tqQueryEvaluator();

    virtual TQAny evaluate(const char* command, short commandLangType, const TQNVPair* parms) = 0;

protected:
    tqQueryEvaluator& operator=(const tqQueryEvaluator&) = default;
};
