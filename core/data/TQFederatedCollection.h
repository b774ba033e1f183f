#pragma once
#include "TQSequentialCollection.h"
#include "vloexport.h"

class TQAny;
class TQFederatedIterator;
class TQSequentialIterator;
class tqIterator;
class tqSort;

// One result for a query that spans several member datastores: each member
// is a collection (one TQResults per member datastore) held in a TQAny of
// type tc_collection, and the federated iterator walks the elements of all
// members one after the other, descending into any element that is itself
// a collection. A member that holds no collection is walked as an element
// of its own.
//
// The collection owns its members' collections and, when destroyed, the
// data objects inside them; removeAllElements() deletes the member
// collections but leaves the data objects to whoever took them. Sorting
// has no meaning across members and is refused.
//
// Positional operations take either a TQSequentialIterator over the member
// list (createMemberIterator) or a TQFederatedIterator of this collection;
// for the latter they act on the element the iterator stands on, inside
// whichever member or nested collection holds it.
class VLO_EXPORT TQFederatedCollection : public TQSequentialCollection {
public:
    TQFederatedCollection();
    ~TQFederatedCollection() override;

    // The number of elements a federated walk yields; empty member
    // collections count for nothing.
    unsigned long cardinality() override;
    TQAny* retrieveElementAt(tqIterator& where) override;
    tqIterator* createIterator() const override;
    void addElement(const TQAny& member) override;
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    // Through a member iterator the member's node goes, but not the
    // collection it held: that is the caller's from then on.
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    void sort(tqSort* sorter, int order) override;
    void sort(int order) override;
    void setSortFunction(tqSort* sorter) override;
    tqSort* getSortFunction() const override;
    virtual unsigned long memberCardinality();
    virtual tqIterator* createMemberIterator() const;

private:
    // Frees every member; member collections are deleted after their
    // elements are set to null, and with `deleteObjects` the data objects
    // those elements pointed to are deleted first.
    void _release(bool deleteObjects);
    // The federated iterator of this collection `where` is, or null.
    TQFederatedIterator* _federated(tqIterator& where) const;
    // The level of a federated iterator that a positional operation acts
    // on, or null for a member iterator on a member; TQUsageError 382
    // naming `function` for anything else.
    TQSequentialIterator* _levelAt(tqIterator& where, const char* function,
                                   TQFederatedIterator*& federated) const;
    // Where a positional change at `where` falls: inside a member the
    // member's own `change` does the work and the answer is null; else the
    // iterator that this collection's own operation takes.
    tqIterator* _ownPlace(const TQAny& element, tqIterator& where, const char* function,
                          void (tqCollection::*change)(const TQAny&, tqIterator&));

    unsigned long _count;
    unsigned long _memberCount;

    friend class TQFederatedIterator;
};
