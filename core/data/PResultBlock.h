#pragma once
// The block of results that a cursor fills with data objects, one row at a
// time. A plain TQSequentialCollection, the block a cursor is nearly always
// given, takes each object straight into its next cell, without a virtual
// call and an element made for it at every row; any other collection,
// whose own addElement may do more (a derived one checks or notes what it
// holds), through its addElement. Either way the block ends as
// addElement(TQAny(object)) for each object would leave it.
#include <typeinfo>

#include "TQAny.h"
#include "TQSequentialCollection.h"

class tqDataObjectBase;

class PResultBlock {
public:
    explicit PResultBlock(tqCollection& block)
        : _block(block),
          _sequence(typeid(block) == typeid(TQSequentialCollection) ? static_cast<TQSequentialCollection*>(&block)
                                                                    : nullptr) {}

    void add(tqDataObjectBase* object) {
        if (_sequence != nullptr) _sequence->_addObject(object);
        else _block.addElement(TQAny(object));
    }

private:
    tqCollection& _block;
    TQSequentialCollection* _sequence;
};
