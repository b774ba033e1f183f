// Evaluating a federated query: the cursor of the execute form of the same
// shape drained into one TQResultsFed, one member collection per member
// that delivered objects. A failure on the way frees what was read so far
// and the cursor.
#include <memory>

#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreFed.h"
#include "TQFederatedCollection.h"
#include "TQResultSetCursorFed.h"
#include "TQResults.h"
#include "TQResultsFed.h"
#include "tqResultSetCursor.h"

namespace {

TQAny holding(TQResultsFed* results) { return TQAny(static_cast<tqCollection*>(results)); }

}  // namespace

TQAny TQDatastoreFed::evaluate(const char* queryString, short qlType, const TQNVPair* options) {
    _trace("Entry TQDatastoreFed::evaluate(char*,short,TQNVPair) ");
    TQResultsFed* results = toFedResults(execute(queryString, qlType, options));
    _trace("Exit TQDatastoreFed::evaluate(char*,short,TQNVPair) ");
    return holding(results);
}

TQAny TQDatastoreFed::evaluate(tqQuery* query) { return holding(toFedResults(execute(query))); }

TQAny TQDatastoreFed::evaluate(TQCQExpr* expression) {
    _trace("Entry TQDatastoreFed::evaluate(TQCQExpr) ");
    TQResultsFed* results = toFedResults(execute(expression));
    _trace("Exit TQDatastoreFed::evaluate(TQCQExpr) ");
    return holding(results);
}

TQResultsFed* TQDatastoreFed::toFedResults(tqResultSetCursor* cursor) {
    static const char* const P = "TQDatastoreFed::toFedResults() ";
    std::unique_ptr<tqResultSetCursor> owned(cursor);
    auto all = std::make_unique<TQFederatedCollection>();
    if (auto* fed = static_cast<TQResultSetCursorFed*>(cursor)) {
        while (fed->isValid() != 0) {
            tqResultSetCursor* member = fed->fetchNextRSCursor();
            if (member == nullptr) break;
            _debug(TQString(P) + "BE dsname: " + member->datastoreName() + " BE dstype: " + member->datastoreType());
            auto results = std::make_unique<TQResults>(*this);
            while (member->isValid() != 0) {
                _debug(TQString(P) + "before BE RSC.fetchNext():");
                std::unique_ptr<TQDDO> object(member->fetchNext());
                if (object == nullptr) break;
                _debug(TQString(P) + "item found from BE RSC.fetchNext():");
                results->addElement(TQAny(static_cast<tqDataObjectBase*>(object.get())));
                object.release();
                _debug(TQString(P) + "after BE RSC.fetchNext():");
            }
            if (results->cardinality() != 0) {
                all->addElement(TQAny(static_cast<tqCollection*>(results.get())));
                results.release();
            }
        }
    }
    // Deleting the cursor hands the query's members back to the pool.
    owned.reset();
    auto collected = std::make_unique<TQResultsFed>(*this);
    collected->setFedColl(all.release());
    return collected.release();
}
