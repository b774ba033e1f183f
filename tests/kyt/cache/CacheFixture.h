/*
 * Gives each cache test the same small catalogue to start from. SetUp fills the tables of the
 * store, the cache reads them through workers made by the factory, and the stub datastore decides
 * whether caching is on and counts how often it was asked.
 */
#pragma once
// A definition cache over a scripted catalogue: a datastore that answers
// "connected" and option 71 as a test sets them (any value, which the real
// datastore refuses), and the catalogue's workers made through the cache's
// second constructor.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DefCatalog.h"
#include "DefStore.h"
#include "PDatastoreDefCacheKYT.h"
#include "TQAny.h"
#include "tqDatastore.h"

namespace cachetest {

class StubDatastore : public tqDatastore {
public:
    StubDatastore() : tqDatastore("KYT", "CACHELIB") {}
    int connected = 1;
    // Atomic, so that a test may switch the option while other threads use the cache.
    std::atomic<long> caching{1};
    std::atomic<long> optionReads{0};
    int isConnected() override { return connected; }
    void getOption(long option, TQAny& value) override {
        if (option == 71) {
            ++optionReads;
            value = caching.load();
        } else {
            tqDatastore::getOption(option, value);
        }
    }
};

class CacheTest : public ::testing::Test {
protected:
    // The order of these members matters: the factory is built from the store, and the cache,
    // declared last, is destroyed before all it uses.
    defstore::DefStore store;
    StubDatastore ds;
    std::shared_ptr<defcatalog::Factory> factory = defcatalog::factoryOf(store);
    std::unique_ptr<PDatastoreDefCacheKYT> cache;

    void SetUp() override {
        store.attrs = {{1, "SYSDATE"}, {7, "X"}, {12, "Street"}, {1100, "Amount", 1100}};
        store.groups = {{3, "Addr"}, {5, "KYTSYS"}, {1001, "Contact"}, {2000, "Billing"}};
        store.groupMembers = {{"Addr", "Street", 12}, {"Contact", "Amount", 1100}};
        store.itemTypes = {{1000, "Claim"}};
        store.acls = {{3, "KYTPUBLIC"}, {1500, "ClaimsOnly"}};
        store.linkTypes = {{1, "KYTCONTAINS"}, {1700, "Cites"}};
        store.semanticTypes = {{1, "KYTBASE"}, {1600, "Evidence"}};
        store.xdoClasses = {{12, "Small", "Addr"}, {1400, "Scan", "Contact"}};
        cache = std::make_unique<PDatastoreDefCacheKYT>(&ds, *factory);
    }
};

inline std::string str(const TQString& text) { return std::string(static_cast<const char*>(text)); }

// Frees the array. The count is a reference so that a listing call which writes it can stand in
// the same argument list: it is read only after that call has returned.
inline std::vector<std::string> namesOf(TQString* names, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(str(names[i]));
    delete[] names;
    return out;
}

}  // namespace cachetest
