#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PCoreStatics.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "VectorCollection.h"
#include "VtableSlot.h"
#include "tqDataObject.h"
#include "tqDatastore.h"

namespace {

// A datastore that overrides nothing: every operation shows its base body.
class BareDatastore : public tqDatastore {
public:
    BareDatastore() : tqDatastore("TYPEX", "NAMEY") {}
    using tqDatastore::setDatastoreName;
    using tqDatastore::setUserName;
};

// Records every single-object call; the call numbered `failAt` (from 1)
// raises a TQDataObjectNotFound of its own.
class RecordingDatastore : public tqDatastore {
public:
    RecordingDatastore() : tqDatastore("REC", "") {}
    using tqDatastore::addObject;
    using tqDatastore::deleteObject;
    using tqDatastore::retrieveObject;
    using tqDatastore::updateObject;

    struct Call {
        std::string kind;
        tqDataObject* object;
        const TQNVPair* parms;
        long arraySize;
        long option;
        int form;  // 1 (object, parms, size), 2 (object, option), 3 (object)
    };

    void addObject(tqDataObject* o, const TQNVPair* p, long n) override { _record("add", o, p, n, 0, 1); }
    void addObject(tqDataObject* o, long option) override { _record("add", o, nullptr, 0, option, 2); }
    void addObject(tqDataObject* o) override { _record("add", o, nullptr, 0, 0, 3); }
    void deleteObject(tqDataObject* o) override { _record("delete", o, nullptr, 0, 0, 3); }
    void retrieveObject(tqDataObject* o, long option) override { _record("retrieve", o, nullptr, 0, option, 2); }
    void updateObject(tqDataObject* o, const TQNVPair* p, long n) override { _record("update", o, p, n, 0, 1); }

    std::vector<Call> calls;
    size_t failAt = 0;

private:
    void _record(const char* kind, tqDataObject* o, const TQNVPair* p, long n, long option, int form) {
        calls.push_back({kind, o, p, n, option, form});
        if (calls.size() == failAt)
            throw TQDataObjectNotFound("no such item", 17, "02000", -3, PCoreStatics::emptyInserts());
    }
};

// Runs `call` and checks that it raises TQUsageError 341 whose text ends
// with `appended` and whose one location names `function`.
void expectNotAvailable(const std::function<void()>& call, const char* appended, const char* function,
                        const char* file) {
    try {
        call();
        ADD_FAILURE() << appended << " did not raise";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u) << appended;
        std::string text = e.text(0);
        std::string want = std::string("PAV0341A: Function not available :") + appended;
        EXPECT_EQ(text.substr(0, want.size()), want) << appended;
        EXPECT_EQ(text.find_first_not_of(' ', want.size()), std::string::npos) << text;
        ASSERT_EQ(e.locationCount(), 1u) << appended;
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), file);
    }
}

}  // namespace

TEST(tqDatastore, OperationsNotOverriddenRaise341NamingThemselves) {
    BareDatastore ds;
    tqDatastore& d = ds;
    long n = 0;
    TQAny value;
    TQString a, b;
    struct Case {
        std::function<void()> call;
        const char* appended;
        const char* function;
    };
#define OP(name, expr) {[&] { expr; }, "tqDatastore::" name, "tqDatastore::" name}
    const Case cases[] = {
        OP("evaluate", d.evaluate("q", 7, nullptr)),
        OP("createQuery", d.createQuery("q", 7, nullptr)),
        OP("connect", d.connect("ds", "user", "secret", "")),
        OP("disconnect", d.disconnect()),
        OP("getOption", d.getOption(1, value)),
        OP("setOption", d.setOption(1, value)),
        OP("evaluate", d.evaluate(static_cast<TQCQExpr*>(nullptr))),
        OP("evaluate", d.evaluate(static_cast<tqQuery*>(nullptr))),
        OP("execute", d.execute(static_cast<TQCQExpr*>(nullptr))),
        OP("execute", d.execute(static_cast<tqQuery*>(nullptr))),
        OP("execute", d.execute("q", 7, nullptr)),
        OP("executeWithCallback", d.executeWithCallback(static_cast<TQCQExpr*>(nullptr), nullptr)),
        OP("executeWithCallback", d.executeWithCallback(static_cast<tqQuery*>(nullptr), nullptr)),
        OP("executeWithCallback", d.executeWithCallback("q", 7, nullptr, nullptr)),
        OP("createQuery", d.createQuery(static_cast<TQCQExpr*>(nullptr))),
        OP("addObject", d.addObject(nullptr, nullptr, 0)),
        OP("addObject", d.addObject(nullptr, 1L)),
        OP("addObject", d.addObject(nullptr)),
        OP("deleteObject", d.deleteObject(nullptr, nullptr, 0)),
        OP("deleteObject", d.deleteObject(nullptr, 1L)),
        OP("deleteObject", d.deleteObject(nullptr)),
        OP("retrieveObject", d.retrieveObject(nullptr, nullptr, 0)),
        OP("retrieveObject", d.retrieveObject(nullptr, 1L)),
        OP("retrieveObject", d.retrieveObject(nullptr)),
        OP("updateObject", d.updateObject(nullptr, nullptr, 0)),
        OP("updateObject", d.updateObject(nullptr, 1L)),
        OP("updateObject", d.updateObject(nullptr)),
        OP("startTransaction", d.startTransaction()),
        OP("commit", d.commit()),
        OP("rollback", d.rollback()),
        OP("connection", d.connection()),
        OP("handle", d.handle("DSKYT")),
        OP("listDataSources", d.listDataSources()),
        OP("listDataSourceNames", d.listDataSourceNames(n)),
        OP("listServers", d.listServers()),
        OP("listSchema", d.listSchema()),
        OP("listSchemaAttributes", d.listSchemaAttributes("x")),
        OP("listEntities", d.listSearchableEntities()),  // answers through listEntities
        OP("listEntities", d.listEntities()),
        OP("listEntityNames", d.listEntityNames(n)),
        OP("listEntityNames", d.listSearchableEntityNames(n)),
        OP("listEntityAttrs", d.listEntityAttrs("e")),
        OP("listEntityAttrNames", d.listEntityAttrNames("e", n)),
        OP("listSearchTemplates", d.listSearchTemplates()),
        OP("listSearchTemplateNames", d.listSearchTemplateNames(n)),
        OP("datastoreDef", d.datastoreDef()),
        OP("registerMapping", d.registerMapping(nullptr)),
        OP("unRegisterMapping", d.unRegisterMapping("m")),
        OP("listMappingNames", d.listMappingNames(n)),
        OP("getMapping", d.getMapping("m")),
        OP("getExtension", d.getExtension("DATASTORE_EXTENSION")),
        OP("addExtension", d.addExtension("x", nullptr)),
        OP("removeExtension", d.removeExtension("x")),
        OP("listExtensionNames", d.listExtensionNames(n)),
        OP("createDDO", d.createDDO("Doc", 0)),
        {[&] { d.clearCache(5); }, "tqDatastore::clearCache(long)", "tqDatastore::clearCache"},
        OP("clearCache", d.clearCache()),
        OP("listAvailableServices", d.listAvailableServices(n)),
        OP("setLocaleAndCodePage", d.setLocaleAndCodePage(nullptr, nullptr)),
        OP("getLocaleAndCodePage", d.getLocaleAndCodePage(a, b)),
    };
#undef OP
    for (const Case& c : cases) expectNotAvailable(c.call, c.appended, c.function, "common/tqDatastore");

    // A collection form on a datastore that overrides nothing reports the
    // single-object operation it reached, and adds itself as a location.
    VectorCollection objects;
    tqDataObject element;
    objects.addElement(TQAny(static_cast<tqDataObjectBase*>(&element)));
    try {
        d.addObjects(&objects);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_STREQ(e.text(0), "PAV0341A: Function not available :tqDatastore::addObject ");
        ASSERT_EQ(e.locationCount(), 2u);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "tqDatastore::addObject");
        EXPECT_STREQ(e.locationAtIndex(1)->functionName(), "tqDatastore::addObjects");
    }
    EXPECT_STREQ(ds.datastoreName(), "NAMEY");  // nothing changed the object
}

TEST(tqDatastore, NamesFixedAnswersAndProtectedSetters) {
    BareDatastore ds;
    EXPECT_STREQ(ds.datastoreType(), "TYPEX");
    EXPECT_STREQ(ds.datastoreName(), "NAMEY");
    EXPECT_STREQ(ds.userName(), "");
    EXPECT_EQ(ds.isConnected(), 0);
    EXPECT_EQ(ds.validateConnection(), 3);
    ds.setDatastoreName("OTHER");
    ds.setUserName("alice");
    EXPECT_STREQ(ds.datastoreName(), "OTHER");
    EXPECT_STREQ(ds.userName(), "alice");
    EXPECT_STREQ(ds.datastoreType(), "TYPEX");
}

TEST(tqDatastore, CollectionFormsCallTheMatchingSingleObjectFormOncePerElement) {
    RecordingDatastore ds;
    tqDataObject o1, o2, o3;
    VectorCollection c;
    for (tqDataObject* o : {&o1, &o2, &o3}) c.addElement(TQAny(static_cast<tqDataObjectBase*>(o)));
    TQNVPair parms[2] = {TQNVPair("A", TQAny(1L)), TQNVPair("End")};

    ds.addObjects(&c, parms, 2);
    ds.addObjects(&c, 42L);
    ds.addObjects(&c);
    ds.deleteObjects(&c);
    ds.retrieveObjects(&c, 7L);
    ds.updateObjects(&c, parms, 2);
    ASSERT_EQ(ds.calls.size(), 18u);
    const struct { const char* kind; int form; } want[] = {{"add", 1}, {"add", 2}, {"add", 3},
                                                           {"delete", 3}, {"retrieve", 2}, {"update", 1}};
    tqDataObject* const objects[] = {&o1, &o2, &o3};
    for (size_t i = 0; i < ds.calls.size(); ++i) {
        const auto& call = ds.calls[i];
        EXPECT_EQ(call.kind, want[i / 3].kind) << i;
        EXPECT_EQ(call.form, want[i / 3].form) << i;
        EXPECT_EQ(call.object, objects[i % 3]) << i;
        if (call.form == 1) {
            EXPECT_EQ(call.parms, parms);
            EXPECT_EQ(call.arraySize, 2);
        }
    }
    EXPECT_EQ(ds.calls[3].option, 42);
    EXPECT_EQ(ds.calls[12].option, 7);
    EXPECT_EQ(c.liveIterators, 0);
}

TEST(tqDatastore, CollectionFormsRefuseElementsThatAreNotDataObjects) {
    RecordingDatastore ds;
    tqDataObject first;
    VectorCollection c;
    c.addElement(TQAny(static_cast<tqDataObjectBase*>(&first)));
    c.addElement(TQAny(static_cast<void*>(&first)));  // the right address, but not held as a data object
    c.addElement(TQAny(TQString("text")));
    try {
        ds.retrieveObjects(&c, 3L);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 400u);
        EXPECT_STREQ(e.text(0), "PAV0400A: Invalid object type :tqDatastore::retrieveObjects ");
    }
    ASSERT_EQ(ds.calls.size(), 1u);  // the data object before the bad element was reached
    EXPECT_EQ(c.liveIterators, 0);
}

TEST(tqDatastore, CollectionFormsWithNullOrEmptyCollections) {
    RecordingDatastore ds;
    ds.addObjects(nullptr);
    ds.deleteObjects(nullptr, 1L);
    ds.retrieveObjects(nullptr, nullptr, 0);
    ds.updateObjects(nullptr);
    EXPECT_TRUE(ds.calls.empty());

    VectorCollection empty;
    ds.addObjects(&empty);
    EXPECT_TRUE(ds.calls.empty());
    EXPECT_EQ(empty.createdIterators, 1);
    EXPECT_EQ(empty.liveIterators, 0);
}

TEST(tqDatastore, FailureInACollectionFormStopsThereAndKeepsTheException) {
    RecordingDatastore ds;
    ds.failAt = 2;
    tqDataObject o1, o2, o3;
    VectorCollection c;
    for (tqDataObject* o : {&o1, &o2, &o3}) c.addElement(TQAny(static_cast<tqDataObjectBase*>(o)));
    try {
        ds.addObjects(&c, 9L);
        FAIL();
    } catch (const TQDataObjectNotFound& e) {
        EXPECT_EQ(e.errorId(), 17u);
        EXPECT_EQ(e.errorCode(), -3);
        EXPECT_STREQ(e.errorState(), "02000");
        ASSERT_EQ(e.locationCount(), 1u);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "tqDatastore::addObjects");
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/tqDatastore");
    }
    ASSERT_EQ(ds.calls.size(), 2u);
    EXPECT_EQ(ds.calls[0].object, &o1);
    EXPECT_EQ(ds.calls[1].object, &o2);
    EXPECT_EQ(c.liveIterators, 0);
}

TEST(tqDatastore, SearchTemplateFormsRefuseANullTemplate) {
    BareDatastore ds;
    const std::function<void()> calls[] = {
        [&] { ds.evaluate(static_cast<tqSearchTemplate*>(nullptr)); },
        [&] { ds.execute(static_cast<tqSearchTemplate*>(nullptr)); },
        [&] { ds.executeWithCallback(static_cast<tqSearchTemplate*>(nullptr), nullptr); },
    };
    const char* functions[] = {"tqDatastore::evaluate", "tqDatastore::execute", "tqDatastore::executeWithCallback"};
    for (int i = 0; i < 3; ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << functions[i];
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_STREQ(e.text(0), "PAV0303A: Invalid parameter ");
            EXPECT_STREQ(e.locationAtIndex(0)->functionName(), functions[i]);
        }
    }
}

TEST(tqDatastore, ServiceManagerNeedsAConnection) {
    BareDatastore ds;
    try {
        ds.serviceMgr();
        FAIL();
    } catch (const TQDatastoreError& e) {
        EXPECT_EQ(e.errorId(), 310u);
        EXPECT_STREQ(e.text(0), "PAV0310A: Connection not found ");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "tqDatastore::serviceMgr");
    }
}

// Connectors in other libraries reach these operations by position.
TEST(tqDatastore, OperationsKeepTheirSlots) {
    using D = tqDatastore;
    EXPECT_EQ(vtableSlot(static_cast<TQAny (D::*)(const char*, short, const TQNVPair*)>(&D::evaluate)), 1);
    EXPECT_EQ(vtableSlot(static_cast<tqQuery* (D::*)(const char*, short, const TQNVPair*)>(&D::createQuery)), 2);
    EXPECT_EQ(vtableSlot(&D::connect), 3);
    EXPECT_EQ(vtableSlot(static_cast<TQAny (D::*)(tqSearchTemplate*)>(&D::evaluate)), 7);
    EXPECT_EQ(vtableSlot(static_cast<tqResultSetCursor* (D::*)(tqSearchTemplate*)>(&D::execute)), 10);
    EXPECT_EQ(vtableSlot(static_cast<tqQuery* (D::*)(TQCQExpr*)>(&D::createQuery)), 18);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*, const TQNVPair*, long)>(&D::addObject)), 19);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*, long)>(&D::addObject)), 20);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*)>(&D::addObject)), 21);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*, const TQNVPair*, long)>(&D::deleteObject)), 25);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*, const TQNVPair*, long)>(&D::retrieveObject)), 31);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(tqDataObject*)>(&D::updateObject)), 39);
    EXPECT_EQ(vtableSlot(&D::startTransaction), 43);
    EXPECT_EQ(vtableSlot(&D::isConnected), 46);
    EXPECT_EQ(vtableSlot(&D::listSearchableEntities), 57);
    EXPECT_EQ(vtableSlot(&D::getExtension), 70);
    EXPECT_EQ(vtableSlot(&D::createDDO), 74);
    EXPECT_EQ(vtableSlot(static_cast<void (D::*)(long)>(&D::clearCache)), 75);
    EXPECT_EQ(vtableSlot(&D::validateConnection), 81);
}
