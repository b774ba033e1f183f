#pragma once
#include "vloexport.h"

class TQAny;
class tqCollection;

// The walk over any collection. A collection creates its iterators
// (tqCollection::createIterator) and the caller deletes them through this
// class, so the destructor is virtual. The usual walk: call next() while
// more() answers non-zero.
class VLO_EXPORT tqIterator {
public:
    explicit tqIterator(const tqCollection& collection);
    tqIterator(const tqIterator& other);
    virtual ~tqIterator();

    virtual TQAny* next() = 0;
    virtual void reset() = 0;
    virtual int more() = 0;
    virtual int getType();

    tqCollection& getCollection() const;

protected:
    // Each concrete iterator names its kind here in its constructors.
    int _type;

private:
    tqIterator& operator=(const tqIterator&) = delete;

    const tqCollection* _collection;
};
