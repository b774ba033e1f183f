/*
 * Exercises a definition of data items, each with a name, a name space and its own properties. Ids
 * start at 1 in the order of adding, and a look-up answers 0 when nothing matches. The faster
 * look-ups, many names at once or one with a hint, are held against plain dataId, which sets the
 * expected answer. Misuse is run through a helper that turns the thrown error into plain values,
 * and the last test tells apart what copying, cloning, assignment and comparison each take into
 * account.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQDDODef.h"
#include "TQException.h"

namespace {

// Opens the protected operations a data object uses.
struct Def : TQDDODef {
    using TQDDODef::TQDDODef;
    using TQDDODef::clone;
    using TQDDODef::freezeDataProperties;
    using TQDDODef::setNotModifiable;
};

// What a failed call reported; id 0 with empty strings means that nothing was thrown.
struct Raised {
    unsigned long id;
    std::string text;
    std::string function;
};

// Catches TQUsageError alone, so another kind of exception escapes and fails the test. A call that
// does not throw yields id 0, which then misses the expected id instead of passing quietly.
Raised raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQUsageError& e) {
        // The texts are copied into strings because the exception ends with this handler.
        return {e.errorId(), e.text(0), e.locationAtIndex(0)->functionName()};
    }
    return {0, "", ""};
}

}  // namespace

TEST(TQDDODef, ItemsNamesAndNameSpaces) {
    Def def;
    EXPECT_EQ(def.addData("a"), 1);
    EXPECT_STREQ(def.getDataNameSpace(1), "ATTR");
    // The same name may stand in two name spaces; without a space given, the look-up below finds
    // the lower id, 1.
    EXPECT_EQ(def.addData("LINK", "a"), 2);
    EXPECT_EQ(def.dataId("a"), 1);
    EXPECT_EQ(def.dataId("LINK", "a"), 2);
    EXPECT_EQ(def.dataId("A"), 0);
    EXPECT_EQ(def.dataId("CHILD", "a"), 0);

    def.setDataName(2, "b");
    EXPECT_STREQ(def.getDataName(2), "b");
    EXPECT_STREQ(def.getDataNameSpace(2), "LINK");
    def.setDataName(2, "b");  // its own name: nothing happens
    // The name space given here says where a duplicate is searched for; it does not move the item,
    // which stays in ATTR.
    def.setDataName(1, "LINK", "c");
    EXPECT_STREQ(def.getDataNameSpace(1), "ATTR");
    EXPECT_STREQ(def.getDataName(1), "c");
    def.setDataNameSpace(1, "CHILD");
    EXPECT_EQ(def.dataId("CHILD", "c"), 1);

    def.setObjectType("Doc");
    EXPECT_STREQ(def.getObjectType(), "Doc");
    EXPECT_EQ(def.modifiable(), 1);
    // Turns the flag that modifiable() reports; it does not block addData.
    def.setNotModifiable();
    EXPECT_EQ(def.modifiable(), 0);
    def.addData("still possible");
    EXPECT_EQ(def.dataCount(), 3);

    Def empty(0);
    EXPECT_EQ(empty.dataCount(), 0);
    for (int i = 0; i < 25; ++i) empty.addData(std::to_string(i).c_str());
    EXPECT_EQ(empty.dataId("24"), 25);
}

// Looked up together, names find what each finds alone: the first item of
// that name in id order, in the name space when one is given.
TEST(TQDDODef, ManyIdsAtOnceMatchOneByOne) {
    Def def;
    // The names differ in one place each: last letter (NAMEA, NAMEB), first letter (XAMEA) or
    // length (NAME), so a comparison that stops early or skips a part picks a wrong item.
    def.addData("ATTR", "NAMEA");
    def.addData("CHILD", "NAMEB");
    def.addData("ATTR", "NAMEB");
    def.addData("ATTR", "NAME");
    def.addData("LINK", "XAMEA");
    def.addData("ATTR", "");
    const char* names[] = {"NAMEB", "NAMEB", "NAME", "NAMEA", "NAM", "NAMEAB", "XAMEA", "", nullptr, "none", "NAMEB"};
    const char* spaces[] = {nullptr, "ATTR", nullptr, "CHILD", nullptr, nullptr, "LINK", nullptr, nullptr, nullptr, "CHILD"};
    // Taken from names but also used to walk spaces, so both arrays must keep the same length.
    constexpr unsigned short count = sizeof names / sizeof names[0];
    unsigned short ids[count];
    def.dataIds(names, ids, count);
    for (unsigned short k = 0; k < count; ++k) EXPECT_EQ(ids[k], def.dataId(names[k])) << k;
    // NAMEB is item 2 in CHILD and item 3 in ATTR; with no space given the lower id wins.
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[7], 6);
    EXPECT_EQ(ids[8], 6);  // null reads as the empty name
    // A null entry in spaces leaves that one name unrestricted, so both kinds mix in one call.
    def.dataIds(names, ids, count, spaces);
    for (unsigned short k = 0; k < count; ++k)
        EXPECT_EQ(ids[k], spaces[k] != nullptr ? def.dataId(spaces[k], names[k]) : def.dataId(names[k])) << k;
    EXPECT_EQ(ids[1], 3);
    // NAMEA exists, but in ATTR and not in CHILD.
    EXPECT_EQ(ids[3], 0);
    EXPECT_EQ(ids[10], 2);

    // More names than the look-up keeps on the stack.
    Def wide(0);
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        wide.addData(std::to_string(i).c_str());
        texts.push_back(std::to_string(39 - i));
    }
    // Pointers are taken once texts is complete; a later push_back could move the strings and
    // leave them dangling.
    std::vector<const char*> wanted;
    for (const std::string& text : texts) wanted.push_back(text.c_str());
    std::vector<unsigned short> found(wanted.size());
    wide.dataIds(wanted.data(), found.data(), static_cast<unsigned short>(wanted.size()));
    // Names are asked for in reverse: k = 0 asks for "39", which was added last and has id 40.
    for (size_t k = 0; k < wanted.size(); ++k) EXPECT_EQ(found[k], 40 - k) << k;
}

TEST(TQDDODef, HintedLookUpAnswersAsThePlainOne) {
    Def def;
    def.addData("ATTR", "NAMEA");
    def.addData("CHILD", "NAMEB");
    def.addData("ATTR", "NAMEB");
    def.addData("ATTR", "");
    const char* names[] = {"NAMEA", "NAMEB", "NAMEB", "", "NAME", nullptr};
    const char* spaces[] = {"ATTR", "ATTR", "CHILD", "ATTR", "ATTR", "ATTR"};
    // Every hint, right, wrong, 0 or past the end, gives the plain answer.
    for (unsigned short k = 0; k < 6; ++k)
        for (unsigned short hint = 0; hint <= 6; ++hint)
            EXPECT_EQ(def.dataIdNear(hint, spaces[k], names[k]), def.dataId(spaces[k], names[k])) << k << " " << hint;

    // A name space changed by hand may repeat a name in it: the first
    // item holding it still wins over the hint.
    def.setDataNameSpace(2, "ATTR");
    // Items 2 and 3 are now both NAMEB in ATTR. Hint 3 points at a match, yet the answer must be
    // 2.
    EXPECT_EQ(def.dataIdNear(3, "ATTR", "NAMEB"), 2);
    // A copy has to know about the repeated name too, or it would trust the hint and answer 3.
    Def copy(def);
    EXPECT_EQ(copy.dataIdNear(3, "ATTR", "NAMEB"), 2);
}

TEST(TQDDODef, NameSpaceCountsAndIds) {
    Def def;
    def.addData("ATTR", "x");
    def.addData("CHILD", "y");
    def.addData("ATTR", "z");
    def.addData("LINK", "w");
    EXPECT_EQ(def.dataNameSpaceCount(), 3);
    // Starts at a value no count can have, so a call that fails to write it is noticed.
    long count = -1;
    unsigned short* ids = def.dataIdsByNameSpace("ATTR", count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    // The returned array belongs to the caller; when nothing matches there is none, and the count
    // is 0.
    delete[] ids;
    EXPECT_EQ(def.dataIdsByNameSpace("NONE", count), nullptr);
    EXPECT_EQ(count, 0);
    // More items of one space than one walk gathers on the stack.
    for (int i = 0; i < 200; ++i) def.addData(i % 3 == 0 ? "MANY" : "ATTR", ("m" + std::to_string(i)).c_str());
    // The four items above push the loop's i to id 5 + i. Multiples of 3 from 0 to 198 make 67
    // items, at 5, 8, 11 and so on.
    std::unique_ptr<unsigned short[]> many(def.dataIdsByNameSpace("MANY", count));
    ASSERT_EQ(count, 67);
    for (long k = 0; k < count; ++k) EXPECT_EQ(many[k], 5 + 3 * k) << k;
    std::unique_ptr<unsigned short[]> attrs(def.dataIdsByNameSpace("ATTR", count));
    // x and z come first, then the 133 of the 200 that are not multiples of 3: the first is i = 1
    // with id 6, the last i = 199 with id 204.
    ASSERT_EQ(count, 2 + 133);
    EXPECT_EQ(attrs[1], 3);
    EXPECT_EQ(attrs[2], 6);
    EXPECT_EQ(attrs[count - 1], 4 + 200);
}

TEST(TQDDODef, DataPropertiesAndFreezing) {
    Def def;
    def.addData("a");
    EXPECT_EQ(def.addDataProperty(1, "type"), 1);
    // Empty property names may repeat on one item, while a repeated real name raises an error.
    EXPECT_EQ(def.addDataProperty(1, ""), 2);
    EXPECT_EQ(def.addDataProperty(1, "", TQAny(1L)), 3);
    EXPECT_EQ(def.dataPropertyCount(1), 3);
    EXPECT_EQ(def.isDataPropertySet(1, 1), 0);
    EXPECT_EQ(def.isDataPropertySet(1, 3), 1);
    EXPECT_EQ(def.isDataPropertyChanged(1, 3), 1);

    // Properties 1 and 2 were added without a value, and freezing asks for a value in each
    // property of the item.
    Raised r = raised([&] { def.freezeDataProperties(1); });
    EXPECT_EQ(r.id, 381u);
    EXPECT_EQ(r.text, "PAV0381A: Some properties are not set yet ");
    EXPECT_EQ(r.function, "TQDDODef::freezeDataProperties");
    def.setDataProperty(1, 1, TQAny(static_cast<unsigned short>(8)));
    def.setDataProperty(1, 2, TQAny(2L));
    def.freezeDataProperties(1);
    EXPECT_EQ(static_cast<unsigned short>(def.getDataPropertyByName(1, "type")), 8);
    EXPECT_EQ(static_cast<unsigned short>(def.getDataPropertyByName("a", "type")), 8);
    EXPECT_EQ(static_cast<unsigned short>(def.getDataPropertyByName("ATTR", "a", "type")), 8);

    // Clears the changed marks; the values and their set state remain.
    def.resetDataPropertyChanged();
    EXPECT_EQ(def.isDataPropertyChanged(1, 1), 0);
    EXPECT_EQ(def.isDataPropertySet(1, 1), 1);

    def.setDataPropertyName(1, 2, "size");
    EXPECT_STREQ(def.getDataPropertyName(1, 2), "size");
    EXPECT_EQ(def.dataPropertyId(1, "size"), 2);
    // Giving a property the name it already has is no duplicate, so this must not throw.
    def.setDataPropertyName(1, 2, "size");
}

TEST(TQDDODef, MisuseRaisesTheCatalogueErrors) {
    Def def;
    def.addData("a");
    // With b in LINK, the cases show that adding or renaming without a name space is checked
    // against all spaces: plain "b" is refused although no ATTR item has it.
    def.addData("LINK", "b");
    def.addDataProperty(1, "type");
    def.addDataProperty(1, "size");
    // A null text or function is not compared. The calls share one def and run in order, so each
    // must fail without changing it.
    const struct {
        std::function<void()> call;
        unsigned long id;
        const char* text;
        const char* function;
    } cases[] = {
        {[&] { def.addData("a"); }, 378, "PAV0378A: Data name already exists :: a ", "TQDDODef::addData"},
        {[&] { def.addData("LINK", "b"); }, 378, "PAV0378A: Data name already exists :: b ", "TQDDODef::addData"},
        {[&] { def.addData("b"); }, 378, "PAV0378A: Data name already exists :: b ", "TQDDODef::addData"},
        {[&] { def.setDataName(2, "a"); }, 378, "PAV0378A: Data name already exists :: a ", "TQDDODef::setDataName"},
        {[&] { def.setDataName(1, "LINK", "b"); }, 378, "PAV0378A: Data name already exists :: b ",
         "TQDDODef::setDataName"},
        {[&] { def.addDataProperty(1, "type"); }, 379, "PAV0379A: Property name already exists :: type ",
         "PDataItemProperty::addProperty"},
        {[&] { def.setDataPropertyName(1, 2, "type"); }, 379, "PAV0379A: Property name already exists :: type ",
         "TQDDODef::setDataPropertyName"},
        {[&] { def.getDataPropertyByName("nope", "type"); }, 376, "PAV0376A: Data Item not found :: nope ",
         "TQDDODef::getDataPropertyByName"},
        {[&] { def.getDataPropertyByName("ATTR", "b", "type"); }, 376, "PAV0376A: Data Item not found :: b ",
         "TQDDODef::getDataPropertyByName"},
        {[&] { def.getDataPropertyByName("a", "nope"); }, 380, "PAV0380A: Data item property not found :: nope ",
         "TQDDODef::getDataPropertyByName"},
        {[&] { def.getDataName(0); }, 392, nullptr, nullptr},
        {[&] { def.getDataName(3); }, 392, nullptr, nullptr},
        {[&] { def.getDataProperty(1, 3); }, 392, nullptr, nullptr},
        {[&] { def.addDataProperty(9, "x"); }, 392, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Raised r = raised(c.call);
        EXPECT_EQ(r.id, c.id) << r.text;
        if (c.text) {
            EXPECT_EQ(r.text, c.text);
        }
        if (c.function) {
            EXPECT_EQ(r.function, c.function);
        }
    }
    // After all the refused calls the definition still has its two items and their names.
    EXPECT_EQ(def.dataCount(), 2);
    EXPECT_STREQ(def.getDataName(2), "b");
    EXPECT_STREQ(def.getDataPropertyName(1, 2), "size");
}

TEST(TQDDODef, CopiesAssignmentAndEquality) {
    auto build = [](Def& d) {
        d.addData("a");
        d.addData("CHILD", "b");
        d.addDataProperty(1, "type", TQAny(1L));
        d.addDataProperty(2, "size");
    };
    Def one, two;
    build(one);
    build(two);
    EXPECT_TRUE(one == two);
    // Same names, different value: property values take part in the comparison.
    two.setDataProperty(1, 1, TQAny(2L));
    EXPECT_TRUE(one != two);

    Def copy(one);
    EXPECT_TRUE(copy == one);
    copy.setObjectType("different");
    EXPECT_TRUE(copy == one);  // object types are not compared

    one.setNotModifiable();
    // The copy starts modifiable, and as the flag is compared, it is unequal to its source.
    EXPECT_FALSE(Def(one) == one);  // a copy is modifiable again
    // The clone also starts modifiable, and the caller has to delete it.
    TQDDODef* cloned = one.clone();
    EXPECT_EQ(cloned->modifiable(), 1);
    EXPECT_EQ(cloned->dataCount(), 2);
    delete cloned;

    Def frozen;
    build(frozen);
    frozen.freezeDataProperties(1);
    // Freezing is compared as well but not carried into a copy.
    EXPECT_FALSE(Def(frozen) == frozen);

    Def target;
    target.setObjectType("kept");
    target.addData("zzz");
    // Assignment, unlike the copy constructor, takes over the not-modifiable flag. It replaces the
    // items, so zzz is gone, and leaves the target's own object type.
    target = one;
    EXPECT_STREQ(target.getObjectType(), "kept");
    EXPECT_EQ(target.modifiable(), 0);
    EXPECT_TRUE(target == one);
    // Assigning to itself must not drop the items before they are read.
    target = target;
    EXPECT_EQ(target.dataCount(), 2);
}
