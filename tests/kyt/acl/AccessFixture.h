/*
 * Gives each test a connected datastore whose server is a double working on an in-memory
 * catalogue. SetUp seeds the catalogue, connects, and fetches the two workers from the datastore.
 * A test then calls a worker and looks either at the recorded calls or at the rows behind cat,
 * which it may also change or script to fail. The two collection helpers turn the library's lists
 * into vectors.
 */
#pragma once
// A datastore connected to the library-server double with its
// access-control and user catalogue: a few privileges, sets, groups, ACLs,
// domains, users and one user group.
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "AccessControlDouble.h"
#include "NLSDouble.h"
#include "PACLMgmtImpKYT.h"
#include "PUserMgmtImpKYT.h"
#include "TQAny.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace acltest {

// Tests rely on these numbers: a new row gets the highest code of its kind plus one, so the next
// ACL is 1502. In a rule, the middle number is 0 for a user and 1 for a user group, and the last
// is the code of a set.
inline lsdouble::AccessCatalogue seedCatalogue() {
    lsdouble::AccessCatalogue c;
    c.privileges = {{1, "ItemRead", "read"}, {2, "ItemWrite", "write"}, {121, "ItemAdd", "add"},
                    {1000, "Custom", "custom"}};
    c.sets = {{5, "READERS", "readers", {1, 2}, {1, 3}}, {1007, "WRITERS", "writers", {1, 2, 121}, {1}}};
    c.groups = {{1001, "BASIC", "basic group", {1, 2}}};
    c.acls = {{1500, "DocACL", "documents", 0, {{"BOB", 0, 5}, {"TEAM", 1, 1007}}, {1, 3}},
              {1501, "Other", "other", 0, {{"BOB", 0, 1007}}, {1}}};
    c.domains = {{1, "SuperDomain", "super"}, {2, "PublicDomain", "public"}, {3, "Sales", "sales"}};
    c.users = {{"BOB", "Bob", 1, 5, 5, 1500, 0, 0, "", "#123", "", true},
               {"ALICE", "Alice", 3, 1007, -1, 1501, 0, 0, "2036-06-01", "", "cn=alice", false}};
    c.userGroups = {{"TEAM", "the team", 3, {"ALICE", "BOB"}}};
    return c;
}

// The pointers a collection's elements hold, in order.
template <class T>
std::vector<T*> elementsOf(tqCollection* list) {
    // The pointers still belong to whoever owned them before. The cast below is unchecked, so T
    // must be the type the list really holds.
    std::vector<T*> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) out.push_back(static_cast<T*>(it->next()->value()));
    return out;
}

// Takes a collection of owned objects apart: the objects, then the list.
template <class T>
std::vector<std::unique_ptr<T>> own(tqCollection* list) {
    std::vector<std::unique_ptr<T>> out;
    // The pointers are copied out before the list goes. This fits only lists that leave their
    // elements alone on deletion; otherwise the objects would be freed twice.
    for (T* t : elementsOf<T>(list)) out.emplace_back(t);
    delete list;
    return out;
}

class AccessTest : public kyttest::ConnectTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> cat;
    TQDatastoreKYT* ds = nullptr;
    // Both workers come from ds and are not deleted here; they are fetched anew for each test.
    PACLMgmtImpKYT* acl = nullptr;
    PUserMgmtImpKYT* users = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::addNLS();
        // The catalogue has to be in place before connect, so that the logon already meets the
        // seeded rows.
        cat = lsdouble::addAccessControl(seedCatalogue());
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        acl = static_cast<PACLMgmtImpKYT*>(ds->getExtension("PACLMgmtKYT"));
        users = static_cast<PUserMgmtImpKYT*>(ds->getExtension("PUserMgmtKYT"));
        // Forgets the calls made by the logon, so that a test counts only its own.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        kyttest::ConnectTest::TearDown();
    }

    static size_t countOf(const std::string& name) { return callsOf(name).size(); }
};

}  // namespace acltest
