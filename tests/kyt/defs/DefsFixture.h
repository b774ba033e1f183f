#pragma once
// A datastore that answers "connected" and option 71 as a test sets them,
// with a definition store installed behind every new definition cache.
#include <gtest/gtest.h>

#include "DefStore.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

namespace defstest {

class StubDatastore : public tqDatastore {
public:
    StubDatastore() : tqDatastore("KYT", "DEFSLIB") {}
    int connected = 1;
    long caching = 1;
    int isConnected() override { return connected; }
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else tqDatastore::getOption(option, value);
    }
};

class DefsTest : public ::testing::Test {
protected:
    defstore::DefStore store;
    StubDatastore ds;

    void SetUp() override { store.install(); }
    void TearDown() override { defstore::DefStore::uninstall(); }

    // A model with system and user item types, part types and their views.
    void fillModel() {
        store.itemTypes = {{200, "KYTSYS"}, {301, "KYTBASEPART", 3}, {304, "KYTLASTPART", 3},
                           {1000, "Claim", 2}, {1001, "Policy"}};
        store.views = {{1000, 1000, "Claim"}, {1001, 1001, "Policy"}, {1002, 1000, "ClaimShort", 1},
                       {1003, 1001, "PolicyBrief"}, {301, 301, "KYTBASEPART"}};
        store.compTypes = {{200, 200, "KYTSYS"}, {1000, 1000, "Claim"}, {1010, 1000, "Witness", 1000},
                           {1011, 1000, "ClaimVer", 1000, 1}, {1012, 1000, "ClaimRoot", 0, 2}, {1013, 1000, "Odd", 0, 7}};
        store.attrs = {{1, "SYSDATE", -1, 0, 1}, {2, "SYSNAME"}, {1100, "Amount", 1100}, {1101, "RMKey", 1101, 1}};
        store.groups = {{5, "KYTSYSGROUP"}, {1200, "Address"}, {1201, "Contact"}};
    }
};

inline std::vector<std::string> namesOf(TQString* names, long count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(std::string((char*)names[i]));
    delete[] names;
    return out;
}

}  // namespace defstest
