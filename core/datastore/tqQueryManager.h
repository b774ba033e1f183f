#pragma once
#include "tqQueryEvaluator.h"
#include "vloexport.h"

class tqQuery;

// A query evaluator that can also make query objects: the layer between the
// plain evaluator and the abstract datastore.
class VLO_EXPORT tqQueryManager : public tqQueryEvaluator {
public:
    tqQueryManager();
    // Copies nothing: the class has no state of its own.
    tqQueryManager(const tqQueryManager& other);
    ~tqQueryManager() override;

    virtual tqQuery* createQuery(const char* command, short commandLangType, const TQNVPair* parms) = 0;
};
