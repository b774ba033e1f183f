#pragma once
#include "TQSequentialCollection.h"
#include "tqQueryEvaluator.h"
#include "vloexport.h"

class tqDatastore;

// A sequential collection that can also run a query: the base of query
// results. It remembers the datastore it came from (not owned).
class VLO_EXPORT tqQueryableCollection : public TQSequentialCollection, public tqQueryEvaluator {
public:
    explicit tqQueryableCollection(const tqDatastore& datastore);
    ~tqQueryableCollection() override;

    tqIterator* createIterator() const override;

protected:
    tqDatastore* _datastore;
};
