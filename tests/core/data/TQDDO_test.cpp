#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "TQByteArray.h"
#include "TQDDO.h"
#include "TQDDODef.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "VectorCollection.h"
#include "VtableSlot.h"
#include "tqDatastore.h"

namespace {

// Collections and data objects that report their own destruction, to see
// who deletes what.
int destroyedCollections = 0;
int destroyedObjects = 0;
struct CountedCollection : VectorCollection {
    ~CountedCollection() override { ++destroyedCollections; }
};
struct CountedObject : tqDataObjectBase {
    ~CountedObject() override { ++destroyedObjects; }
};

// Counts the object operations that reach it and records their arguments.
class CountingDatastore : public tqDatastore {
public:
    CountingDatastore() : tqDatastore("TEST", "COUNTING") {}
    using tqDatastore::addObject;
    using tqDatastore::deleteObject;
    using tqDatastore::retrieveObject;
    using tqDatastore::updateObject;

    void addObject(tqDataObject* o) override { _note("add", o, nullptr, 0, 0); }
    void addObject(tqDataObject* o, long option) override { _note("add(option)", o, nullptr, 0, option); }
    void retrieveObject(tqDataObject* o, long option) override { _note("retrieve(option)", o, nullptr, 0, option); }
    void updateObject(tqDataObject* o, const TQNVPair* p, long n) override { _note("update(options)", o, p, n, 0); }
    void deleteObject(tqDataObject* o) override { _note("del", o, nullptr, 0, 0); }

    int calls = 0;
    std::string last;
    tqDataObject* object = nullptr;
    const TQNVPair* parms = nullptr;
    long count = 0;
    long option = 0;

private:
    void _note(const char* what, tqDataObject* o, const TQNVPair* p, long n, long opt) {
        ++calls;
        last = what;
        object = o;
        parms = p;
        count = n;
        option = opt;
    }
};

struct Raised {
    unsigned long id;
    std::string text;
    std::string function;
    std::string file;
};

Raised raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQUsageError& e) {
        return {e.errorId(), e.text(0), e.locationAtIndex(0)->functionName(), e.locationAtIndex(0)->fileName()};
    }
    return {0, "", "", ""};
}

}  // namespace

// Items of every kind of value, read back by id, by name and by name space.
TEST(TQDDO, AttributeItemsOfEveryKindReadBack) {
    TQDDO ddo("Invoice");
    const TQDate date(2024, 2, 29);
    const TQTimestamp stamp("2023-12-31-23.59.58.123456");
    const TQDecimal amount("123456789012345.25");
    char raw[] = {'a', '\0', 'b', '\xff'};
    const TQByteArray bytes(raw, 4, 0);
    auto* lines = new CountedCollection;
    lines->addElement(TQAny(TQString("line 1")));

    const struct {
        const char* name;
        TQAny value;
    } items[] = {
        {"title", TQAny(TQString("Quarterly report"))},
        {"count", TQAny(42L)},
        {"ratio", TQAny(0.25)},
        {"flag", TQAny(static_cast<unsigned short>(7))},
        {"due", TQAny(date)},
        {"stamp", TQAny(stamp)},
        {"amount", TQAny(amount)},
        {"scan", TQAny(bytes)},
    };
    for (const auto& item : items) {
        unsigned short id = ddo.addData(item.name);
        ddo.addDataProperty(id, "type", TQAny(static_cast<unsigned short>(item.value.typeCode())));
        ddo.setData(id, item.value);
    }
    unsigned short childId = ddo.addData("CHILD", "lines");
    ddo.addDataProperty(childId, "type", TQAny(static_cast<unsigned short>(1072)));
    ddo.setData(childId, TQAny(static_cast<tqCollection*>(lines)));

    ASSERT_EQ(ddo.dataCount(), 9);
    EXPECT_STREQ(ddo.getObjectType(), "Invoice");
    long attrCount = 0;
    unsigned short* attrIds = ddo.dataIdsByNameSpace("ATTR", attrCount);
    ASSERT_EQ(attrCount, 8);
    for (unsigned short i = 0; i < 8; ++i) {
        const auto& item = items[i];
        unsigned short id = ddo.dataId(item.name);
        EXPECT_EQ(id, i + 1);
        EXPECT_EQ(attrIds[i], id);
        EXPECT_TRUE(ddo.getData(id) == item.value) << item.name;
        EXPECT_TRUE(ddo.getDataByName(item.name) == item.value) << item.name;
        EXPECT_TRUE(ddo.getDataByName("ATTR", item.name) == item.value) << item.name;
        EXPECT_EQ(ddo.isDataSet(id), 1);
        EXPECT_EQ(ddo.isDataChanged(id), 1);
    }
    delete[] attrIds;

    EXPECT_EQ(static_cast<TQTimestamp>(ddo.getDataByName("stamp")).getNanos(), 123456000);
    EXPECT_STREQ(static_cast<TQDecimal>(ddo.getDataByName("amount")).toString(), "123456789012345.25");
    TQByteArray back = ddo.getDataByName("scan");
    ASSERT_EQ(back.length(), 4);
    EXPECT_EQ(back.getData()[3], '\xff');
    EXPECT_TRUE(static_cast<TQDate>(ddo.getData(5)) == date);

    // The nested collection comes back as the same object, bound to its item.
    long childCount = 0;
    unsigned short* childIds = ddo.dataIdsByNameSpace("CHILD", childCount);
    ASSERT_EQ(childCount, 1);
    EXPECT_EQ(static_cast<tqCollection*>(ddo.getData(childIds[0])), lines);
    EXPECT_EQ(static_cast<tqCollection*>(ddo.getDataByName("CHILD", "lines")), lines);
    delete[] childIds;
    EXPECT_STREQ(lines->getAssociatedAttrName(), "lines");
    EXPECT_EQ(lines->getOwner(), &ddo);
    EXPECT_EQ(ddo.dataNameSpaceCount(), 2);

    destroyedCollections = 0;
    {
        TQDDO scoped;
        scoped.addData("c", TQAny(static_cast<tqCollection*>(new CountedCollection)));
    }
    EXPECT_EQ(destroyedCollections, 1);  // destroying the object deletes what its items own
}

TEST(TQDDOBase, NewItemsFlagsAndResets) {
    TQDDOBase base(10);
    EXPECT_EQ(base.dataCount(), 0);
    EXPECT_EQ(base.propertyCount(), 0);
    EXPECT_EQ(base.protocol(), 1);
    EXPECT_EQ(base.updatable(), 1);

    EXPECT_EQ(base.addData("title"), 1);
    EXPECT_STREQ(base.getDataNameSpace(1), "ATTR");
    EXPECT_EQ(base.addData("CHILD", "title"), 2);
    EXPECT_EQ(base.dataId("title"), 1);
    EXPECT_EQ(base.dataId("CHILD", "title"), 2);
    EXPECT_EQ(base.dataId("Title"), 0);

    EXPECT_EQ(base.isNull(1), 1);
    EXPECT_EQ(base.isDataSet(1), 0);
    EXPECT_EQ(base.isDataChanged(1), 0);
    base.setData(1, TQAny(TQString("x")));
    EXPECT_EQ(base.isDataSet(1), 1);
    EXPECT_EQ(base.isDataChanged(1), 1);
    base.resetDataChanged();
    EXPECT_EQ(base.isDataChanged(1), 0);
    EXPECT_EQ(base.isDataSet(1), 1);

    EXPECT_EQ(base.addData("given", TQAny(5L)), 3);  // added with a value: set, not changed
    EXPECT_EQ(base.isDataSet(3), 1);
    EXPECT_EQ(base.isDataChanged(3), 0);
    base.setNull(3);
    EXPECT_EQ(base.isNull(3), 1);
    EXPECT_EQ(base.isDataChanged(3), 1);

    base.setObjectType("Doc");
    base.setDefObjectType("DefType");
    EXPECT_STREQ(base.getObjectType(), "Doc");
    EXPECT_STREQ(base.getPid().getObjectType(), "Doc");
    EXPECT_STREQ(base.getDefObjectType(), "DefType");
}

TEST(TQDDOBase, ObjectProperties) {
    TQDDOBase base;
    EXPECT_EQ(base.addProperty(""), 1);
    EXPECT_EQ(base.addProperty(""), 2);
    EXPECT_EQ(base.addProperty("SYSROOTATTRS.ACLCODE", TQAny(1L)), 3);
    EXPECT_EQ(base.isPropertySet(1), 0);
    EXPECT_EQ(base.isPropertySet(3), 1);
    EXPECT_EQ(base.isPropertyChanged(3), 1);
    base.resetPropertyChanged();
    EXPECT_EQ(base.isPropertyChanged(3), 0);
    base.setProperty(1, TQAny(TQString("v")));
    EXPECT_EQ(base.isPropertyChanged(1), 1);
    base.setPropertyName(1, "named");
    base.setPropertyName(1, "named");
    EXPECT_EQ(base.propertyId("named"), 1);
    EXPECT_STREQ(base.getPropertyName(1), "named");
    EXPECT_STREQ(static_cast<TQString>(base.getPropertyByName("named")), "v");
    EXPECT_EQ(static_cast<long>(base.getProperty(3)), 1);
}

// Names of every length class the search compares by (none, a few bytes,
// one word and a tail, several words) and past the properties held inline:
// only the exact name finds its property, the empty name finds the first
// unnamed one, and a name that is a prefix or extension of a held one finds
// nothing.
TEST(TQDDOBase, PropertyNamesFindOnlyTheirOwnProperty) {
    TQDDOBase base;
    const char* names[] = {"", "a", "abc", "abcd", "abcdefg", "abcdefgh", "abcdefghi",
                           "SYSROOTATTRS.ACLCODE", "SYSROOTATTRS.ACLCODF", "SYSROOTATTRS.LASTCHANGEDTS"};
    for (const char* name : names) base.addProperty(name);
    base.addProperty("");
    for (unsigned short i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        EXPECT_EQ(base.propertyId(names[i]), i + 1) << names[i];
    for (const char* stranger : {"b", "ab", "abce", "abcdefgi", "bbcdefghi", "SYSROOTATTRS.ACLCOD",
                                 "SYSROOTATTRS.ACLCODEX", "sysrootattrs.aclcode", "Abcdefgh"})
        EXPECT_EQ(base.propertyId(stranger), 0) << stranger;
    EXPECT_EQ(base.propertyId(nullptr), 1);

    // The same texts asked of an object holding them elsewhere, and after
    // one is renamed away: what was found last is no answer by itself.
    TQDDOBase other;
    for (unsigned short i = sizeof(names) / sizeof(names[0]); i-- > 1;) other.addProperty(names[i]);
    for (unsigned short i = 1; i < sizeof(names) / sizeof(names[0]); ++i)
        EXPECT_EQ(other.propertyId(names[i]), sizeof(names) / sizeof(names[0]) - i) << names[i];
    base.setPropertyName(8, "renamed");
    EXPECT_EQ(base.propertyId(names[7]), 0);
    EXPECT_EQ(base.propertyId("renamed"), 8);
    EXPECT_EQ(base.propertyId(names[8]), 9);
}

TEST(TQDDOBase, MisuseRaisesTheCatalogueErrors) {
    TQDDOBase base;
    base.addData("a");
    base.addData("b");
    base.addDataProperty(2, "type");
    base.addProperty("p");
    base.addProperty("q");
    const struct {
        std::function<void()> call;
        unsigned long id;
        const char* text;
        const char* function;
    } cases[] = {
        {[&] { base.getData(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::getData"},
        {[&] { base.setNull(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::setNull"},
        {[&] { base.isNull(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::isNull"},
        {[&] { base.isDataSet(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::isDataSet"},
        {[&] { base.isDataChanged(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::isDataChanged"},
        {[&] { base.resetData(0); }, 376, "PAV0376A: Data Item not found : ", "TQDDOBase::resetData"},
        {[&] { base.getDataByName("zz"); }, 376, "PAV0376A: Data Item not found :: zz ", "TQDDOBase::getDataByName"},
        {[&] { base.getDataByName("LINK", "a"); }, 376, "PAV0376A: Data Item not found :: a ",
         "TQDDOBase::getDataByName"},
        {[&] { base.addData("a"); }, 378, "PAV0378A: Data name already exists :: a ", "TQDDODef::addData"},
        {[&] { base.setDataName(1, "b"); }, 378, "PAV0378A: Data name already exists :: b ", "TQDDODef::setDataName"},
        {[&] { base.addDataProperty(2, "type"); }, 379, "PAV0379A: Property name already exists :: type ",
         "PDataItemProperty::addProperty"},
        {[&] { base.addProperty("p"); }, 379, "PAV0379A: Property name already exists :: p ",
         "PPropertyVector::addProperty"},
        {[&] { base.setPropertyName(2, "p"); }, 379, "PAV0379A: Property name already exists :: p ",
         "TQDDOBase::setPropertyName"},
        {[&] { base.getPropertyByName("zz"); }, 377, "PAV0377A: Property not found :: zz ",
         "TQDDOBase::getPropertyByName"},
        {[&] { base.getDataPropertyByName("b", "size"); }, 380, "PAV0380A: Data item property not found :: size ",
         "TQDDODef::getDataPropertyByName"},
        {[&] { base.setData(2, TQAny(1L)); }, 381, "PAV0381A: Some properties are not set yet ",
         "TQDDODef::freezeDataProperties"},
        // An item id past the items raises as the vector the values once
        // lived in did.
        {[&] { base.getData(3); }, 392, "PAV0392A: Index out of bounds : : 3 > 2 ", "PVector::operator`[]'"},
        {[&] { base.setData(3, TQAny(1L)); }, 392, "PAV0392A: Index out of bounds : : 3 > 2 ",
         "PVector::operator`[]'"},
        {[&] { base.isNull(3); }, 392, "PAV0392A: Index out of bounds : : 3 > 2 ", "PVector::operator`[]'"},
        {[&] { base.getProperty(0); }, 392, nullptr, nullptr},
        {[&] { base.getProperty(3); }, 392, nullptr, nullptr},
        {[&] { base.getDataName(0); }, 392, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Raised r = raised(c.call);
        EXPECT_EQ(r.id, c.id) << r.text;
        if (c.text) {
            EXPECT_EQ(r.text, c.text);
            EXPECT_EQ(r.function, c.function);
            if (c.id == 392) {
                EXPECT_EQ(r.file, "common/PVector");
            }
        }
    }
    // Nothing changed; once the property is set the value can be stored.
    EXPECT_EQ(base.dataCount(), 2);
    EXPECT_EQ(base.isDataSet(2), 0);
    base.setDataProperty(2, 1, TQAny(static_cast<unsigned short>(4)));
    base.setData(2, TQAny(1L));
    EXPECT_EQ(static_cast<long>(base.getData(2)), 1);
}

// An item's "type" is read whenever a value is stored: one that is no
// number raises once the value is in, whatever kind the value is, and a
// numeric one binds only collections.
TEST(TQDDOBase, StoringReadsTheItemsTypeForEveryValue) {
    for (const TQAny& value : {TQAny(7L), TQAny(TQString("text")), TQAny(static_cast<tqCollection*>(nullptr))}) {
        TQDDOBase base;
        base.addData("a");
        base.addDataProperty(1, "type", TQAny(TQString("not a number")));
        try {
            base.setData(1, value);
            ADD_FAILURE() << "stored without reading the type";
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 418u);
        }
        EXPECT_EQ(base.isDataSet(1), 1);
        EXPECT_EQ(base.getData(1).typeCode(), value.typeCode());
    }
    TQDDOBase base;
    base.addData("a");
    base.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(1072)));
    base.setData(1, TQAny(7L));
    EXPECT_EQ(static_cast<long>(base.getData(1)), 7);
}

// The type is looked up by its name at every value, wherever it has moved
// among the item's properties since the value before.
TEST(TQDDOBase, TheItemsTypeIsFoundByNameAfterItsPropertiesAreRenamed) {
    TQDDOBase base;
    base.addData("a");
    base.addDataProperty(1, "label", TQAny(TQString("not a number")));
    base.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(1072)));
    base.setData(1, TQAny(7L));
    base.setDataPropertyName(1, 2, "kind");
    base.setDataPropertyName(1, 1, "type");
    try {
        base.setData(1, TQAny(8L));
        ADD_FAILURE() << "stored with the type of before";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 418u);
    }
    base.setDataPropertyName(1, 1, "label");
    base.setData(1, TQAny(9L));
    EXPECT_EQ(static_cast<long>(base.getData(1)), 9);
}

// Far more items and properties than a row has: each keeps its own value,
// flags and name, reset drops them all, and ids past the end are refused
// with the vector's text, however many there are.
TEST(TQDDOBase, ManyItemsAndPropertiesKeepTheirValuesAndBounds) {
    TQDDOBase base(4);
    for (long i = 1; i <= 25; ++i) {
        const std::string name = "item" + std::to_string(i);
        EXPECT_EQ(base.addData(name.c_str()), i);
        for (long j = 1; j <= 6; ++j)
            EXPECT_EQ(base.addDataProperty(static_cast<unsigned short>(i), ("p" + std::to_string(j)).c_str(),
                                           TQAny(i * 10 + j)),
                      j);
        base.setData(static_cast<unsigned short>(i), TQAny(TQString(name.c_str())));
        EXPECT_EQ(base.addProperty(name.c_str(), TQAny(i)), i);
    }
    base.resetDataChanged();
    base.setNull(13);
    base.setProperty(20, TQAny(TQString("changed")));
    for (unsigned short i = 1; i <= 25; ++i) {
        const std::string name = "item" + std::to_string(i);
        EXPECT_EQ(base.dataId(name.c_str()), i);
        EXPECT_EQ(base.dataPropertyCount(i), 6);
        EXPECT_EQ(static_cast<long>(base.getDataPropertyByName(i, "p6")), i * 10 + 6);
        EXPECT_EQ(base.isNull(i), i == 13 ? 1 : 0) << name;
        EXPECT_EQ(base.isDataChanged(i), i == 13 ? 1 : 0) << name;
        if (i != 13) {
            EXPECT_STREQ(static_cast<TQString>(base.getData(i)), name.c_str());
        }
        EXPECT_STREQ(base.getPropertyName(i), name.c_str());
        EXPECT_EQ(base.isPropertyChanged(i), 1);
        if (i != 20) {
            EXPECT_EQ(static_cast<long>(base.getPropertyByName(name.c_str())), i);
        }
    }
    EXPECT_STREQ(static_cast<TQString>(base.getProperty(20)), "changed");
    EXPECT_EQ(raised([&] { base.addProperty("item7"); }).id, 379u);

    const struct {
        std::function<void()> call;
        const char* text;
    } refused[] = {
        {[&] { base.getData(26); }, "PAV0392A: Index out of bounds : : 26 > 25 "},
        {[&] { base.isDataSet(0); }, "PAV0376A: Data Item not found : "},
        {[&] { base.getProperty(26); }, "PAV0392A: Index out of bounds : : 26 > 25 "},
        {[&] { base.getProperty(0); }, "PAV0392A: Index out of bounds : : 0 < 1  "},
        {[&] { base.getDataProperty(25, 7); }, "PAV0392A: Index out of bounds : : 7 > 6 "},
        {[&] { base.getDataProperty(25, 0); }, "PAV0392A: Index out of bounds : : 0 < 1  "},
    };
    for (const auto& r : refused) EXPECT_EQ(raised(r.call).text, r.text);

    // An object of this shape has every item, those past the ones held in
    // place too, each without a value until it stores one.
    {
        TQDDOBase shaped("", base);
        EXPECT_EQ(shaped.dataCount(), 25);
        EXPECT_EQ(shaped.isDataSet(25), 0);
        shaped.setData(25, TQAny(TQString("last")));
        TQAny taken(TQString("seventeenth"));
        shaped.takeData(17, taken);
        EXPECT_STREQ(static_cast<TQString>(shaped.getData(25)), "last");
        EXPECT_STREQ(static_cast<TQString>(shaped.getData(17)), "seventeenth");
        EXPECT_EQ(shaped.isDataSet(16), 0);
        EXPECT_EQ(raised([&] { shaped.getData(26); }).text, "PAV0392A: Index out of bounds : : 26 > 25 ");
    }

    base.reset(nullptr);
    EXPECT_EQ(base.dataCount(), 0);
    EXPECT_EQ(base.propertyCount(), 0);
    EXPECT_EQ(base.addData("again"), 1);
    EXPECT_EQ(raised([&] { base.getData(2); }).text, "PAV0392A: Index out of bounds : : 2 > 1 ");
}

// Objects whose property lists reach each length their thread keeps the
// room of, and one past, with text values: made on one thread, freed on
// another, made again on both; each reads back only its own properties.
TEST(TQDDOBase, PropertyListsFreedOnAnotherThreadKeepTheirOwnProperties) {
    const long lengths[] = {3, 9, 14, 19, 24};
    using Objects = std::vector<std::unique_ptr<TQDDOBase>>;
    auto make = [&](Objects& objects, long tag) {
        for (long k = 0; k < 60; ++k) {
            auto base = std::make_unique<TQDDOBase>(4);
            const long length = lengths[k % std::size(lengths)];
            for (long i = 1; i <= length; ++i)
                base->addProperty(("p" + std::to_string(i)).c_str(),
                                  TQAny(TQString(("value of a property " + std::to_string(tag + k * 100 + i)).c_str())));
            objects.push_back(std::move(base));
        }
    };
    auto check = [&](const Objects& objects, long tag) {
        for (long k = 0; k < 60; ++k) {
            const long length = lengths[k % std::size(lengths)];
            ASSERT_EQ(objects[k]->propertyCount(), length) << tag << " " << k;
            for (long i = 1; i <= length; ++i)
                EXPECT_STREQ(static_cast<TQString>(objects[k]->getPropertyByName(("p" + std::to_string(i)).c_str())),
                             ("value of a property " + std::to_string(tag + k * 100 + i)).c_str())
                    << tag << " " << k;
        }
    };
    Objects mine, theirs;
    make(mine, 0);
    std::thread([&] {
        make(theirs, 100000);
        mine.clear();
    }).join();
    make(mine, 200000);
    check(mine, 200000);
    check(theirs, 100000);
    theirs.clear();
    std::thread([&] {
        make(theirs, 300000);
        check(theirs, 300000);
    }).join();
    check(mine, 200000);
}

TEST(TQDDOBase, ItemsOwnTheirCollectionsAndDataObjects) {
    destroyedCollections = 0;
    destroyedObjects = 0;
    TQDDOBase base;
    base.addData("c");
    base.addData("o");
    base.addData("p");
    auto* first = new CountedCollection;
    auto* second = new CountedCollection;
    base.setData(1, TQAny(static_cast<tqCollection*>(first)));
    base.setData(1, TQAny(static_cast<tqCollection*>(first)));  // the same one again
    EXPECT_EQ(destroyedCollections, 0);
    base.setData(1, TQAny(static_cast<tqCollection*>(second)));
    EXPECT_EQ(destroyedCollections, 1);
    base.resetData(1);  // forgets without deleting
    EXPECT_EQ(destroyedCollections, 1);
    base.setData(1, TQAny(static_cast<tqCollection*>(second)));
    base.setNull(1);
    EXPECT_EQ(destroyedCollections, 2);

    base.setData(2, TQAny(static_cast<tqDataObjectBase*>(new CountedObject)));
    base.setData(2, TQAny(3L));
    EXPECT_EQ(destroyedObjects, 1);
    base.setData(2, TQAny(static_cast<tqDataObjectBase*>(new CountedObject)));

    CountedObject notOwned;
    base.setData(3, TQAny(static_cast<void*>(&notOwned)));
    base.setData(3, TQAny(4L));  // untyped pointers are never deleted
    EXPECT_EQ(destroyedObjects, 1);

    base.reset(nullptr);
    EXPECT_EQ(destroyedObjects, 2);
    EXPECT_EQ(base.dataCount(), 0);
}

TEST(TQDDOBase, CollectionItemsLearnTheirOwnerOnlyForCollectionTypes) {
    for (unsigned short type : {1024, 1071, 1072, 1073, 1, 15}) {
        TQDDOBase base;
        base.addData("LINK", "links");
        base.addDataProperty(1, "type", TQAny(type));
        auto* links = new VectorCollection;
        base.setData(1, TQAny(static_cast<tqCollection*>(links)));
        bool binds = type >= 1024;
        EXPECT_EQ(links->getOwner(), binds ? &base : nullptr) << type;
        EXPECT_STREQ(links->getAssociatedAttrName(), binds ? "links" : "") << type;
    }
    // Stored with addData(name, value), a collection is not bound.
    TQDDOBase base;
    auto* parts = new VectorCollection;
    base.addData("TQParts", TQAny(static_cast<tqCollection*>(parts)));
    EXPECT_EQ(parts->getOwner(), nullptr);
}

// A value handed over with takeData is stored as setData stores it, on an
// object of its own shape and on one of a shared shape alike: flags set, an
// owned object released, a collection bound, a "type" that is no number or
// an unset property raising; the giver is left with what the item held.
TEST(TQDDOBase, TakingAValueStoresItAsSettingDoes) {
    for (const bool shared : {false, true}) {
        const char* what = shared ? "shared shape" : "own shape";
        TQDDO model("ROWS", 10);
        model.addData("text");
        model.addData("LINK", "links");
        model.addDataProperty(2, "type", TQAny(static_cast<unsigned short>(1072)));
        model.addData("odd");
        model.addDataProperty(3, "type", TQAny(TQString("not a number")));
        model.addData("unset");
        model.addDataProperty(4, "type");
        std::unique_ptr<TQDDO> row(shared ? new TQDDO(nullptr, "ROWS", model) : nullptr);
        TQDDOBase& o = shared ? *row : model;

        TQAny given(TQString("first"));
        o.takeData(1, given);
        EXPECT_STREQ(static_cast<TQString>(o.getData(1)), "first") << what;
        EXPECT_EQ(o.isDataSet(1) + o.isDataChanged(1), 2) << what;
        EXPECT_EQ(given.typeCode(), TQAny::tc_null) << what;
        o.resetDataChanged();
        given = TQString("second");
        o.takeData(1, given);
        EXPECT_STREQ(static_cast<TQString>(o.getData(1)), "second") << what;
        EXPECT_STREQ(static_cast<TQString>(given), "first") << what;
        EXPECT_EQ(o.isDataChanged(1), 1) << what;

        destroyedCollections = 0;
        auto* links = new CountedCollection;
        given = static_cast<tqCollection*>(links);
        o.takeData(2, given);
        EXPECT_EQ(links->getOwner(), &o) << what;
        EXPECT_STREQ(links->getAssociatedAttrName(), "links") << what;
        given = static_cast<tqCollection*>(links);  // the same one again
        o.takeData(2, given);
        EXPECT_EQ(destroyedCollections, 0) << what;
        given = TQAny(3L);
        o.takeData(2, given);
        EXPECT_EQ(destroyedCollections, 1) << what;
        EXPECT_EQ(given.typeCode(), TQAny::tc_null) << what;

        given = TQAny(7L);
        try {
            o.takeData(3, given);
            ADD_FAILURE() << "stored without reading the type, " << what;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 418u) << what;
        }
        EXPECT_EQ(static_cast<long>(o.getData(3)), 7) << what;
        given = TQAny(8L);
        EXPECT_THROW(o.takeData(4, given), TQUsageError) << what;
        EXPECT_EQ(o.isDataSet(4), 0) << what;
        EXPECT_EQ(static_cast<long>(given), 8) << what;

        // An item that is not there is refused as setData refuses it, and
        // the giver keeps its value.
        for (const unsigned short id : {0, 5}) {
            unsigned long setError = 0, takeError = 0;
            std::string setText, takeText;
            try {
                o.setData(id, TQAny(9L));
            } catch (const TQException& e) {
                setError = e.errorId();
                setText = e.text(0);
            }
            given = TQAny(9L);
            try {
                o.takeData(id, given);
            } catch (const TQException& e) {
                takeError = e.errorId();
                takeText = e.text(0);
            }
            EXPECT_NE(setError, 0u) << what << ", item " << id;
            EXPECT_EQ(takeError, setError) << what << ", item " << id;
            EXPECT_EQ(takeText, setText) << what << ", item " << id;
            EXPECT_EQ(static_cast<long>(given), 9) << what << ", item " << id;
        }
    }
}

// The rows of a cursor store each value once into an empty item of a shared
// shape whose "type" is a number: such a value is stored as any other, and
// a collection stored there still learns its owner.
TEST(TQDDOBase, TakingIntoAnEmptyItemOfASharedShape) {
    TQDDO model("ROWS", 10);
    model.addData("count");
    model.addDataProperty(1, "nullable", TQAny(1));
    model.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
    model.addData("small");
    model.addDataProperty(2, "type", TQAny(static_cast<short>(3)));
    model.addData("LINK", "links");
    model.addDataProperty(3, "type", TQAny(static_cast<unsigned short>(1072)));
    for (int round = 0; round < 2; ++round) {  // the second finds the items checked
        TQDDO row(nullptr, "ROWS", model);
        TQAny given(41L + round);
        row.takeData(1, given);
        EXPECT_EQ(static_cast<long>(row.getData(1)), 41L + round);
        EXPECT_EQ(row.isDataSet(1) + row.isDataChanged(1), 2);
        EXPECT_EQ(given.typeCode(), TQAny::tc_null);
        given = TQString("text");
        row.takeData(2, given);
        EXPECT_STREQ(static_cast<TQString>(row.getData(2)), "text");
        EXPECT_EQ(given.typeCode(), TQAny::tc_null);
        auto* links = new CountedCollection;
        given = static_cast<tqCollection*>(links);
        row.takeData(3, given);
        EXPECT_EQ(links->getOwner(), &row);
        EXPECT_STREQ(links->getAssociatedAttrName(), "links");
        EXPECT_EQ(model.isDataSet(1), 0);
    }
}

// An item of a shared shape that once took a value as it is is checked
// again once its "type" changes in place, by value or by a rename, while
// the model holds the definition alone: a "type" that is no number raises
// for the rows made after.
TEST(TQDDOBase, ASharedItemIsCheckedAgainAfterItsTypeChanges) {
    const std::pair<const char*, void (*)(TQDDO&)> changes[] = {
        {"value", [](TQDDO& m) { m.setDataProperty(1, 1, TQAny(TQString("not a number"))); }},
        {"rename",
         [](TQDDO& m) {
             m.setDataPropertyName(1, 1, "old type");
             m.setDataPropertyName(1, 2, "type");
         }},
    };
    for (const auto& [what, change] : changes) {
        TQDDO model("ROWS", 10);
        model.addData("count");
        model.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
        model.addDataProperty(1, "label", TQAny(TQString("not a number")));
        for (long round = 0; round < 2; ++round) {  // the second finds the item checked
            TQDDO row(nullptr, "ROWS", model);
            TQAny given(round);
            row.takeData(1, given);
            EXPECT_EQ(static_cast<long>(row.getData(1)), round) << what;
        }
        change(model);
        TQDDO row(nullptr, "ROWS", model);
        TQAny given(2L);
        try {
            row.takeData(1, given);
            ADD_FAILURE() << "stored without reading the changed type, " << what;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 418u) << what;
        }
    }
}

TEST(TQDDOBase, SharedDefinitions) {
    auto* def = new TQDDODef(4);
    def->addData("a");
    def->addData("LINK", "b");
    def->addDataProperty(1, "type", TQAny(static_cast<unsigned short>(8)));
    {
        TQDDOBase one(def);
        TQDDOBase two(def);
        EXPECT_EQ(def->modifiable(), 0);
        EXPECT_EQ(one.dataCount(), 2);
        one.setData(1, TQAny(TQString("mine")));
        EXPECT_EQ(two.isNull(1), 1);  // values are each object's own
        EXPECT_STREQ(two.getDataName(2), "b");
        EXPECT_EQ(static_cast<unsigned short>(two.getDataPropertyByName("a", "type")), 8);

        TQPid pid;
        pid.setPrimaryId("kept");
        one.setPid(pid);
        one.addProperty("p");
        one.reset(def);  // again on the same definition
        EXPECT_EQ(one.dataCount(), 2);
        EXPECT_EQ(one.propertyCount(), 0);
        EXPECT_EQ(one.isNull(1), 1);
        EXPECT_STREQ(const_cast<TQPid&>(one.getPid()).getPrimaryId(), "kept");
        one.reset(nullptr);
        EXPECT_EQ(one.dataCount(), 0);
        one.addData("own");
        EXPECT_EQ(def->dataId("own"), 0);
    }
    // Both objects are gone; the definition is still the creator's.
    EXPECT_EQ(def->dataCount(), 2);
    delete def;
}

// Objects made on another's shape share one definition, yet every change of
// shape stays with the object that makes it, whichever of them makes it.
TEST(TQDDOBase, SharedShapesStayApartOnChange) {
    TQDDO model("ROWS", 10);
    model.addData("id");
    model.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
    model.addData("name");
    model.setData(1, TQAny(7L));

    using Change = std::function<void(TQDDOBase&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"addData", [](TQDDOBase& o) { o.addData("extra"); }},
        {"addData in a name space", [](TQDDOBase& o) { o.addData("LINK", "extra"); }},
        {"addData with a value", [](TQDDOBase& o) { o.addData("extra", TQAny(1L)); }},
        {"addDataProperty", [](TQDDOBase& o) { o.addDataProperty(2, "nullable", TQAny(1)); }},
        {"setDataProperty", [](TQDDOBase& o) { o.setDataProperty(1, 1, TQAny(static_cast<unsigned short>(9))); }},
        {"setDataPropertyName", [](TQDDOBase& o) { o.setDataPropertyName(1, 1, "kind"); }},
        {"setDataName", [](TQDDOBase& o) { o.setDataName(2, "label"); }},
        {"setDataNameSpace", [](TQDDOBase& o) { o.setDataNameSpace(2, "CHILD"); }},
        {"resetDataPropertyChanged", [](TQDDOBase& o) { o.resetDataPropertyChanged(); }},
    };
    auto unchanged = [](TQDDOBase& o, const char* what) {
        EXPECT_EQ(o.dataCount(), 2) << what;
        EXPECT_STREQ(o.getDataName(2), "name") << what;
        EXPECT_STREQ(o.getDataNameSpace(2), "ATTR") << what;
        EXPECT_EQ(o.dataPropertyCount(2), 0) << what;
        EXPECT_STREQ(o.getDataPropertyName(1, 1), "type") << what;
        EXPECT_EQ(static_cast<unsigned short>(o.getDataProperty(1, 1)), 4) << what;
        EXPECT_EQ(o.isDataPropertyChanged(1, 1), 1) << what;
    };
    for (const auto& [what, change] : changes) {
        TQDDO row(nullptr, "ROWS", model);
        TQDDO other(nullptr, "ROWS", model);
        EXPECT_EQ(row.dataCount(), 2) << what;
        EXPECT_EQ(row.isDataSet(1), 0) << what;  // values are each object's own
        EXPECT_STREQ(row.getObjectType(), "ROWS") << what;
        change(row);
        unchanged(model, what);
        unchanged(other, what);
        // The model changing afterwards leaves the shaped objects alone too.
        TQDDO later(nullptr, "ROWS", model);
        change(model);
        unchanged(later, what);
        unchanged(other, what);
        model.reset(nullptr);
        model.addData("id");
        model.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
        model.addData("name");
    }
    // A value still needs every data property of its item set.
    TQDDO unset("ROWS", 10);
    unset.addData("a");
    unset.addDataProperty(1, "type");
    TQDDO shaped(nullptr, "ROWS", unset);
    EXPECT_THROW(shaped.setData(1, TQAny(1L)), TQUsageError);
    // The last holder of a shape may outlive the model.
    auto* first = new TQDDO("ROWS", 10);
    first->addData("a");
    auto* second = new TQDDO(nullptr, "ROWS", *first);
    delete first;
    second->addData("b");
    EXPECT_EQ(second->dataCount(), 2);
    delete second;
}

// A cursor makes thousands of rows from one model and hands them on: the
// shape stays whole for every row, whether the model changes its own shape
// or goes first, and whichever thread frees the rows; the last of them
// frees it (a premature or a missing free shows under the sanitizers).
TEST(TQDDOBase, ManyObjectsOfOneShapeOutliveTheirModelOnAnyThread) {
    auto model = std::make_unique<TQDDO>("ROWS", 10);
    model->addData("id");
    model->addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
    model->addData("name");
    std::vector<std::unique_ptr<TQDDO>> rows;
    for (int i = 0; i < 2500; ++i) {
        rows.emplace_back(new TQDDO(nullptr, "ROWS", *model));
        TQAny id(static_cast<long>(i));
        rows.back()->takeData(1, id);
    }
    auto wholeRow = [](TQDDO& row, long id) {
        EXPECT_EQ(row.dataCount(), 2);
        EXPECT_STREQ(row.getDataName(2), "name");
        EXPECT_EQ(static_cast<unsigned short>(row.getDataProperty(1, 1)), 4);
        EXPECT_EQ(static_cast<long>(row.getData(1)), id);
    };
    // The model takes a shape of its own; the rows keep the one they share.
    model->addData("extra");
    EXPECT_EQ(model->dataCount(), 3);
    rows.emplace_back(new TQDDO(nullptr, "ROWS", *model));
    EXPECT_EQ(rows.back()->dataCount(), 3);
    rows.pop_back();
    wholeRow(*rows.front(), 0);
    model.reset();
    // Half the rows go on another thread, the rest here; one changes its
    // shape once the model is gone.
    std::vector<std::unique_ptr<TQDDO>> elsewhere(std::make_move_iterator(rows.begin() + 1250),
                                                  std::make_move_iterator(rows.end()));
    rows.resize(1250);
    std::thread other([&elsewhere] {
        for (auto& row : elsewhere) row.reset();
    });
    rows[7]->addData("own");
    EXPECT_EQ(rows[7]->dataCount(), 3);
    EXPECT_EQ(rows[8]->dataCount(), 2);
    for (long i = 0; i < 1250; i += 249) wholeRow(*rows[i], i);
    rows.clear();
    other.join();
}

// A model whose own definition is first shared keeps all of it: its items
// with their properties and values, and the definition's object type.
TEST(TQDDOBase, AModelKeepsItsShapeWhenFirstShared) {
    TQDDO model("ROWS", 10);
    model.setDefObjectType("SHAPE");
    model.addData("id");
    model.addDataProperty(1, "type", TQAny(static_cast<unsigned short>(4)));
    model.setData(1, TQAny(7L));
    model.addData("CHILD", "kids");
    TQDDO row(nullptr, "ROWS", model);
    for (TQDDOBase* o : {static_cast<TQDDOBase*>(&model), static_cast<TQDDOBase*>(&row)}) {
        EXPECT_STREQ(o->getDefObjectType(), "SHAPE");
        EXPECT_EQ(o->dataCount(), 2);
        EXPECT_EQ(o->dataId("CHILD", "kids"), 2);
        EXPECT_EQ(static_cast<unsigned short>(o->getDataProperty(1, 1)), 4);
    }
    EXPECT_EQ(static_cast<long>(model.getData(1)), 7L);
    EXPECT_EQ(row.isDataSet(1), 0);
    model.setData(1, TQAny(8L));
    EXPECT_EQ(static_cast<long>(model.getData(1)), 8L);
}

// An object whose shape nothing has changed yet makes no definition of its
// own: every read of its shape answers, or raises, as one on an empty
// definition does; a change of shape, a reset or a sharing starts one, and
// a model shared before it had any shape keeps its own apart from its rows'.
TEST(TQDDOBase, AnObjectWithoutShapeReadsAsOneOfAnEmptyDefinition) {
    using Read = std::function<std::string(TQDDOBase&)>;
    const auto text = [](const TQString& t) { return std::string(static_cast<const char*>(t)); };
    const std::vector<std::pair<const char*, Read>> reads = {
        {"dataPropertyCount", [](TQDDOBase& o) { return std::to_string(o.dataPropertyCount(1)); }},
        {"getDataProperty", [](TQDDOBase& o) { return std::to_string(o.getDataProperty(1, 1).typeCode()); }},
        {"getDataPropertyName", [&](TQDDOBase& o) { return text(o.getDataPropertyName(1, 1)); }},
        {"getDataName", [&](TQDDOBase& o) { return text(o.getDataName(1)); }},
        {"dataId", [](TQDDOBase& o) { return std::to_string(o.dataId("a")); }},
        {"dataId in a name space", [](TQDDOBase& o) { return std::to_string(o.dataId("ATTR", "a")); }},
        {"dataIdNear", [](TQDDOBase& o) { return std::to_string(o.dataIdNear(1, "ATTR", "a")); }},
        {"dataPropertyId", [](TQDDOBase& o) { return std::to_string(o.dataPropertyId(1, "type")); }},
        {"getDataPropertyByName", [](TQDDOBase& o) { return std::to_string(o.getDataPropertyByName("a", "type").typeCode()); }},
        {"getDataPropertyByName in a name space",
         [](TQDDOBase& o) { return std::to_string(o.getDataPropertyByName("ATTR", "a", "type").typeCode()); }},
        {"getDataPropertyByName of an id", [](TQDDOBase& o) { return std::to_string(o.getDataPropertyByName(1, "type").typeCode()); }},
        {"isDataPropertySet", [](TQDDOBase& o) { return std::to_string(o.isDataPropertySet(1, 1)); }},
        {"isDataPropertyChanged", [](TQDDOBase& o) { return std::to_string(o.isDataPropertyChanged(1, 1)); }},
        {"getDefObjectType", [&](TQDDOBase& o) { return text(o.getDefObjectType()); }},
        {"dataNameSpaceCount", [](TQDDOBase& o) { return std::to_string(o.dataNameSpaceCount()); }},
        {"dataIdsByNameSpace", [](TQDDOBase& o) {
             long count = -1;
             std::unique_ptr<unsigned short[]> ids(o.dataIdsByNameSpace("ATTR", count));
             return std::to_string(count);
         }},
        {"getDataNameSpace", [&](TQDDOBase& o) { return text(o.getDataNameSpace(1)); }},
    };
    const auto outcome = [](TQDDOBase& o, const Read& read) {
        try {
            return read(o);
        } catch (const TQException& e) {
            return "raised " + std::to_string(e.errorCode());
        }
    };
    auto* empty = new TQDDODef();
    for (const auto& [what, read] : reads) {
        TQDDOBase untouched;
        TQDDOBase onEmpty(empty);
        EXPECT_EQ(outcome(untouched, read), outcome(onEmpty, read)) << what;
        EXPECT_EQ(untouched.dataCount(), 0) << what;
    }
    delete empty;

    // A definition made at the first change grows past the room asked for;
    // a reset drops it and starts again without one.
    TQDDO sized("ROWS", 3);
    for (const char* name : {"a", "b", "c", "d"}) sized.addData(name);
    EXPECT_EQ(sized.dataId("d"), 4);
    sized.setDefObjectType("SHAPE");
    sized.reset(nullptr);
    EXPECT_STREQ(sized.getDefObjectType(), "");
    EXPECT_EQ(sized.dataCount(), 0);

    TQDDO model("ROWS", 10);
    TQDDO row(nullptr, "ROWS", model);
    row.addData("mine");
    model.addData("its");
    model.setDefObjectType("SHAPE");
    TQDDO later(nullptr, "ROWS", model);
    EXPECT_EQ(row.dataId("its"), 0);
    EXPECT_EQ(model.dataId("mine"), 0);
    EXPECT_STREQ(row.getDefObjectType(), "");
    EXPECT_STREQ(later.getDefObjectType(), "SHAPE");
    EXPECT_EQ(later.dataId("its"), 1);
}

TEST(TQDDO, OperationsForwardToTheBoundDatastore) {
    TQDDO ddo;
    EXPECT_EQ(ddo.protocol(), 5);
    EXPECT_EQ(ddo.getDatastore(), nullptr);
    EXPECT_EQ(ddo.dataCount(), 0);

    const std::function<void()> unbound[] = {
        [&] { ddo.add(); },      [&] { ddo.add(1L); },      [&] { ddo.add(nullptr, 0); },
        [&] { ddo.retrieve(); }, [&] { ddo.retrieve(1L); }, [&] { ddo.retrieve(nullptr, 0); },
        [&] { ddo.update(); },   [&] { ddo.update(1L); },   [&] { ddo.update(nullptr, 0); },
        [&] { ddo.del(); },      [&] { ddo.del(1L); },      [&] { ddo.del(nullptr, 0); },
    };
    const char* functions[] = {"TQDDO::add", "TQDDO::retrieve", "TQDDO::update", "TQDDO::del"};
    for (int i = 0; i < 12; ++i) {
        Raised r = raised(unbound[i]);
        EXPECT_EQ(r.id, 422u);
        EXPECT_EQ(r.text, "PAV0422A: DDO is not associated with any datastore ");
        EXPECT_EQ(r.function, functions[i / 3]);
    }

    CountingDatastore ds;
    ddo.setDatastore(&ds);
    EXPECT_EQ(ddo.getDatastore(), &ds);
    EXPECT_EQ(&ddo.add(), &ddo);
    EXPECT_EQ(ds.calls, 1);
    EXPECT_EQ(ds.last, "add");
    EXPECT_EQ(ds.object, &ddo);

    ddo.retrieve(77L);
    EXPECT_EQ(ds.last, "retrieve(option)");
    EXPECT_EQ(ds.option, 77);
    TQNVPair options[3] = {TQNVPair("a", TQAny(1L)), TQNVPair("b", TQAny(2L)), TQNVPair("End")};
    ddo.update(options, 3);
    EXPECT_EQ(ds.last, "update(options)");
    EXPECT_EQ(ds.parms, options);
    EXPECT_EQ(ds.count, 3);
    EXPECT_EQ(ds.calls, 3);

    // A form the datastore does not override answers with its own 341.
    Raised notOverridden = raised([&] { ddo.retrieve(); });
    EXPECT_EQ(notOverridden.id, 341u);
    EXPECT_EQ(notOverridden.function, "tqDatastore::retrieveObject");

    ddo.setDatastore(nullptr);
    EXPECT_EQ(raised([&] { ddo.del(); }).id, 422u);
    EXPECT_EQ(ds.calls, 3);
}

TEST(TQDDO, Constructors) {
    CountingDatastore ds;
    TQPid pid;
    pid.setDatastoreType("TEST");
    pid.setPrimaryId("A1");
    auto* def = new TQDDODef();
    for (const char* name : {"a", "b", "c", "d"}) def->addData(name);

    TQDDO typed("Doc");
    TQDDO bound(&ds, "Doc");
    TQDDO withPid(pid);
    TQDDO boundWithPid(&ds, pid, 4);
    TQDDO fromDef(&ds, pid, def);
    EXPECT_STREQ(typed.getObjectType(), "Doc");
    EXPECT_EQ(typed.getDatastore(), nullptr);
    EXPECT_EQ(bound.getDatastore(), &ds);
    EXPECT_STREQ(bound.getObjectType(), "Doc");
    EXPECT_EQ(withPid.getDatastore(), nullptr);
    EXPECT_STREQ(const_cast<TQPid*>(withPid.getPidObject())->pidString(), pid.pidString());
    EXPECT_EQ(boundWithPid.getDatastore(), &ds);
    EXPECT_EQ(fromDef.dataCount(), 0);
    EXPECT_EQ(fromDef.getDatastore(), &ds);
    EXPECT_STREQ(const_cast<TQPid*>(fromDef.getPidObject())->pidString(), pid.pidString());
    EXPECT_EQ(def->modifiable(), 1);  // neither shared nor copied
    fromDef.addData("a");
    EXPECT_EQ(def->dataCount(), 4);
    delete def;
}

// Connectors and collections in other libraries reach these by position.
TEST(TQDDO, OperationsKeepTheirSlots) {
    EXPECT_EQ(vtableSlot(&tqDataObjectBase::protocol), 1);
    EXPECT_EQ(vtableSlot(&tqDataObjectBase::setRootObject), 6);
    EXPECT_EQ(vtableSlot(&tqDataObject::setPidObject), 10);
    EXPECT_EQ(vtableSlot(&TQDDOBase::setObjectType), 11);
    EXPECT_EQ(vtableSlot(static_cast<unsigned short (TQDDOBase::*)(const char*, const char*)>(&TQDDOBase::addData)), 13);
    EXPECT_EQ(vtableSlot(&TQDDOBase::setData), 24);
    EXPECT_EQ(vtableSlot(&TQDDOBase::setNull), 37);
    EXPECT_EQ(vtableSlot(&TQDDOBase::reset), 53);
    EXPECT_EQ(vtableSlot(&TQDDOBase::isDataPropertyChanged), 63);
    EXPECT_EQ(vtableSlot(&TQDDO::setDatastore), 64);
    EXPECT_EQ(vtableSlot(static_cast<tqDataObjectBase& (TQDDO::*)()>(&TQDDO::del)), 77);
    EXPECT_EQ(vtableSlot(&TQDDODef::isDataPropertyChanged), 29);
    EXPECT_EQ(vtableSlot(&TQPid::pidType), 20);
}

namespace {

// A data object of a larger class, as connectors derive them: its own
// members past the base's must get a room of their size.
class WideDDO : public TQDDO {
public:
    explicit WideDDO(long tag) : TQDDO("Wide") {
        for (long& word : words) word = tag;
    }
    long words[64];
};

// A derived object whose construction fails after the base is built.
class FailingDDO : public TQDDO {
public:
    FailingDDO() : TQDDO("Failing") { throw std::runtime_error("construction failed"); }
};

using Made = std::vector<std::unique_ptr<tqDataObjectBase>>;

// Each object is tagged with its number, so that two objects given one room
// would show as one of them losing its tag.
void makeTagged(Made& made, long from, long count, bool wide, bool nothrow) {
    for (long i = from; i < from + count; ++i) {
        TQDDO* ddo;
        if (wide) ddo = nothrow ? new (std::nothrow) WideDDO(i) : new WideDDO(i);
        else ddo = nothrow ? new (std::nothrow) TQDDO(("R" + std::to_string(i)).c_str())
                           : new TQDDO(("R" + std::to_string(i)).c_str());
        ASSERT_NE(ddo, nullptr);
        ddo->addData("n", TQAny(i));
        made.emplace_back(ddo);
    }
}

void expectTagged(const Made& made, long from) {
    std::set<const void*> rooms;
    for (size_t k = 0; k < made.size(); ++k) {
        const long i = from + static_cast<long>(k);
        auto* ddo = static_cast<TQDDO*>(made[k].get());
        EXPECT_TRUE(rooms.insert(ddo).second) << i;
        EXPECT_EQ(static_cast<long>(ddo->getData(1)), i);
        if (auto* wide = dynamic_cast<WideDDO*>(ddo)) {
            for (long word : wide->words) ASSERT_EQ(word, i);
        } else {
            EXPECT_STREQ(ddo->getObjectType(), ("R" + std::to_string(i)).c_str());
        }
    }
}

}  // namespace

// Freed data objects leave their memory to the next ones made on the thread;
// whatever the order of classes, forms of new and threads, every object gets
// a room of its own and of its size.
TEST(TQDDO, ObjectsMadeAfterOthersWereFreedKeepTheirOwnValues) {
    struct Case {
        const char* name;
        long first, then;  // made and freed, then made and checked
        bool wide, nothrow;
    } cases[] = {
        {"a block of rows, then another", 50, 50, false, false},
        {"more freed than are kept", 700, 700, false, false},
        {"rows freed, larger objects made", 100, 100, true, false},
        {"rows freed, the nothrow form", 100, 120, false, true},
        {"larger objects freed, rows made", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Made made;
        makeTagged(made, 0, c.first, false, false);
        if (c.first == 0) makeTagged(made, 0, 30, true, false);
        made.clear();
        makeTagged(made, 1000, c.then == 0 ? 30 : c.then, c.wide, c.nothrow);
        expectTagged(made, 1000);
    }
}

TEST(TQDDO, ObjectsFreedOnAnotherThreadAndFailedConstructions) {
    Made made;
    makeTagged(made, 0, 300, false, false);
    // The worker frees them and ends with their memory kept.
    std::thread([&made] { made.clear(); }).join();
    std::thread([] {
        Made own;
        makeTagged(own, 0, 80, false, false);
        own.resize(40);  // some freed here, the rest as the thread returns
    }).join();
    EXPECT_THROW(new FailingDDO(), std::runtime_error);
    EXPECT_THROW(new (std::nothrow) FailingDDO(), std::runtime_error);
    makeTagged(made, 0, 200, false, false);
    makeTagged(made, 200, 50, true, true);
    expectTagged(made, 0);
}
