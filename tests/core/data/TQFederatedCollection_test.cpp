/*
 * Tests a collection whose members are themselves collections and whose iterator walks the leaves
 * inside them as one flat sequence. Layout turns a short text into members and nested collections,
 * textOf turns an element back into text, and forward, backward and walk join those texts so that
 * a whole traversal compares against one string. The tests cover traversal, changes made through
 * an iterator, refused calls and ownership. Objects and collections are plain pointers throughout,
 * so who deletes what, and in which order locals are destroyed, matters in each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CollFixture.h"
#include "TQFederatedCollection.h"
#include "TQFederatedIterator.h"
#include "TQResults.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "TQSortString.h"
#include "tqDataObjectBase.h"

using namespace colltest;

namespace {

// Null and collection elements get fixed texts, which lets a check on at() compare text without
// testing the pointer first. A collection reads "[]" whatever it holds, so tests that care which
// collection it is compare pointers through memberOf.
std::string textOf(const TQAny* value) {
    if (value == nullptr) return "null";
    if (value->typeCode() == TQAny::tc_collection) return "[]";
    return std::string(static_cast<const char*>(static_cast<TQString>(*value)));
}

TQAny letter(char c) { return TQAny(TQString(std::string(1, c).c_str())); }

// Builds collections from a layout text: letters are elements, "[...]" a
// nested collection, "|" starts the next member of the federation. Every
// collection made stays alive in `made` until the test ends; the ones that
// become members are handed to the federation instead.
class Layout {
public:
    std::vector<std::unique_ptr<TQSequentialCollection>> made;

    // Splits the text at each bar and adds one member per piece, empty pieces included: "ab||c"
    // gives "ab", "" and "c", and "|" gives two empty members. Only an empty text adds nothing.
    // Calling it again on the same federation appends further members.
    void into(TQFederatedCollection& federation, const std::string& text) {
        if (text.empty()) return;
        size_t from = 0;
        for (;;) {
            size_t bar = text.find('|', from);
            std::string part = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            size_t pos = 0;
            // The pointer goes in as tqCollection*, the same type memberOf casts back to.
            federation.addElement(TQAny(static_cast<tqCollection*>(_parse(part, pos, false))));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
    }

private:
    // Reads one nesting level and calls itself at each "[". pos is shared by reference, so the
    // outer level resumes after the inner one's "]": in "x[yz]w" the inner call starts at 2, takes
    // y, z and "]", and returns with pos at 5, where the outer call reads w. The end of the text
    // closes a level too.
    TQSequentialCollection* _parse(const std::string& text, size_t& pos, bool nested) {
        auto collection = std::make_unique<TQSequentialCollection>();
        while (pos < text.size()) {
            char c = text[pos++];
            if (c == ']') break;
            if (c == '[') collection->addElement(TQAny(static_cast<tqCollection*>(_parse(text, pos, true))));
            else collection->addElement(letter(c));
        }
        // A top-level collection leaves as a bare pointer because the federation deletes its
        // members when it is destroyed. Keeping it in made as well would delete it twice.
        if (!nested) return collection.release();
        made.push_back(std::move(collection));
        // The vector may reallocate as it grows, but that moves only the unique_ptrs; the
        // collections keep their addresses, so pointers already stored in elements stay valid.
        return made.back().get();
    }
};

// The usual walk; a next() that answers null while more() promised an
// element shows as "?".
std::string forward(tqIterator& it) {
    std::string out;
    // Bounds the walk, so an iterator whose more() never turns 0 yields a wrong string instead of
    // a hanging test.
    int guard = 100;
    while (it.more() && guard-- > 0) {
        TQAny* e = it.next();
        out += e ? textOf(e) : "?";
    }
    return out;
}

// Starts from setToLast(), so the result doesn't depend on where the iterator stood before. A
// federation without leaves gives an empty string.
std::string backward(TQFederatedIterator& it) {
    std::string out;
    if (!it.setToLast()) return out;
    out += textOf(it.at());
    while (TQAny* e = it.previous()) out += textOf(e);
    return out;
}

// The iterator moved onto the element `text`, or left before the first.
std::unique_ptr<TQFederatedIterator> standingOn(TQFederatedCollection& federation, const char* text) {
    std::unique_ptr<TQFederatedIterator> it(static_cast<TQFederatedIterator*>(federation.createIterator()));
    // Matching goes by text in walk order, so with duplicate letters the first one is found.
    while (TQAny* e = it->next())
        if (textOf(e) == text) return it;
    return it;
}

// The value must be non-null and hold a collection; neither is checked here.
tqCollection* memberOf(const TQAny* value) { return static_cast<tqCollection*>(value->value()); }

class CountedObject : public tqDataObjectBase {
public:
    // Shared by the whole test program and compared with absolute numbers, so every object made
    // must be deleted before a test ends.
    static inline int live = 0;
    CountedObject() { ++live; }
    ~CountedObject() override { --live; }
};

class CountedMember : public TQSequentialCollection {
public:
    static inline int live = 0;
    CountedMember() { ++live; }
    ~CountedMember() override { --live; }
};

}  // namespace

TEST(TQFederatedCollection, WalksMembersAndNestedCollectionsSkippingEmptyOnes) {
    struct Case {
        const char* layout;
        const char* walk;
        unsigned long members;
    };
    // The last column counts members, not leaves or nested collections: "[[a]]b|[]" has two
    // members although it builds five collections, and "a|[]|[[]]|" has four because the closing
    // bar adds an empty one.
    const Case cases[] = {
        {"", "", 0},         {"ab|", "ab", 2},         {"ab||c", "abc", 3},     {"|", "", 2},
        {"||", "", 3},       {"|ab", "ab", 2},         {"x[yz]w", "xyzw", 1},   {"a[]|[[]]", "a", 2},
        {"[[a]]b|[]", "ab", 2}, {"a|[]|[[]]|", "a", 4}, {"a|b[c[]]", "abc", 2},
    };
    for (const Case& c : cases) {
        // Declared before the federation and so destroyed after it: nested collections are still
        // alive while the members that point at them are torn down.
        Layout layout;
        TQFederatedCollection federation;
        layout.into(federation, c.layout);
        std::string want = c.walk;
        std::string reversed(want.rbegin(), want.rend());

        std::unique_ptr<TQFederatedIterator> it(static_cast<TQFederatedIterator*>(federation.createIterator()));
        EXPECT_EQ(forward(*it), want) << c.layout;
        EXPECT_EQ(it->more(), 0) << c.layout;
        EXPECT_EQ(it->next(), nullptr) << c.layout;
        EXPECT_EQ(backward(*it), reversed) << c.layout;
        EXPECT_EQ(it->setToFirst(), want.empty() ? 0 : 1) << c.layout;
        EXPECT_EQ(textOf(it->at()), want.empty() ? "null" : want.substr(0, 1)) << c.layout;
        // Each leaf prints as one letter and nested collections print nothing in a walk, so the
        // length of the expected text is also the leaf count.
        EXPECT_EQ(federation.cardinality(), want.size()) << c.layout;
        EXPECT_EQ(federation.memberCardinality(), c.members) << c.layout;

        std::string applied;
        // The callback captures nothing, so it can't see the local string and reaches it through a
        // static pointer. The pointer is set again for each case because each pass has a new
        // string.
        static std::string* sink;
        sink = &applied;
        federation.apply([](TQAny& e) { *sink += textOf(&e); });
        EXPECT_EQ(applied, want) << c.layout;
    }
}

TEST(TQFederatedCollection, EmptyTrailingMemberCountsNothingAndEndsTheWalk) {
    Layout layout;
    TQFederatedCollection federation;
    layout.into(federation, "ab|");
    EXPECT_STREQ(federation.getName(), "TQFederatedCollection");
    EXPECT_EQ(federation.cardinality(), 2u);

    std::unique_ptr<tqIterator> it(federation.createIterator());
    // Type 2 marks the iterator over leaves; the one from createMemberIterator() answers 1.
    EXPECT_EQ(it->getType(), 2);
    EXPECT_EQ(textOf(it->next()), "a");
    EXPECT_EQ(it->more(), 1);
    EXPECT_EQ(textOf(it->next()), "b");
    EXPECT_EQ(it->more(), 0);  // the empty member that follows holds nothing
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(&it->getCollection(), &federation);
}

TEST(TQFederatedCollection, MovesBothWaysResetsAndWalksLeafMembers) {
    Layout layout;
    TQFederatedCollection federation;
    layout.into(federation, "ab||c");
    federation.addElement(TQAny(TQString("z")));  // not a collection: an element of its own
    // Counts a, b, c and z. The three member collections don't count themselves, while the leaf
    // member does.
    EXPECT_EQ(federation.cardinality(), 4u);

    TQFederatedIterator it(federation);
    EXPECT_EQ(it.setToLast(), 1);
    EXPECT_EQ(textOf(it.at()), "z");
    EXPECT_EQ(textOf(it.previous()), "c");
    EXPECT_EQ(textOf(it.previous()), "b");  // across the empty member
    EXPECT_EQ(it.more(), 1);
    EXPECT_EQ(textOf(it.previous()), "a");
    EXPECT_EQ(it.setToPrevious(), 0);
    EXPECT_EQ(it.at(), nullptr);
    EXPECT_EQ(textOf(it.next()), "a");  // off the front means before the first

    it.next();
    // The iterator stood on b here; after the reset the next step gives a again.
    it.reset();
    EXPECT_EQ(textOf(it.next()), "a");

    // A copy stands on the member, not inside it, and moves on its own.
    TQFederatedIterator copy(it);
    EXPECT_EQ(copy.at()->typeCode(), TQAny::tc_collection);
    // From the member level the step passes the whole first member and the empty one, so the copy
    // goes straight to c without visiting a or b.
    EXPECT_EQ(textOf(copy.next()), "c");
    EXPECT_EQ(textOf(it.next()), "b");
}

TEST(TQFederatedCollection, CollectionStepsStopOnCollectionElements) {
    Layout layout;
    TQFederatedCollection federation;
    layout.into(federation, "a[b]c[]|d|e");
    std::unique_ptr<tqIterator> memberIt(federation.createMemberIterator());
    // Kept for comparing by address, since every collection has the same text.
    std::vector<tqCollection*> members;
    while (memberIt->more()) members.push_back(memberOf(memberIt->next()));

    TQFederatedIterator fresh(federation);
    EXPECT_EQ(fresh.setToNextCollection(), 0);  // nothing above the member level
    EXPECT_EQ(fresh.setToFirstCollection(), 0);
    // The refused steps left the iterator before the first element, so the walk still begins with
    // a.
    EXPECT_EQ(textOf(fresh.next()), "a");

    TQFederatedIterator it(federation);
    it.next();  // a, in the first member
    // The step leaves the level that holds a and moves on in the level above. That is the member
    // level here, so it lands on the second member and not on the "[b]" that follows a.
    EXPECT_EQ(it.setToNextCollection(), 1);
    EXPECT_EQ(memberOf(it.at()), members[1]);
    EXPECT_EQ(it.setToNextCollection(), 0);  // the member level is the top now

    auto inFirst = standingOn(federation, "c");
    EXPECT_EQ(inFirst->setToFirstCollection(), 1);  // "[b]", skipping the leaf a
    EXPECT_EQ(textOf(inFirst->at()), "[]");
    auto onB = standingOn(federation, "b");
    EXPECT_EQ(onB->setToNextCollection(), 1);  // from [b] to [] in the same member
    EXPECT_EQ(onB->setToNextCollection(), 1);  // one level down: the next member
    EXPECT_EQ(memberOf(onB->at()), members[1]);
    auto onD = standingOn(federation, "d");
    EXPECT_EQ(onD->setToLastCollection(), 1);
    EXPECT_EQ(memberOf(onD->at()), members[2]);
    // The step before ended on the member level, which has nothing above it, so this answers 0
    // although two members come earlier.
    EXPECT_EQ(onD->setToPreviousCollection(), 0);
}

// Uses a new iterator each time, so checking the contents doesn't move the iterators a test is
// holding.
std::string walk(tqCollection& c) {
    std::unique_ptr<tqIterator> it(c.createIterator());
    return forward(*it);
}

TEST(TQFederatedCollection, ChangesThroughAFederatedIteratorLandInTheMember) {
    Layout layout;
    TQFederatedCollection federation;
    layout.into(federation, "ab||c");
    // A sequential iterator on a federation steps over the members themselves, so its first
    // element is the collection holding a and b, not the leaf a.
    TQSequentialIterator members(federation);
    tqCollection* first = memberOf(members.next());

    auto it = standingOn(federation, "b");
    // Insertion goes after the iterator's element and moves the iterator onto the new one: "ab"
    // becomes "abn" inside the first member, whose own count rises to 3.
    federation.insertElementAt(letter('n'), *it);
    EXPECT_EQ(textOf(it->at()), "n");
    EXPECT_EQ(textOf(federation.retrieveElementAt(*it)), "n");
    EXPECT_EQ(first->cardinality(), 3u);
    EXPECT_EQ(textOf(standingOn(federation, "c")->previous()), "n");

    federation.replaceElementAt(letter('r'), *it);
    EXPECT_EQ(walk(federation), "abrc");

    federation.removeElementAt(*it);  // r ended its member: on to c, past the empty one
    EXPECT_EQ(textOf(it->at()), "c");
    federation.removeElementAt(*it);  // the last element of the last member
    EXPECT_EQ(it->more(), 0);
    EXPECT_EQ(it->at(), nullptr);
    EXPECT_EQ(walk(federation), "ab");

    // The element that followed the removed one is where the iterator
    // stands, even when it is the last of its member.
    auto onA = standingOn(federation, "a");
    federation.removeElementAt(*onA);
    EXPECT_EQ(textOf(onA->at()), "b");
    EXPECT_EQ(onA->more(), 0);
    EXPECT_EQ(first->cardinality(), 1u);
    EXPECT_EQ(federation.cardinality(), 1u);

    // Standing on an element that holds a collection, removal takes the
    // next leaf.
    layout.into(federation, "xy");
    TQSequentialCollection nested;
    // Puts an empty collection in the place of b, leaving x and y in the newly added member as the
    // only leaves.
    federation.replaceElementAt(TQAny(static_cast<tqCollection*>(&nested)), *onA);
    EXPECT_EQ(onA->at()->typeCode(), TQAny::tc_collection);
    // x is the leaf that goes, and the iterator ends on y. The empty collection stays behind as an
    // element and adds nothing to the walk.
    federation.removeElementAt(*onA);
    EXPECT_EQ(textOf(onA->at()), "y");
    EXPECT_EQ(walk(federation), "y");
}

TEST(TQFederatedCollection, MemberIteratorChangesTheMemberList) {
    Layout layout;
    TQFederatedCollection federation;
    layout.into(federation, "a|b");
    std::unique_ptr<tqIterator> mi(federation.createMemberIterator());
    EXPECT_EQ(mi->getType(), 1);
    mi->next();

    auto* d = new TQSequentialCollection;
    d->addElement(letter('d'));
    // Through a member iterator the new collection becomes a member of its own after "a", instead
    // of an element inside that member.
    federation.insertElementAt(TQAny(static_cast<tqCollection*>(d)), *mi);
    EXPECT_EQ(walk(federation), "adb");
    EXPECT_EQ(federation.memberCardinality(), 3u);
    EXPECT_EQ(memberOf(federation.retrieveElementAt(*mi)), d);

    federation.removeElementAt(*mi);  // the node goes; the collection is the caller's again
    EXPECT_EQ(walk(federation), "ab");
    EXPECT_EQ(federation.memberCardinality(), 2u);
    EXPECT_EQ(d->cardinality(), 1u);
    delete d;

    // Fetched before the replacement, because replacing drops the member without deleting it and
    // this pointer is then the only way to free it.
    tqCollection* b = memberOf(federation.retrieveElementAt(*mi));
    federation.replaceElementAt(TQAny(TQString("q")), *mi);
    delete b;
    EXPECT_EQ(walk(federation), "aq");

    // A member that is an element of its own is inserted after and removed
    // through a federated iterator on the member level.
    auto onQ = standingOn(federation, "q");
    // q is itself a member, so inserting after it adds a member and raises the member count,
    // unlike an insertion after a leaf inside a collection.
    federation.insertElementAt(letter('s'), *onQ);
    EXPECT_EQ(walk(federation), "aqs");
    EXPECT_EQ(federation.memberCardinality(), 3u);
    auto onFirst = standingOn(federation, "q");
    federation.removeElementAt(*onFirst);
    EXPECT_EQ(textOf(onFirst->at()), "s");
    EXPECT_EQ(federation.memberCardinality(), 2u);
}

namespace {
struct Failure {
    unsigned long id = 0;
    std::string function;
    std::string text;
};

// Runs the call and records what a TQUsageError carries. An id of 0 means nothing was thrown;
// exceptions of other types pass through. The function name comes from the last location recorded,
// and stays empty if there is none.
Failure failureOf(const std::function<void()>& call) {
    Failure f;
    try {
        call();
    } catch (TQUsageError& e) {
        f.id = e.errorId();
        f.text = e.text(0);
        if (e.locationCount() > 0) f.function = e.locationAtIndex(e.locationCount() - 1)->functionName();
    }
    return f;
}
}  // namespace

TEST(TQFederatedCollection, RefusesForeignOrUnpositionedIteratorsAndSorting) {
    Layout layout;
    TQFederatedCollection federation, other;
    layout.into(federation, "ab");
    layout.into(other, "c");
    TQSequentialCollection plain;
    plain.addElement(letter('x'));

    TQFederatedIterator fresh(federation);
    TQSequentialIterator memberBeforeFirst(federation);
    TQSequentialIterator plainOnX(plain);
    plainOnX.next();
    TQFederatedIterator otherOnC(other);
    otherOnC.next();
    TQFederatedIterator pastEnd(federation);
    while (pastEnd.more()) pastEnd.next();
    // more() already answers 0 while the iterator stands on b, the last element. This extra step
    // moves it off the end, which makes it unpositioned.
    pastEnd.next();
    // In order: a federated and a member iterator before the first element, iterators standing on
    // an element of a plain collection and of another federation, and one past the end. The index
    // k in the failure messages refers to this order.
    tqIterator* refused[] = {&fresh, &memberBeforeFirst, &plainOnX, &otherOnC, &pastEnd};

    TQAny value = letter('v');
    const std::pair<const char*, std::function<void(tqIterator&)>> operations[] = {
        {"TQFederatedCollection::retrieveElementAt", [&](tqIterator& it) { federation.retrieveElementAt(it); }},
        {"TQFederatedCollection::insertElementAt", [&](tqIterator& it) { federation.insertElementAt(value, it); }},
        {"TQFederatedCollection::replaceElementAt", [&](tqIterator& it) { federation.replaceElementAt(value, it); }},
        {"TQFederatedCollection::removeElementAt", [&](tqIterator& it) { federation.removeElementAt(it); }},
    };
    for (auto& [function, operation] : operations)
        for (size_t k = 0; k < std::size(refused); ++k) {
            Failure f = failureOf([&] { operation(*refused[k]); });
            EXPECT_EQ(f.id, 382u) << function << " iterator " << k;
            EXPECT_EQ(f.function, function) << "iterator " << k;
        }
    // The refused calls must leave both federations and the foreign iterator's position unchanged.
    EXPECT_EQ(walk(federation), "ab");
    EXPECT_EQ(walk(other), "c");
    EXPECT_EQ(textOf(plainOnX.at()), "x");

    TQSortString sorter;
    const std::pair<const char*, std::function<void()>> sorting[] = {
        {"TQFederatedCollection::sort", [&] { federation.sort(0); }},
        {"TQFederatedCollection::sort", [&] { federation.sort(&sorter, 1); }},
        {"TQFederatedCollection::setSortFunction", [&] { federation.setSortFunction(&sorter); }},
        {"TQFederatedCollection::getSortFunction", [&] { federation.getSortFunction(); }},
    };
    for (auto& [function, call] : sorting) {
        Failure f = failureOf(call);
        EXPECT_EQ(f.id, 482u) << function;
        EXPECT_EQ(f.function, function);
        EXPECT_EQ(f.text.find("TQFederatedCollection"), std::string::npos) << f.text;  // nothing appended
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with this prefix.
        EXPECT_EQ(f.text.rfind("PAV0482A: Function is not supported :", 0), 0u) << f.text;
    }
}

TEST(TQFederatedCollection, OwnsMemberCollectionsAndTheirObjectsOnlyWhenDestroyed) {
    // Declared first so that it outlives the TQResults built on it, which the federation deletes.
    TestDatastore ds;
    // Adds four members: a counted collection with one object, an empty counted collection, a
    // TQResults with one object, and a leaf. The object pointers are also handed back, so the
    // caller can delete those the federation leaves alive.
    auto fill = [&](TQFederatedCollection& federation, std::vector<CountedObject*>& objects) {
        auto* counted = new CountedMember;
        auto* results = new TQResults(ds);
        for (TQSequentialCollection* target : {static_cast<TQSequentialCollection*>(counted),
                                                 static_cast<TQSequentialCollection*>(results)}) {
            objects.push_back(new CountedObject);
            target->addElement(TQAny(static_cast<tqDataObjectBase*>(objects.back())));
        }
        federation.addElement(TQAny(static_cast<tqCollection*>(counted)));
        federation.addElement(TQAny(static_cast<tqCollection*>(new CountedMember)));
        federation.addElement(TQAny(static_cast<tqCollection*>(results)));
        federation.addElement(TQAny(TQString("leaf")));
    };

    std::vector<CountedObject*> objects;
    {
        TQFederatedCollection federation;
        fill(federation, objects);
        EXPECT_EQ(CountedMember::live, 2);
        // Two objects and the leaf; the empty member adds nothing.
        EXPECT_EQ(federation.cardinality(), 3u);
    }
    EXPECT_EQ(CountedMember::live, 0);
    // Destroying the federation deletes the objects inside its members along with the members.
    EXPECT_EQ(CountedObject::live, 0);

    // These pointers dangle once the first federation is gone. Left in the list, they would be
    // deleted a second time by the loop below.
    objects.clear();
    TQFederatedCollection federation;
    fill(federation, objects);
    // Deletes the member collections but not the objects in them, unlike destruction, so both
    // objects are still alive and the test frees them itself.
    federation.removeAllElements();
    EXPECT_EQ(CountedMember::live, 0);
    EXPECT_EQ(CountedObject::live, 2);
    EXPECT_EQ(federation.cardinality(), 0u);
    EXPECT_EQ(federation.memberCardinality(), 0u);
    for (CountedObject* object : objects) delete object;

    Layout layout;
    // An emptied federation can be filled again.
    layout.into(federation, "k");
    EXPECT_EQ(walk(federation), "k");
}
