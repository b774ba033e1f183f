#pragma once
#include <cstddef>
#include <new>

#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include "PKeptRoomsOperators.h"
#include "vloexport.h"

class TQAny;

// Walks a TQSequentialCollection both ways. It stands before the first
// element (when new or reset), on an element, or past the end. Moving
// forward past the end and calling next() again starts the walk over;
// moving backward off the front leads to before-the-first.
class VLO_EXPORT TQSequentialIterator : public tqIterator {
public:
    explicit TQSequentialIterator(const TQSequentialCollection& collection);
    TQSequentialIterator(const TQSequentialIterator& other);
    ~TQSequentialIterator() override;

    // A thread reuses the memory of the iterators it freed, as it does for
    // collections; a derived class of another size takes the heap's.
    VLO_KEPT_ROOMS_OPERATORS

    TQAny* next() override;
    void reset() override;
    // Whether next() would yield an element, not whether the iterator
    // stands on one.
    int more() override;
    virtual TQAny* previous();
    virtual int setToFirst();
    virtual int setToLast();
    virtual int setToNext();
    virtual int setToPrevious();
    virtual TQAny* at();

protected:
    TQSequentialCollection::PNode* getCurrentNode() const;
    // Puts the iterator on `node`; null leaves it past the end.
    void setCurrentNode(TQSequentialCollection::PNode* node);
    // The ends of a collection, for iterators of subclasses.
    static TQSequentialCollection::PNode* _headOf(const TQSequentialCollection& collection);
    static TQSequentialCollection::PNode* _tailOf(const TQSequentialCollection& collection);

private:
    TQSequentialIterator& operator=(const TQSequentialIterator&) = delete;
    const TQSequentialCollection& _sequence() const;
    // next() from before the first element or past the end.
    TQAny* _nextFromHead();

    TQSequentialCollection::PNode* _current;
    int _beforeFirst;

    friend class TQSequentialCollection;
};
