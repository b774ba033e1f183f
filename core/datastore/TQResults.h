#pragma once
#include "tqQueryableCollection.h"
#include "vloexport.h"

class TQNVPair;

// The data objects a query found. The results own them: destroying the
// collection deletes every data object its elements refer to, so each
// object is held by one TQResults only.
class VLO_EXPORT TQResults : public tqQueryableCollection {
public:
    explicit TQResults(const tqDatastore& datastore);
    ~TQResults() override;

    tqIterator* createIterator() const override;
    // Passes the query on to the datastore unchanged; the elements do not
    // restrict it. An empty collection answers a null value without asking.
    TQAny evaluate(const char* query, short qlType, const TQNVPair* options) override;
};
