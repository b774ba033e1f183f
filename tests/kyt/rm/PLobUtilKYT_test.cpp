// The content helper beyond the "http" access type: names and codes of
// resource managers and collections, the resource flag check, the part test
// and the forwarding of item operations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "PLobUtilKYT.h"
#include "PResourceMetaKYT.h"
#include "TQLobKYT.h"
#include "TQPidKYT.h"
#include "TQResourceMgrDefKYT.h"

namespace {

class LobUtilTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.rms = {{1, "RMONE", "rm1.example.net", {{2, "http", 8081, "/vlorm/store"}}}};
        store.collections = {{1, 10, "COLL.TEN"}};
        store.itemTypes = {{1001, "Letters", 2}, {1002, "Scans", 3}, {1003, "Plain", 0}};
        store.views = {{2001, 1002, "ScansView", 3}, {2002, 1001, "LettersView", 2}};
        store.attrs = defstore::resourceSystemAttrs();
        store.install();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(LobUtilTest, NamesAndCodesOfResourceManagersAndCollections) {
    PLobUtilKYT helper(ds);
    EXPECT_STREQ(static_cast<char*>(helper.getRMNameById(1)), "RMONE");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { helper.getRMNameById(4); }), 3854u);
    EXPECT_EQ(helper.getCollIdByName("COLL.TEN", 1), 10);
    EXPECT_STREQ(static_cast<char*>(helper.getCollNameById(1, 10)), "COLL.TEN");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { helper.getCollNameById(1, 11); }), 3916u);
    EXPECT_EQ(helper.validateSMSCollection("COLL.TEN", 1), 1);
    EXPECT_EQ(helper.validateSMSCollection("COLL.NONE", 1), 0);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { helper.getCollIdByName("COLL.NONE", 1); }), 3854u);
    std::unique_ptr<TQResourceMgrDefKYT> rm(helper.getRM(1));
    EXPECT_NE(rm, nullptr);
    EXPECT_EQ(helper.getRM(3), nullptr);
    int mustDelete = 7;
    EXPECT_NE(helper.getRM_RO(1, &mustDelete), nullptr);
    EXPECT_EQ(mustDelete, 0);
}

TEST_F(LobUtilTest, AnUnboundHelperRefusesLookUps) {
    PLobUtilKYT helper;
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { helper.getRM(1); }), 391u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { helper.validateSMSCollection("COLL.TEN", 1); }), 391u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { helper.setDatastore(nullptr); }), 391u);
}

TEST_F(LobUtilTest, TheResourceFlagDecidesWhetherContentIsFetched) {
    PLobUtilKYT helper(ds);
    const struct {
        long flag;
        unsigned long refused;
        int want;
    } cases[] = {{48, 7152, 0}, {32, 7153, 0}, {12, 7161, 0}, {4, 0, 0}, {0, 0, 1}, {2 | 1 | 64 | 512, 0, 1}};
    for (const auto& c : cases) {
        PResourceMetaKYT meta;
        meta.setResourceFlag(c.flag);
        int got = -1;
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { got = helper.checkResourceFlagForRetrieve(&meta); }), c.refused)
            << c.flag;
        if (c.refused == 0) {
            EXPECT_EQ(got, c.want) << c.flag;
        }
    }
    PResourceMetaKYT meta;
    EXPECT_EQ(helper.validateResourceMeta(&meta), 1);
}

TEST_F(LobUtilTest, APartIsAnItemTypeOrViewOfClassificationThree) {
    PLobUtilKYT helper;
    helper.setDatastore(ds);
    const struct {
        const char* type;
        bool part;
    } cases[] = {{"Letters", false}, {"Scans", true}, {"Plain", false}, {"ScansView", true}, {"LettersView", false}};
    for (const auto& c : cases) {
        TQLobKYT lob(ds, c.type);
        EXPECT_EQ(helper.isPart(&lob), c.part) << c.type;
    }
    TQLobKYT unknown(ds, "Nobody");
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { helper.isPart(&unknown); }), 5372u);
}

TEST_F(LobUtilTest, EachForwardReachesItsItemProcedure) {
    auto items = std::make_shared<lsdouble::ItemStore>();
    items->writes.rmCode = 1;
    items->writes.collCode = 10;
    lsdouble::addItemProcedures(items);
    PLobUtilKYT helper;
    helper.setDatastore(ds);
    TQLobKYT lob(ds, "ScansView");
    const struct {
        std::function<void()> call;
        const char* procedure;
    } cases[] = {{[&] { helper.prepCreateItem(&lob, 1); }, "KYTPREPCRTRSITEM"},
                 {[&] { helper.createItem(&lob, 1); }, "KYTCREATEITEMS"},
                 {[&] { helper.prepareUpdateItem(&lob, 1); }, "KYTPREPUPDRSITEM"},
                 {[&] { helper.updateItem(&lob, 1); }, "KYTUPDATEITEMS"},
                 {[&] { helper.prepSMSToken(&lob); }, "KYTPREPSMSTOKEN"}};
    for (const auto& c : cases) {
        try {
            c.call();
        } catch (const TQExceptionBase& e) {
            ADD_FAILURE() << c.procedure << ": " << e.errorId() << " " << e.text(0);
        }
        ASSERT_FALSE(items->writes.requests.empty()) << c.procedure;
        EXPECT_EQ(items->writes.requests.back().procedure, c.procedure);
    }
    EXPECT_EQ(items->writes.requests.size(), 5u);
}

}  // namespace
