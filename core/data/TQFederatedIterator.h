#pragma once
#include <vector>

#include "TQSequentialIterator.h"
#include "vloexport.h"

class TQAny;
class TQFederatedCollection;
class tqCollection;

// Walks a TQFederatedCollection depth first: the members in order, inside a
// member its elements in order, and every element that holds a collection
// replaced by that collection's elements, at any depth; empty collections
// contribute nothing. It keeps one iterator per nesting level; the bottom
// one walks the member list and stays for the iterator's whole life.
//
// The collection steps (setToFirstCollection, ...) move between elements
// that hold collections on the level above the innermost one, and leave the
// iterator on such an element; at() then answers that element.
class VLO_EXPORT TQFederatedIterator : public TQSequentialIterator {
public:
    explicit TQFederatedIterator(const TQFederatedCollection& collection);
    // The copy stands on the member the original stands on, not inside it.
    TQFederatedIterator(const TQFederatedIterator& other);
    ~TQFederatedIterator() override;

    TQAny* next() override;
    void reset() override;
    // Whether next() will find an element: empty members and empty nested
    // collections ahead do not count.
    int more() override;
    TQAny* previous() override;
    int setToFirst() override;
    int setToLast() override;
    int setToNext() override;
    int setToPrevious() override;
    TQAny* at() override;
    virtual int setToFirstCollection();
    virtual int setToLastCollection();
    virtual int setToNextCollection();
    virtual int setToPreviousCollection();

private:
    TQFederatedIterator& operator=(const TQFederatedIterator&) = delete;

    TQSequentialIterator* _top() const;
    void _push(TQSequentialIterator* level);
    void _pop();
    void _popAllAboveMembers();
    // Pops the levels that stand on no element (never the member level).
    void _popUnpositioned();
    // Steps to the next (forward) or previous element, leaving every level
    // that has none; 0 when the member level has none either.
    int _step(bool forward);
    // From the element the top level stands on, descends into collections
    // and skips empty ones until the iterator stands on a leaf.
    int _settle(bool forward);
    int _collectionStep(int how);

    // An iterator over `collection` when it can be walked both ways, else
    // null (such a collection is treated as an element of its own).
    static TQSequentialIterator* _open(tqCollection* collection);
    static int _isCollection(const TQAny* value);
    // Whether a walk into `value` finds a leaf.
    static int _holdsLeaf(const TQAny* value);
    // Whether any element after the one `level` stands on (from the first
    // when `fromStart`) holds a leaf; `level` ends where it stood.
    static int _leafAfter(TQSequentialIterator* level, bool fromStart);

    TQSequentialIterator* _memberIterator;
    // Bottom first; _memberIterator is always the first entry.
    std::vector<TQSequentialIterator*> _iteratorStack;

    friend class TQFederatedCollection;
};
