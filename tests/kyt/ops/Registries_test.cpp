// The datastore's registries of schema mappings and extensions, and the
// catalogue and event listings it forwards to its definition object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PACLMgmtImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PPlainCollectionKYT.h"
#include "PUserMgmtImpKYT.h"
#include "TQAny.h"
#include "TQDatastoreExtKYT.h"
#include "TQEventDefKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "tqCollection.h"
#include "tqSchemaMapping.h"

namespace {

// A mapping that counts its destructions.
class CountedMapping : public tqSchemaMapping {
public:
    // The counter is held by reference and raised in the destructor, so it has to be declared
    // outside the mapping and outlive it.
    CountedMapping(const char* name, int& gone) : _gone(gone) { setName(name); }
    ~CountedMapping() override { ++_gone; }

private:
    int& _gone;
};

class CountedExtension : public tqExtension {
public:
    explicit CountedExtension(int& gone) : _gone(gone) {}
    ~CountedExtension() override { ++_gone; }

private:
    int& _gone;
};

// Takes over the array and frees it. A null array with a count of 0 is fine: the loop does not
// run, and delete[] on null does nothing.
std::vector<std::string> names(TQString* array, long count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(static_cast<char*>(array[i]));
    delete[] array;
    return out;
}

class RegistriesTest : public defstest::ConnectedDefsTest {
protected:
    // The registry expects a pair named SCHEMA with the mapping as a void pointer. The parameter
    // type converts to tqSchemaMapping* first, so the address stored is that of the base class and
    // can be cast back.
    TQString registerOne(tqSchemaMapping* mapping) {
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
        return ds().registerMapping(&pair);
    }
    std::vector<std::string> mappingNames() {
        long count = -1;
        TQString* array = ds().listMappingNames(count);
        return names(array, count);
    }
};

TEST_F(RegistriesTest, MappingReplacedByNameAndKeptWhenTheSame) {
    // Starts at -1 to show that the call itself sets the count to 0 when it returns null.
    long count = -1;
    EXPECT_EQ(ds().listMappingNames(count), nullptr);
    EXPECT_EQ(count, 0);
    int firstGone = 0, secondGone = 0, otherGone = 0;
    auto* first = new CountedMapping("Fed1", firstGone);
    auto* other = new CountedMapping("Fed2", otherGone);
    EXPECT_EQ(registerOne(first), TQString("Fed1"));
    registerOne(other);
    auto* second = new CountedMapping("Fed1", secondGone);
    registerOne(second);
    // The registry owns its mappings: replacing Fed1 destroys the earlier object. The new one is
    // appended, so the order changes from Fed1, Fed2 to Fed2, Fed1.
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(mappingNames(), (std::vector<std::string>{"Fed2", "Fed1"}));
    EXPECT_EQ(ds().getMapping("Fed1"), second);

    // The very object registered again must stay usable.
    registerOne(second);
    // Replacing by name without comparing the objects would destroy this mapping and then keep a
    // dangling pointer to it.
    EXPECT_EQ(secondGone, 0);
    EXPECT_EQ(ds().getMapping("Fed1"), second);
    EXPECT_EQ(mappingNames(), (std::vector<std::string>{"Fed2", "Fed1"}));

    ds().unRegisterMapping("Fed2");
    // An unknown name is ignored.
    ds().unRegisterMapping("Nothing");
    EXPECT_EQ(otherGone, 1);
    EXPECT_EQ(ds().getMapping("Fed2"), nullptr);
}

TEST_F(RegistriesTest, RefusedMappingPairs) {
    int gone = 0;
    // Lives on the stack, so a refused registration must not take ownership; the registry would
    // otherwise delete an object it cannot free.
    CountedMapping mapping("M", gone);
    TQNVPair wrongName("SCHEMAS", TQAny(static_cast<void*>(&mapping)));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().registerMapping(&wrongName); }), 303u);
    TQNVPair empty("SCHEMA", TQAny(static_cast<void*>(nullptr)));
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().registerMapping(&empty); }), 303u);
}

TEST_F(RegistriesTest, BuiltInsMadeOnceByExactName) {
    tqExtension* ext = ds().getExtension("DATASTORE_EXTENSION");
    ASSERT_NE(dynamic_cast<TQDatastoreExtKYT*>(ext), nullptr);
    // The extension is made on the first request and kept, so a second request returns the same
    // pointer. Names are compared with case, and the lower-case one finds nothing.
    EXPECT_EQ(ds().getExtension("DATASTORE_EXTENSION"), ext);
    EXPECT_EQ(ds().getExtension("datastore_extension"), nullptr);
    EXPECT_NE(dynamic_cast<PACLMgmtImpKYT*>(ds().getExtension("PACLMgmtKYT")), nullptr);
    EXPECT_NE(dynamic_cast<PUserMgmtImpKYT*>(ds().getExtension("PUserMgmtKYT")), nullptr);
    EXPECT_NE(dynamic_cast<TQLSConfigurationMgmtKYT*>(ds().getExtension("TQLSConfigurationMgmtKYT")), nullptr);
    EXPECT_NE(dynamic_cast<TQRMConfigurationMgmtKYT*>(ds().getExtension("TQRMConfigurationMgmtKYT")), nullptr);
    long count = 0;
    // Five names only: the failed lower-case lookup has left no entry behind.
    TQString* listed = ds().listExtensionNames(count);
    EXPECT_EQ(names(listed, count),
              (std::vector<std::string>{"DATASTORE_EXTENSION", "PACLMgmtKYT", "PUserMgmtKYT", "TQLSConfigurationMgmtKYT",
                                        "TQRMConfigurationMgmtKYT"}));
    EXPECT_EQ(ds().getExtension("DATASTORE_EXTENSION")->getName(), TQString("DATASTORE_EXTENSION"));

    ds().removeExtension("DATASTORE_EXTENSION");
    ds().removeExtension("Nothing");
    // A removed built-in is made anew on request. Only non-null is tested, since the new object
    // may have the address of the old one.
    tqExtension* fresh = ds().getExtension("DATASTORE_EXTENSION");
    EXPECT_NE(fresh, nullptr);
}

TEST_F(RegistriesTest, AddedExtensionsReplaceButKeepTheSameObject) {
    int firstGone = 0, secondGone = 0;
    auto* first = new CountedExtension(firstGone);
    auto* second = new CountedExtension(secondGone);
    ds().addExtension("Mine", first);
    // Adding the same object under its own name again must not destroy it, although adding a
    // different one below destroys the object it replaces.
    ds().addExtension("Mine", first);
    EXPECT_EQ(firstGone, 0);
    EXPECT_EQ(ds().getExtension("Mine"), first);
    ds().addExtension("Mine", second);
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(ds().getExtension("Mine"), second);
    ds().disconnect();  // still destroys what is registered
    EXPECT_EQ(secondGone, 1);
    long count = -1;
    EXPECT_EQ(ds().listExtensionNames(count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(RegistriesTest, ListingsNeedAConnection) {
    tqCollection* entities = ds().listEntities();
    ASSERT_NE(entities, nullptr);
    EXPECT_GT(entities->cardinality(), 0u);
    // The listing belongs to the caller, elements included.
    PDefCollectionKYT::deleteAll<tqEntityDef>(entities);
    long count = 0;
    delete[] ds().listEntityNames(count);
    EXPECT_GT(count, 0);
    tqCollection* events = ds().listEvents();
    tqCollection* admin = ds().listAdminEvents(0);
    ASSERT_NE(events, nullptr);
    ASSERT_NE(admin, nullptr);
    // listEvents and listAdminEvents(0) are expected to agree in number.
    EXPECT_EQ(events->cardinality(), admin->cardinality());
    tqCollection* none = ds().retrieveEvent(987654);
    ASSERT_NE(none, nullptr);
    // An id without events gives an empty collection, not null, and the caller still has to free
    // it.
    EXPECT_EQ(none->cardinality(), 0u);
    for (tqCollection* list : {events, admin, none}) {
        PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [](TQEventDefKYT* e) { delete e; });
        delete list;
    }
    ds().disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().listEntities(); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().listEvents(); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().retrieveEvent(1); }), 310u);
}

// The move goes to the move worker, which is still to come.
TEST_F(RegistriesTest, MovesGoToTheMoveWorker) {
    TQPidKYT pid;
    pid.setObjectType("Claim");
    pid.setItemId("A1");
    TQDDO ddo(&ds(), pid);
    // A document does not move to an item type of another classification,
    // nor to its own item type.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().moveObject(&ddo, "Policy"); }), 4026u);
    // Moving a DDO onto itself gets its own error, 4031, while a target of another classification
    // gives 4026.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds().moveObject(&ddo, &ddo, 0); }), 4031u);
    ds().disconnect();
    // The same call gave 4026 while connected, so the connection is tested before the
    // classification.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds().moveObject(&ddo, "Policy"); }), 310u);
}

}  // namespace
