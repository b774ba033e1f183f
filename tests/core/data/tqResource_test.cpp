#include <gtest/gtest.h>

#include <vector>

#include "StubResource.h"
#include "TQException.h"
#include "TQPid.h"
#include "tqDatastore.h"

namespace {

class RecordingDatastore : public tqDatastore {
public:
    RecordingDatastore() : tqDatastore("REC", "DS") {}
    using tqDatastore::addObject;
    using tqDatastore::deleteObject;
    using tqDatastore::retrieveObject;
    using tqDatastore::updateObject;
    void addObject(tqDataObject* o) override { calls.push_back({'a', o}); }
    void retrieveObject(tqDataObject* o) override { calls.push_back({'r', o}); }
    void updateObject(tqDataObject* o) override { calls.push_back({'u', o}); }
    void deleteObject(tqDataObject* o) override { calls.push_back({'d', o}); }
    struct Call {
        char kind;
        tqDataObject* object;
    };
    std::vector<Call> calls;
};

}  // namespace

TEST(tqResource, BothFacesShowOneDatastoreAndOnePid) {
    RecordingDatastore ds, other;
    StubResource resource;
    TQDDO* item = &resource;
    tqXDO* content = &resource;
    EXPECT_EQ(item->protocol(), 13);
    EXPECT_EQ(content->protocol(), 13);

    content->setDatastore(&ds);
    EXPECT_EQ(item->getDatastore(), &ds);
    item->setDatastore(&other);
    EXPECT_EQ(content->getDatastore(), &other);

    TQPid pid;
    pid.setId("ITEM-42");
    content->setPidObject(&pid);
    ASSERT_NE(item->getPidObject(), nullptr);
    EXPECT_EQ(item->getPidObject(), content->getPidObject());
    EXPECT_STREQ(item->getPidObject()->getId(), "ITEM-42");
    EXPECT_NE(item->getPidObject(), &pid);  // a copy of its own

    StubResource bound(&ds, "Document");
    EXPECT_EQ(static_cast<tqXDO&>(bound).getDatastore(), &ds);
}

TEST(tqResource, PersistenceGoesThroughTheDatastoreFromEitherFace) {
    StubResource resource;
    tqXDO* content = &resource;
    try {
        content->add();
        ADD_FAILURE() << "no datastore, no add";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 422u);
    }
    RecordingDatastore ds;
    content->setDatastore(&ds);
    TQDDO* item = &resource;
    EXPECT_EQ(&content->add(), static_cast<tqDataObjectBase*>(item));
    EXPECT_EQ(&content->retrieve(), static_cast<tqDataObjectBase*>(item));
    EXPECT_EQ(&item->update(), static_cast<tqDataObjectBase*>(item));
    EXPECT_EQ(&content->del(), static_cast<tqDataObjectBase*>(item));
    ASSERT_EQ(ds.calls.size(), 4u);
    const char kinds[] = {'a', 'r', 'u', 'd'};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ds.calls[i].kind, kinds[i]);
        EXPECT_EQ(ds.calls[i].object, static_cast<tqDataObject*>(item));
    }
}

TEST(tqResource, ContentFaceKeepsItsOwnPlainState) {
    StubResource resource;
    tqXDO* content = &resource;
    TQDDO* item = &resource;
    EXPECT_STREQ(content->getClassName(), "");
    content->setClassName("TQImage");
    EXPECT_STREQ(content->getClassName(), "TQImage");
    EXPECT_EQ(content->getRank(), -1);
    content->setRank(7);
    EXPECT_EQ(content->getRank(), 7);
    EXPECT_EQ(content->getAffiliatedType(), 0u);
    EXPECT_STREQ(content->getMimeType(), "");
    EXPECT_STREQ(content->getContentType(), "");

    StubResource other;
    other.setClassName("Other");
    tqDataObjectBase& self = (*content = static_cast<tqDataObjectBase&>(static_cast<tqXDO&>(other)));
    EXPECT_EQ(&self, static_cast<tqDataObjectBase*>(content));
    EXPECT_STREQ(content->getClassName(), "TQImage");
    EXPECT_EQ(content->getRank(), 7);

    StubResource parent;
    content->setParent(static_cast<tqXDO*>(&parent));
    EXPECT_EQ(item->getParent(), nullptr);
    item->setParent(static_cast<TQDDO*>(&parent));
    EXPECT_EQ(content->getParent(), static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(&parent)));

    tqXDO* copy = content->cloneSkeleton();
    delete dynamic_cast<TQDDO*>(copy);
}
