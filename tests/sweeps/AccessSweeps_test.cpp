// Fault sweeps over the access-control and user implementations: listings
// that build objects from rows and a definition that sends a password,
// against the access-control double.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../kyt/acl/AccessFixture.h"
#include "FaultSweep.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAccessControlListKYT.h"
#include "TQUserDefKYT.h"

namespace {

// Runs the access-control and user calls of one datastore object through the fault sweep. Each run
// lists the compiled entries for BOB, retrieves list 1500, walks the user definitions, redefines
// BOB with a password and commits. The datastore outlives the runs, so prepare and verify both go
// through connect(), which makes it once and connects it again when a fault has closed it.
class AccessSweep : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    std::shared_ptr<lsdouble::AccessCatalogue> cat;

    void TearDown() override {
        ds.reset();
        ConnectTest::TearDown();
    }

    void connect() {
        if (!ds) ds = std::make_unique<TQDatastoreKYT>();
        if (!ds->isConnected()) ds->connect("VLOLIB", "alice", "secret1", "");
    }
};

TEST_F(AccessSweep, ListingsAndAUserDefinition) {
    cat = lsdouble::addAccessControl(acltest::seedCatalogue());
    sweep::Scenario s;
    s.name = "accessControl";
    s.prepare = [&] { connect(); };
    s.run = [&] {
        auto* acl = static_cast<PACLMgmtImpKYT*>(ds->getExtension("PACLMgmtKYT"));
        std::unique_ptr<PKeyLongCollection> table(acl->listCompiledACL("BOB"));
        {
            PKeyLongCollection::Cursor at(*table);
            // The elements are freed by hand during the walk, and the inner scope ends the cursor
            // before the collection it refers to.
            for (at.setToFirst(); at.isValid(); at.setToNext()) delete static_cast<PVector*>(at.element());
        }
        std::unique_ptr<TQAccessControlListKYT> doc(acl->retrieveACL(1500L));
        auto* users = static_cast<PUserMgmtImpKYT*>(ds->getExtension("PUserMgmtKYT"));
        for (auto& user : acltest::own<TQUserDefKYT>(users->listUserDefs())) {
            if (user->getName() != "BOB") continue;
            user->setUserPWD("sweep-pw");
            users->defineUser(user.get(), 2);
        }
        ds->commit();
    };
    s.verify = [&] {
        sweep::expectUsableOrDisconnected(*ds, [&] { ds->commit(); });
        // Connecting before the check above would hide a disconnected datastore, whose refusal is
        // what that check tests.
        connect();
        EXPECT_EQ(ds->isConnected(), 1);
    };
    for (const char* function : {"SQLExecDirect", "SQLFetch"}) EXPECT_GT(sweep::run(s, {function}), 0) << function;
}

}  // namespace
