#pragma once
#include <cstddef>
#include <new>

#include "TQString.h"
#include "tqCollection.h"
#include "PKeptRoomsOperators.h"
#include "vloexport.h"

class TQAny;
class TQSequentialIterator;
class tqDataObjectBase;
class tqSort;

// The one concrete collection: an ordered, doubly linked list of TQAny
// copies with an optional owner data object, an associated attribute name
// and an optional sort function. Every other collection of the system
// derives from it. The collection owns its nodes and the copy in each
// node; a TQAny only refers to data objects, so this class never deletes
// them (the owning subclasses do).
//
// Nodes and copies come from blocks of cells the collection allocates, each
// block twice the size of the one before up to a limit: a collection of n
// elements makes about log n allocations where it made two per element.
// The cells of a block are handed out in order as elements are added, so
// a new block costs one allocation and nothing per cell. An element's copy
// stays where it was made until it is removed; the room of a removed
// element is used again by the next one added, and all of it goes when the
// collection is emptied (removeAllElements) or deleted; the thread keeps
// its blocks, one of each size, for the next blocks it makes (see the
// source file).
//
// Positional operations take a TQSequentialIterator made by this
// collection that stands on an element; anything else raises
// TQUsageError 382.
class VLO_EXPORT TQSequentialCollection : public tqCollection {
public:
    struct PNode {
        PNode* next;
        PNode* previous;
        TQAny* value;
    };

    TQSequentialCollection();
    ~TQSequentialCollection() override;

    // A thread reuses the memory of the collections it freed (see the
    // source file); a derived class of another size takes the heap's.
    VLO_KEPT_ROOMS_OPERATORS

    unsigned long cardinality() override;
    TQAny* retrieveElementAt(tqIterator& where) override;
    tqIterator* createIterator() const override;
    void addElement(const TQAny& element) override;
    // Inserts after the element the iterator stands on and moves the
    // iterator onto the new element.
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    // Moves the iterator onto the element that followed the removed one.
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    void setOwner(tqDataObjectBase* owner) override;
    tqDataObjectBase* getOwner() override;
    void setAssociatedAttrName(const char* name) override;
    TQString getAssociatedAttrName() override;
    // Named after the class until a name is set.
    TQString getName() override;
    void setName(const char* name) override;
    // Order non-zero sorts ascending. The sorter is only borrowed.
    virtual void sort(tqSort* sorter, int order);
    virtual void sort(int order);
    // Takes the sorter over; the one held before is deleted.
    virtual void setSortFunction(tqSort* sorter);
    virtual tqSort* getSortFunction() const;
    // Makes room for `count` elements in all, in one allocation, for a
    // filler that knows how many elements are coming (a block of results of
    // a known size). Only memory changes: the elements, their order and
    // every answer of the collection stay as they were.
    void reserve(unsigned long count);
    // Removes every element as removeAllElements does, but keeps the room
    // they held for the elements added next, for a filler that empties and
    // fills one collection again and again. The next elements take the
    // rooms in the order of the elements removed.
    void removeAllElementsKeepingRoom();

protected:
    PNode* _getHead() const;
    PNode* _getTail() const;
    // The node `where` stands on; TQUsageError 382 naming `function` when
    // it is not an iterator of this collection standing on an element.
    PNode* _nodeAt(tqIterator& where, const char* function) const;
    // Unlinks `node` and frees it with its copy.
    void _unlink(PNode* node);

private:
    TQSequentialCollection(const TQSequentialCollection&) = delete;
    TQSequentialCollection& operator=(const TQSequentialCollection&) = delete;

    struct PBlock;
    // A node holding a copy of `element`, not yet linked.
    PNode* _newNode(const TQAny& element);
    // addElement for every case but the plain copy into a cell never used.
    void _addElementSlowly(const TQAny& element);
    // addElement of a data object, for a cursor filling a block of results
    // (PResultBlock): no virtual call and no element made by the caller
    // for every row.
    void _addObject(tqDataObjectBase* object);
    // Links `node` after the last element.
    void _link(PNode* node);
    // Deletes the node's copy; the node and the copy's room are free again.
    void _freeNode(PNode* node);
    // A block of `cells` cells, which become the unused cells handed out next.
    void _addBlock(unsigned long cells);
    // removeAllElementsKeepingRoom; with `plain` the caller knows that no
    // element owns anything (each is a bare pointer), so that none need be
    // read to be deleted where the room goes back block by block.
    void _emptyKeepingRoom(bool plain);

    tqSort* _sortFunction;
    // The class's own name is longer than a string holds inline: it is not
    // stored in each collection, which are made by the thousand.
    bool _named;
    // The nodes in use lie in the list's order in memory: in the cells
    // handed out, block after block from the oldest, with no free room
    // between. An insertion or a reserve that frees the unused cells of a
    // block breaks it; emptying the collection makes it true again.
    bool _nodesInOrder;
    // A sort moved copies between nodes: a node's copy may lie in another
    // node's cell. Emptying the collection with nothing free makes it false.
    bool _copiesMoved;
    tqDataObjectBase* _owner;
    TQString _associatedAttrName;
    unsigned long _cardinality;
    PNode* _head;
    PNode* _tail;
    PBlock* _blocks;         // the blocks in use, oldest first
    PBlock* _newest;         // the last of them, where the unused cells lie
    PNode* _freeNodes;       // linked through next
    void* _freeValues;       // rooms for a copy, linked through their first word
    void* _unused;           // the newest block's first cell never handed out
    void* _unusedEnd;        // the end of that block
    unsigned long _blockCells;  // cells of the next block
    // Blocks emptied whole, oldest first, handed out again before a new one.
    PBlock* _reusable;

    friend class TQSequentialIterator;
    friend class PItemTracker;  // empties its list of bare record pointers
    friend class PResultBlock;  // adds a cursor's data objects
};
