#include "TQResults.h"

#include <memory>

#include "TQAny.h"
#include "TQSequentialIterator.h"
#include "tqDataObjectBase.h"
#include "tqDatastore.h"

TQResults::TQResults(const tqDatastore& datastore) : tqQueryableCollection(datastore) { setName("TQResults"); }

// Only data-object values are the collection's to delete; any other value
// is released as a value with its node.
TQResults::~TQResults() {
    std::unique_ptr<tqIterator> it(TQResults::createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        if (element && element->typeCode() == TQAny::tc_dobase && element->value()) {
            delete static_cast<tqDataObjectBase*>(element->value());
            element->setNull();
        }
    }
}

tqIterator* TQResults::createIterator() const { return new TQSequentialIterator(*this); }

TQAny TQResults::evaluate(const char* query, short qlType, const TQNVPair* options) {
    if (cardinality() == 0) return TQAny();
    return _datastore->evaluate(query, qlType, options);
}
