/*
 * Exercises the query expression tree, in which inner nodes join child nodes by a boolean code and
 * leaves hold a list of sub-expressions. Names, mapping types and the translation flag are asked
 * of any node and gathered by walking down to the leaves. Options and parameters are two more
 * lists kept on both nodes and sub-expressions, and one shared check runs through both. Ownership
 * runs through the tests: children and sub-expressions pass to the tree when added, while arrays
 * and pairs returned by getters belong to the caller. The last test pins the position of the
 * virtual operations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "VtableSlot.h"

namespace {

// Uses the string's own length rather than stopping at the first zero byte, so comparisons see the
// full content.
std::string str(const TQString& s) { return std::string(static_cast<const char*>(s), s.length()); }

// Calls a name-list operation and frees what it returns.
template <class List>
std::vector<std::string> names(List list) {
    // With -1 as the start value, an operation that left the count unset would give an empty
    // result instead of reading past the array.
    long count = -1;
    TQString* array = list(count);
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.push_back(str(array[i]));
    // The array belongs to the caller and was allocated as an array, so it needs the array form of
    // delete. A null array with a count of 0 also passes through here and gives an empty vector.
    delete[] array;
    return out;
}

TQQSubExpr* sub(std::initializer_list<const char*> entities, const char* mapping, int type = 0, int translation = 0) {
    auto* s = new TQQSubExpr;
    // This vector is destroyed when the helper returns, yet the tests read the names afterwards,
    // so setEntityNames has to keep its own copies.
    std::vector<TQString> list(entities.begin(), entities.end());
    s->setEntityNames(list.data(), static_cast<long>(list.size()));
    s->setMappingName(mapping);
    s->setMappingType(type);
    s->setTranslation(translation);
    return s;
}

// Takes over the pair and frees it after reading, so a pair passed here must not be used again. A
// null pair becomes "<null>", which makes a failed lookup appear as a text mismatch instead of a
// crash.
std::string value(const TQNVPair* pair) {
    std::string v = pair ? str(pair->getValue().operator TQString()) : "<null>";
    delete pair;
    return v;
}

}  // namespace

TEST(TQQExpr, InnerNodesAcceptOnlyBooleanCodes) {
    const std::string p = "PAV0303A: Invalid parameter: ";
    // Both operands live on the stack, so a refused constructor must leave them alone. If it
    // deleted what it was given, it would free memory that was never allocated on the heap.
    TQQExpr e1, e2;
    struct Case {
        TQQExpr* left;
        short op;
        TQQExpr* right;
        unsigned long id;
        std::string text;
    };
    // NOT (8) takes no left operand, AND (6) and OR (7) need both, and == (1) is not a boolean
    // operator, so these raise 303. Code 20 has no text at all and raises 392 instead. The 303
    // texts end in two blanks: one belongs to the operator text, as in " AND ", and one is added
    // after the inserted value.
    const Case cases[] = {
        {&e1, 8, &e2, 303, p + " NOT  "},
        {&e1, 6, nullptr, 303, p + " AND  "},
        {nullptr, 7, &e2, 303, p + " OR  "},
        {&e1, 1, &e2, 303, p + " ==  "},
        {&e1, 20, &e2, 392, "PAV0392A: Index out of bounds : "},
    };
    for (const Case& c : cases) {
        try {
            TQQExpr node(c.left, c.op, c.right);
            ADD_FAILURE() << c.op;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.id) << c.op;
            EXPECT_EQ(std::string(e.text(0)), c.text);
        }
    }
    // A NOT node keeps its single operand on the right and passes null for the left. The unnamed
    // operand is freed through the node, since nothing else holds a pointer to it.
    std::unique_ptr<TQQExpr> notNode(new TQQExpr(nullptr, 8, new TQQExpr));
    EXPECT_EQ(notNode->isLeaf(), 0);
    EXPECT_EQ(notNode->opCode(), 8);
    EXPECT_THROW(e1.and_(nullptr), TQUsageError);  // e1 stays a stack object: not taken
}

TEST(TQQExpr, NewLeafIsEmpty) {
    TQQExpr leaf;
    long n = -1;
    EXPECT_EQ(leaf.opCode(), 0);
    EXPECT_EQ(leaf.getQLType(), 0);
    EXPECT_EQ(leaf.subQueryCount(), 0);
    EXPECT_EQ(leaf.optionCount(), 0);
    // Position 0 of an empty list gives null. A negative position is treated differently and
    // raises, as the next test shows.
    EXPECT_EQ(leaf.getSubQuery(0L), nullptr);
    EXPECT_EQ(str(leaf.getAssociatedEntityName()), "");
    EXPECT_EQ(leaf.isTranslation(), 0);
    std::unique_ptr<TQString[]> mappings(leaf.getMappingNames(n));
    EXPECT_NE(mappings, nullptr);  // always an array, here of length 0
    EXPECT_EQ(n, 0);
    EXPECT_EQ(leaf.getOptionList(n), nullptr);
    EXPECT_EQ(leaf.removeOption("x"), -1);
}

TEST(TQQExpr, SubExpressionsAddRemoveAndOwnership) {
    TQQExpr leaf;
    TQQSubExpr* a = sub({"A"}, "ma");
    TQQSubExpr* b = sub({"B"}, "mb");
    // The result is the new number of sub-expressions, not the position: the first add gives 1
    // although the object sits at position 0.
    EXPECT_EQ(leaf.addSubQuery(a), 1);
    EXPECT_EQ(leaf.addSubQuery(b), 2);
    EXPECT_EQ(leaf.addSubQuery(sub({"C"}, "mc")), 3);
    // Removing by pointer returns the old position, here 1, and hands the object back undeleted.
    // Removing by position deletes it. After this call C has moved from position 2 to position 1.
    EXPECT_EQ(leaf.removeSubQuery(b), 1);
    // The unique_ptr may take the object only once the leaf has let go of it; otherwise both would
    // delete it.
    std::unique_ptr<TQQSubExpr> returned(b);  // back with the caller, still usable
    EXPECT_EQ(str(returned->getEntityName()), "B");
    EXPECT_EQ(leaf.removeSubQuery(b), -1);
    EXPECT_EQ(leaf.getSubQuery(0L), a);
    EXPECT_EQ(str(leaf.getSubQuery(1L)->getEntityName()), "C");
    leaf.removeSubQuery(7L);  // nothing
    // The L suffix is needed: a plain 0 converts equally well to long and to a null TQQSubExpr
    // pointer, so the overloaded call would be ambiguous.
    leaf.removeSubQuery(0L);  // deletes a
    EXPECT_EQ(leaf.subQueryCount(), 1);
    EXPECT_THROW(leaf.getSubQuery(-1L), TQUsageError);
}

TEST(TQQExpr, CollectsNamesFromTheLeaves) {
    auto* leaf1 = new TQQExpr;
    leaf1->addSubQuery(sub({"A", "B"}, "m0", 1));
    leaf1->addSubQuery(sub({"C"}, "m1", 2));
    leaf1->getSubQuery(0L)->setAssociatedEntityName("assoc");
    auto* leaf2 = new TQQExpr;
    leaf2->addSubQuery(sub({"D"}, "m2", 3, 1));
    long n = 0;
    // Entity names come from the last sub-expression to the first, but keep their order inside one
    // sub-expression: C from the second, then A and B from the first. Mapping names, checked next,
    // follow list order. Code that pairs the two arrays by index would therefore match the wrong
    // entries.
    EXPECT_EQ(names([&](long& c) { return leaf1->getEntityNames(c); }), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(names([&](long& c) { return leaf1->getMappingNames(c); }), (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(str(leaf1->getAssociatedEntityName()), "assoc");
    EXPECT_EQ(leaf1->isTranslation(), 0);

    // The new node takes over both leaves, so only the root is held here. The raw pointer leaf1
    // stays usable for reading as long as the root lives.
    std::unique_ptr<TQQExpr> both(leaf1->and_(leaf2));
    both->addSubQuery(sub({"ignored"}, "ignored"));  // an inner node's own list is not read
    EXPECT_EQ(names([&](long& c) { return both->getMappingNames(c); }), (std::vector<std::string>{"m0", "m1", "m2"}));
    EXPECT_EQ(names([&](long& c) { return both->getEntityNames(c); }), (std::vector<std::string>{"C", "A", "B", "D"}));
    std::unique_ptr<int[]> types(both->getMappingTypes(n));
    // This has to be an ASSERT: the next line reads three elements through a raw pointer and would
    // run past a shorter array.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::vector<int>(types.get(), types.get() + 3), (std::vector<int>{1, 2, 3}));
    // One translated leaf is enough: leaf1 alone answered 0, and the 1 comes from the
    // sub-expression with mapping m2 in leaf2.
    EXPECT_EQ(both->isTranslation(), 1);
    // The associated entity name is not looked up through the tree. The left leaf still holds
    // "assoc", but the inner node answers with an empty text.
    EXPECT_EQ(str(both->getAssociatedEntityName()), "");

    auto* single = new TQQExpr;
    single->addSubQuery(sub({"E"}, "m9"));
    // The walk has to cope with the null left child of a NOT node and still reach the leaf on the
    // right.
    std::unique_ptr<TQQExpr> negated(new TQQExpr(nullptr, 8, single));
    EXPECT_EQ(names([&](long& c) { return negated->getMappingNames(c); }), (std::vector<std::string>{"m9"}));
}

TEST(TQQExpr, ChildrenAreHandedBackWhenReplaced) {
    auto* first = new TQQExpr;
    std::unique_ptr<TQQExpr> root(first->or_(new TQQExpr));
    // Ownership of the old child is taken before it is replaced, because setLeft drops the pointer
    // without deleting it and the child would leak. TQQTerm::setLeft behaves the other way round
    // and deletes the operand it replaces.
    std::unique_ptr<TQQExpr> previous(root->left());
    root->setLeft(new TQQExpr);  // `first` is not deleted: `previous` owns it
    EXPECT_NE(root->left(), first);
    // Reading the old child after the replacement shows that it is still alive; the sanitizer
    // would report a freed object here.
    EXPECT_EQ(previous->subQueryCount(), 0);
}

// The option and parameter lists behave alike on both classes; run the
// same checks through each.
template <class E>
void checkPairLists(E& e, std::function<void(E&, const char*, const TQAny&)> set,
                    std::function<TQNVPair*(E&, const char*)> getByName, std::function<TQNVPair*(E&, long)> getAt,
                    std::function<void(E&, const TQNVPair*, long)> setList, std::function<long(E&)> count,
                    std::function<void(E&, long, const TQNVPair&)> setAt, std::function<void(E&, long)> removeAt) {
    set(e, "A", TQAny(TQString("1")));
    set(e, "A", TQAny(TQString("2")));
    // Setting a name that is already present replaces its value, so the list still has one pair,
    // now holding "2".
    EXPECT_EQ(count(e), 1);
    EXPECT_EQ(value(getByName(e, "A")), "2");
    // Names are compared with regard to case, so "a" does not find "A".
    EXPECT_EQ(getByName(e, "a"), nullptr);

    TQNVPair pairs[] = {TQNVPair("A", TQAny(TQString("x"))), TQNVPair("B", TQAny(TQString("y"))),
                        TQNVPair("A", TQAny(TQString("z")))};
    // Setting a whole list keeps duplicates, unlike setting by name: the list is now A=x, B=y, A=z
    // with a count of 3.
    setList(e, pairs, 3);
    EXPECT_EQ(value(getByName(e, "A")), "z");  // the last of that name
    EXPECT_EQ(value(getAt(e, 1)), "y");
    // A position equal to the count gives null, while a negative one raises.
    EXPECT_EQ(getAt(e, 3), nullptr);
    EXPECT_THROW(getAt(e, -1), TQUsageError);
    // Replaces the pair as a whole, name included: B=y at position 1 becomes C=w.
    setAt(e, 1, TQNVPair("C", TQAny(TQString("w"))));
    EXPECT_EQ(value(getByName(e, "C")), "w");
    EXPECT_THROW(setAt(e, 9, TQNVPair("D", TQAny())), TQUsageError);  // a list exists: position must be inside
    // Removing at a position past the end is ignored rather than refused, so the count stays at 3.
    removeAt(e, 7);
    EXPECT_EQ(count(e), 3);
    // The later pairs move up, which puts C=w at position 0.
    removeAt(e, 0);
    EXPECT_EQ(value(getAt(e, 0)), "w");
    // A count of 0 drops the list even though the array is valid. The next step depends on this:
    // position 5 is accepted only because there is no list.
    setList(e, pairs, 0);
    EXPECT_EQ(count(e), 0);
    setAt(e, 5, TQNVPair("P", TQAny(TQString("q"))));  // no list: created with this one pair
    EXPECT_EQ(count(e), 1);
    EXPECT_EQ(value(getAt(e, 0)), "q");
    // A null array counts as empty whatever the count says; trusting the 4 would read through a
    // null pointer.
    setList(e, nullptr, 4);
    EXPECT_EQ(count(e), 0);
}

TEST(TQQExpr, OptionAndParameterLists) {
    for (int parameters = 0; parameters < 2; ++parameters) {
        SCOPED_TRACE(parameters ? "parameters" : "options");
        TQQExpr node;
        TQQSubExpr s;
        if (parameters) {
            // The class is named explicitly because the lambdas are not std::function objects, so
            // the compiler could not deduce E from them.
            checkPairLists<TQQExpr>(
                node, [](TQQExpr& e, const char* n, const TQAny& v) { e.setParameter(n, v); },
                [](TQQExpr& e, const char* n) { return e.getParameter(n); },
                [](TQQExpr& e, long p) { return e.getParameter(p); },
                [](TQQExpr& e, const TQNVPair* l, long c) { e.setParameterList(l, c); },
                [](TQQExpr& e) { return e.parameterCount(); },
                [](TQQExpr& e, long p, const TQNVPair& v) { e.setParameter(p, v); },
                [](TQQExpr& e, long p) { e.removeParameter(p); });
            checkPairLists<TQQSubExpr>(
                s, [](TQQSubExpr& e, const char* n, const TQAny& v) { e.setParameter(n, v); },
                [](TQQSubExpr& e, const char* n) { return e.getParameter(n); },
                [](TQQSubExpr& e, long p) { return e.getParameter(p); },
                [](TQQSubExpr& e, const TQNVPair* l, long c) { e.setParameterList(l, c); },
                [](TQQSubExpr& e) { return e.parameterCount(); },
                [](TQQSubExpr& e, long p, const TQNVPair& v) { e.setParameter(p, v); },
                [](TQQSubExpr& e, long p) { e.removeParameter(p); });
        } else {
            checkPairLists<TQQExpr>(
                node, [](TQQExpr& e, const char* n, const TQAny& v) { e.setOption(n, v); },
                [](TQQExpr& e, const char* n) { return e.getOption(n); },
                [](TQQExpr& e, long p) { return e.getOption(p); },
                [](TQQExpr& e, const TQNVPair* l, long c) { e.setOptionList(l, c); },
                [](TQQExpr& e) { return e.optionCount(); },
                [](TQQExpr& e, long p, const TQNVPair& v) { e.setOption(p, v); },
                [](TQQExpr& e, long p) { e.removeOption(p); });
            checkPairLists<TQQSubExpr>(
                s, [](TQQSubExpr& e, const char* n, const TQAny& v) { e.setOption(n, v); },
                [](TQQSubExpr& e, const char* n) { return e.getOption(n); },
                [](TQQSubExpr& e, long p) { return e.getOption(p); },
                [](TQQSubExpr& e, const TQNVPair* l, long c) { e.setOptionList(l, c); },
                [](TQQSubExpr& e) { return e.optionCount(); },
                [](TQQSubExpr& e, long p, const TQNVPair& v) { e.setOption(p, v); },
                [](TQQSubExpr& e, long p) { e.removeOption(p); });
        }
    }
    // Removing by name takes the last pair of that name; the node reports
    // where it was.
    TQNVPair pairs[] = {TQNVPair("A", TQAny(TQString("x"))), TQNVPair("A", TQAny(TQString("y")))};
    // Two pairs named A are enough to tell first from last: removing by name takes y at position 1
    // and leaves x. The parameter calls then go on until the list is empty, giving 1, 0 and
    // finally -1 for a name that is not found.
    TQQExpr node;
    node.setOptionList(pairs, 2);
    EXPECT_EQ(node.removeOption("A"), 1);
    EXPECT_EQ(value(node.getOption("A")), "x");
    node.setParameterList(pairs, 2);
    EXPECT_EQ(node.removeParameter("A"), 1);
    EXPECT_EQ(node.removeParameter("A"), 0);
    EXPECT_EQ(node.removeParameter("A"), -1);
    TQQSubExpr s;
    s.setOptionList(pairs, 2);
    // The sub-expression's version returns nothing, so only the pair that is left can show which
    // one was removed.
    s.removeOption("A");
    EXPECT_EQ(value(s.getOption("A")), "x");
}

TEST(TQQSubExpr, HoldsNamesAndOwnsItsTerm) {
    TQQSubExpr s;
    long n = -1;
    EXPECT_EQ(str(s.getEntityName()), "");
    // An empty list gives a null array and sets the count to 0, whereas TQQExpr::getMappingNames
    // returns an array of length 0.
    EXPECT_EQ(s.getEntityNames(n), nullptr);
    EXPECT_EQ(n, 0);
    s.setEntityName("X");
    // The single-name setter and the list getter share the same data: one name reads back as a
    // list of one.
    EXPECT_EQ(names([&](long& c) { return s.getEntityNames(c); }), std::vector<std::string>{"X"});
    TQString list[] = {"a", "b"};
    s.setDisplayList(list, 2);
    EXPECT_EQ(names([&](long& c) { return s.getDisplayList(c); }), (std::vector<std::string>{"a", "b"}));
    s.setDisplayList(list, 0);
    EXPECT_EQ(s.getDisplayList(n), nullptr);

    auto* t = new TQQTerm("x", 1, "1");
    // The sub-expression owns the term from here on, so the test never deletes t itself.
    s.setQueryTerm(t);
    s.setQueryTerm(t);  // the same term: nothing deleted
    EXPECT_EQ(s.getQueryTerm(), t);
    s.setQueryTerm(new TQQTerm("y", 1, "2"));  // deletes t (the sanitizer build sees a leak otherwise)
    EXPECT_EQ(str(s.getQueryTerm()->getName()), "y");
}

TEST(TQQExpr, OperationsKeepTheirSlots) {
    using E = TQQExpr;
    using S = TQQSubExpr;
    using Get = TQNVPair* (E::*)(const char*);
    // Entries are listed in the expected order of the virtual functions. Overloaded names need a
    // cast to choose one overload, since the address of an overloaded function is ambiguous by
    // itself. Adding, removing or moving a virtual function ahead of an entry shifts its slot and
    // fails the check.
    const long expr[] = {
        vtableSlot(&E::getQLType), vtableSlot(&E::setQLType), vtableSlot(&E::getDatastoreType),
        vtableSlot(&E::setDatastoreType), vtableSlot(&E::getDatastoreName), vtableSlot(&E::setDatastoreName),
        vtableSlot(&E::isTranslation), vtableSlot(&E::getMappingNames), vtableSlot(&E::getMappingTypes),
        vtableSlot(&E::getAssociatedMapping), vtableSlot(&E::setAssociatedMapping), vtableSlot(&E::getEntityNames),
        vtableSlot(&E::getAssociatedEntityName), vtableSlot(&E::subQueryCount), vtableSlot(&E::addSubQuery),
        vtableSlot(static_cast<void (E::*)(long)>(&E::removeSubQuery)),
        vtableSlot(static_cast<long (E::*)(TQQSubExpr*)>(&E::removeSubQuery)), vtableSlot(&E::getSubQuery),
        vtableSlot(&E::optionCount), vtableSlot(&E::getOptionList), vtableSlot(&E::setOptionList),
        vtableSlot(static_cast<Get>(&E::getOption)), vtableSlot(static_cast<TQNVPair* (E::*)(long)>(&E::getOption)),
        vtableSlot(static_cast<void (E::*)(const char*, const TQAny&)>(&E::setOption)),
        vtableSlot(static_cast<void (E::*)(long, const TQNVPair&)>(&E::setOption)),
        vtableSlot(static_cast<long (E::*)(const char*)>(&E::removeOption)),
        vtableSlot(static_cast<void (E::*)(long)>(&E::removeOption)), vtableSlot(&E::parameterCount),
        vtableSlot(&E::getParameterList), vtableSlot(&E::setParameterList),
        vtableSlot(static_cast<Get>(&E::getParameter)),
        vtableSlot(static_cast<TQNVPair* (E::*)(long)>(&E::getParameter)),
        vtableSlot(static_cast<void (E::*)(const char*, const TQAny&)>(&E::setParameter)),
        vtableSlot(static_cast<void (E::*)(long, const TQNVPair&)>(&E::setParameter)),
        vtableSlot(static_cast<long (E::*)(const char*)>(&E::removeParameter)),
        vtableSlot(static_cast<void (E::*)(long)>(&E::removeParameter)), vtableSlot(&E::opCode),
        vtableSlot(&E::left), vtableSlot(&E::right), vtableSlot(&E::isLeaf), vtableSlot(&E::and_),
        vtableSlot(&E::or_), vtableSlot(&E::setLeft), vtableSlot(&E::setRight),
    };
    // The first entry is expected in slot 1, so entry i must sit in slot i + 1.
    for (long i = 0; i < static_cast<long>(std::size(expr)); ++i) EXPECT_EQ(expr[i], i + 1) << "TQQExpr " << i;

    // The order for sub-expressions is separate from the one above. The casts differ too: removing
    // by name returns void here and long in TQQExpr, and a cast with the wrong return type would
    // not compile.
    const long subExpr[] = {
        vtableSlot(&S::getEntityName), vtableSlot(&S::setEntityName), vtableSlot(&S::setAssociatedEntityName),
        vtableSlot(&S::getAssociatedEntityName), vtableSlot(&S::getEntityNames), vtableSlot(&S::setEntityNames),
        vtableSlot(&S::getMappingName), vtableSlot(&S::setMappingName), vtableSlot(&S::getMappingType),
        vtableSlot(&S::setMappingType), vtableSlot(&S::isTranslation), vtableSlot(&S::setTranslation),
        vtableSlot(&S::getDisplayList), vtableSlot(&S::setDisplayList), vtableSlot(&S::getQueryTerm),
        vtableSlot(&S::setQueryTerm), vtableSlot(&S::optionCount), vtableSlot(&S::getOptionList),
        vtableSlot(&S::setOptionList), vtableSlot(static_cast<TQNVPair* (S::*)(const char*)>(&S::getOption)),
        vtableSlot(static_cast<TQNVPair* (S::*)(long)>(&S::getOption)),
        vtableSlot(static_cast<void (S::*)(const char*, const TQAny&)>(&S::setOption)),
        vtableSlot(static_cast<void (S::*)(long, const TQNVPair&)>(&S::setOption)),
        vtableSlot(static_cast<void (S::*)(const char*)>(&S::removeOption)),
        vtableSlot(static_cast<void (S::*)(long)>(&S::removeOption)), vtableSlot(&S::parameterCount),
        vtableSlot(&S::getParameterList), vtableSlot(&S::setParameterList),
        vtableSlot(static_cast<TQNVPair* (S::*)(const char*)>(&S::getParameter)),
        vtableSlot(static_cast<TQNVPair* (S::*)(long)>(&S::getParameter)),
        vtableSlot(static_cast<void (S::*)(const char*, const TQAny&)>(&S::setParameter)),
        vtableSlot(static_cast<void (S::*)(long, const TQNVPair&)>(&S::setParameter)),
        vtableSlot(static_cast<void (S::*)(const char*)>(&S::removeParameter)),
        vtableSlot(static_cast<void (S::*)(long)>(&S::removeParameter)),
    };
    for (long i = 0; i < static_cast<long>(std::size(subExpr)); ++i)
        EXPECT_EQ(subExpr[i], i + 1) << "TQQSubExpr " << i;
}
