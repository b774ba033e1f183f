// The extension's check-in state operations against the library-server
// double: they reach the server as the datastore's own would, and an
// extension made before a new session works with the new session's
// transaction manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ErrorOf.h"
#include "ItemStateDouble.h"
#include "LinksFixture.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreExtKYT.h"

namespace {

class ExtCheckInTest : public linktest::LinksTest {
protected:
    lsdouble::ItemStateServer state;

    void SetUp() override {
        linktest::LinksTest::SetUp();
        lsdouble::addItemStateProcedures(state);
    }
    TQDDO* plain(const std::string& id) {
        TQDDO* ddo = item(id, "Policy");
        dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()))->setVersionNumber("3");
        return ddo;
    }
};

TEST_F(ExtCheckInTest, CheckOutInquireCheckIn) {
    TQDatastoreExtKYT ext(&ds());
    TQDDO* b = plain("B");
    ext.checkOut(b);
    ASSERT_EQ(state.checkOuts.size(), 1u);
    EXPECT_EQ(state.checkOuts[0].query, 0);
    EXPECT_EQ(state.checkOuts[0].itemId, "B");
    EXPECT_EQ(state.checkedOut["B"], "BOB");

    EXPECT_EQ(ext.isCheckedOut(b), 1);
    EXPECT_EQ(state.checkOuts.back().query, 1);
    EXPECT_EQ(std::string(ext.checkedOutUserid(b)), "BOB");
    EXPECT_EQ(ext.isCheckedOut(plain("C")), 0);
    EXPECT_EQ(std::string(ext.checkedOutUserid(plain("C"))), "");

    ext.checkIn(b);
    ASSERT_EQ(state.checkIns.size(), 1u);
    EXPECT_EQ(state.checkIns[0].itemId, "B");
    EXPECT_EQ(ext.isCheckedOut(b), 0);
    EXPECT_EQ(ds().getTxManagerKYT()->getTxState(0), 0);

    // The datastore's refusals hold for the extension too.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ext.checkIn(nullptr); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ext.isCheckedOut(nullptr); }), 385u);
}

// The session's transaction manager is replaced on a new logon; the
// extension must not go on using the one it met first.
TEST_F(ExtCheckInTest, ANewSessionsManagerIsTheOneUsed) {
    TQDatastoreExtKYT ext(&ds());
    TQDDO* b = plain("B");
    EXPECT_EQ(ext.isCheckedOut(b), 0);
    ds().disconnect();
    ds().connect("VLOLIB", "bob", "bobpw", "");
    ds().startTransaction();
    const std::string explicitId = static_cast<const char*>(ds().getTxManagerKYT()->getTxID());
    EXPECT_EQ(ext.isCheckedOut(b), 0);
    EXPECT_EQ(state.checkOuts.back().txState, 2);
    EXPECT_EQ(state.checkOuts.back().txId, explicitId);
    EXPECT_EQ(std::string(ext.checkedOutUserid(b)), "");
    EXPECT_EQ(state.checkOuts.back().txId, explicitId);
    ds().rollback();
}

TEST_F(ExtCheckInTest, WithoutDatastoreEveryOneIs458) {
    TQDatastoreExtKYT ext;
    TQDDO* b = plain("B");
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { ext.checkIn(b); }), 458u);
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { ext.checkOut(b); }), 458u);
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { ext.isCheckedOut(b); }), 458u);
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { ext.checkedOutUserid(b); }), 458u);
    EXPECT_TRUE(state.checkOuts.empty());
    EXPECT_TRUE(state.checkIns.empty());
}

}  // namespace
