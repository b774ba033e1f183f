/*
 * Tests the red-black tree behind the keyed collections with long, short and string keys. An
 * inspector reads the private nodes and confirms colours, links, local order and black height,
 * while the tests themselves use the public calls. One typed suite runs the shared behaviour on
 * the three key types: lookups, cursors, error texts and the hand-over of elements to a deleter.
 * Further tests cover string and signed ordering and compare long random runs with std::map.
 * Elements are mostly made-up addresses derived from the key, so a lookup can be checked without
 * any extra table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PKeyCollection.h"
#include "TQException.h"

// Reads what the public interface hides: colours, links, the cursor table.
template <class K>
struct RedBlackTreeInspector {
    using Tree = RedBlackTree<K>;
    using Node = typename Tree::Node;

    // Empty when every rule holds, else the first broken rule.
    static std::string check(const Tree& tree) {
        std::string why;
        long nodes = 0;
        const Node* root = tree._root;
        // A rotation or removal at the top that forgets to clear the new root's parent link is
        // caught here.
        if (root != nullptr && root->parent != nullptr) return "root has a parent";
        if (root != nullptr && root->colour != Tree::BLACK) return "root is red";
        blackHeight(root, nodes, why);
        // The count is compared last and only if the structure held, because the descent stops
        // early at a broken rule and the node total would then be too small.
        if (why.empty() && nodes != tree.numberOfElements())
            why = "count " + std::to_string(tree.numberOfElements()) + " but " +
                  std::to_string(nodes) + " nodes";
        return why;
    }

    static unsigned long cursorCount(const Tree& tree) { return tree._cursorCount; }
    static unsigned long cursorCapacity(const Tree& tree) { return tree._cursorCapacity; }

private:
    // Returns the number of black nodes on the way down, counting the empty end as one: a lone
    // black root gives 2. It also counts the visited nodes and records a broken rule in why.
    static long blackHeight(const Node* node, long& nodes, std::string& why) {
        // Once a rule is broken the recursion returns at once, so the heights computed after that
        // mean nothing.
        if (node == nullptr || !why.empty()) return 1;
        ++nodes;
        if (node->colour != Tree::RED && node->colour != Tree::BLACK) why = "bad colour";
        // Parent link and colours are checked from the parent's side, where both nodes are at
        // hand.
        for (const Node* child : {node->left, node->right}) {
            if (child == nullptr) continue;
            if (child->parent != node) why = "broken parent link";
            if (node->colour == Tree::RED && child->colour == Tree::RED) why = "red under red";
        }
        // The prefix handed to the comparison has to be made from the same key. A child is
        // compared with its direct parent only; order across whole subtrees shows in the walks and
        // lookups of the tests.
        if (node->left != nullptr &&
            !(Tree::_compare(node->left->key, typename Tree::KeyPrefix(node->left->key), node) < 0))
            why = "left child not smaller";
        if (node->right != nullptr &&
            !(Tree::_compare(node->right->key, typename Tree::KeyPrefix(node->right->key), node) > 0))
            why = "right child not larger";
        // Integer keys skip this at compile time, so their nodes need no prefix value. For the
        // others a key that changed without its prefix would send searches down the wrong side.
        if constexpr (!std::is_integral_v<K>)
            if (node->prefix.value != typename Tree::KeyPrefix(node->key).value) why = "stale key prefix";
        long left = blackHeight(node->left, nodes, why);
        long right = blackHeight(node->right, nodes, why);
        // Skipped after an earlier failure, since a cut-off descent returns heights that differ
        // for no reason of their own.
        if (left != right && why.empty()) why = "black heights differ";
        return left + (node->colour == Tree::BLACK ? 1 : 0);
    }
};

namespace {

// Keys of the three instances made from small numbers, so one suite runs
// against all of them; string keys are zero-padded so that their byte
// order is the numeric order.
template <class C>
struct Keys;
template <>
struct Keys<PKeyLongCollection> {
    using K = long;
    static long make(int n) { return n; }
    // This is the class part of the function names that raised errors report, so it has to match
    // them letter by letter.
    static constexpr const char* name = "RedBlackTree<long>";
};
template <>
struct Keys<PKeyShortCollection> {
    using K = short;
    // The suite's keys must fit a short; the largest it uses is 29999.
    static short make(int n) { return static_cast<short>(n); }
    static constexpr const char* name = "RedBlackTree<short>";
};
template <>
struct Keys<PKeyStringCollection> {
    using K = TQString;
    static TQString make(int n) {
        char text[16];
        // Five digits keep the order right for numbers from 0 to 99999.
        snprintf(text, sizeof(text), "k%05d", n);
        return TQString(text);
    }
    static constexpr const char* name = "RedBlackTree<class TQString>";
};

// The deleter is a plain function; it records what it was given.
std::vector<void*> g_deleted;
// The list is global because a plain function has no other place to record to. Tests outside the
// fixture have to clear it themselves.
void recordDeletion(void* element) {
    g_deleted.push_back(element);
}

void* element(int n) {
    // Made-up addresses: they are compared, not dereferenced.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + n));
}

// The error id must be 0 even though the texts carry a message number. An exception of another
// type is not caught here and fails the test by itself.
template <class F>
void expectUsageError(F&& call, const char* text, const std::string& function) {
    try {
        call();
        ADD_FAILURE() << "no exception from " << function;
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 0u) << function;
        EXPECT_STREQ(e.text(0), text) << function;
        EXPECT_EQ(std::string(e.locationAtIndex(0)->functionName()), function);
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "common/pkeycollection_imp");
    }
}

const char* const kInvalidCursor = "PAV0304A: Invalid cursor ";

template <class C>
class KeyedCollection : public ::testing::Test {
protected:
    using K = typename Keys<C>::K;
    using Inspector = RedBlackTreeInspector<K>;
    static K key(int n) { return Keys<C>::make(n); }
    // For example, "::add" on the long collection gives "RedBlackTree<long>::add".
    static std::string where(const char* method) { return std::string(Keys<C>::name) + method; }

    void SetUp() override { g_deleted.clear(); }

    void fill(C& tree, std::initializer_list<int> keys) {
        // Key k is paired with element(k), which the lookups rely on. A failed assertion leaves
        // only this helper, not the calling test.
        for (int k : keys) ASSERT_EQ(tree.add(element(k), key(k)), 1);
    }
    std::vector<K> walk(C& tree) {
        std::vector<K> keys;
        typename C::Cursor cursor(tree);
        // Both calls return 0 when there is nothing to stand on, so an empty tree gives an empty
        // list.
        for (int more = cursor.setToFirst(); more; more = cursor.setToNext())
            keys.push_back(tree.keyAt(cursor));
        return keys;
    }
};

using Collections = ::testing::Types<PKeyLongCollection, PKeyShortCollection, PKeyStringCollection>;
TYPED_TEST_SUITE(KeyedCollection, Collections);

TYPED_TEST(KeyedCollection, NewTreeIsEmpty) {
    TypeParam tree;
    EXPECT_EQ(tree.numberOfElements(), 0);
    EXPECT_EQ(tree.isEmpty(), 1);
    // A key that is absent is an ordinary answer, null or 0, and raises nothing. Replacing does
    // not insert the element either.
    EXPECT_EQ(tree.elementWithKey(this->key(1)), nullptr);
    EXPECT_EQ(tree.removeElementWithKey(this->key(1)), 0);
    EXPECT_EQ(tree.replaceElementWithKey(element(1), this->key(1)), 0);
    typename TypeParam::Cursor cursor(tree);
    EXPECT_EQ(cursor.setToFirst(), 0);
    EXPECT_EQ(cursor.isValid(), 0);
    EXPECT_EQ(tree.locateElementWithKey(this->key(1), cursor), 0);
}

TYPED_TEST(KeyedCollection, AscendingInsertsWalkInOrderAndStayBalanced) {
    TypeParam tree;
    // Rising keys would turn a tree without rebalancing into a chain of seven nodes, which the
    // black height check would refuse.
    this->fill(tree, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(TestFixture::Inspector::check(tree), "");
    EXPECT_EQ(tree.numberOfElements(), 7);
    EXPECT_EQ(tree.isEmpty(), 0);

    typename TypeParam::Cursor cursor(tree);
    ASSERT_EQ(cursor.setToFirst(), 1);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(tree.keyAt(cursor) == this->key(k)) << k;
        EXPECT_EQ(cursor.element(), element(k));
        EXPECT_EQ(tree.elementAt(cursor), element(k));
        // The step off the last key returns 0 and leaves the cursor invalid; only a further step
        // from there raises.
        EXPECT_EQ(cursor.setToNext(), k < 7 ? 1 : 0);
    }
    EXPECT_EQ(cursor.isValid(), 0);
    expectUsageError([&] { cursor.setToNext(); }, kInvalidCursor,
                           this->where("::Cursor::setToNext"));
}

TYPED_TEST(KeyedCollection, LookupsFindEveryKeyAndOnlyThose) {
    TypeParam tree;
    this->fill(tree, {40, 20, 60, 10, 30, 50, 70});
    // Multiples of ten are present and the fives between them are not, so the misses fall below
    // the smallest key, between neighbours and above the largest.
    for (int k = 5; k <= 75; k += 5) {
        bool present = k % 10 == 0;
        EXPECT_EQ(tree.elementWithKey(this->key(k)), present ? element(k) : nullptr) << k;
        typename TypeParam::Cursor cursor(tree);
        EXPECT_EQ(tree.locateElementWithKey(this->key(k), cursor), present ? 1 : 0) << k;
        EXPECT_EQ(cursor.isValid(), present ? 1 : 0);
        if (present) {
            EXPECT_TRUE(tree.keyAt(cursor) == this->key(k));
        }
    }
}

TYPED_TEST(KeyedCollection, DuplicateKeyRaisesAndChangesNothing) {
    TypeParam tree;
    this->fill(tree, {1, 2, 3});
    typename TypeParam::Cursor cursor(tree);
    // The cursor is set before the failing add. That it stays valid shows that a refused duplicate
    // does not invalidate cursors.
    tree.locateElementWithKey(this->key(2), cursor);
    expectUsageError([&] { tree.add(element(99), this->key(2)); },
                           "PAV0306A: Object is not unique : ", this->where("::add"));
    EXPECT_EQ(tree.numberOfElements(), 3);
    EXPECT_EQ(tree.elementWithKey(this->key(2)), element(2));
    ASSERT_EQ(cursor.isValid(), 1);
    EXPECT_TRUE(tree.keyAt(cursor) == this->key(2));
}

TYPED_TEST(KeyedCollection, ChangesOfShapeInvalidateEveryCursorReplacementsDoNot) {
    TypeParam tree;
    this->fill(tree, {1, 2, 3, 4});
    typename TypeParam::Cursor a(tree), b(tree);
    // Each change of shape invalidates both cursors, so they are set again before the next
    // operation is tried.
    auto place = [&] {
        tree.locateElementWithKey(this->key(3), a);
        b.setToFirst();
    };
    place();
    tree.updateAt(a, element(33));
    tree.replaceElementWithKey(element(44), this->key(4));
    // The sum is 2 only if both cursors survived the two replacements.
    EXPECT_EQ(a.isValid() + b.isValid(), 2);
    EXPECT_EQ(a.element(), element(33));

    place();
    tree.add(element(5), this->key(5));
    EXPECT_EQ(a.isValid() + b.isValid(), 0) << "add";
    place();
    tree.removeElementWithKey(this->key(5));
    EXPECT_EQ(a.isValid() + b.isValid(), 0) << "removeElementWithKey";
    place();
    // Returns the element stored by updateAt further up, not the one the key was added with.
    EXPECT_EQ(tree.removeAt(a), element(33));
    EXPECT_EQ(a.isValid() + b.isValid(), 0) << "removeAt";
    // Only b is set here: key 3 has just been removed, so a could no longer be placed on it.
    b.setToFirst();
    tree.removeAll();
    EXPECT_EQ(b.isValid(), 0) << "removeAll";
    EXPECT_EQ(tree.numberOfElements(), 0);
    EXPECT_EQ(b.setToFirst(), 0);
}

TYPED_TEST(KeyedCollection, InvalidCursorOperationsRaise304) {
    TypeParam tree;
    this->fill(tree, {1});
    // A new cursor stands on no element until it is placed.
    typename TypeParam::Cursor cursor(tree);
    expectUsageError([&] { cursor.element(); }, kInvalidCursor, this->where("::Cursor::element"));
    // The reported function is the cursor's own element method, whereas the other tree calls
    // report themselves.
    expectUsageError([&] { tree.elementAt(cursor); }, kInvalidCursor,
                           this->where("::Cursor::element"));
    expectUsageError([&] { tree.keyAt(cursor); }, kInvalidCursor, this->where("::keyAt"));
    expectUsageError([&] { tree.updateAt(cursor, element(2)); }, kInvalidCursor,
                           this->where("::updateAt"));
    expectUsageError([&] { tree.removeAt(cursor); }, kInvalidCursor, this->where("::removeAt"));
    EXPECT_EQ(tree.numberOfElements(), 1);
    EXPECT_EQ(tree.elementWithKey(this->key(1)), element(1));
}

TYPED_TEST(KeyedCollection, ParameterErrorsRaise303) {
    const char* invalid = "PAV0303A: Invalid parameter ";
    // A tree with both constructor arguments 0 is refused.
    expectUsageError([] { TypeParam tree(0, 0); }, invalid, this->where("::__ctor"));
    TypeParam tree(100, 1);
    // An option that deletes needs a deleter; option 0 takes a null one, as the next call shows.
    expectUsageError([&] { tree.setDeleteOption(1, nullptr); }, invalid,
                           this->where("::setDeleteOption"));
    tree.setDeleteOption(0, nullptr);
    // The refused option changed nothing: removal still leaves elements alone.
    this->fill(tree, {1});
    tree.removeElementWithKey(this->key(1));
    EXPECT_TRUE(g_deleted.empty());
}

// Which operations hand elements to the deleter under each option.
TYPED_TEST(KeyedCollection, DeleteOptionsDecideWhoReachesTheDeleter) {
    struct Case {
        int option;
        bool onUpdateAt, onReplace, onRemove;
    };
    // The option acts as two bits: 1 covers replaceElementWithKey and the removals, 2 covers
    // updateAt, and 3 is both.
    const Case cases[] = {
        {0, false, false, false}, {1, false, true, true}, {2, true, false, false}, {3, true, true, true}};
    for (const Case& c : cases) {
        g_deleted.clear();
        std::vector<void*> want;
        {
            TypeParam tree;
            tree.setDeleteOption(c.option, recordDeletion);
            this->fill(tree, {1, 2, 3, 4, 5, 6});
            // Declared after the tree, so it is destroyed first, while the tree it is registered
            // with still exists.
            typename TypeParam::Cursor cursor(tree);
            tree.locateElementWithKey(this->key(1), cursor);
            tree.updateAt(cursor, element(11));
            if (c.onUpdateAt) want.push_back(element(1));
            tree.replaceElementWithKey(element(12), this->key(2));
            if (c.onReplace) want.push_back(element(2));
            tree.removeElementWithKey(this->key(3));
            if (c.onRemove) want.push_back(element(3));
            tree.locateElementWithKey(this->key(4), cursor);
            // The element is returned under every option. With 1 and 3 the deleter has already had
            // it, so a caller must not use the pointer after a deleter that frees.
            EXPECT_EQ(tree.removeAt(cursor), element(4));
            if (c.onRemove) want.push_back(element(4));
            EXPECT_EQ(g_deleted, want) << "option " << c.option;
            // Cleared just before the block ends, so that the list holds only what destruction
            // hands over.
            g_deleted.clear();
        }
        // Destruction drops what is left: 1, 2, 5 and 6 (in some order).
        std::vector<void*> left = {element(11), element(12), element(5), element(6)};
        std::sort(g_deleted.begin(), g_deleted.end());
        std::sort(left.begin(), left.end());
        // Destruction follows the removal bit, so option 2 hands over nothing here.
        EXPECT_EQ(g_deleted, c.onRemove ? left : std::vector<void*>()) << "option " << c.option;
    }
}

TYPED_TEST(KeyedCollection, RemovingANodeWithTwoChildrenKeepsEveryOtherPair) {
    TypeParam tree;
    tree.setDeleteOption(1, recordDeletion);
    // Key 40 in turn has the children 35 and 45, so a neighbour from deeper down has to take the
    // place of 30.
    this->fill(tree, {50, 30, 70, 20, 40, 60, 80, 35, 45});
    ASSERT_EQ(tree.removeElementWithKey(this->key(30)), 1);  // children 20 and 40
    ASSERT_EQ(tree.removeElementWithKey(this->key(50)), 1);  // the root
    // The deleter must get the elements of the removed keys, not those of the neighbours that took
    // their places.
    EXPECT_EQ(g_deleted, (std::vector<void*>{element(30), element(50)}));
    EXPECT_EQ(TestFixture::Inspector::check(tree), "");
    for (int k : {20, 35, 40, 45, 60, 70, 80}) EXPECT_EQ(tree.elementWithKey(this->key(k)), element(k)) << k;
    EXPECT_EQ(this->walk(tree).size(), 7u);
    // With the option off, the end of the tree hands none of the seven remaining elements to the
    // deleter.
    tree.setDeleteOption(0, nullptr);
}

TYPED_TEST(KeyedCollection, CursorTableGrowsByFiveAndEmptiesInAnyOrder) {
    TypeParam tree;
    using Cursor = typename TypeParam::Cursor;
    EXPECT_EQ(TestFixture::Inspector::cursorCapacity(tree), 0u);
    // Held by pointer so that single cursors can be destroyed in an order other than that of their
    // creation.
    std::vector<std::unique_ptr<Cursor>> cursors;
    for (int i = 0; i < 6; ++i) cursors.emplace_back(new Cursor(tree));
    EXPECT_EQ(TestFixture::Inspector::cursorCount(tree), 6u);
    // The first five cursors fill the first step of the table and the sixth brings the second: 5 +
    // 5 = 10.
    EXPECT_EQ(TestFixture::Inspector::cursorCapacity(tree), 10u);
    // Every registered cursor is still reached by invalidation.
    this->fill(tree, {1});
    // The cursors must be valid beforehand, or the later loss of validity would prove nothing.
    for (auto& c : cursors) c->setToFirst();
    // Takes one from the middle, the first and the last; the table must still reach 1, 2 and 4
    // when the next insert invalidates.
    for (int i : {3, 0, 5}) cursors[i].reset();
    this->fill(tree, {2});
    for (int i : {1, 2, 4}) EXPECT_EQ(cursors[i]->isValid(), 0) << i;
    cursors.clear();
    EXPECT_EQ(TestFixture::Inspector::cursorCount(tree), 0u);
    // The table keeps its capacity after the last cursor has gone.
    EXPECT_EQ(TestFixture::Inspector::cursorCapacity(tree), 10u);
}

}  // namespace

TEST(PKeyStringCollection, KeysOrderByUnsignedBytes) {
    PKeyStringCollection tree;
    // The byte \xe9 counts as 233 and sorts after "b"; as a signed char it would be negative and
    // come before the letters. In "a b" the blank is smaller than the "b" of "ab".
    const char* keys[] = {"b", "B", "a", "ab", "", "\xe9", "a b"};
    for (const char* k : keys) tree.add(const_cast<char*>(k), k);
    std::vector<std::string> order;
    PKeyStringCollection::Cursor cursor(tree);
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext())
        order.push_back(static_cast<const char*>(tree.keyAt(cursor)));
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "a b", "ab", "b", "\xe9"}));
    // Keys are copies: the caller's text may change afterwards.
    char mutableKey[] = "zz";
    // A null element is accepted; only the key has to be unique.
    tree.add(nullptr, mutableKey);
    mutableKey[0] = 'y';
    EXPECT_EQ(tree.locateElementWithKey("zz", cursor), 1);
}

// Keys that agree in their first eight bytes are told apart by the rest,
// and a key that ends within those bytes sorts before its longer kin.
TEST(PKeyStringCollection, KeysSharingTheirFirstEightBytesOrderAndFindByTheRest) {
    // "abcdefgh" fills the eight bytes exactly, "abcdefg" ends one short, and "abcdefgA" and
    // "abcdefg\xff" differ in the eighth byte. The others are equal there and differ only after
    // it.
    const std::vector<std::string> keys = {"abcdefgh", "abcdefg", "abcdefghi", "abcdefgh\xe9", "abcdefgA",
                                           "abcdefgha", "abcdefgh\x01", "abcdefg\xff", "abcdefghz0123456789"};
    PKeyStringCollection tree;
    for (const auto& k : keys) tree.add(const_cast<char*>(k.c_str()), k.c_str());
    std::vector<std::string> order;
    PKeyStringCollection::Cursor cursor(tree);
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext())
        order.push_back(static_cast<const char*>(tree.keyAt(cursor)));
    std::vector<std::string> sorted = keys;
    // strcmp compares bytes as unsigned values, which makes it the reference for the tree's order.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(order, sorted);
    // This compares addresses: the stored element is the text pointer of the same string in keys,
    // which does not change while the test runs.
    for (const auto& k : keys) EXPECT_EQ(tree.elementWithKey(k.c_str()), k.c_str()) << k;
    // The misses cover a text shorter than all keys, one that differs in the eighth byte, and some
    // that agree on all eight and fail on the rest.
    for (const char* missing : {"abcdef", "abcdefgi", "abcdefghj", "abcdefgh\xea", "abcdefghz012345678"})
        EXPECT_EQ(tree.elementWithKey(missing), nullptr) << missing;
}

// A null text is searched for as the empty key, which is what a key made
// from it holds.
TEST(PKeyStringCollection, NullTextFindsTheEmptyKey) {
    PKeyStringCollection tree;
    int empty = 0, other = 0;
    tree.add(&other, "a");
    const char* none = nullptr;
    // Before the empty key is added a null text finds nothing, although the tree has a node to
    // compare it with.
    EXPECT_EQ(tree.elementWithKey(none), nullptr);
    tree.add(&empty, "");
    EXPECT_EQ(tree.elementWithKey(none), &empty);
    EXPECT_EQ(tree.elementWithKey(TQString(none)), &empty);
}

TEST(PKeyShortCollection, KeysCompareAsSignedNumbers) {
    PKeyShortCollection tree;
    // As unsigned numbers -1 and -32768 would sort behind 32767. The two limits also catch a
    // comparison that subtracts within a short and wraps.
    for (short k : {0, -1, 32767, -32768, 1}) tree.add(nullptr, k);
    std::vector<short> order;
    PKeyShortCollection::Cursor cursor(tree);
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext()) order.push_back(tree.keyAt(cursor));
    EXPECT_EQ(order, (std::vector<short>{-32768, -1, 0, 1, 32767}));
}

// Random inserts and removes against std::map as the model; the colour
// rules are checked along the way and at the end.
TEST(PKeyLongCollection, RandomInsertsAndRemovesKeepTheRules) {
    PKeyLongCollection tree;
    std::map<long, void*> model;
    // A fixed seed makes a failure repeat on the next run.
    std::mt19937 random(8171);
    // The range of 100001 keys is about as large as the number of operations, so duplicates on
    // insert and misses on removal both come up.
    std::uniform_int_distribution<long> keys(-50000, 50000);
    const int operations = 100000;
    for (int i = 0; i < operations; ++i) {
        long k = keys(random);
        // Slightly more inserts than removals, so the tree keeps growing while it is being
        // reshaped.
        bool insert = random() % 100 < 55;
        if (insert) {
            // The element comes from the operation number, so a key removed and added again
            // carries a new element and an outdated one would be noticed.
            void* e = element(static_cast<int>(i));
            if (model.count(k)) {
                EXPECT_THROW(tree.add(e, k), TQUsageError);
            } else {
                ASSERT_EQ(tree.add(e, k), 1);
                model[k] = e;
            }
        } else {
            // The model's erase returns how many entries it dropped, 0 or 1, which is just what
            // the tree should answer.
            ASSERT_EQ(tree.removeElementWithKey(k), model.erase(k) ? 1 : 0) << k;
        }
        // A check visits every node, so it runs once in 5000 operations, 20 times in all.
        if (i % 5000 == 0) {
            ASSERT_EQ(RedBlackTreeInspector<long>::check(tree), "") << "after " << i;
        }
    }
    ASSERT_EQ(RedBlackTreeInspector<long>::check(tree), "");
    ASSERT_EQ(tree.numberOfElements(), static_cast<long>(model.size()));

    PKeyLongCollection::Cursor cursor(tree);
    auto it = model.begin();
    for (int more = cursor.setToFirst(); more; more = cursor.setToNext(), ++it) {
        // Tested before the iterator is used, in case the tree holds more keys than the model.
        ASSERT_NE(it, model.end());
        ASSERT_EQ(tree.keyAt(cursor), it->first);
        ASSERT_EQ(cursor.element(), it->second);
    }
    // Catches the opposite case, a walk that ends before the model does.
    EXPECT_EQ(it, model.end());

    // Drain in random order, checking as the tree shrinks to nothing.
    std::vector<long> left;
    for (auto& entry : model) left.push_back(entry.first);
    std::shuffle(left.begin(), left.end(), random);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(tree.removeElementWithKey(left[i]), 1);
        // Each of the last 49 removals is checked, since in a tiny tree nearly every step touches
        // the root or its children.
        if (i % 2000 == 0 || left.size() - i < 50) {
            ASSERT_EQ(RedBlackTreeInspector<long>::check(tree), "") << "drain " << i;
        }
    }
    EXPECT_EQ(tree.isEmpty(), 1);
}

TEST(PKeyStringCollection, RandomInsertsAndRemovesKeepTheRules) {
    PKeyStringCollection tree;
    std::map<std::string, void*> model;
    std::mt19937 random(1150);
    for (int i = 0; i < 20000; ++i) {
        // Lengths around the inline limit of the string, so both storages meet.
        std::string k(random() % 24, 'a');
        // Three letters only, so many keys share long beginnings and the short ones come up again,
        // giving removals something to hit.
        for (char& c : k) c = static_cast<char>('a' + random() % 3);
        if (random() % 2) {
            if (!model.count(k)) {
                tree.add(element(i), k.c_str());
                model[k] = element(i);
            }
        } else {
            ASSERT_EQ(tree.removeElementWithKey(k.c_str()), model.erase(k) ? 1 : 0);
        }
    }
    ASSERT_EQ(RedBlackTreeInspector<TQString>::check(tree), "");
    for (auto& [k, e] : model) ASSERT_EQ(tree.elementWithKey(k.c_str()), e) << k;
}

// Trees emptied every way, by removeAll and one key at a time, in sizes
// from a few nodes to several megabytes of them, build again to the same
// content: an emptied tree holds no stale node nor room it still counts on.
TYPED_TEST(KeyedCollection, EmptiedTreesBuildAgainAtEverySize) {
    using C = TypeParam;
    // The largest size still gives keys that fit a short.
    for (int size : {1, 7, 300, 30000}) {
        C tree;
        std::vector<int> order(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i) order[static_cast<size_t>(i)] = i;
        std::mt19937 random(static_cast<unsigned>(size));
        for (int round = 0; round < 3; ++round) {
            std::shuffle(order.begin(), order.end(), random);
            for (int k : order) ASSERT_EQ(tree.add(element(k), this->key(k)), 1) << size;
            ASSERT_EQ(TestFixture::Inspector::check(tree), "") << size << " round " << round;
            ASSERT_EQ(tree.numberOfElements(), size);
            for (int k : order) ASSERT_EQ(tree.elementWithKey(this->key(k)), element(k)) << size;
            // Round 1 empties the tree key by key, in a new random order; rounds 0 and 2 use
            // removeAll. The same tree is refilled after both ways.
            if (round == 1) {
                std::shuffle(order.begin(), order.end(), random);
                for (int k : order) ASSERT_EQ(tree.removeElementWithKey(this->key(k)), 1) << size;
            } else {
                tree.removeAll();
            }
            EXPECT_EQ(tree.isEmpty(), 1) << size;
            EXPECT_EQ(tree.elementWithKey(this->key(order[0])), nullptr) << size;
        }
    }
}

// Long string keys live outside the string: removal, removeAll and the
// tree's end each release them, and the deleter sees every element once
// whichever way the nodes go.
TEST(PKeyStringCollection, LongKeysAndDeletersMeetEveryWayOfEmptying) {
    // Way 0 removes every second key and leaves 250 to the tree's end, way 1 calls removeAll, and
    // way 2 leaves all 500 to the destructor.
    for (int way = 0; way < 3; ++way) {
        g_deleted.clear();
        {
            PKeyStringCollection tree;
            tree.setDeleteOption(1, recordDeletion);
            for (int i = 0; i < 500; ++i) {
                char text[64];
                // The keys are 40 bytes long and equal up to the number at their end, so comparing
                // their first eight bytes never decides between them.
                snprintf(text, sizeof(text), "a key well beyond the inline bytes %05d", i);
                tree.add(element(i), text);
            }
            if (way == 0) {
                for (int i = 0; i < 500; i += 2) {
                    char text[64];
                    snprintf(text, sizeof(text), "a key well beyond the inline bytes %05d", i);
                    ASSERT_EQ(tree.removeElementWithKey(text), 1);
                }
                ASSERT_EQ(RedBlackTreeInspector<TQString>::check(tree), "");
            }
            if (way == 1) tree.removeAll();
        }
        // Sorted after the block, when the destructor has run, because ways 0 and 2 depend on it
        // and the order of deletion is not fixed.
        std::sort(g_deleted.begin(), g_deleted.end());
        ASSERT_EQ(g_deleted.size(), 500u) << "way " << way;
        // After sorting, position i must hold element(i), so an element handed over twice or left
        // out shows up even when the total is right.
        for (int i = 0; i < 500; ++i) EXPECT_EQ(g_deleted[static_cast<size_t>(i)], element(i)) << "way " << way;
    }
}
