/*
 * Checks two levels of mapping: an attribute mapping gathers mapped and map-to attributes, and a
 * schema mapping gathers attribute mappings. Both look their parts up by name and refuse null and
 * duplicate entries. An accepted part belongs to its container until it is removed, so the tests
 * delete just what was refused or taken out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PThrow.h"
#include "TQAttrMapDef.h"
#include "TQException.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"

namespace {

class AttrMapping : public tqAttrMapping {};
class SchemaMapping : public tqSchemaMapping {};

// An attribute whose qualified name carries its entity, as the federated
// connector's do.
class QualifiedAttr : public TQAttrMapDef {
public:
    TQString getQualifiedName() override { return TQString("E.") + getName(); }
};

// The result is a raw owning pointer: pass it to a mapping that will accept it, or hold it in a
// smart pointer when the add is expected to fail.
TQAttrMapDef* attr(const char* name, bool qualified = false) {
    TQAttrMapDef* a = qualified ? new QualifiedAttr() : new TQAttrMapDef();
    a->setName(name);
    return a;
}

// An attribute that cannot name itself qualified.
class UnqualifiedAttr : public TQAttrMapDef {
public:
    TQString getQualifiedName() override {
        vloRaise<TQUsageError>("no qualified name", 0, PThrowSite{"UnqualifiedAttr"});
    }
};

// Returns 0 when nothing was raised, so an error that itself carries id 0, such as the one from
// UnqualifiedAttr, could not be told apart.
unsigned long raisedId(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQUsageError& e) {
        return e.errorId();
    }
    return 0;
}

TEST(tqAttrMapping, ANewMappingIsEmpty) {
    AttrMapping m;
    EXPECT_STREQ(m.getName(), "");
    EXPECT_STREQ(m.getMappedAttrName(), "");
    EXPECT_EQ(m.numberOfMappedAttr(), 0);
    EXPECT_EQ(m.getMappedAttr(), nullptr);
    // Starts at 7 so that the 0 below proves the call wrote the count.
    long count = 7;
    EXPECT_EQ(m.listMappedAttrNames(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m.checkConversion(), -1);
}

TEST(tqAttrMapping, NamesPositionsAndDuplicates) {
    AttrMapping m;
    m.setName("given");
    // Adding an attribute overwrites the name set by hand: "given" becomes "first".
    m.addMappedAttr(attr("first"));
    EXPECT_STREQ(m.getName(), "first");
    // A refused add leaves the definition with the caller, so the smart pointer must keep it and
    // free it.
    std::unique_ptr<TQAttrMapDef> dup(attr("first"));
    EXPECT_EQ(raisedId([&] { m.addMappedAttr(dup.get()); }), 433u);
    EXPECT_EQ(m.numberOfMappedAttr(), 1);
    EXPECT_EQ(raisedId([&] { m.addMappedAttr(nullptr); }), 303u);
    m.addMappedAttr(attr("second"));
    // Positions count from 1. With two attributes held, 0, 3 and -1 are all out of range and give
    // null instead of raising.
    EXPECT_EQ(m.getMappedAttr(0), nullptr);
    EXPECT_EQ(m.getMappedAttr(3), nullptr);
    EXPECT_EQ(m.getMappedAttr(-1), nullptr);
    // Without an argument the getter means position 1.
    EXPECT_EQ(m.getMappedAttr(1), m.getMappedAttr());
    EXPECT_STREQ(m.getMappedAttrName(2), "second");
    // A removed definition is the caller's again; the name stays.
    tqAttrDef* first = m.getMappedAttr(1);
    m.removeMappedAttr("first");
    delete first;
    // Removing an unknown name is silently ignored; the count below stays at 1.
    m.removeMappedAttr("absent");
    EXPECT_EQ(m.numberOfMappedAttr(), 1);
    EXPECT_STREQ(m.getName(), "second");
    // Mapped attributes are listed by their plain names, qualified or not.
    m.addMappedAttr(attr("third", true));
    long count = 0;
    // The listing returns an array made for the caller, who must release it with the array form of
    // delete.
    std::unique_ptr<TQString[]> mapped(m.listMappedAttrNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(mapped[0], "second");
    EXPECT_STREQ(mapped[1], "third");

    m.addMapToAttr(attr("to1", true));
    // Its getQualifiedName raises. The listing must absorb that and put an empty string in its
    // place, so that the count and the later positions stay right.
    m.addMapToAttr(new UnqualifiedAttr());
    std::unique_ptr<TQString[]> names(m.listMapToAttrNames(count));
    ASSERT_EQ(count, 2);
    // Map-to attributes are listed by qualified name, unlike the mapped ones above.
    EXPECT_STREQ(names[0], "E.to1");
    EXPECT_STREQ(names[1], "");
    EXPECT_STREQ(m.getMapToAttrName(2), "");
    tqAttrDef* to1 = m.getMapToAttr();
    m.removeMapToAttr("to1");  // plain names, as the duplicate test
    delete to1;
    EXPECT_EQ(m.numberOfMapToAttr(), 1);
}

TEST(tqAttrMapping, CheckConversionClassifiesByCountsAndRoutines) {
    struct Case {
        int mapped, mapTo;
        const char *to, *from;
        short want;
    };
    // Counts and routines decide the result together. Without routines, where "null" counts as
    // empty, only one-to-one is valid and gives 0. With both routines, 1/1 gives 1, 1/2 gives 2
    // and 2/1 gives 3. One routine alone, many on both sides or an empty side gives -1.
    const Case cases[] = {
        {1, 1, "", "", 0},      {1, 1, "null", "null", 0}, {1, 1, "t", "f", 1},  {1, 1, "", "f", -1},
        {1, 1, "null", "", -1}, {1, 2, "t", "f", 2},       {2, 1, "t", "f", 3},  {2, 2, "t", "f", -1},
        {1, 2, "", "", -1},     {0, 1, "t", "f", -1},
    };
    for (const Case& c : cases) {
        AttrMapping m;
        // The index keeps the names distinct (m0, m1); equal names would raise the duplicate error
        // before the check is reached.
        for (int i = 0; i < c.mapped; ++i) m.addMappedAttr(attr(("m" + std::to_string(i)).c_str()));
        for (int i = 0; i < c.mapTo; ++i) m.addMapToAttr(attr(("t" + std::to_string(i)).c_str()));
        m.setToNative(c.to);
        m.setFromNative(c.from);
        // A library name has no say in the result: the 1/1 case with empty routines still gives 0.
        m.setToDLLName("ignored");
        EXPECT_EQ(m.checkConversion(), c.want) << c.mapped << "/" << c.mapTo << " '" << c.to << "' '" << c.from << "'";
    }
}

TEST(tqSchemaMapping, NameIsComposedOnceFromItsParts) {
    SchemaMapping s;
    s.setMappedEntityName("M");
    s.setServerName("S");
    s.setEntityName("E");
    // The parts are joined with semicolons in the order mapped entity, server, entity. Once
    // joined, the name is kept, so the later change from E to F does not show; only setName
    // replaces it.
    EXPECT_STREQ(s.getName(), "M;S;E");
    s.setEntityName("F");
    EXPECT_STREQ(s.getName(), "M;S;E");
    s.setName("own");
    EXPECT_STREQ(s.getName(), "own");
}

TEST(tqSchemaMapping, AttributeMappingsAreCheckedFoundAndOwned) {
    SchemaMapping s;
    // An empty schema mapping lists an empty collection, not null, and the caller must delete it.
    std::unique_ptr<tqCollection> none(s.listAttrMappings());
    EXPECT_EQ(none->cardinality(), 0u);

    AttrMapping* a = new AttrMapping();
    a->addMappedAttr(attr("x"));
    a->addMapToAttr(attr("tx", true));
    s.addAttrMapping(a);
    std::unique_ptr<AttrMapping> clash(new AttrMapping());
    clash->addMappedAttr(attr("y"));
    // The clash sits in the second attribute, so comparing just the first mapped name of each
    // mapping would miss it.
    clash->addMappedAttr(attr("x"));
    EXPECT_EQ(raisedId([&] { s.addAttrMapping(clash.get()); }), 433u);
    EXPECT_EQ(raisedId([&] { s.addAttrMapping(a); }), 433u);  // the same one twice
    EXPECT_EQ(raisedId([&] { s.addAttrMapping(nullptr); }), 303u);
    AttrMapping* b = new AttrMapping();
    b->addMappedAttr(attr("y"));
    s.addAttrMapping(b);

    EXPECT_EQ(s.getAttrMappingByMappedName("y"), b);
    EXPECT_EQ(s.getAttrMappingByMappedName("x"), a);
    // The map-to lookup matches the qualified name, so "E.tx" finds the mapping while plain "tx"
    // does not.
    EXPECT_EQ(s.getAttrMappingByMapToName("E.tx"), a);
    EXPECT_EQ(s.getAttrMappingByMapToName("tx"), nullptr);
    EXPECT_EQ(s.getAttrMapping("y"), b);
    long count = 0;
    std::unique_ptr<TQString[]> names(s.listAttrMappingNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "x");
    s.removeAttrMapping("absent");
    s.removeAttrMapping("x");  // not deleted: the caller's again
    EXPECT_EQ(s.getAttrMapping("x"), nullptr);
    // Allowed only because the removal came first; b is still held by the schema mapping and must
    // not be deleted here.
    delete a;
    EXPECT_THROW(s.clearCache(), TQUsageError);
}

TEST(TQAttrMapDef, AnswersItsOwnDatastoreTexts) {
    TQAttrMapDef d;
    EXPECT_STREQ(d.datastoreName(), "");
    d.setDatastoreName("DS");
    d.setDatastoreType("KYT");
    EXPECT_STREQ(d.datastoreName(), "DS");
    EXPECT_STREQ(d.datastoreType(), "KYT");
    // No datastore is attached, so the two texts above come from the definition itself.
    EXPECT_EQ(d.getDatastore(), nullptr);
}

}  // namespace
