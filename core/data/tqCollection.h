#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQAny;
class tqDataObjectBase;
class tqIterator;

// The interface every collection of the system shares: query results,
// folder members, parts, child components, links and the lists that
// definition and administration calls return. Receivers delete any
// collection through this class. Elements are TQAny values reached through
// iterators that the collection creates.
class VLO_EXPORT tqCollection {
public:
    tqCollection();
    tqCollection(const tqCollection& other);
    virtual ~tqCollection();

    virtual unsigned long cardinality() = 0;
    virtual TQAny* retrieveElementAt(tqIterator& where) = 0;
    virtual tqIterator* createIterator() const = 0;
    virtual void addElement(const TQAny& element) = 0;
    virtual void insertElementAt(const TQAny& element, tqIterator& where) = 0;
    virtual void replaceElementAt(const TQAny& element, tqIterator& where) = 0;
    virtual void removeElementAt(tqIterator& where) = 0;
    virtual void removeAllElements() = 0;
    // Calls `function` on every element in iteration order; the function
    // may change the element in place. A null function does nothing.
    virtual void apply(void (*function)(TQAny&));
    virtual TQString getName();
    virtual void setName(const char* name);
    // The data object the collection belongs to (not owned) and the name of
    // that object's data item that holds it.
    virtual void setOwner(tqDataObjectBase* owner) = 0;
    virtual tqDataObjectBase* getOwner() = 0;
    virtual void setAssociatedAttrName(const char* name) = 0;
    virtual TQString getAssociatedAttrName() = 0;

protected:
    tqCollection& operator=(const tqCollection& other);

private:
    TQString _name;
};
