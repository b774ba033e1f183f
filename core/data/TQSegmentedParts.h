#pragma once
#include "TQParts.h"
#include "TQSequentialIterator.h"
#include "vloexport.h"

class TQAny;
class TQSegmentedPartsIterator;
class tqSort;
class tqXDO;

// A parts collection whose content parts stand in numbered slots, the
// segments, 0 to getSegmentCount() - 1; a segment may be empty. It stands
// in an item's "TQParts" data item in place of a TQParts and owns the parts
// of its segments (each at most once) and their holders.
//
// Element changes are tracked with the rules of a parts collection. Unlike
// TQParts, the member operations here also record their change when
// tracking is on. A part the collection destroys (setSegment, ranges, a
// shrinking segment count, removeAllElements) is recorded as removed first
// while tracking is on, so no record ever points at a destroyed part.
class VLO_EXPORT TQSegmentedParts : public TQParts {
public:
    TQSegmentedParts();
    ~TQSegmentedParts() override;

    unsigned long cardinality() override;
    TQAny* retrieveElementAt(tqIterator& where) override;
    tqIterator* createIterator() const override;
    void addElement(const TQAny& element) override;
    // Inserts before the segment the iterator stands on; the iterator then
    // stands on the new segment.
    void insertElementAt(const TQAny& element, tqIterator& where) override;
    void replaceElementAt(const TQAny& element, tqIterator& where) override;
    // Destroys the part only while tracking is off; later segments move
    // down by one.
    void removeElementAt(tqIterator& where) override;
    void removeAllElements() override;
    void sort(tqSort* sorter, int order) override;
    void sort(int order) override;
    void addMember(TQDDO* item, tqXDO* part) override;
    void removeMember(TQDDO* item, tqXDO* part) override;
    tqCollection* getAffiliatedTypes(unsigned long type) override;
    virtual tqXDO* getSegment(long index);
    virtual void setSegment(long index, tqXDO* part);
    // A new array (delete[] by the caller, not the parts) of n parts.
    virtual tqXDO** getSegmentRange(long start, long count, long& returned);
    virtual void setSegmentRange(long start, tqXDO** parts, long count);
    virtual long getSegmentCount();
    virtual void setSegmentCount(long count);
    virtual void addAllElements(tqCollection* source);

protected:
    void arraycopy(TQAny** source, long sourceStart, TQAny** target, long targetStart, long length);

private:
    pcoll::PTrackedSteps _steps();
    // The index of `where`; TQUsageError 382 naming `function` unless it is
    // an iterator of this collection over the current array, on a segment.
    long _indexAt(tqIterator& where, const char* function);
    // The index of the slot holding `object`, or -1.
    long _slotOf(tqDataObjectBase* object) const;
    void _refuseDuplicate(const TQAny& element, const char* function);
    // Gives up the part of slot `index`: recorded as removed while tracking
    // is on (else its records are dropped), then destroyed when `destroy`;
    // the holder is freed and the slot emptied.
    void _releaseSlot(long index, bool destroy);
    // Checks that every filled slot from `first` below `end` can be recorded
    // as removed, before any of them is changed.
    void _checkReleasable(long first, long end);
    // Takes segment `index` out; later segments move down by one.
    void _removeAt(long index, bool destroy);
    // Replaces the array by one of `size` slots holding the first `keep`.
    void _resize(long size, long keep);

    TQAny** _segments;
    long _count;
    long _capacity;

    friend class TQSegmentedPartsIterator;
};

// Walks the segments of a TQSegmentedParts by number. It keeps the array
// and the count it was made with; moving beyond either end and reading
// there raises TQUsageError 383.
class VLO_EXPORT TQSegmentedPartsIterator : public TQSequentialIterator {
public:
    TQSegmentedPartsIterator(TQAny** segments, long count, const TQSegmentedParts& parts);
    TQSegmentedPartsIterator(const TQSegmentedPartsIterator& other);
    ~TQSegmentedPartsIterator() override;

    TQAny* next() override;
    void reset() override;
    int more() override;
    TQAny* previous() override;
    int setToFirst() override;
    int setToLast() override;
    int setToNext() override;
    int setToPrevious() override;
    TQAny* at() override;

private:
    TQAny* _slot(const char* function);
    // A collection that replaced its array has freed the one this iterator
    // holds: reading through it would reach freed memory.
    void _checkCurrent(const char* function) const;

    long _index;
    long _count;
    TQAny** _segments;

    friend class TQSegmentedParts;
};
