/*
 * Checks how a search criterion stores, returns and refuses its settings, then does the same for
 * the predefined values it may own and for the base class of search templates. The criterion tests
 * call a setter and read the state back through the getters, several of which return new arrays
 * that the test must free. Refused calls go through one helper that turns a thrown usage error
 * into its id and the name of the raising function. Later checks in a test depend on the state
 * left by earlier ones, so the order of statements matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TQException.h"
#include "TQNVPair.h"
#include "TQPredefinedValues.h"
#include "TQSearchCriteria.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSearchTemplate.h"

namespace {

// Runs the call and returns the id of the TQUsageError it throws, or 0 when it returns normally.
// The string is written only when an error was caught, so it keeps its old content otherwise.
// Other exception types pass through and fail the test that made the call.
unsigned long raisedId(const std::function<void()>& call, std::string* function = nullptr) {
    try {
        call();
    } catch (const TQUsageError& e) {
        if (function) *function = e.locationAtIndex(0)->functionName();
        // Only id 303 has a fixed text to match. With any other id the text is compared with
        // itself, so the check passes and judging the id is left to the caller.
        EXPECT_STREQ(e.text(0), e.errorId() == 303 ? "PAV0303A: Invalid parameter " : e.text(0));
        return e.errorId();
    }
    return 0;
}

TEST(TQSearchCriteria, DefaultsOfANewCriterion) {
    TQSearchCriteria c;
    EXPECT_EQ(c.getOperator(), 0);
    EXPECT_EQ(c.getDefaultOperator(), 1);
    EXPECT_EQ(c.getType(), 1);
    EXPECT_EQ(c.getDataType(), 1);
    EXPECT_EQ(c.isQueryable(), 1);
    EXPECT_EQ(c.isDisplayable(), 1);
    EXPECT_EQ(c.getDisplayPosition() + c.getDisplayWidth() + c.getCriteriaPosition(), 0);
    EXPECT_EQ(c.isSet(), 0);
    EXPECT_STREQ(c.getValue(), "");
    // The count starts at 5 so that a 0 afterwards shows the getter wrote it, even though it
    // returned no array. The same is done before the next two getters.
    long n = 5;
    EXPECT_EQ(c.getValues(n), nullptr);
    EXPECT_EQ(n, 0);
    n = 5;
    EXPECT_EQ(c.getValidOperators(n), nullptr);
    EXPECT_EQ(n, 0);
    n = 5;
    EXPECT_EQ(c.getDefaultValues(n), nullptr);
    EXPECT_EQ(n, 0);
    // Follows from the default data type 1, which belongs to the quoted types.
    EXPECT_EQ(c.isQuoteNeeded(), 1);
    TQSearchCriteria named("ENT", "ATTR");
    EXPECT_STREQ(named.getEntityName(), "ENT");
    EXPECT_STREQ(named.getAttrName(), "ATTR");
}

TEST(TQSearchCriteria, ValuesAndTheSetMark) {
    TQSearchCriteria c;
    c.setValue("one");
    long n = 0;
    // The getter returns a fresh array that belongs to the caller and was made with new[], hence
    // the array form of unique_ptr.
    std::unique_ptr<TQString[]> values(c.getValues(n));
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(values[0], "one");
    EXPECT_EQ(c.hasMultiValues(), 0);
    // A value alone does not mark the criterion as set; the mark appears once an operator other
    // than the default 0 is stored.
    EXPECT_EQ(c.isSet(), 0);
    c.setOperator(1);
    EXPECT_EQ(c.isSet(), 1);
    TQString two[] = {"a", "b"};
    // With several values stored, getValue answers the first of them. The setValue call further
    // down replaces the whole list, not just its first entry, so the multi-value mark goes away
    // again.
    c.setValues(two, 2);
    EXPECT_EQ(c.hasMultiValues(), 1);
    EXPECT_STREQ(c.getValue(), "a");
    c.setValue("c");
    EXPECT_EQ(c.hasMultiValues(), 0);
    EXPECT_STREQ(c.getValue(), "c");
    short ops[] = {1, 3};
    // A count of 0 is accepted here and leaves no operators, so the getter returns null. setValues
    // differs: it refuses a count of 0 with error 303.
    c.setValidOperators(ops, 0);
    EXPECT_EQ(c.getValidOperators(n), nullptr);
    c.setValidOperators(ops, 2);
    std::unique_ptr<short[]> got(c.getValidOperators(n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(got[1], 3);
    c.setDefaultValues(two, 2);
    std::unique_ptr<TQString[]> defaults(c.getDefaultValues(n));
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(defaults[1], "b");
}

TEST(TQSearchCriteria, RefusalsRaise303AndChangeNothing) {
    TQSearchCriteria c;
    c.setValue("kept");
    c.setDisplayName("shown");
    c.setName("name");
    // A null name is ignored without an error, unlike a null display name or value, which is why
    // this call stands outside the table of refusals.
    c.setName(nullptr);
    EXPECT_STREQ(c.getName(), "name");
    TQString vals[] = {"x"};
    short ops[] = {1};
    // One refused call together with the function name that its error must report as its first
    // location.
    struct Case {
        const char* function;
        std::function<void()> call;
    };
    // Apart from the two constructor cases, the lambdas work on the same criterion by reference. A
    // refused call that altered it would therefore show in the checks after the loop.
    const Case cases[] = {
        {"TQSearchCriteria::TQSearchCriteria", [] { TQSearchCriteria bad(nullptr, "A"); }},
        {"TQSearchCriteria::TQSearchCriteria", [] { TQSearchCriteria bad("E", nullptr); }},
        {"TQSearchCriteria::setDisplayName", [&] { c.setDisplayName(nullptr); }},
        {"TQSearchCriteria::setValue", [&] { c.setValue(nullptr); }},
        {"TQSearchCriteria::setValues", [&] { c.setValues(vals, 0); }},
        {"TQSearchCriteria::setValues", [&] { c.setValues(nullptr, 1); }},
        {"TQSearchCriteria::setValues", [&] { c.setValues(vals, -1); }},
        {"TQSearchCriteria::setValidOperators", [&] { c.setValidOperators(nullptr, 1); }},
        {"TQSearchCriteria::setValidOperators", [&] { c.setValidOperators(ops, -2); }},
        {"TQSearchCriteria::setDefaultValues", [&] { c.setDefaultValues(nullptr, 1); }},
        {"TQSearchCriteria::setDefaultValues", [&] { c.setDefaultValues(vals, -1); }},
        {"TQSearchCriteria::addPredefinedValues", [&] { c.addPredefinedValues(nullptr); }},
    };
    for (const Case& k : cases) {
        // Declared inside the loop so that a call that raises nothing leaves it empty, instead of
        // passing on the name from the case before.
        std::string function;
        EXPECT_EQ(raisedId(k.call, &function), 303u) << k.function;
        EXPECT_EQ(function, k.function);
    }
    // The null and bad-count calls must be rejected before the stored state is touched, so both
    // texts from the start of the test are still there.
    EXPECT_STREQ(c.getValue(), "kept");
    EXPECT_STREQ(c.getDisplayName(), "shown");
}

// Each identifier can be set and read both as a long and as a short, and both pairs of accessors
// work on one field. The three identifiers go through the same steps by way of a table of
// accessors.
TEST(TQSearchCriteria, IdentifiersInTwoWidths) {
    TQSearchCriteria c;
    struct Width {
        std::function<void(long)> setInt;
        std::function<void(short)> setShort;
        std::function<long()> getInt;
        std::function<short()> getShort;
    };
    const Width widths[] = {
        {[&](long v) { c.setIntId(v); }, [&](short v) { c.setId(v); }, [&] { return c.getIntId(); },
         [&] { return c.getId(); }},
        {[&](long v) { c.setEntityIntId(v); }, [&](short v) { c.setEntityId(v); }, [&] { return c.getEntityIntId(); },
         [&] { return c.getEntityId(); }},
        {[&](long v) { c.setAttrIntId(v); }, [&](short v) { c.setAttrId(v); }, [&] { return c.getAttrIntId(); },
         [&] { return c.getAttrId(); }},
    };
    for (const Width& w : widths) {
        w.setInt(70000);
        // The short getter keeps the low 16 bits: 70000 - 65536 = 4464. The long getter still sees
        // the full number.
        EXPECT_EQ(w.getShort(), 4464);
        EXPECT_EQ(w.getInt(), 70000);
        // The short setter replaces the whole field with sign extension. Had it written only the
        // low 16 bits over 70000, the long getter would answer 131070 instead of -2.
        w.setShort(-2);
        EXPECT_EQ(w.getInt(), -2);
        w.setInt(0x100000001L);  // the field is 32 bits wide
        EXPECT_EQ(w.getInt(), 1);
    }
}

TEST(TQSearchCriteria, QuotesForStringAndDateTypes) {
    TQSearchCriteria c;
    // Type 5 appears in neither list, so nothing is stated here about quoting it.
    for (short t : {1, 2, 7, 8, 9}) {
        c.setDataType(t);
        EXPECT_EQ(c.isQuoteNeeded(), 1) << t;
    }
    for (short t : {3, 4, 6, 10}) {
        c.setDataType(t);
        EXPECT_EQ(c.isQuoteNeeded(), 0) << t;
    }
}

TEST(TQSearchCriteria, PredefinedValuesAreCheckedHeldOnceAndOwned) {
    TQSearchCriteria c;
    // Builds an object with the given number of pairs. With 0 it has none, which is one of the
    // refused forms; with 2 the pairs are identical, which addValuePair permits.
    auto make = [](const char* entity, const char* attr, int pairs) {
        TQPredefinedValues* p = new TQPredefinedValues(entity, attr);
        for (int i = 0; i < pairs; ++i) p->addValuePair("k", "v");
        return std::unique_ptr<TQPredefinedValues>(p);
    };
    // An empty entity name, an empty attribute name and an empty pair list are each refused. A
    // refused object is not taken over, so the unique_ptr still frees it.
    for (auto& bad : {make("", "A", 1), make("E", "", 1), make("E", "A", 0)})
        EXPECT_EQ(raisedId([&] { c.addPredefinedValues(bad.get()); }), 303u);
    std::unique_ptr<TQPredefinedValues> good = make("E", "A", 2);
    c.addPredefinedValues(good.get());
    // Ownership is given up only after the criterion has accepted the object. If the add threw,
    // the unique_ptr would still free it.
    TQPredefinedValues* held = good.release();
    EXPECT_EQ(raisedId([&] { c.addPredefinedValues(held); }), 303u);  // never held twice
    // The caller owns and deletes this collection, while the one from getPredefinedValuesI stays
    // with the criterion. Both refer to the same element, so deleting the copy must not delete
    // what it lists.
    std::unique_ptr<tqCollection> copy(c.getPredefinedValues());
    EXPECT_EQ(copy->cardinality(), 1u);
    EXPECT_EQ(c.getPredefinedValuesI()->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(copy->createIterator());
    EXPECT_EQ(it->next()->value(), held);
    // c deletes `held` when it goes.
}

TEST(TQPredefinedValues, PairsInOrderAndRemovalFromTheEnd) {
    TQPredefinedValues p("E", "A");
    // Without pairs the result is an empty collection, not null, and it is still the caller's to
    // delete.
    std::unique_ptr<tqCollection> none(p.getValuePairs());
    EXPECT_EQ(none->cardinality(), 0u);
    p.addValuePair("a", "1");
    p.addValuePair("b", "2");
    p.addValuePair("a", "1");
    std::unique_ptr<tqCollection> before(p.getValuePairs());
    std::unique_ptr<tqIterator> it(before->createIterator());
    // The addresses of the two equal pairs are kept, because their text alone could not tell which
    // of them was removed.
    TQNVPair* first = static_cast<TQNVPair*>(it->next()->value());
    it->next();
    TQNVPair* last = static_cast<TQNVPair*>(it->next()->value());
    // The search runs from the end: out of a=1, b=2, a=1 the third pair goes and the first two
    // keep their order. The next call matches a name but not its value, so it removes nothing.
    p.removeValuePair("a", "1");
    p.removeValuePair("a", "nope");
    std::unique_ptr<tqCollection> after(p.getValuePairs());
    ASSERT_EQ(after->cardinality(), 2u);
    std::unique_ptr<tqIterator> it2(after->createIterator());
    EXPECT_EQ(it2->next()->value(), first);  // the later duplicate went
    delete last;                              // a removed pair is its holder's
}

// Stubs out the template operations so that an object can be made. The fields and clearCache are
// not overridden and run the base class's own bodies.
class EmptyTemplate : public tqSearchTemplate {
public:
    void add(TQSearchCriteria*) override {}
    void add() override {}
    void del(const char*) override {}
    void del() override {}
    void update(TQSearchCriteria*) override {}
    void update() override {}
    TQSearchCriteria* retrieve(const char*) override { return nullptr; }
    void retrieve() override {}
    void addCriteria(TQSearchCriteria*) override {}
    void removeCriteria(const char*) override {}
    void updateCriteria(TQSearchCriteria*) override {}
    TQSearchCriteria* getCriteria(const char*) override { return nullptr; }
    tqCollection* listCriteria() override { return nullptr; }
    TQString* listCriteriaNames(long&) override { return nullptr; }
    TQString* listDisplayNames(long&) override { return nullptr; }
    void setParametricOp(short) override {}
    short getParametricOp() override { return 0; }
    long* getSortOrders(long&) override { return nullptr; }
    void setSortOrders(long*, long) override {}
    void addUser(const char*, short) override {}
    void addGroup(const char*, short) override {}
    void removeUser(const char*) override {}
    void removeGroup(const char*) override {}
    TQString* listUsers(long&) override { return nullptr; }
    TQString* listGroups(long&) override { return nullptr; }
    TQCQExpr* createQueryExpr() override { return nullptr; }
};

TEST(tqSearchTemplate, KeepsItsFieldsAndClearCacheIsNotAvailable) {
    EmptyTemplate t;
    EXPECT_EQ(t.getId(), 0);
    EXPECT_EQ(t.getDatastore(), nullptr);
    t.setName("T");
    t.setDescription("D");
    t.setEntityName("E");
    t.setId(-4);
    EXPECT_STREQ(t.getName(), "T");
    EXPECT_STREQ(t.getDescription(), "D");
    EXPECT_STREQ(t.getEntityName(), "E");
    EXPECT_EQ(t.getId(), -4);
    try {
        t.clearCache();
        // Reached only when clearCache returns normally. The error is caught by hand because its
        // id, text and location are all checked, including the blank that ends the text.
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_STREQ(e.text(0), "PAV0341A: Function not available :tqSearchTemplate::clearCache() ");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "tqSearchTemplate::clearCache");
    }
}

}  // namespace
