// The cache behind the datastore definition: changes made through the
// definition keep a loaded cache in step, and descriptions reach the
// keyword call in the language asked for.
#include <memory>

#include "CacheFixture.h"
#include "ErrorOf.h"
#include "PDefWorkerFactoryKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"

using namespace cachetest;
using vlotest::errorOf;

namespace {

class CacheThroughDefTest : public CacheTest {
protected:
    PDefWorkerFactoryKYT::Scope scope{factory};
    std::unique_ptr<TQDatastoreDefKYT> def;

    void SetUp() override {
        CacheTest::SetUp();
        def = std::make_unique<TQDatastoreDefKYT>(&ds);
    }
};

}  // namespace

TEST_F(CacheThroughDefTest, ChangesThroughTheDefinitionKeepTheCacheInStep) {
    int mustDelete = 1;
    ASSERT_NE(def->retrieveAttr_RO("X", mustDelete), nullptr);
    EXPECT_EQ(mustDelete, 0);

    TQAttrDefKYT attr(&ds);
    attr.setName("Memo");
    attr.setGroupMemberId(1300);
    def->add(&attr);
    TQAttrDefKYT* held = def->retrieveAttr_RO("Memo", mustDelete);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getIntId(), attr.getIntId());
    attr.setName("Note");
    def->update(&attr);
    EXPECT_EQ(def->retrieveAttr_RO("Memo", mustDelete), nullptr);
    EXPECT_EQ(str(held->getName()), "Memo");  // retired, still readable
    ASSERT_NE(def->retrieveAttr_RO("Note", mustDelete), nullptr);
    def->del(&attr);
    EXPECT_EQ(def->retrieveAttr_RO("Note", mustDelete), nullptr);
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);
    EXPECT_EQ(store.defines, (std::vector<std::string>{"defineAttr 1 Memo", "defineAttr 2 Note", "defineAttr 3 Note"}));

    TQAttrGroupDefKYT* contact = def->retrieveAttrGroup("Contact");
    ASSERT_NE(contact, nullptr);
    delete contact;
    TQAttrGroupDefKYT group(&ds);
    group.setName("Claims");
    const long id = def->add(&group);
    TQAttrGroupDefKYT* added = def->retrieveAttrGroup(id);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(str(added->getName()), "Claims");
    delete added;
    group.setName("Claimants");
    def->update(&group);
    added = def->retrieveAttrGroup("Claimants");
    ASSERT_NE(added, nullptr);
    delete added;
    def->del(&group);
    EXPECT_EQ(def->retrieveAttrGroup(id), nullptr);
    EXPECT_EQ(store.calls("listAttrGroupByCaller"), 2);  // the load, and the miss by id after the delete
}

TEST_F(CacheThroughDefTest, DescriptionsAndNamesOfKeywords) {
    store.descriptions = {{"2/1000/FRA", "Sinistre"}};
    EXPECT_EQ(str(def->getDescription(2, 1000, "FRA")), "Sinistre");
    EXPECT_EQ(store.calls("listNLSKeyword"), 1);
    EXPECT_EQ(def->retrieveID(2, "Claim "), 1000);  // the key is stripped
    EXPECT_EQ(store.calls("retrieveID"), 0);
    EXPECT_EQ(def->retrieveID(2, " Claim"), 1000);  // leading blanks follow the dot: the server answers
    EXPECT_EQ(store.calls("retrieveID"), 1);
    EXPECT_EQ(str(def->retrieveName(13, 1500)), "ClaimsOnly");
}
