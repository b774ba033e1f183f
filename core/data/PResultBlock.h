#pragma once
// The block of results that a cursor fills with data objects, one row at a
// time. A plain TQSequentialCollection, the block a cursor is nearly always
// given, takes each object straight into its next unused cell, inline, with
// no call and no element made for it at every row; room freed by removals,
// which is used again first, and a new block of cells are the collection's
// own call. Any other collection, whose own addElement may do more (a
// derived one checks or notes what it holds), takes each object through
// addElement. Either way the block ends as addElement(TQAny(object)) for
// each object would leave it.
#include <new>
#include <typeinfo>

#include "PExactCast.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"

class tqDataObjectBase;

// A cell of a TQSequentialCollection: a node and the room for one element's
// copy. A sort moves the copies' addresses between nodes, so a node and the
// room of its cell part ways: each is freed on its own list.
struct PSequenceCell {
    TQSequentialCollection::PNode node;
    alignas(TQAny) unsigned char value[sizeof(TQAny)];
};

class PResultBlock {
public:
    explicit PResultBlock(tqCollection& block)
        : _block(block),
          _sequence(vloSameType(typeid(block), typeid(TQSequentialCollection))
                          ? static_cast<TQSequentialCollection*>(&block)
                          : nullptr) {}

    void add(tqDataObjectBase* object) {
        if (_sequence == nullptr) {
            _block.addElement(TQAny(object));
            return;
        }
        TQSequentialCollection& sequence = *_sequence;
        auto* cell = static_cast<PSequenceCell*>(sequence._unused);
        if (sequence._freeNodes != nullptr || cell == sequence._unusedEnd) {
            sequence._addObject(object);
            return;
        }
        TQSequentialCollection::PNode* node = &cell->node;
        node->value = new (cell->value) TQAny(object);
        sequence._unused = cell + 1;
        TQSequentialCollection::PNode* tail = sequence._tail;
        node->next = nullptr;
        node->previous = tail;
        if (tail != nullptr) tail->next = node;
        else sequence._head = node;
        sequence._tail = node;
        ++sequence._cardinality;
    }

private:
    tqCollection& _block;
    TQSequentialCollection* _sequence;  // null: through addElement
};
