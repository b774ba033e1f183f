#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "PClsEnv.h"
#include "PNodePool.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQString.h"

// The system's ordered map: unique keys to untyped element pointers, kept as
// a red-black tree so that lookup, insertion and removal stay logarithmic.
// It is compiled into every library that uses it; the exported parts are the
// keyed collections built on it (PKeyCollection.h). A tree, its cursors and
// its elements belong to one thread at a time.
//
// The tree never touches its elements unless a delete option says so:
//   0  never;
//   1  an element leaving the tree (removeElementWithKey, removeAt,
//      removeAll, destruction) or replaced by replaceElementWithKey;
//   2  an element replaced by updateAt;
//   3  both.
// The two replacing operations answer to different options; callers choose
// their option by that, so it stays as it is.

// How each key type is passed and how exception locations name the tree.
template <class K>
struct RedBlackTreeKey;

template <>
struct RedBlackTreeKey<long> {
    using Arg = long;
    static constexpr const char* NAME = "RedBlackTree<long>";
};

template <>
struct RedBlackTreeKey<short> {
    using Arg = short;
    static constexpr const char* NAME = "RedBlackTree<short>";
};

// String keys order by unsigned bytes up to the first NUL, a proper prefix
// first, so "B" sorts before "a". They are passed by reference: a key copy
// per lookup would cost an allocation for every long key.
template <>
struct RedBlackTreeKey<TQString> {
    using Arg = const TQString&;
    static constexpr const char* NAME = "RedBlackTree<class TQString>";
};

template <class K>
class RedBlackTree {
public:
    using KeyArg = typename RedBlackTreeKey<K>::Arg;
    using Deleter = void (*)(void* element);

private:
    struct Node;

public:
    class Cursor;

    // `sizeHint` is kept for callers that read it back; nothing sizes by it.
    // `unique` must be non-zero: trees with duplicate keys do not exist.
    RedBlackTree(unsigned long sizeHint, int unique);
    // Every cursor of the tree must be destroyed before the tree.
    ~RedBlackTree();

    RedBlackTree(const RedBlackTree&) = delete;
    RedBlackTree& operator=(const RedBlackTree&) = delete;

    // Returns 1; a key already present raises 306 and changes nothing.
    int add(void* element, KeyArg key);
    void* elementWithKey(KeyArg key) const;
    // The same search for a C text (null reads as empty), which string keys
    // are compared as: no key object is built for it.
    void* elementWithKey(const char* text) const
        requires(!std::is_integral_v<K>);
    int locateElementWithKey(KeyArg key, Cursor& cursor) const;
    int replaceElementWithKey(void* element, KeyArg key);
    int removeElementWithKey(KeyArg key);
    long numberOfElements() const { return _count; }
    int isEmpty() const { return _count == 0 ? 1 : 0; }
    void setDeleteOption(int option, Deleter deleter);

    void* elementAt(const Cursor& cursor) const;
    K keyAt(const Cursor& cursor) const;
    void updateAt(const Cursor& cursor, void* element);
    // The element that was under the cursor; under options 1 and 3 it has
    // already gone to the deleter, so the result only identifies it.
    void* removeAt(const Cursor& cursor);
    void removeAll();

    // Walks the keys in ascending order. Registered with its tree for its
    // whole life: every insertion and removal invalidates it.
    class Cursor {
    public:
        explicit Cursor(const RedBlackTree& tree);
        ~Cursor();

        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        int setToFirst();
        int setToNext();
        void* element() const;
        int isValid() const { return _node != nullptr ? 1 : 0; }
        void invalidate() { _node = nullptr; }

    private:
        friend class RedBlackTree;

        const RedBlackTree* _tree;
        Node* _node;
    };

private:
    template <class>
    friend struct RedBlackTreeInspector;  // lets tests check the colour rules

    enum { RED = 0, BLACK = 1 };
    enum { CURSOR_TABLE_STEP = 5 };

    // A string key's first eight bytes, NUL-padded, as one big-endian
    // number: numbers order as the bytes do, so most steps of a search
    // compare two numbers held in the nodes and never reach the texts.
    struct NoPrefix {
        explicit NoPrefix(const K&) {}
    };
    struct Prefix {
        explicit Prefix(const char* text) : value(0) {
            for (int i = 0; i < 8 && text[i] != '\0'; ++i)
                value |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
        }
        uint64_t value;
    };
    using KeyPrefix = std::conditional_t<std::is_integral_v<K>, NoPrefix, Prefix>;

    // A search step reads the links and the key's first bytes: they lie
    // together at the front, within one cache line of the node, ahead of
    // the key object that a step seldom reaches.
    struct Node {
        Node* parent;
        Node* left;
        Node* right;
        [[no_unique_address]] KeyPrefix prefix;
        int colour;
        void* element;
        K key;
    };

    // What a search compares: the number itself, or a string key's C text.
    using SearchArg = std::conditional_t<std::is_integral_v<K>, K, const char*>;
    static SearchArg _searchKey(KeyArg key) {
        if constexpr (std::is_integral_v<K>) return key;
        else return static_cast<const char*>(key);
    }

    static int _compare(SearchArg a, const KeyPrefix& aPrefix, const Node* node) {
        if constexpr (std::is_integral_v<K>) {
            (void)aPrefix;
            const K& b = node->key;
            return a < b ? -1 : (b < a ? 1 : 0);
        } else {
            if (aPrefix.value != node->prefix.value) return aPrefix.value < node->prefix.value ? -1 : 1;
            // The same eight bytes: a NUL among them ended both keys.
            if ((aPrefix.value & 0xFF) == 0) return 0;
            return std::strcmp(a + 8, static_cast<const char*>(node->key) + 8);
        }
    }
    // Whether the node's key orders before the key; a string key's texts
    // are read only where their first eight bytes agree.
    static bool _isBelow(const Node* node, SearchArg key, const KeyPrefix& prefix) {
        if constexpr (std::is_integral_v<K>) {
            (void)prefix;
            return node->key < key;
        } else {
            if (__builtin_expect(node->prefix.value != prefix.value, 1)) return node->prefix.value < prefix.value;
            return (prefix.value & 0xFF) != 0 &&
                   std::strcmp(static_cast<const char*>(node->key) + 8, key + 8) < 0;
        }
    }
    static Node* _pick(uintptr_t mask, Node* ifSet, Node* ifClear) {
        return reinterpret_cast<Node*>((reinterpret_cast<uintptr_t>(ifSet) & mask) |
                                       (reinterpret_cast<uintptr_t>(ifClear) & ~mask));
    }
    static bool _isBlack(const Node* node) { return node == nullptr || node->colour == BLACK; }
    bool _dropsOnRemove() const { return _deleteOption == 1 || _deleteOption == 3; }

    Node* _find(SearchArg key) const;
    // The balancing is written once for a node on its parent's left
    // (`Left`) and mirrored for the right, chosen as it is compiled.
    template <bool Left>
    static Node*& _child(Node* node) {
        if constexpr (Left) return node->left;
        else return node->right;
    }
    // Turns `x` down to its `Left` side, its child on the other side up.
    template <bool Left>
    void _rotate(Node* x);
    void _replaceInParent(Node* node, Node* replacement);
    void _insertFixup(Node* node);
    // One step of the insert fixup with `parent` on the `Left` of `grand`:
    // true when the red violation moved up to `node` and the walk goes on.
    // The steps are inlined into their loops as the mirrored code was.
    template <bool Left>
    [[gnu::always_inline]] inline bool _insertStep(Node*& node, Node* parent, Node* grand);
    void _remove(Node* node);
    void _unlink(Node* node);
    void _removeFixup(Node* x, Node* parent);
    // One step of the removal fixup with `x` on the `Left` of `parent`.
    template <bool Left>
    [[gnu::always_inline]] inline void _removeStep(Node*& x, Node*& parent);
    void _invalidateCursors() const;
    void _register(Cursor* cursor) const;
    void _unregister(Cursor* cursor) const;

    // A misuse of the tree, for the caller to throw: the bare catalogue
    // text under error id 0, located at the tree's name and `method` on
    // the caller's line.
    __attribute__((noinline, cold)) static TQUsageError _misuse(int messageId, const char* method,
                                                                PSourceLocation at = PSourceLocation::current());

    Node* _newNode(Node* parent, const KeyPrefix& prefix, void* element, KeyArg key);
    void _dropNode(Node* node);

    Node* _root;
    long _count;
    unsigned long _sizeHint;
    // Cursors register on const trees too, so the table is not part of the
    // tree's value.
    mutable unsigned long _cursorCount;
    mutable unsigned long _cursorCapacity;
    mutable Cursor** _cursors;
    int _deleteOption;
    Deleter _deleter;
    // The nodes, side by side in the order they were added: a tree larger
    // than the caches is walked over far fewer pages than heap blocks would
    // take.
    PNodePool _nodes;
};

// ---------------------------------------------------------------------------

template <class K>
TQUsageError RedBlackTree<K>::_misuse(int messageId, const char* method, PSourceLocation at) {
    const TQString function = TQString(RedBlackTreeKey<K>::NAME) + method;
    return vloPrepared<TQUsageError>(PClsEnv::gantryMsg(messageId), 0, PThrowSite{function, at.line()});
}

template <class K>
RedBlackTree<K>::RedBlackTree(unsigned long sizeHint, int unique)
    : _root(nullptr),
      _count(0),
      _sizeHint(sizeHint),
      _cursorCount(0),
      _cursorCapacity(0),
      _cursors(nullptr),
      _deleteOption(0),
      _deleter(nullptr),
      _nodes(sizeof(Node)) {
    if (unique == 0) throw _misuse(303, "::__ctor");
}

template <class K>
RedBlackTree<K>::~RedBlackTree() {
    removeAll();
    delete[] _cursors;
}

template <class K>
typename RedBlackTree<K>::Node* RedBlackTree<K>::_find(SearchArg key) const {
    const KeyPrefix prefix(key);
    // The lowest node not below the key, then one comparison with it: the
    // way down takes no branch on the comparisons, which the processor
    // could not foretell for keys asked in no particular order.
    Node* atLeast = nullptr;
    for (Node* node = _root; node != nullptr;) {
        // Without branches the processor has no guess of the next node to
        // load, so a tree larger than the caches would wait for each step's
        // node in turn: both children are asked for while this one is
        // compared. A prefetch of a missing child is a no-op.
        __builtin_prefetch(node->left);
        __builtin_prefetch(node->right);
        // All ones when the node is below the key: the choices are masks,
        // which the compiler cannot turn back into branches.
        const uintptr_t below = -static_cast<uintptr_t>(_isBelow(node, key, prefix));
        atLeast = _pick(below, atLeast, node);
        node = _pick(below, node->right, node->left);
    }
    return atLeast != nullptr && _compare(key, prefix, atLeast) == 0 ? atLeast : nullptr;
}

template <class K>
int RedBlackTree<K>::add(void* element, KeyArg key) {
    const KeyPrefix prefix(key);
    Node* parent = nullptr;
    Node** link = &_root;
    while (*link != nullptr) {
        parent = *link;
        int c = _compare(_searchKey(key), prefix, parent);
        if (c < 0)
            link = &parent->left;
        else if (c > 0)
            link = &parent->right;
        else
            throw _misuse(306, "::add");
    }
    Node* node = _newNode(parent, prefix, element, key);
    *link = node;
    ++_count;
    _insertFixup(node);
    _invalidateCursors();
    return 1;
}

template <class K>
void* RedBlackTree<K>::elementWithKey(KeyArg key) const {
    Node* node = _find(_searchKey(key));
    return node != nullptr ? node->element : nullptr;
}

template <class K>
void* RedBlackTree<K>::elementWithKey(const char* text) const
    requires(!std::is_integral_v<K>)
{
    // A null text stands for the empty one, as it does for a TQString.
    Node* node = _find(text != nullptr ? text : "");
    return node != nullptr ? node->element : nullptr;
}

template <class K>
int RedBlackTree<K>::locateElementWithKey(KeyArg key, Cursor& cursor) const {
    cursor._node = _find(_searchKey(key));
    return cursor._node != nullptr ? 1 : 0;
}

template <class K>
int RedBlackTree<K>::replaceElementWithKey(void* element, KeyArg key) {
    Node* node = _find(_searchKey(key));
    if (node == nullptr) return 0;
    if (_dropsOnRemove()) _deleter(node->element);
    node->element = element;
    return 1;
}

template <class K>
int RedBlackTree<K>::removeElementWithKey(KeyArg key) {
    Node* node = _find(_searchKey(key));
    if (node == nullptr) return 0;
    _remove(node);
    return 1;
}

template <class K>
void RedBlackTree<K>::_remove(Node* node) {
    _unlink(node);
    if (_dropsOnRemove()) _deleter(node->element);
    _dropNode(node);
    --_count;
    // The last node gone, its slabs go too.
    if (_count == 0) _nodes.releaseAll();
    _invalidateCursors();
}

template <class K>
typename RedBlackTree<K>::Node* RedBlackTree<K>::_newNode(Node* parent, const KeyPrefix& prefix,
                                                           void* element, KeyArg key) {
    void* room = _nodes.take();
    const int colour = parent == nullptr ? BLACK : RED;
    if constexpr (std::is_nothrow_copy_constructible_v<K>) {
        return new (room) Node{parent, nullptr, nullptr, prefix, colour, element, key};
    } else {
        // A key too long for its inline bytes may fail to copy.
        try {
            return new (room) Node{parent, nullptr, nullptr, prefix, colour, element, key};
        } catch (...) {
            _nodes.give(room);
            throw;
        }
    }
}

template <class K>
void RedBlackTree<K>::_dropNode(Node* node) {
    node->~Node();
    _nodes.give(node);
}

template <class K>
void RedBlackTree<K>::setDeleteOption(int option, Deleter deleter) {
    if (option != 0 && deleter == nullptr) throw _misuse(303, "::setDeleteOption");
    _deleteOption = option;
    _deleter = deleter;
}

template <class K>
void* RedBlackTree<K>::elementAt(const Cursor& cursor) const {
    if (cursor._node == nullptr) throw _misuse(304, "::Cursor::element");
    return cursor._node->element;
}

template <class K>
K RedBlackTree<K>::keyAt(const Cursor& cursor) const {
    if (cursor._node == nullptr) throw _misuse(304, "::keyAt");
    return cursor._node->key;
}

template <class K>
void RedBlackTree<K>::updateAt(const Cursor& cursor, void* element) {
    if (cursor._node == nullptr) throw _misuse(304, "::updateAt");
    if (_deleteOption == 2 || _deleteOption == 3) _deleter(cursor._node->element);
    cursor._node->element = element;
}

template <class K>
void* RedBlackTree<K>::removeAt(const Cursor& cursor) {
    if (cursor._node == nullptr) throw _misuse(304, "::removeAt");
    void* element = cursor._node->element;
    // The cursor's node is the key's node in its own tree; a cursor of
    // another tree names its key only.
    if (cursor._tree == this)
        _remove(cursor._node);
    else
        removeElementWithKey(cursor._node->key);
    return element;
}

template <class K>
void RedBlackTree<K>::removeAll() {
    // Nothing to hand to a deleter and nothing to destroy: the slabs go
    // back at once, without visiting a node.
    if (std::is_trivially_destructible_v<K> && !_dropsOnRemove()) {
        _nodes.releaseAll();
        _invalidateCursors();
        _root = nullptr;
        _count = 0;
        return;
    }
    // Post-order without recursion or extra memory: descend preferring the
    // right subtree, free a node once both its subtrees are gone.
    Node* node = _root;
    while (node != nullptr) {
        if (node->right != nullptr) {
            node = node->right;
        } else if (node->left != nullptr) {
            node = node->left;
        } else {
            Node* parent = node->parent;
            if (parent != nullptr) (parent->right == node ? parent->right : parent->left) = nullptr;
            if (_dropsOnRemove()) _deleter(node->element);
            node->~Node();
            node = parent;
        }
    }
    _nodes.releaseAll();
    _invalidateCursors();
    _root = nullptr;
    _count = 0;
}

// --- balancing --------------------------------------------------------------

template <class K>
void RedBlackTree<K>::_replaceInParent(Node* node, Node* replacement) {
    Node* parent = node->parent;
    if (replacement != nullptr) replacement->parent = parent;
    if (parent == nullptr)
        _root = replacement;
    else if (parent->left == node)
        parent->left = replacement;
    else
        parent->right = replacement;
}

template <class K>
template <bool Left>
void RedBlackTree<K>::_rotate(Node* x) {
    Node* y = _child<!Left>(x);
    _child<!Left>(x) = _child<Left>(y);
    if (_child<Left>(y) != nullptr) _child<Left>(y)->parent = x;
    _replaceInParent(x, y);
    _child<Left>(y) = x;
    x->parent = y;
}

template <class K>
template <bool Left>
bool RedBlackTree<K>::_insertStep(Node*& node, Node* parent, Node* grand) {
    Node* uncle = _child<!Left>(grand);
    if (!_isBlack(uncle)) {
        parent->colour = BLACK;
        uncle->colour = BLACK;
        grand->colour = RED;
        node = grand;
        return true;
    }
    if (node == _child<!Left>(parent)) {
        _rotate<Left>(parent);
        node = parent;
        parent = node->parent;
    }
    parent->colour = BLACK;
    grand->colour = RED;
    _rotate<!Left>(grand);
    return false;
}

template <class K>
void RedBlackTree<K>::_insertFixup(Node* node) {
    while (node->parent != nullptr && node->parent->colour == RED &&
           node->parent->parent != nullptr) {
        Node* parent = node->parent;
        Node* grand = parent->parent;
        const bool goesOn = parent == grand->left ? _insertStep<true>(node, parent, grand)
                                                  : _insertStep<false>(node, parent, grand);
        if (!goesOn) break;
    }
    _root->colour = BLACK;
}

// Takes `node` out of the tree and restores the colour rules. A node with two
// children trades places (links and colour) with its in-order predecessor
// first: the resulting tree is the one that moving the predecessor's key and
// element into `node` would give, without copying a key.
template <class K>
void RedBlackTree<K>::_unlink(Node* node) {
    Node* child;
    Node* childParent;
    int removedColour;
    if (node->left != nullptr && node->right != nullptr) {
        Node* pred = node->left;
        while (pred->right != nullptr) pred = pred->right;
        child = pred->left;
        if (pred == node->left) {
            childParent = pred;
        } else {
            childParent = pred->parent;
            childParent->right = child;
            if (child != nullptr) child->parent = childParent;
            pred->left = node->left;
            node->left->parent = pred;
        }
        pred->right = node->right;
        node->right->parent = pred;
        _replaceInParent(node, pred);
        removedColour = pred->colour;
        pred->colour = node->colour;
    } else {
        child = node->left != nullptr ? node->left : node->right;
        childParent = node->parent;
        _replaceInParent(node, child);
        removedColour = node->colour;
    }
    if (removedColour == BLACK) _removeFixup(child, childParent);
}

// `x` (possibly missing, then counting as black) carries an extra black;
// `parent` is its parent.
template <class K>
void RedBlackTree<K>::_removeFixup(Node* x, Node* parent) {
    while (x != _root && _isBlack(x)) {
        if (x == parent->left)
            _removeStep<true>(x, parent);
        else
            _removeStep<false>(x, parent);
    }
    if (x != nullptr) x->colour = BLACK;
}

template <class K>
template <bool Left>
void RedBlackTree<K>::_removeStep(Node*& x, Node*& parent) {
    Node* w = _child<!Left>(parent);
    if (w->colour == RED) {
        w->colour = BLACK;
        parent->colour = RED;
        _rotate<Left>(parent);
        w = _child<!Left>(parent);
    }
    if (_isBlack(w->left) && _isBlack(w->right)) {
        w->colour = RED;
        x = parent;
        parent = x->parent;
        return;
    }
    if (_isBlack(_child<!Left>(w))) {
        _child<Left>(w)->colour = BLACK;
        w->colour = RED;
        _rotate<!Left>(w);
        w = _child<!Left>(parent);
    }
    w->colour = parent->colour;
    parent->colour = BLACK;
    _child<!Left>(w)->colour = BLACK;
    _rotate<Left>(parent);
    x = _root;
}

// --- cursor table -----------------------------------------------------------

template <class K>
void RedBlackTree<K>::_invalidateCursors() const {
    for (unsigned long i = 0; i < _cursorCount; ++i) _cursors[i]->_node = nullptr;
}

template <class K>
void RedBlackTree<K>::_register(Cursor* cursor) const {
    if (_cursorCount == _cursorCapacity) {
        unsigned long capacity = _cursorCapacity + CURSOR_TABLE_STEP;
        Cursor** table = new Cursor*[capacity];
        for (unsigned long i = 0; i < _cursorCount; ++i) table[i] = _cursors[i];
        delete[] _cursors;
        _cursors = table;
        _cursorCapacity = capacity;
    }
    _cursors[_cursorCount++] = cursor;
}

template <class K>
void RedBlackTree<K>::_unregister(Cursor* cursor) const {
    for (unsigned long i = 0; i < _cursorCount; ++i) {
        if (_cursors[i] != cursor) continue;
        for (unsigned long j = i + 1; j < _cursorCount; ++j) _cursors[j - 1] = _cursors[j];
        --_cursorCount;
        return;
    }
}

// --- cursor -----------------------------------------------------------------

template <class K>
RedBlackTree<K>::Cursor::Cursor(const RedBlackTree& tree) : _tree(&tree), _node(nullptr) {
    _tree->_register(this);
}

template <class K>
RedBlackTree<K>::Cursor::~Cursor() {
    _tree->_unregister(this);
}

template <class K>
int RedBlackTree<K>::Cursor::setToFirst() {
    Node* node = _tree->_root;
    if (node != nullptr)
        while (node->left != nullptr) node = node->left;
    _node = node;
    return _node != nullptr ? 1 : 0;
}

template <class K>
int RedBlackTree<K>::Cursor::setToNext() {
    if (_node == nullptr) throw _misuse(304, "::Cursor::setToNext");
    Node* node = _node;
    if (node->right != nullptr) {
        node = node->right;
        while (node->left != nullptr) node = node->left;
    } else {
        Node* parent = node->parent;
        while (parent != nullptr && node == parent->right) {
            node = parent;
            parent = parent->parent;
        }
        node = parent;
    }
    _node = node;
    return _node != nullptr ? 1 : 0;
}

template <class K>
void* RedBlackTree<K>::Cursor::element() const {
    if (_node == nullptr) throw _misuse(304, "::Cursor::element");
    return _node->element;
}
