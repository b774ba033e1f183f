#include "TQSequentialCollection.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <typeinfo>

#include "PExactCast.h"
#include "PKeptRooms.h"
#include "PResultBlock.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQParts.h"
#include "TQSequentialIterator.h"
#include "TQSortString.h"
#include "tqSort.h"

using PNode = TQSequentialCollection::PNode;

namespace {

using PCell = PSequenceCell;

constexpr unsigned long FIRST_BLOCK_CELLS = 1;
// A long list is walked far more often than it grows: in blocks of a
// thousand cells (40 KB) a walk crosses pages that lie side by side,
// where in blocks of 128 it met a new page of the heap, and waited for
// its address translation, every few dozen cells.
constexpr unsigned long MOST_BLOCK_CELLS = 1024;

// The copy a cell holds, and its kind.
TQAny* copyOf(PCell& cell) { return std::launder(reinterpret_cast<TQAny*>(cell.value)); }
uint32_t codeOf(PCell& cell) { return static_cast<uint32_t>(copyOf(cell)->typeCode()); }

// Deletes the copies of the cells from `first` to `end`, apart from the
// loop that passes plain ones over.
[[gnu::noinline]] void destroyCopies(PCell* first, PCell* end) {
    for (PCell* cell = first; cell != end; ++cell) copyOf(*cell)->~TQAny();
}

// A free room for a copy holds the link to the next free one.
void setLink(void* room, void* next) { new (room) void*(next); }
void* linkOf(void* room) { return *static_cast<void**>(room); }

}  // namespace

struct TQSequentialCollection::PBlock {
    PBlock* next;
    unsigned long cells;

    PCell* cell(unsigned long i) { return reinterpret_cast<PCell*>(this + 1) + i; }
};

namespace {

// The blocks of cells of the collections a thread emptied, one of each
// size, kept for the next blocks the thread makes: a worker hands its
// results over in blocks, each a new collection that the application
// deletes before the next comes, and a collection grows through blocks of
// doubling size, each of which went through the heap twice for every one;
// the larger ones also made the heap merge every small block freed since
// the last. Slot k keeps a block of 2^k to 2^(k+1)-1 cells, the newest
// emptied; a block is kept only up to a bound, and given only where at
// least a quarter of its cells are asked for; under AddressSanitizer,
// which must see each block freed, none is kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long MOST_SPARE_CELLS = 0;
#else
constexpr unsigned long MOST_SPARE_CELLS = 1024;
#endif
constexpr unsigned SPARE_SLOTS = 11;  // blocks of up to 2^10 cells
// The first slots, of blocks of up to 15 cells, keep up to MOST_SMALL_KEPT
// blocks each, the newest first, linked through the blocks' first words
// (a block's cells follow in its second): the found documents of one block
// of a query's results each hold small collections of their own, all
// emptied before the next block's are made.
constexpr unsigned SMALL_SLOTS = 4;
constexpr unsigned MOST_SMALL_KEPT = 128;
struct PSpareCells {
    void* block[SPARE_SLOTS];
    unsigned long cells[SPARE_SLOTS];
    unsigned kept[SMALL_SLOTS];  // blocks in each small slot's list
    bool closing;  // set once the thread's end has freed the blocks
    bool registered;
};

// A spare block's link to the next one of its slot, and its cells.
void*& linkOfSpare(void* block) { return *static_cast<void**>(block); }
unsigned long& cellsOfSpare(void* block) { return static_cast<unsigned long*>(block)[1]; }
constinit thread_local PSpareCells spareCells __attribute__((tls_model("initial-exec"))) = {};

// The slot of a block of `cells` cells, 1 to MOST_SPARE_CELLS.
unsigned slotOf(unsigned long cells) { return static_cast<unsigned>(std::bit_width(cells)) - 1; }

struct PSpareCloser {
    ~PSpareCloser() {
        spareCells.closing = true;
        for (unsigned k = 0; k < SPARE_SLOTS; ++k) {
            void* block = spareCells.block[k];
            while (block != nullptr) {
                void* next = k < SMALL_SLOTS ? linkOfSpare(block) : nullptr;
                ::operator delete(block);
                block = next;
            }
            spareCells.block[k] = nullptr;
        }
    }
};

// The room of a block of `cells` cells of `cellBytes` after a header of
// `headerBytes`: a kept block when it holds that many cells and not many
// more (in the request's slot or the next), else a new one; `cells`
// becomes what the room holds. Apart from the adding of an element, which
// it would otherwise crowd.
[[gnu::noinline]] void* blockRoom(std::size_t headerBytes, std::size_t cellBytes, unsigned long& cells) {
    if (cells >= 1 && cells <= MOST_SPARE_CELLS) {
        PSpareCells& spare = spareCells;
        const unsigned first = slotOf(cells);
        for (unsigned k = first; k <= first + 1 && k < SPARE_SLOTS; ++k) {
            void* block = spare.block[k];
            if (block != nullptr && spare.cells[k] >= cells && spare.cells[k] / 4 <= cells) {
                cells = spare.cells[k];
                void* next = nullptr;
                if (k < SMALL_SLOTS) {
                    next = linkOfSpare(block);
                    --spare.kept[k];
                    if (next != nullptr) spare.cells[k] = cellsOfSpare(next);
                }
                spare.block[k] = next;
                return block;
            }
        }
    }
    return ::operator new(headerBytes + cells * cellBytes);
}

// Keeps a block of `cells` cells for the thread: in a small slot's list
// while it has room, else in place of the one its slot kept, which goes
// back to the heap.
void keepSpare(void* block, unsigned long cells) {
    PSpareCells& spare = spareCells;
    if (cells < 1 || cells > MOST_SPARE_CELLS || spare.closing) {
        ::operator delete(block);
        return;
    }
    if (!spare.registered) {
        spare.registered = true;
        static thread_local PSpareCloser closer;
        (void)closer;
    }
    const unsigned k = slotOf(cells);
    if (k < SMALL_SLOTS) {
        if (spare.kept[k] >= MOST_SMALL_KEPT) {
            ::operator delete(block);
            return;
        }
        linkOfSpare(block) = spare.block[k];
        cellsOfSpare(block) = cells;
        ++spare.kept[k];
    } else if (spare.block[k] != nullptr) {
        // Usually empty: the collection took its block from this slot.
        ::operator delete(spare.block[k]);
    }
    spare.block[k] = block;
    spare.cells[k] = cells;
}

}  // namespace

// A result handed over in blocks is a new collection for every block, and
// an iterator for its walk, both freed by the application before the next
// block comes: the thread keeps their memory for the next ones (see
// PKeptRooms.h), where each went to the heap and back for every block.
namespace {
// A new data object of a type with parts and child items holds a part list
// and a child collection of its own, made with it and freed with it: their
// rooms are kept as well, each of its class's size, as many as the data
// objects of one block of a query's results hold.
using KeptCollections = PKeptRooms<sizeof(TQSequentialCollection), 512>;
using KeptParts = PKeptRooms<sizeof(TQParts), 512>;
using KeptChildren = PKeptRooms<sizeof(TQChildCollection), 512>;

[[gnu::hot]] void* takeRoom(std::size_t bytes) {
    if (bytes == sizeof(TQParts)) return KeptParts::take(bytes);
    if (bytes == sizeof(TQChildCollection)) return KeptChildren::take(bytes);
    return KeptCollections::take(bytes);
}

[[gnu::hot]] void giveRoom(void* room, std::size_t bytes) noexcept {
    if (bytes == sizeof(TQParts)) KeptParts::give(room, bytes);
    else if (bytes == sizeof(TQChildCollection)) KeptChildren::give(room, bytes);
    else KeptCollections::give(room, bytes);
}

struct KeptCollectionRooms {
    static void* take(std::size_t bytes) { return takeRoom(bytes); }
    static void give(void* room, std::size_t bytes) noexcept { giveRoom(room, bytes); }
};
}  // namespace

VLO_KEPT_ROOMS_DEFINE(TQSequentialCollection, KeptCollectionRooms)

TQSequentialCollection::TQSequentialCollection()
    : _sortFunction(nullptr),
      _named(false),
      _nodesInOrder(true),
      _copiesMoved(false),
      _owner(nullptr),
      _cardinality(0),
      _head(nullptr),
      _tail(nullptr),
      _blocks(nullptr),
      _newest(nullptr),
      _freeNodes(nullptr),
      _freeValues(nullptr),
      _unused(nullptr),
      _unusedEnd(nullptr),
      _blockCells(FIRST_BLOCK_CELLS),
      _reusable(nullptr) {}

TQSequentialCollection::~TQSequentialCollection() {
    delete _sortFunction;
    TQSequentialCollection::removeAllElements();
}

[[gnu::hot]] unsigned long TQSequentialCollection::cardinality() { return _cardinality; }

PNode* TQSequentialCollection::_getHead() const { return _head; }

PNode* TQSequentialCollection::_getTail() const { return _tail; }

// An iterator of another collection would link or free nodes of that
// collection through this one, so it is refused like one that stands on
// no element.
PNode* TQSequentialCollection::_nodeAt(tqIterator& where, const char* function) const {
    // The collection's own iterators are nearly always plain ones, told
    // apart without the full cast that a walk removing element after
    // element would pay each time.
    TQSequentialIterator* it = vloSameType(typeid(where), typeid(TQSequentialIterator))
                                   ? static_cast<TQSequentialIterator*>(&where)
                                   : dynamic_cast<TQSequentialIterator*>(&where);
    if (it == nullptr || &it->getCollection() != static_cast<const tqCollection*>(this) || it->_current == nullptr)
        throwUsageError(382, function, "");
    return it->_current;
}

TQAny* TQSequentialCollection::retrieveElementAt(tqIterator& where) {
    return _nodeAt(where, "TQSequentialCollection::retrieveElementAt")->value;
}

tqIterator* TQSequentialCollection::createIterator() const { return new TQSequentialIterator(*this); }

void TQSequentialCollection::_addBlock(unsigned long cells) {
    static_assert(sizeof(PBlock) % alignof(PCell) == 0, "cells follow the block header");
    PBlock* block = _reusable;
    if (block != nullptr) {
        // A block emptied whole comes back before any new one, whatever
        // its size: its cells are handed out again in the order they were.
        _reusable = block->next;
    } else {
        unsigned long held = cells;
        block = static_cast<PBlock*>(blockRoom(sizeof(PBlock), sizeof(PCell), held));
        block->cells = held;
    }
    block->next = nullptr;
    if (_newest != nullptr) _newest->next = block;
    else _blocks = block;
    _newest = block;
    _unused = block->cell(0);
    _unusedEnd = block->cell(block->cells);
}

// The free lists come first: a removed element's room is used again before
// a cell that was never used.
PNode* TQSequentialCollection::_newNode(const TQAny& element) {
    if (_freeNodes != nullptr) {
        // Every node in use has one copy in use, so the two free lists run
        // empty together.
        void* room = _freeValues;
        void* nextRoom = linkOf(room);
        TQAny* value;
        try {
            value = new (room) TQAny(element);
        } catch (...) {
            setLink(room, nextRoom);  // the failed copy may have written over the link
            throw;
        }
        _freeValues = nextRoom;
        PNode* node = _freeNodes;
        _freeNodes = node->next;
        node->value = value;
        return node;
    }
    if (_unused == _unusedEnd) {
        _addBlock(_blockCells);
        if (_blockCells < MOST_BLOCK_CELLS) _blockCells *= 2;
    }
    PCell* cell = static_cast<PCell*>(_unused);
    cell->node.value = new (cell->value) TQAny(element);  // a failed copy leaves the cell unused
    _unused = cell + 1;
    return &cell->node;
}

void TQSequentialCollection::reserve(unsigned long count) {
    // Beyond this the blocks of doubling size cost little; a filler's guess
    // of a huge count must not claim memory it may never use.
    constexpr unsigned long MOST_RESERVED_CELLS = 16384;
    if (_blocks == nullptr && _reusable == nullptr) {
        // No room at all yet, as in every new block of results: one block
        // of the size asked for.
        if (count != 0) _addBlock(count < MOST_RESERVED_CELLS ? count : MOST_RESERVED_CELLS);
        return;
    }
    unsigned long room = _cardinality + static_cast<unsigned long>(static_cast<PCell*>(_unusedEnd) -
                                                                   static_cast<PCell*>(_unused));
    for (PNode* node = _freeNodes; node != nullptr && room < count; node = node->next) ++room;
    for (PBlock* block = _reusable; block != nullptr && room < count; block = block->next) room += block->cells;
    if (room >= count) return;
    unsigned long cells = count - room;
    if (cells > MOST_RESERVED_CELLS) cells = MOST_RESERVED_CELLS;
    // The cells of the block in use that were never handed out go to the
    // free lists, so that the new block can take their place.
    if (_unused != _unusedEnd) _nodesInOrder = false;
    for (auto* cell = static_cast<PCell*>(_unused); cell != static_cast<PCell*>(_unusedEnd); ++cell) {
        cell->node.next = _freeNodes;
        _freeNodes = &cell->node;
        setLink(cell->value, _freeValues);
        _freeValues = cell->value;
    }
    _addBlock(cells);
}

void TQSequentialCollection::_freeNode(PNode* node) {
    TQAny* value = node->value;
    value->~TQAny();
    setLink(value, _freeValues);
    _freeValues = value;
    node->next = _freeNodes;
    _freeNodes = node;
}

void TQSequentialCollection::_link(PNode* node) {
    node->next = nullptr;
    node->previous = _tail;
    if (_tail) _tail->next = node;
    else _head = node;
    _tail = node;
    ++_cardinality;
}

// A cursor fills a block of results one element at a time, each a data
// object into a cell never used: that case alone is handled here, with the
// copy made inline, so that it saves and restores no registers; a waiting
// removed room, a new block or a copy of its own go the longer way.
[[gnu::hot]] void TQSequentialCollection::addElement(const TQAny& element) {
    auto* cell = static_cast<PCell*>(_unused);
    // A data object, what a cursor adds, is told apart by its code alone
    // before the kinds that own what they hold are looked for.
    const TQAny::TypeCode code = element._typeCode;
    if (_freeNodes != nullptr || cell == _unusedEnd || (code != TQAny::tc_dobase && TQAny::_isOwned(code))) {
        _addElementSlowly(element);
        return;
    }
    PNode* node = &cell->node;
    node->value = new (cell->value) TQAny(element);
    _unused = cell + 1;
    _link(node);
}

[[gnu::noinline]] void TQSequentialCollection::_addElementSlowly(const TQAny& element) { _link(_newNode(element)); }

// addElement's own case for a data object, the kind known without a look.
[[gnu::hot]] void TQSequentialCollection::_addObject(tqDataObjectBase* object) {
    auto* cell = static_cast<PCell*>(_unused);
    if (_freeNodes != nullptr || cell == _unusedEnd) {
        _addElementSlowly(TQAny(object));
        return;
    }
    PNode* node = &cell->node;
    node->value = new (cell->value) TQAny(object);
    _unused = cell + 1;
    _link(node);
}

void TQSequentialCollection::insertElementAt(const TQAny& element, tqIterator& where) {
    PNode* at = _nodeAt(where, "TQSequentialCollection::insertElementAt");
    PNode* node = _newNode(element);
    if (at != _tail) _nodesInOrder = false;
    node->next = at->next;
    node->previous = at;
    if (at->next) at->next->previous = node;
    else _tail = node;
    at->next = node;
    ++_cardinality;
    static_cast<TQSequentialIterator&>(where).setCurrentNode(node);
}

void TQSequentialCollection::replaceElementAt(const TQAny& element, tqIterator& where) {
    *_nodeAt(where, "TQSequentialCollection::replaceElementAt")->value = element;
}

void TQSequentialCollection::removeElementAt(tqIterator& where) {
    PNode* node = _nodeAt(where, "TQSequentialCollection::removeElementAt");
    PNode* following = node->next;
    _unlink(node);
    static_cast<TQSequentialIterator&>(where).setCurrentNode(following);
}

void TQSequentialCollection::_unlink(PNode* node) {
    if (node->previous) node->previous->next = node->next;
    else _head = node->next;
    if (node->next) node->next->previous = node->previous;
    else _tail = node->previous;
    _freeNode(node);
    --_cardinality;
    // The next element added takes this node's cell, out of order.
    _nodesInOrder = false;
}

void TQSequentialCollection::removeAllElements() {
    if (_freeValues == nullptr) {
        // No room is free, so every cell handed out holds one element's
        // copy (a sort only moves the copies between nodes): the copies go
        // block by block, in the order of memory, rather than by a walk of
        // the links, which waits for each cell before it finds the next. A
        // block of results is deleted after its elements were looked at
        // and freed, when its cells have left the processor's cache.
        // A data object, what a block of results holds, owns nothing: four
        // cells at a time are passed over when their codes say so, each
        // code compared where it lies.
        for (PBlock* block = _blocks; block != nullptr; block = block->next) {
            PCell* cell = block->cell(0);
            PCell* const end = block == _newest ? static_cast<PCell*>(_unused) : block->cell(block->cells);
            for (PCell* const fours = cell + (end - cell) / 4 * 4; cell != fours; cell += 4)
                if (codeOf(cell[0]) != TQAny::tc_dobase || codeOf(cell[1]) != TQAny::tc_dobase ||
                    codeOf(cell[2]) != TQAny::tc_dobase || codeOf(cell[3]) != TQAny::tc_dobase)
                    destroyCopies(cell, cell + 4);
            for (; cell != end; ++cell)
                if (codeOf(*cell) != TQAny::tc_dobase) copyOf(*cell)->~TQAny();
        }
    } else {
        for (PNode* node = _head; node; node = node->next) node->value->~TQAny();
    }
    while (_blocks) {
        PBlock* next = _blocks->next;
        keepSpare(_blocks, _blocks->cells);
        _blocks = next;
    }
    _newest = nullptr;
    while (_reusable) {
        PBlock* next = _reusable->next;
        keepSpare(_reusable, _reusable->cells);
        _reusable = next;
    }
    _head = _tail = nullptr;
    _cardinality = 0;
    _freeNodes = nullptr;
    _freeValues = nullptr;
    _unused = _unusedEnd = nullptr;
    _blockCells = FIRST_BLOCK_CELLS;
    _nodesInOrder = true;
    _copiesMoved = false;
}

void TQSequentialCollection::removeAllElementsKeepingRoom() { _emptyKeepingRoom(false); }

void TQSequentialCollection::_emptyKeepingRoom(bool plain) {
    if (_freeNodes == nullptr && _nodesInOrder && !_copiesMoved && _head != nullptr) {
        // Every cell handed out holds its own node's copy, in the list's
        // order: the blocks go back whole, to be handed out again oldest
        // first, cell after cell, which gives the next elements the rooms
        // of the removed ones in their order. Only the copies are read, to
        // be deleted, block by block in the order of memory, and none of
        // them when they are plain; no cell is written, where threading the
        // free lists through every cell of a long list wrote all of its
        // memory once more.
        for (PBlock* block = _blocks; !plain && block != nullptr; block = block->next) {
            if (block->next != nullptr) __builtin_prefetch(block->next);
            PCell* const end = block == _newest ? static_cast<PCell*>(_unused) : block->cell(block->cells);
            for (PCell* cell = block->cell(0); cell != end; ++cell) {
                __builtin_prefetch(reinterpret_cast<const char*>(cell) + 512);
                std::launder(reinterpret_cast<TQAny*>(cell->value))->~TQAny();
            }
        }
        // The blocks in use come first, then any kept from before and not
        // handed out again: the whole chain moves over, none is visited.
        _newest->next = _reusable;
        _reusable = _blocks;
        _blocks = _newest = nullptr;
        _unused = _unusedEnd = nullptr;
        _head = _tail = nullptr;
        _cardinality = 0;
        return;
    }
    if (_freeNodes == nullptr && _nodesInOrder && _head != nullptr) {
        // Every cell handed out holds a node in use, in the list's order,
        // but a sort moved the copies: the cells are freed block by block
        // in the order of memory, which the processor reads ahead of the
        // walk, rather than by the links, which make the walk wait for each
        // cell before it finds the next. Each freed room goes to the end of
        // its free list, so the lists come out in the elements' order: the
        // first element's rooms on top, and each copy's room where its node
        // leads (a sort moves copies, not nodes).
        PNode* nodes = nullptr;
        PNode* lastNode = nullptr;
        void* values = nullptr;
        void* lastValue = nullptr;
        for (PBlock* block = _blocks; block != nullptr; block = block->next) {
            if (block->next != nullptr) __builtin_prefetch(block->next);
            PCell* const end = block == _newest ? static_cast<PCell*>(_unused) : block->cell(block->cells);
            for (PCell* cell = block->cell(0); cell != end; ++cell) {
                __builtin_prefetch(reinterpret_cast<const char*>(cell) + 512, 1);
                PNode* node = &cell->node;
                TQAny* value = node->value;
                value->~TQAny();
                if (lastNode != nullptr) lastNode->next = node;
                else nodes = node;
                lastNode = node;
                if (lastValue != nullptr) setLink(lastValue, value);
                else values = value;
                lastValue = value;
            }
        }
        if (lastNode != nullptr) lastNode->next = nullptr;
        if (lastValue != nullptr) setLink(lastValue, nullptr);
        _freeNodes = nodes;
        _freeValues = values;
        _head = _tail = nullptr;
        _cardinality = 0;
        return;
    }
    // From the last element back: the free lists hand out their rooms last
    // in, first out, so the first element's room is the first taken again.
    for (PNode* node = _tail; node != nullptr;) {
        PNode* previous = node->previous;
        _freeNode(node);
        node = previous;
    }
    _head = _tail = nullptr;
    _cardinality = 0;
}

void TQSequentialCollection::setOwner(tqDataObjectBase* owner) { _owner = owner; }

tqDataObjectBase* TQSequentialCollection::getOwner() { return _owner; }

void TQSequentialCollection::setAssociatedAttrName(const char* name) { _associatedAttrName = name; }

TQString TQSequentialCollection::getAssociatedAttrName() { return _associatedAttrName; }

TQString TQSequentialCollection::getName() { return _named ? tqCollection::getName() : TQString("TQSequentialCollection"); }

void TQSequentialCollection::setName(const char* name) {
    tqCollection::setName(name);
    _named = true;
}

void TQSequentialCollection::setSortFunction(tqSort* sorter) {
    if (sorter != _sortFunction) delete _sortFunction;
    _sortFunction = sorter;
}

tqSort* TQSequentialCollection::getSortFunction() const { return _sortFunction; }

// Without a sort function the first element decides: strings sort by their
// bytes, anything else needs a sorter.
void TQSequentialCollection::sort(int order) {
    if (cardinality() < 2) return;
    if (_sortFunction) {
        sort(_sortFunction, order);
        return;
    }
    std::unique_ptr<tqIterator> it(createIterator());
    TQAny* first = it->next();
    it.reset();
    if (first == nullptr || first->typeCode() != TQAny::tc_string)
        throwUsageError(416, "TQSequentialCollection::sort", "");
    TQSortString byText;
    sort(&byText, order);
}

// The element copies move between the nodes; the nodes keep their places,
// so an iterator sees whatever element the sort moved onto its node. A
// failing sorter leaves the old order.
void TQSequentialCollection::sort(tqSort* sorter, int order) {
    if (cardinality() < 2) return;
    tqSort* used = sorter ? sorter : _sortFunction;
    if (used == nullptr) throwUsageError(416, "TQSequentialCollection::sort", "");
    auto elements = std::make_unique<TQAny*[]>(_cardinality);
    unsigned long k = 0;
    for (PNode* node = _head; node; node = node->next) elements[k++] = node->value;
    try {
        used->sort(elements.get(), static_cast<int>(_cardinality), order);
    } catch (TQException& e) {
        vloPrepareThrow(e, PThrowSite{"TQSequentialCollection::sort"});
        throw static_cast<TQException&>(e);
    }
    k = 0;
    for (PNode* node = _head; node; node = node->next) node->value = elements[k++];
    _copiesMoved = true;
}
