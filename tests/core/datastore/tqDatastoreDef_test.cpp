/*
 * Checks the base class of datastore definitions through two small subclasses. One overrides
 * nothing and shows which operations raise the not-available error; the other lists entities and
 * shows that the searchable listings forward to the plain ones. Further tests cover the bound
 * datastore, the administration object that is stored but not owned, and the order of the virtual
 * functions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "NotAvailableCase.h"
#include "TQNVPair.h"
#include "VectorCollection.h"
#include "VtableSlot.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

class Datastore : public tqDatastore {
public:
    Datastore(const char* type, const char* name) : tqDatastore(type, name) {}
};

// Overrides nothing: every operation shows its base body.
class BareDef : public tqDatastoreDef {
public:
    explicit BareDef(tqDatastore* ds) : tqDatastoreDef(ds) {}
    // Fills the inherited field directly, leaving datastoreAdmin itself as the base class wrote
    // it.
    void storeAdmin(tqDatastoreAdmin* admin) { _datastoreAdmin = admin; }
};

// Lists its entities through the option-array form only.
class ListingDef : public tqDatastoreDef {
public:
    ListingDef() : tqDatastoreDef(nullptr) {}
    using tqDatastoreDef::listEntities;
    using tqDatastoreDef::listEntityNames;
    // Records what arrived and returns a collection that is a member of this object, so the caller
    // must not delete it.
    tqCollection* listEntities(const TQNVPair* parms, long arraySize) override {
        lastParms = parms;
        lastSize = arraySize;
        return &entities;
    }
    // The option doubles as the number of names: 4 gives a count of 4 and four empty strings. The
    // array is the caller's to free, and the option must not be negative.
    TQString* listEntityNames(long option, long& count) override {
        count = option;
        return new TQString[option];
    }
    VectorCollection entities;
    const TQNVPair* lastParms = nullptr;
    long lastSize = 0;
};

}  // namespace

TEST(tqDatastoreDef, OperationsNotOverriddenRaise341) {
    BareDef def(nullptr);
    tqDatastoreDef& d = def;
    long n = 0;
    TQNVPair parms[1];
// Uses one name both for the expected text and for the expected function. The add and del rows are
// written out because their text also carries the parameter type.
#define OP(name, expr) {[&] { expr; }, "tqDatastoreDef::" name, "tqDatastoreDef::" name}
    // The rows for the searchable listings name the plain listing, since the forwarded call is
    // what raises the error. The row for datastoreAdmin holds only while no administration object
    // is stored.
    const NotAvailableCase cases[] = {
        OP("createEntity", d.createEntity()),
        OP("getEntity", d.getEntity("E")),
        OP("retrieveEntity", d.retrieveEntity("E")),
        OP("listEntities", d.listEntities(parms, 1)),
        OP("listEntities", d.listEntities(1L)),
        OP("listEntities", d.listEntities()),
        OP("listEntityNames", d.listEntityNames(parms, 1, n)),
        OP("listEntityNames", d.listEntityNames(1L, n)),
        OP("listEntityNames", d.listEntityNames(n)),
        // The searchable listings answer through the plain ones.
        OP("listEntities", d.listSearchableEntities(parms, 1)),
        OP("listEntities", d.listSearchableEntities(1L)),
        OP("listEntities", d.listSearchableEntities()),
        OP("listEntityNames", d.listSearchableEntityNames(parms, 1, n)),
        OP("listEntityNames", d.listSearchableEntityNames(1L, n)),
        OP("listEntityNames", d.listSearchableEntityNames(n)),
        OP("listEntityAttrs", d.listEntityAttrs("E")),
        OP("listEntityAttrNames", d.listEntityAttrNames("E", n)),
        OP("listSearchTemplates", d.listSearchTemplates()),
        OP("listSearchTemplateNames", d.listSearchTemplateNames(n)),
        {[&] { d.add(nullptr); }, "tqDatastoreDef::add(tqEntityDef)", "tqDatastoreDef::add"},
        {[&] { d.del(nullptr); }, "tqDatastoreDef::del(tqEntityDef)", "tqDatastoreDef::del"},
        OP("deleteEntity", d.deleteEntity("E")),
        OP("datastoreAdmin", d.datastoreAdmin()),
        OP("clearCache", d.clearCache()),
    };
#undef OP
    // Set after the table is built, yet seen by every case: the lambdas hold the count by
    // reference and run only inside the next call.
    n = 77;
    expectNotAvailable(cases, "common/tqDatastoreDef");
    EXPECT_EQ(n, 77);  // counts are left alone
}

TEST(tqDatastoreDef, SearchableListingsAnswerThePlainOnes) {
    ListingDef def;
    TQNVPair parms[3];
    // Getting the same collection, pointer and size back shows that the call reached the override
    // with its arguments unchanged.
    EXPECT_EQ(def.listSearchableEntities(parms, 3), &def.entities);
    EXPECT_EQ(def.lastParms, parms);
    EXPECT_EQ(def.lastSize, 3);
    long n = 0;
    // The suffix makes the argument a long, which picks the form with an option. The override then
    // reports 4 names.
    std::unique_ptr<TQString[]> names(def.listSearchableEntityNames(4L, n));
    EXPECT_EQ(n, 4);
    // Each form forwards to the plain form with the same parameters. The one without parameters is
    // not overridden here, so its base body raises the error.
    EXPECT_THROW(def.listSearchableEntities(), TQUsageError);
}

TEST(tqDatastoreDef, BindsADatastoreAndKeepsTheAdministrationObject) {
    Datastore first("TYPE1", "NAME1"), second("TYPE2", "NAME2");
    // Only the pointer is used: a definition that deleted it would free
    // memory that was never allocated, which the sanitizer build reports.
    alignas(16) static char storage[16];
    // The address only stands for an object and must not be dereferenced.
    auto* admin = reinterpret_cast<tqDatastoreAdmin*>(storage);
    {
        // The inner scope makes the definition's destructor run within the test, while a stored
        // administration pointer is still in place.
        BareDef def(&first);
        EXPECT_EQ(def.getDatastore(), &first);
        EXPECT_STREQ(def.datastoreName(), "NAME1");
        EXPECT_STREQ(def.datastoreType(), "TYPE1");
        def.setDatastore(&second);
        EXPECT_EQ(def.getDatastore(), &second);
        // Name and type are looked up in the bound datastore on request, so they change with it.
        EXPECT_STREQ(def.datastoreName(), "NAME2");
        def.storeAdmin(admin);
        EXPECT_EQ(def.datastoreAdmin(), admin);
        // Asking again gives the same pointer, so reading it does not hand it over.
        EXPECT_EQ(def.datastoreAdmin(), admin);
        def.setDatastore(nullptr);
        // With no datastore bound, name and type are empty strings and no error is raised.
        EXPECT_STREQ(def.datastoreName(), "");
        EXPECT_STREQ(def.datastoreType(), "");
        EXPECT_EQ(def.datastoreAdmin(), admin);  // unchanged by setDatastore
    }
}

TEST(tqDatastoreDef, OperationsKeepTheirSlots) {
    using D = tqDatastoreDef;
    using Names = TQString* (D::*)(long&);
    // Overloaded names need a cast to the exact signature, because their address alone is
    // ambiguous. As the entries stand in slot order, the overloads of one name must also keep
    // their order among themselves.
    const long slots[] = {
        vtableSlot(&D::createEntity),
        vtableSlot(&D::getEntity),
        vtableSlot(&D::retrieveEntity),
        vtableSlot(static_cast<tqCollection* (D::*)(const TQNVPair*, long)>(&D::listEntities)),
        vtableSlot(static_cast<tqCollection* (D::*)(long)>(&D::listEntities)),
        vtableSlot(static_cast<tqCollection* (D::*)()>(&D::listEntities)),
        vtableSlot(static_cast<TQString* (D::*)(const TQNVPair*, long, long&)>(&D::listEntityNames)),
        vtableSlot(static_cast<TQString* (D::*)(long, long&)>(&D::listEntityNames)),
        vtableSlot(static_cast<Names>(&D::listEntityNames)),
        vtableSlot(static_cast<tqCollection* (D::*)(const TQNVPair*, long)>(&D::listSearchableEntities)),
        vtableSlot(static_cast<tqCollection* (D::*)(long)>(&D::listSearchableEntities)),
        vtableSlot(static_cast<tqCollection* (D::*)()>(&D::listSearchableEntities)),
        vtableSlot(static_cast<TQString* (D::*)(const TQNVPair*, long, long&)>(&D::listSearchableEntityNames)),
        vtableSlot(static_cast<TQString* (D::*)(long, long&)>(&D::listSearchableEntityNames)),
        vtableSlot(static_cast<Names>(&D::listSearchableEntityNames)),
        vtableSlot(&D::listEntityAttrs),
        vtableSlot(&D::listEntityAttrNames),
        vtableSlot(&D::listSearchTemplates),
        vtableSlot(&D::listSearchTemplateNames),
        vtableSlot(&D::add),
        vtableSlot(&D::del),
        vtableSlot(&D::deleteEntity),
        vtableSlot(&D::datastoreAdmin),
        vtableSlot(&D::clearCache),
    };
    // Entry i must sit in slot i + 1, so a single insertion near the front reports a failure for
    // every entry behind it.
    for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1) << i;
}
