#pragma once
// A connected datastore whose definitions come from the definition store,
// the search procedure's double, and a block retrieval that fills every DDO
// it is given unless the test made its item vanish; a block holding a
// vanished item fails whole with "not found", as the library server does
// when it is not told to pass over missing items.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "KYTDBType.h"
#include "PThrow.h"
#include "SearchDouble.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQResultSetCursorKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

// Reads and sets what the tests need inside a cursor.
class TQResultSetCursorKYTTestAccess {
public:
    static long blockSize(TQResultSetCursorKYT& c) { return c._blockSize; }
    static unsigned long optimizationFlags(TQResultSetCursorKYT& c) { return c._optimizationFlags; }
    static long retrieveOption(TQResultSetCursorKYT& c) { return c._retrieveOption; }
    static const TQString& sql(TQResultSetCursorKYT& c) { return c._sqlString; }
    // The database kind the failure mapping reads.
    static void setKind(TQResultSetCursorKYT& c, short kind) { *c._dbType = KYTDBType(kind); }
};

namespace cursortest {

struct Retrievals {
    std::mutex lock;
    std::set<std::string> vanished;    // item ids the library server no longer has
    std::vector<long> sizes;           // DDOs per call
    std::vector<int> options;          // the single option, -1 when a list was given
    std::vector<std::vector<std::string>> optionNames;

    size_t calls() {
        std::lock_guard<std::mutex> g(lock);
        return sizes.size();
    }
};

inline std::string itemOf(TQDDO* ddo) {
    auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(ddo->getPidObject()));
    return pid != nullptr ? std::string(static_cast<const char*>(pid->getItemId())) : std::string();
}

class ResultCursorTest : public defstest::ConnectedDefsTest {
protected:
    using Access = TQDatastoreKYTTestAccess;
    using CursorAccess = TQResultSetCursorKYTTestAccess;
    static constexpr const char* kQuery = "/ClaimShort";
    static constexpr long kView = 2000;   // the component-type view the query names
    static constexpr long kItemType = 1000;

    std::shared_ptr<lsdouble::SearchDouble> search;
    std::shared_ptr<Retrievals> retrievals = std::make_shared<Retrievals>();

    void SetUp() override {
        defstest::ConnectedDefsTest::SetUp();
        // The queried view is a plain item view here: its rows become DDOs,
        // not content objects, which would need the content-object factory.
        for (defstore::View& view : store.views)
            if (view.name == "ClaimShort") view.classification = 0;
        caching(1);
        search = lsdouble::SearchDouble::install();
        std::shared_ptr<Retrievals> r = retrievals;
        ds().itemRetriever = [r](tqCollection* ddos, const TQNVPair* options, long count, int option,
                                 PTxManagerKYT*) {
            std::vector<TQDDO*> block;
            std::unique_ptr<tqIterator> it(ddos->createIterator());
            while (it->more()) block.push_back(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
            bool missing = false;
            {
                std::lock_guard<std::mutex> g(r->lock);
                r->sizes.push_back(static_cast<long>(block.size()));
                r->options.push_back(options != nullptr ? -1 : option);
                std::vector<std::string> names;
                for (long i = 0; options != nullptr && i < count; ++i)
                    names.push_back(static_cast<const char*>(options[i].getName()));
                r->optionNames.push_back(names);
                for (TQDDO* d : block) missing = missing || r->vanished.count(itemOf(d)) != 0;
            }
            if (missing)
                vloRaise<TQDataObjectNotFound>("not found", 491, PThrowSite{"retrieveObjects"});
            const TQAny done(TQNVPair("RETRIEVE", TQAny(TQString("SUCCESS"))));
            for (TQDDO* d : block) d->setProperty(d->propertyId("last_operation"), done);
        };
    }

    // A cursor over the query text on the datastore's own manager.
    std::unique_ptr<TQResultSetCursorKYT> cursor(const TQNVPair* options = nullptr, int open = 1,
                                                 const char* query = kQuery) {
        return std::unique_ptr<TQResultSetCursorKYT>(static_cast<TQResultSetCursorKYT*>(
            ds().execute(query, 7, ds().getTxManagerKYT(), options, open)));
    }

    static long drain(tqResultSetCursor& c) {
        long n = 0;
        while (TQDDO* d = c.fetchNext()) {
            delete d;
            ++n;
        }
        return n;
    }
};

}  // namespace cursortest
